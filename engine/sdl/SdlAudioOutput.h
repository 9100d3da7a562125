#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Backend/AudioOutput.h"
#include "engine/sdl/SdlSubsystem.h"

namespace Engine::Sdl {

// Sound through SDL_mixer: each voice plays on a mixer channel of its own (more channels are
// allocated as voices overlap, up to kMaxChannels). A clip is converted to the device's format
// once, on its first play, and freed once the clip is gone and no voice plays it. Volume applies
// at once; loop applies from the next Play of a voice; pitch is kept with the voice but not
// applied (the mixer does not resample).
class SdlAudioOutput final : public IAudioOutput {
public:
    static constexpr int kMaxChannels = 256;

    // The mixer on the default device, opened; without a device (SDL_AUDIODRIVER naming none
    // there is, no sound card) the silent output, after one warning.
    static std::shared_ptr<IAudioOutput> OpenOrSilent();

    SdlAudioOutput() = default;
    ~SdlAudioOutput() override { Close(); }
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // False when there is no device to open; error() tells why.
    [[nodiscard]] bool Open() override;
    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void Update(VoiceId voice, const VoiceSettings& settings) override;
    bool IsPlaying(VoiceId voice) const override;
    void Close() override;

    bool isOpen() const { return open_; }
    const std::string& error() const { return error_; }
    // The settings of a voice still sounding, as last given (pitch included).
    std::optional<VoiceSettings> settingsOf(VoiceId voice) const;
    int channels() const { return static_cast<int>(owners_.size()); }
    std::size_t cachedClips() const { return chunks_.size(); }

private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
    };
    struct Chunk {
        std::weak_ptr<const AudioClip> clip;
        std::vector<Uint8> pcm;  // in the device's format; the chunk points into it
        std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk;
    };
    struct Voice {
        int channel = -1;
        VoiceSettings settings;
        std::shared_ptr<const AudioClip> clip;
    };

    const Voice* Sounding(VoiceId voice) const;
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
    int FreeChannel();
    void Sweep();

    SdlSubsystem subsystem_;
    bool open_ = false;
    std::string error_;
    int frequency_ = 0;
    Uint16 format_ = 0;
    int deviceChannels_ = 0;
    std::unordered_map<const AudioClip*, Chunk> chunks_;
    std::unordered_map<VoiceId, Voice> voices_;
    std::vector<VoiceId> owners_;  // the voice on each mixer channel
    VoiceId next_ = 1;
    bool warnedFull_ = false;
};

}  // namespace Engine::Sdl
