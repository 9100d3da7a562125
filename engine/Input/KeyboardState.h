#pragma once

#include <bitset>
#include <memory>
#include <vector>

#include "engine/Input/KeyCode.h"
#include "engine/Player.h"

namespace Engine::detail {

// What a scripted key source hands over at the start of a frame.
class KeyScript {
public:
    virtual ~KeyScript() = default;
    virtual void EmitFrame(std::vector<KeyEvent>& queue) = 0;
};

// The keyboard input of one player: made on first use, it takes up the raw events in an early
// frame hook.
class KeyboardState final : public PlayerExtension {
public:
    using Keys = std::bitset<static_cast<std::size_t>(KeyCode::Count)>;

    explicit KeyboardState(Player& player);

    void Enqueue(const KeyEvent& event) { queue_.push_back(event); }
    void AddScript(std::weak_ptr<KeyScript> script) { scripts_.push_back(std::move(script)); }

    Keys held;
    Keys pressed;
    Keys released;

private:
    void Frame();

    std::vector<KeyEvent> queue_;
    std::vector<KeyEvent> taking_;
    std::vector<std::weak_ptr<KeyScript>> scripts_;
};

}  // namespace Engine::detail
