#pragma once

#include "engine/UI/EventHandlers.h"
#include "engine/UI/Selectable.h"
#include "engine/UI/UiEvent.h"

namespace Engine {

// A control that runs its click listeners when it is clicked (pressed and lifted over it without a
// drag of something else in between) while it is interactable. Its picture and caption are the
// image and the label on its object and below.
class Button final : public Selectable,
                     public IPointerClickHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler {
public:
    UiEvent<>& onClick() { return onClick_; }

    // The event system's calls; a handler that forwards an event to the button calls them too.
    void OnPointerClick(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    // Whether a pointer pressed it and has not been lifted.
    bool isPressed() const { return pressed_; }

protected:
    void OnDisable() override { pressed_ = false; }

private:
    UiEvent<> onClick_{"a button's click listener"};
    bool pressed_ = false;
};

}  // namespace Engine
