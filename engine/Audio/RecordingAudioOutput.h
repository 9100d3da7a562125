#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Backend/AudioOutput.h"

namespace Engine {

// An audio output for tests: records every call and keeps the voices it was asked to play. A voice
// sounds until it is stopped or, when it does not loop, until Advance has moved it past its clip's
// length (at its pitch: a voice at pitch 2 ends after half the clip's length; a paused voice does not
// advance). Voice ids count up from 1 and are never reused.
class RecordingAudioOutput final : public IAudioOutput {
public:
    enum class Action : std::uint8_t { Open, Play, Stop, Pause, Resume, Update, Close };
    struct Call {
        Action action;
        VoiceId voice;
        std::string clip;  // the clip's name, for Play
        VoiceSettings settings;
    };
    struct VoiceState {
        VoiceId id = kNoVoice;
        std::shared_ptr<const AudioClip> clip;
        VoiceSettings settings;
        bool paused = false;
        bool sounding = true;
        double position = 0.0;  // seconds into the clip
    };

    [[nodiscard]] bool Open() override;
    // A clip that is missing gives kNoVoice (recorded all the same).
    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void Update(VoiceId voice, const VoiceSettings& settings) override;
    bool IsPlaying(VoiceId voice) const override;
    void Close() override;

    // Lets the sounding voices play on for that many seconds.
    void Advance(double seconds);

    bool isOpen() const { return open_; }
    const std::vector<Call>& calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    // The voice as it stands now, or nullptr for an id never handed out.
    const VoiceState* voice(VoiceId id) const;
    // The voices still sounding (paused ones included), oldest first.
    std::vector<VoiceId> soundingVoices() const;

private:
    VoiceState* Find(VoiceId id);

    std::vector<Call> calls_;
    std::vector<VoiceState> voices_;
    VoiceId last_ = kNoVoice;
    bool open_ = false;
};

}  // namespace Engine
