/*
 * Stands in for a sound device by logging the calls made to it and keeping a state for each voice,
 * without producing sound. Time passes only through Advance, which moves voices forward and ends
 * them, so results do not depend on a clock. Ended voices keep their entries and can still be
 * looked up.
 */
#include "engine/Audio/RecordingAudioOutput.h"

#include <cmath>

namespace Engine {

bool RecordingAudioOutput::Open() {
    calls_.push_back({Action::Open, kNoVoice, {}, {}});
    open_ = true;
    return true;
}

VoiceId RecordingAudioOutput::Play(const std::shared_ptr<const AudioClip>& clip,
                                   const VoiceSettings& settings) {
    // A missing clip is logged with its settings but uses up no id, so ids and places in voices_
    // stay in step.
    if (!clip) {
        calls_.push_back({Action::Play, kNoVoice, {}, settings});
        return kNoVoice;
    }
    VoiceState v;
    // The id and the entry must be added together: Find takes voice 3 from place 2.
    v.id = ++last_;
    v.clip = clip;
    v.settings = settings;
    voices_.push_back(v);
    calls_.push_back({Action::Play, v.id, clip->name(), settings});
    return v.id;
}

RecordingAudioOutput::VoiceState* RecordingAudioOutput::Find(VoiceId id) {
    // Ids are handed out in order from 1 and voices are never dropped: the id is the place.
    if (id == kNoVoice || id > voices_.size()) {
        return nullptr;
    }
    return &voices_[static_cast<std::size_t>(id - 1)];
}

const RecordingAudioOutput::VoiceState* RecordingAudioOutput::voice(VoiceId id) const {
    // Casting const away is harmless because Find changes nothing, and the result is const again.
    return const_cast<RecordingAudioOutput*>(this)->Find(id);
}

void RecordingAudioOutput::Stop(VoiceId voice) {
    // Logged before the lookup, so a call with an unknown id is on record though it changes no
    // voice.
    calls_.push_back({Action::Stop, voice, {}, {}});
    if (VoiceState* v = Find(voice)) {
        v->sounding = false;
    }
}

void RecordingAudioOutput::SetPaused(VoiceId voice, bool paused) {
    calls_.push_back({paused ? Action::Pause : Action::Resume, voice, {}, {}});
    if (VoiceState* v = Find(voice)) {
        v->paused = paused;
    }
}

void RecordingAudioOutput::Update(VoiceId voice, const VoiceSettings& settings) {
    calls_.push_back({Action::Update, voice, {}, settings});
    if (VoiceState* v = Find(voice)) {
        v->settings = settings;
    }
}

bool RecordingAudioOutput::IsPlaying(VoiceId voice) const {
    const VoiceState* v = this->voice(voice);
    // Paused voices count as playing, which AudioSource::Prune needs in order to keep them.
    return v && v->sounding;
}

void RecordingAudioOutput::Close() {
    calls_.push_back({Action::Close, kNoVoice, {}, {}});
    open_ = false;
    for (VoiceState& v : voices_) {
        v.sounding = false;
    }
}

void RecordingAudioOutput::Advance(double seconds) {
    // Written as a negation so that NaN is turned away as well as zero and negative times.
    if (!(seconds > 0.0)) {
        return;
    }
    for (VoiceState& v : voices_) {
        if (!v.sounding || v.paused) {
            continue;
        }
        const double length = v.clip->length();
        // Only the size of the pitch counts: -2 moves forward as fast as 2, and 0 stands still.
        v.position += seconds * std::fabs(v.settings.pitch);
        if (v.position >= length) {
            // For a clip of 2 seconds at position 1.5, one second at pitch 1 gives 2.5: a looping
            // voice goes on from 0.5, another ends at 2. An empty clip ends even when looping, as
            // std::fmod by zero gives NaN.
            if (v.settings.loop && length > 0.0) {
                v.position = std::fmod(v.position, length);
            } else {
                v.position = length;
                v.sounding = false;
            }
        }
    }
}

// Ids come out in the order the voices were started, paused ones included.
std::vector<VoiceId> RecordingAudioOutput::soundingVoices() const {
    std::vector<VoiceId> out;
    for (const VoiceState& v : voices_) {
        if (v.sounding) {
            out.push_back(v.id);
        }
    }
    return out;
}

}  // namespace Engine
