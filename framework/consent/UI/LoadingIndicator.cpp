/*
 * Turns its object a little further about its local z axis on every frame.
 */
#include "framework/consent/UI/LoadingIndicator.h"

#include "engine/GameObject.h"
#include "engine/Math/Quaternion.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace Corvane::Framework::Services::Compliance::UI {

void LoadingIndicator::Update() {
    Engine::Transform* t = transform();
    // Scaled by the frame time: 200 degrees per second over a 0.02 s frame adds 4 degrees.
    t->localRotation(t->localRotation() *
                     Engine::Quaternion::Euler(0.0f, 0.0f, speed * Engine::Time::deltaTime()));
}

}  // namespace Corvane::Framework::Services::Compliance::UI
