/*
 * Keeps an on/off value and mirrors it in a graphic's enabled state; a click goes through isOn, so
 * it notifies listeners.
 */
#include "engine/UI/Toggle.h"

namespace Engine {

void Toggle::isOn(bool value) {
    if (value == isOn_) {
        return;
    }
    SetIsOnWithoutNotify(value);
    // The value is stored first, so listeners read the new state.
    onValueChanged_.Invoke(value);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn_ = value;
    Show();
}

void Toggle::graphic(Graphic* value) {
    graphic_ = value;
    Show();
}

void Toggle::Show() {
    if (Graphic* g = graphic_.Get()) {
        g->enabled(isOn_);
    }
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) {
        isOn(!isOn_);
    }
}

}  // namespace Engine
