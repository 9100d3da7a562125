/*
 * Turns chained calls into a queue of per-frame key lists that the current player's keyboard state
 * drains, one list per frame, through EmitFrame. The keyboard state is handed the script as a weak
 * pointer, so the injector's shared pointer keeps it alive and playback ends with the injector.
 * Calls append at the back, so steps play in the order written.
 */
#include "engine/Input/KeyInjector.h"

#include <deque>
#include <utility>

#include "engine/Input/KeyboardState.h"

namespace Engine {

class KeyInjector::Script final : public detail::KeyScript {
public:
    void Add(std::vector<KeyEvent> frame) { frames_.push_back(std::move(frame)); }
    int Pending() const { return static_cast<int>(frames_.size()); }

    void EmitFrame(std::vector<KeyEvent>& queue) override {
        // A script that has run out stays registered, so steps added later still play.
        if (frames_.empty()) {
            return;
        }
        for (const KeyEvent& e : frames_.front()) {
            queue.push_back(e);
        }
        frames_.pop_front();
    }

private:
    std::deque<std::vector<KeyEvent>> frames_;
};

KeyInjector::KeyInjector() : script_(std::make_shared<Script>()) {
    Player::Current().Extension<detail::KeyboardState>().AddScript(script_);
}

KeyInjector::~KeyInjector() = default;

KeyInjector& KeyInjector::Press(KeyCode key) {
    script_->Add({{KeyPhase::Down, key}});
    return *this;
}

KeyInjector& KeyInjector::Release(KeyCode key) {
    script_->Add({{KeyPhase::Up, key}});
    return *this;
}

KeyInjector& KeyInjector::Tap(KeyCode key) {
    script_->Add({{KeyPhase::Down, key}, {KeyPhase::Up, key}});
    return *this;
}

KeyInjector& KeyInjector::Hold(int frames) {
    // An empty list still uses up a frame; a zero or negative count adds nothing.
    for (int i = 0; i < frames; ++i) {
        script_->Add({});
    }
    return *this;
}

KeyInjector& KeyInjector::Frame(std::vector<KeyEvent> events) {
    script_->Add(std::move(events));
    return *this;
}

int KeyInjector::pendingFrames() const {
    return script_->Pending();
}

}  // namespace Engine
