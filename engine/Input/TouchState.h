#pragma once

#include <memory>
#include <vector>

#include "engine/Input/Touch.h"
#include "engine/Player.h"

namespace Engine::detail {

// What a scripted source hands over at the start of a frame.
class PointerScript {
public:
    virtual ~PointerScript() = default;
    virtual void EmitFrame(std::vector<PointerEvent>& queue) = 0;
};

// The touch input of one player: made on first use, it takes up the raw events in an early frame hook.
class TouchState final : public PlayerExtension {
public:
    explicit TouchState(Player& player);

    void Enqueue(const PointerEvent& event) { queue_.push_back(event); }
    void AddScript(std::weak_ptr<PointerScript> script) { scripts_.push_back(std::move(script)); }

    Touch::FingerEvent down;
    Touch::FingerEvent set;
    Touch::FingerEvent up;
    Touch::GestureEvent gesture;
    Touch::OverUiQuery overUi;
    std::vector<Finger> fingers;

private:
    void Frame();
    Finger* Tracked(int index);
    bool Ignored(int index) const;

    Player& player_;
    std::vector<PointerEvent> queue_;
    std::vector<PointerEvent> taking_;
    std::vector<int> ignored_;
    std::vector<std::weak_ptr<PointerScript>> scripts_;
};

}  // namespace Engine::detail
