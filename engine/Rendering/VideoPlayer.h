#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Rendering/RenderTexture.h"

namespace Engine {

// Plays a video file into a render texture. This build decodes no video: the player keeps its
// state and records every call, and tests read the record.
class VideoPlayer final : public Behaviour {
public:
    enum class Action : std::uint8_t { Play, Pause, Stop };
    struct Call {
        Action action;
        std::string url;
        bool looping;
        std::shared_ptr<RenderTexture> target;
    };

    const std::string& url() const { return url_; }
    void url(std::string value) { url_ = std::move(value); }
    bool isLooping() const { return looping_; }
    void isLooping(bool value) { looping_ = value; }
    const std::shared_ptr<RenderTexture>& targetTexture() const { return target_; }
    void targetTexture(std::shared_ptr<RenderTexture> value) { target_ = std::move(value); }

    // Play is refused with a warning (and not recorded) while the player is not live.
    void Play();
    void Pause();
    void Stop();
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }

    const std::vector<Call>& calls() const { return calls_; }

protected:
    // Disabling the player (or its object) stops it.
    void OnDisable() override;

private:
    void Record(Action action);

    std::string url_;
    bool looping_ = false;
    std::shared_ptr<RenderTexture> target_;
    bool playing_ = false;
    bool paused_ = false;
    std::vector<Call> calls_;
};

}  // namespace Engine
