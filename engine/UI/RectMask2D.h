#pragma once

#include "engine/Behaviour.h"

namespace Engine {

// Clips the UI below its object to its rectangle, as it lies on the screen (the screen rectangle
// around its corners): graphics below are drawn only inside it and hit by ray-casts only there.
// The viewport of a scroll list carries one. Masks nested clip to all of them.
class RectMask2D final : public Behaviour {
protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
