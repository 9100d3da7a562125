/*
 * Clicks and presses count only while the button is interactable; a lift always clears the press.
 */
#include "engine/UI/Button.h"

namespace Engine {

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) {
        onClick_.Invoke();
    }
}

void Button::OnPointerDown(PointerEventData&) {
    pressed_ = IsInteractable();
}

void Button::OnPointerUp(PointerEventData&) {
    pressed_ = false;
}

}  // namespace Engine
