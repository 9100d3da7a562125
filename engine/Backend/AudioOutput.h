#pragma once

#include <cstdint>
#include <memory>

namespace Engine {

class AudioClip;

// One sound playing on the output.
using VoiceId = std::uint32_t;
constexpr VoiceId kNoVoice = 0;

struct VoiceSettings {
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
};

// The sound device: plays clips on voices and mixes them.
class IAudioOutput {
public:
    virtual ~IAudioOutput() = default;
    [[nodiscard]] virtual bool Open() = 0;
    // A new voice playing the clip from its start, or kNoVoice when it cannot play.
    virtual VoiceId Play(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual void Update(VoiceId voice, const VoiceSettings& settings) = 0;
    // Whether the voice is still sounding (not ended, not stopped; a paused voice counts).
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void Close() = 0;
};

// No sound device: nothing plays.
class SilentAudioOutput final : public IAudioOutput {
public:
    [[nodiscard]] bool Open() override { return true; }
    VoiceId Play(const std::shared_ptr<const AudioClip>&, const VoiceSettings&) override { return kNoVoice; }
    void Stop(VoiceId) override {}
    void SetPaused(VoiceId, bool) override {}
    void Update(VoiceId, const VoiceSettings&) override {}
    bool IsPlaying(VoiceId) const override { return false; }
    void Close() override {}
};

}  // namespace Engine
