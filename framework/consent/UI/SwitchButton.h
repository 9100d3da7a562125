#pragma once

#include "base/Event.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace Corvane::Framework::Services::Compliance::UI {

// An on/off switch on a button: a click flips it. Its handle sits at x 46 when on and -2 when off;
// backgroundOn shows while it is on, backgroundOff while it is off.
class SwitchButton final : public Engine::Behaviour {
public:
    static constexpr float HandleOnX = 46.0f;
    static constexpr float HandleOffX = -2.0f;

    Engine::Ref<Engine::GameObject> backgroundOff;
    Engine::Ref<Engine::GameObject> backgroundOn;
    Engine::Ref<Engine::GameObject> handle;
    // Whether the switch starts on (set on the template).
    bool InitiallyChecked = false;

    // Raised with the new state whenever the switch is set.
    Base::Event<bool> OnToggle;

    bool IsChecked() const { return _checkedStatus; }
    // A different value sets the switch; the same value does nothing.
    void IsChecked(bool value);

protected:
    void Awake() override;

private:
    void OnClick();
    void Apply();

    bool _checkedStatus = false;
};

}  // namespace Corvane::Framework::Services::Compliance::UI
