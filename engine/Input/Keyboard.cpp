/*
 * Folds a frame's raw key events into three bit sets, held, pressed and released, which the static
 * queries read by key code. Scripts append to the same queue as Enqueue, behind what is already
 * there, and the whole queue is then applied in order. The state is looked up per call, so a query
 * answers for whichever player is current at that moment.
 */
#include "engine/Input/Keyboard.h"

#include <cstddef>

#include "engine/Input/KeyboardState.h"

namespace Engine {

namespace detail {

KeyboardState::KeyboardState(Player& player) {
    AddEarlyHook(player, [this] { Frame(); });
}

void KeyboardState::Frame() {
    std::erase_if(scripts_, [this](const std::weak_ptr<KeyScript>& weak) {
        auto script = weak.lock();
        if (!script) {
            return true;
        }
        script->EmitFrame(queue_);
        return false;
    });
    // Cleared before the early return, so a press or release lasts one frame even when no event
    // follows it.
    pressed.reset();
    released.reset();
    if (queue_.empty()) {
        return;
    }
    taking_.clear();
    taking_.swap(queue_);
    for (const KeyEvent& e : taking_) {
        const auto bit = static_cast<std::size_t>(e.key);
        // Bitset indexing is unchecked, so None and codes from Count up are dropped here.
        if (e.key == KeyCode::None || bit >= held.size()) {
            continue;
        }
        // With A held, an up and then a down in one frame set released, then pressed, and leave A
        // held.
        if (e.phase == KeyPhase::Down) {
            if (!held[bit]) {
                held[bit] = true;
                pressed[bit] = true;
            }
        } else if (held[bit]) {
            held[bit] = false;
            released[bit] = true;
        }
    }
}

}  // namespace detail

namespace {

detail::KeyboardState& State() {
    return Player::Current().Extension<detail::KeyboardState>();
}

bool Test(const detail::KeyboardState::Keys& keys, KeyCode key) {
    const auto bit = static_cast<std::size_t>(key);
    return bit < keys.size() && keys[bit];
}

}  // namespace

bool Keyboard::GetKey(KeyCode key) {
    return Test(State().held, key);
}
bool Keyboard::GetKeyDown(KeyCode key) {
    return Test(State().pressed, key);
}
bool Keyboard::GetKeyUp(KeyCode key) {
    return Test(State().released, key);
}
bool Keyboard::alt() {
    return GetKey(KeyCode::LeftAlt) || GetKey(KeyCode::RightAlt);
}
bool Keyboard::shift() {
    return GetKey(KeyCode::LeftShift) || GetKey(KeyCode::RightShift);
}
bool Keyboard::control() {
    return GetKey(KeyCode::LeftControl) || GetKey(KeyCode::RightControl);
}
void Keyboard::Enqueue(const KeyEvent& event) {
    State().Enqueue(event);
}

}  // namespace Engine
