#pragma once

#include "engine/Behaviour.h"

namespace Corvane::Framework::Services::Compliance::UI {

// The spinner of the compliance canvas: turns its object about the axis normal to the screen.
class LoadingIndicator final : public Engine::Behaviour {
public:
    // Degrees per second.
    float speed = 200.0f;

protected:
    void Update() override;
};

}  // namespace Corvane::Framework::Services::Compliance::UI
