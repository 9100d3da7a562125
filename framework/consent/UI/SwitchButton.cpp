/*
 * Keeps an on/off state and mirrors it in the handle and the two backgrounds. Clicks, the setter
 * and the initial state all store the new value first and then call Apply, which updates the
 * visuals and raises OnToggle.
 */
#include "framework/consent/UI/SwitchButton.h"

#include "engine/UI/Button.h"
#include "engine/UI/RectTransform.h"

namespace Corvane::Framework::Services::Compliance::UI {

void SwitchButton::Awake() {
    // A switch that starts on raises OnToggle(true) here; one that starts off raises nothing and
    // keeps the template's look.
    if (InitiallyChecked && !_checkedStatus) {
        _checkedStatus = true;
        Apply();
    }
    if (auto* button = GetComponent<Engine::Button>()) {
        button->onClick().AddListener([self = Engine::Ref<SwitchButton>(this)] {
            if (SwitchButton* s = self.Get()) {
                s->OnClick();
            }
        });
    }
}

void SwitchButton::IsChecked(bool value) {
    // Also stops a listener that sets the same value again from raising the event in a loop.
    if (value == _checkedStatus) {
        return;
    }
    _checkedStatus = value;
    Apply();
}

void SwitchButton::OnClick() {
    _checkedStatus = !_checkedStatus;
    Apply();
}

void SwitchButton::Apply() {
    if (Engine::GameObject* h = handle.Get()) {
        Engine::RectTransform* rect = Engine::RectTransform::Require(*h);
        const Engine::Vector2 position = rect->anchoredPosition();
        rect->anchoredPosition({_checkedStatus ? HandleOnX : HandleOffX, position.y});
    }
    if (Engine::GameObject* off = backgroundOff.Get()) {
        off->SetActive(!_checkedStatus);
    }
    if (Engine::GameObject* on = backgroundOn.Get()) {
        on->SetActive(_checkedStatus);
    }
    // Raised last, so listeners find the state and the visuals already changed.
    OnToggle(_checkedStatus);
}

}  // namespace Corvane::Framework::Services::Compliance::UI
