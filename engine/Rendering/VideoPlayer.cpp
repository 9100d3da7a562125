/*
 * Turns play, pause and stop calls into two flags and a log whose entries copy the url, looping
 * and target in force at the call.
 */
#include "engine/Rendering/VideoPlayer.h"

#include "engine/Debug.h"

namespace Engine {

void VideoPlayer::Play() {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("A video player that is disabled or on an inactive object cannot play");
        return;
    }
    Record(Action::Play);
    playing_ = true;
    paused_ = false;
}

void VideoPlayer::Pause() {
    Record(Action::Pause);
    // Only a playing video can become paused; pausing a stopped one is recorded but changes
    // neither flag.
    if (playing_) {
        playing_ = false;
        paused_ = true;
    }
}

void VideoPlayer::Stop() {
    Record(Action::Stop);
    playing_ = false;
    paused_ = false;
}

void VideoPlayer::OnDisable() {
    playing_ = false;
    paused_ = false;
}

void VideoPlayer::Record(Action action) {
    calls_.push_back(Call{action, url_, looping_, target_});
}

}  // namespace Engine
