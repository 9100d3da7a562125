/*
 * Plays clips as voices on SDL_mixer channels, in the format the opened device reports. Play first
 * sweeps out voices that have ended, then gets the clip's converted samples from a cache, takes a
 * free channel and records the voice under a new id. The other calls find the voice again by that
 * id through Sounding, which checks the voice table, the channel's owner and the mixer itself. A
 * voice's natural end is not signalled: its entry stays, and holds its clip, until a later call
 * drops it.
 */
#include "engine/sdl/SdlAudioOutput.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Debug.h"

namespace Engine::Sdl {

namespace {

constexpr int kFirstChannels = 16;

// NaN and infinities become silence, and the rest is clamped before scaling: 0.5 gives 64 of 128,
// 3.0 gives 128. The result must not be negative, because Mix_Volume takes a negative volume as a
// query and sets nothing.
int MixerVolume(float volume) {
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

SDL_AudioFormat SdlFormatOf(AudioClip::SampleFormat format) {
    switch (format) {
        case AudioClip::SampleFormat::UInt8:
            return AUDIO_U8;
        case AudioClip::SampleFormat::Int16:
            return AUDIO_S16LSB;
        case AudioClip::SampleFormat::Int24:  // widened to 32 bits first
        case AudioClip::SampleFormat::Int32:
            return AUDIO_S32LSB;
        case AudioClip::SampleFormat::Float32:
            return AUDIO_F32LSB;
    }
    // Reached only by a value outside the enum's names.
    return AUDIO_S16LSB;
}

}  // namespace

std::shared_ptr<IAudioOutput> SdlAudioOutput::OpenOrSilent() {
    auto mixer = std::make_shared<SdlAudioOutput>();
    if (mixer->Open()) {
        return mixer;
    }
    Debug::LogWarning("No audio device (" + mixer->error() + "): the game runs without sound");
    return std::make_shared<SilentAudioOutput>();
}

bool SdlAudioOutput::Open() {
    Close();
    if (!subsystem_.Start(SDL_INIT_AUDIO, error_)) {
        return false;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, 1024) != 0) {
        error_ = Mix_GetError();
        // A failed Open leaves the subsystem stopped, so Open can be tried again from a clean
        // start.
        subsystem_.Stop();
        return false;
    }
    open_ = true;
    error_.clear();
    // The device may run at another rate or channel count than was asked for. ChunkFor converts to
    // the values read here, so they must be known before the first Play.
    Mix_QuerySpec(&frequency_, &format_, &deviceChannels_);
    owners_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)), kNoVoice);
    return true;
}

void SdlAudioOutput::Close() {
    if (open_) {
        // The order matters: the channels fall silent before the samples they read are freed, and
        // the chunks are freed while the mixer is still open. next_ is not reset, so a voice
        // started after reopening does not get the id of an earlier one until the numbers wrap.
        Mix_HaltChannel(-1);
        voices_.clear();
        chunks_.clear();
        owners_.clear();
        Mix_AllocateChannels(0);
        Mix_CloseAudio();
        open_ = false;
    }
    subsystem_.Stop();
    warnedFull_ = false;
}

VoiceId SdlAudioOutput::Play(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) {
    if (!open_ || !clip) {
        return kNoVoice;
    }
    // Comes before ChunkFor and FreeChannel, so that both see the cache and the channels without
    // what has just ended.
    Sweep();
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) {
        return kNoVoice;
    }
    const int channel = FreeChannel();
    if (channel < 0) {
        return kNoVoice;
    }
    // A channel keeps the volume of its previous voice, so the new one is set before the first
    // sample sounds.
    Mix_Volume(channel, MixerVolume(settings.volume));
    if (Mix_PlayChannel(channel, chunk, settings.loop ? -1 : 0) < 0) {
        Debug::LogError("Clip '" + clip->name() + "' does not play: " + Mix_GetError());
        return kNoVoice;
    }
    const VoiceId id = next_;
    // Ids run from 1 to UINT32_MAX and then start at 1 again, leaving out 0.
    next_ = next_ == UINT32_MAX ? 1 : next_ + 1;
    owners_[static_cast<std::size_t>(channel)] = id;
    // Holding the clip here keeps its cached chunk alive too, since Sweep frees a chunk only once
    // its clip has expired. The mixer reads that memory for as long as the voice plays.
    voices_[id] = Voice{channel, settings, clip};
    return id;
}

