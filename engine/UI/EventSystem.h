#pragma once

#include <map>
#include <vector>

#include "base/Event.h"
#include "engine/Behaviour.h"
#include "engine/Input/Finger.h"
#include "engine/UI/PointerEventData.h"

namespace Engine {

class InputField;

// Turns the touch input of its player into the UI's pointer events (EventHandlers.h), for every finger
// on its own:
//   - down: the topmost element under the finger (UiRaycaster) is found; the nearest object on it or
//     above it with a pointer-down handler gets OnPointerDown and takes the press (when none has
//     one, the nearest with a click handler takes it); the nearest with a drag handler will take a
//     drag. A press anywhere but on the focused input field ends that field's edit;
//   - each frame while it touches: once it has moved at least pixelDragThreshold() pixels from where
//     it went down, the drag object gets OnBeginDrag; from then on OnDrag whenever it moves. A drag
//     taken by another object than the press cancels the press: the pressed object gets
//     OnPointerUp and no click follows;
//   - up: the pressed object gets OnPointerUp, then OnPointerClick when the nearest click handler of
//     the element now under the finger is that object; a drag ends with OnEndDrag.
// Events carry the finger's PointerEventData (pressPosition: where it went down). Only the current
// event system (the first live one) handles the pointer. While an event system is live it answers
// the touch input's over-UI query: a finger is over the UI when a ray-cast hits anything under it.
// Every handler runs inside the engine's exception boundary: a throwing one is logged and the next
// frame runs.
class EventSystem final : public Behaviour {
public:
    static constexpr int kDefaultDragThreshold = 10;

    // The current player's current event system, or nullptr.
    static EventSystem* current();

    int pixelDragThreshold() const { return dragThreshold_; }
    // A negative value counts as 0.
    void pixelDragThreshold(int value) { dragThreshold_ = value < 0 ? 0 : value; }

    // Every UI element under the event's position, topmost first (UiRaycaster::RaycastAll).
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    // Whether the finger touches and a UI element was under it at its last event.
    bool IsPointerOverGameObject(int pointerId = 0) const;
    // The input field being edited, or nullptr.
    InputField* focusedInputField() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool Handles() const;
    void Down(const Finger& finger);
    void Held(const Finger& finger);
    void Up(const Finger& finger);
    // Updates the position and runs the drag for a finger that moved to the point.
    void Moved(PointerEventData& data, Vector2 position);
    RaycastResult TopmostAt(Vector2 position) const;

    int dragThreshold_ = kDefaultDragThreshold;
    std::map<int, PointerEventData> pointers_;
    Base::HandlerId downId_ = 0;
    Base::HandlerId setId_ = 0;
    Base::HandlerId upId_ = 0;
    mutable std::vector<RaycastResult> scratch_;
};

}  // namespace Engine
