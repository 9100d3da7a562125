#pragma once

#include "engine/Behaviour.h"

namespace Engine {

// The base of the UI's controls (buttons, toggles, input fields): whether they react to the pointer.
class Selectable : public Behaviour {
public:
    bool interactable() const { return interactable_; }
    void interactable(bool value) { interactable_ = value; }

    // Whether it reacts now: live, interactable, and every live canvas group on its object and above
    // (up to one that ignores its parent groups) interactable.
    bool IsInteractable() const;

protected:
    Selectable() = default;

private:
    bool interactable_ = true;
};

}  // namespace Engine