const SdlAudioOutput::Voice* SdlAudioOutput::Sounding(VoiceId voice) const {
    auto it = voices_.find(voice);
    // The owner check tells this voice from a later one on the same channel. SDL_mixer counts a
    // paused channel as playing, so a paused voice still sounds here and keeps its channel.
    if (it == voices_.end() || owners_[static_cast<std::size_t>(it->second.channel)] != voice ||
        Mix_Playing(it->second.channel) == 0) {
        return nullptr;
    }
    return &it->second;
}

void SdlAudioOutput::Stop(VoiceId voice) {
    if (Sounding(voice)) {
        const int channel = voices_[voice].channel;
        Mix_HaltChannel(channel);
        owners_[static_cast<std::size_t>(channel)] = kNoVoice;
    }
    voices_.erase(voice);
}

void SdlAudioOutput::SetPaused(VoiceId voice, bool paused) {
    if (const Voice* v = Sounding(voice)) {
        if (paused) {
            Mix_Pause(v->channel);
        } else {
            Mix_Resume(v->channel);
        }
    }
}

void SdlAudioOutput::Update(VoiceId voice, const VoiceSettings& settings) {
    if (Sounding(voice)) {
        Voice& v = voices_[voice];
        v.settings = settings;
        Mix_Volume(v.channel, MixerVolume(settings.volume));
    }
}

bool SdlAudioOutput::IsPlaying(VoiceId voice) const {
    return Sounding(voice) != nullptr;
}

std::optional<VoiceSettings> SdlAudioOutput::settingsOf(VoiceId voice) const {
    if (const Voice* v = Sounding(voice)) {
        return v->settings;
    }
    return std::nullopt;
}

void SdlAudioOutput::Sweep() {
    // Voices that ended let go of their channel and clip; converted clips nobody holds go.
    std::erase_if(voices_, [this](const auto& entry) {
        const int channel = entry.second.channel;
        const bool sounding =
            owners_[static_cast<std::size_t>(channel)] == entry.first && Mix_Playing(channel) != 0;
        if (!sounding && owners_[static_cast<std::size_t>(channel)] == entry.first) {
            owners_[static_cast<std::size_t>(channel)] = kNoVoice;
        }
        return !sounding;
    });
    // Runs after the voices are swept: an ended voice may have held the last reference to its
    // clip, and the chunk can then go in the same pass.
    std::erase_if(chunks_, [](const auto& entry) { return entry.second.clip.expired(); });
}

int SdlAudioOutput::FreeChannel() {
    const int count = static_cast<int>(owners_.size());
    for (int channel = 0; channel < count; ++channel) {
        if (owners_[static_cast<std::size_t>(channel)] == kNoVoice && Mix_Playing(channel) == 0) {
            return channel;
        }
    }
    if (count >= kMaxChannels) {
        // Warns once, and again only after a Close has reset the flag.
        if (!warnedFull_) {
            warnedFull_ = true;
            Debug::LogWarning("All " + std::to_string(kMaxChannels) +
                              " sound channels are busy; a sound is dropped");
        }
        return -1;
    }
    // The channels double from 16 through 32, 64 and 128 to 256. New ones are added at the end, so
    // the old count is the index of the first new channel; if the mixer grants none, the sound is
    // dropped.
    const int grown = Mix_AllocateChannels(std::min(count * 2, kMaxChannels));
    owners_.resize(static_cast<std::size_t>(grown), kNoVoice);
    return grown > count ? count : -1;
}

