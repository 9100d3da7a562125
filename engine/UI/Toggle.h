#pragma once

#include "engine/Object.h"
#include "engine/UI/EventHandlers.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/Selectable.h"
#include "engine/UI/UiEvent.h"

namespace Engine {

// An on/off control: a click flips it while it is interactable. Its graphic (the check mark) is
// enabled exactly while it is on.
class Toggle final : public Selectable, public IPointerClickHandler {
public:
    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the value changes.
    void isOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    UiEvent<bool>& onValueChanged() { return onValueChanged_; }

    Graphic* graphic() const { return graphic_.Get(); }
    void graphic(Graphic* value);

    void OnPointerClick(PointerEventData& eventData) override;

private:
    void Show();

    bool isOn_ = false;
    Ref<Graphic> graphic_;
    UiEvent<bool> onValueChanged_{"a toggle's value listener"};
};

}  // namespace Engine
