#pragma once

#include "engine/Behaviour.h"

namespace Corvane::Framework::Services::Compliance::UI {

// Keeps the height of the label on its object at the label's preferred height (its text wrapped at
// its width): when it is enabled, on every frame, and when asked through Fit.
class LabelHeightFitter final : public Engine::Behaviour {
public:
    void Fit();

protected:
    void OnEnable() override { Fit(); }
    void Update() override { Fit(); }
};

}  // namespace Corvane::Framework::Services::Compliance::UI