Mix_Chunk* SdlAudioOutput::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    // The key is a bare address, and a new clip can lie where a freed one lay, so a hit counts
    // only while the entry's weak_ptr is alive.
    if (auto it = chunks_.find(clip.get()); it != chunks_.end() && !it->second.clip.expired()) {
        return it->second.chunk.get();
    }
    const auto& data = clip->data();
    const std::size_t frame =
        static_cast<std::size_t>(clip->channels()) * static_cast<std::size_t>(clip->bytesPerSample());
    // A sample here spans all channels: 1000 samples of 16-bit stereo are 1000 * 4 = 4000 bytes.
    const std::size_t bytes = static_cast<std::size_t>(clip->samples()) * frame;
    if (!data || bytes == 0) {
        return nullptr;
    }
    std::vector<Uint8> source;
    if (clip->sampleFormat() == AudioClip::SampleFormat::Int24) {
        // Three little-endian bytes to the top of a 32-bit sample.
        const std::size_t samples = bytes / 3;
        source.resize(samples * 4);
        for (std::size_t i = 0; i < samples; ++i) {
            // The bytes 01 02 03 become 00 01 02 03, which is the value times 256; the sign bit
            // stays the topmost bit.
            source[i * 4] = 0;
            std::memcpy(&source[i * 4 + 1], data->data() + i * 3, 3);
        }
    } else {
        source.assign(data->begin(), data->begin() + static_cast<std::ptrdiff_t>(bytes));
    }
    SDL_AudioCVT cvt;
    const int built =
        SDL_BuildAudioCVT(&cvt, SdlFormatOf(clip->sampleFormat()), static_cast<Uint8>(clip->channels()),
                          clip->frequency(), format_, static_cast<Uint8>(deviceChannels_), frequency_);
    if (built < 0) {
        Debug::LogError("Clip '" + clip->name() +
                        "' cannot be converted for the sound device: " + SDL_GetError());
        return nullptr;
    }
    Chunk converted;
    converted.clip = clip;
    // SDL_BuildAudioCVT returns 0 when the formats already match, and the samples are then used as
    // they are.
    if (built == 0) {
        converted.pcm = std::move(source);
    } else {
        cvt.len = static_cast<int>(source.size());
        // SDL converts in place, so the buffer needs len_mult times the source size as working
        // room. Afterwards only len_cvt bytes count: 1000 bytes of 8-bit mono end as 4000 in
        // 16-bit stereo at the same rate.
        converted.pcm.resize(source.size() * static_cast<std::size_t>(cvt.len_mult));
        std::memcpy(converted.pcm.data(), source.data(), source.size());
        cvt.buf = converted.pcm.data();
        if (SDL_ConvertAudio(&cvt) != 0) {
            Debug::LogError("Clip '" + clip->name() +
                            "' cannot be converted for the sound device: " + SDL_GetError());
            return nullptr;
        }
        converted.pcm.resize(static_cast<std::size_t>(cvt.len_cvt));
        converted.pcm.shrink_to_fit();
    }
    if (converted.pcm.empty()) {
        return nullptr;
    }
    // The chunk points into pcm without copying it, so pcm must not be resized from here on.
    // Moving the entry into the map is fine, as a moved vector keeps its buffer.
    converted.chunk.reset(Mix_QuickLoad_RAW(converted.pcm.data(), static_cast<Uint32>(converted.pcm.size())));
    if (!converted.chunk) {
        Debug::LogError("Clip '" + clip->name() + "' cannot be loaded into the mixer: " + Mix_GetError());
        return nullptr;
    }
    Mix_Chunk* chunk = converted.chunk.get();
    // emplace would leave an entry already there in place, and the chunk returned below would be
    // freed along with the rejected one.
    chunks_.erase(clip.get());  // a clip that was gone, whose place the new one took
    chunks_.emplace(clip.get(), std::move(converted));
    return chunk;
}

}  // namespace Engine::Sdl
