#pragma once

#include "engine/Behaviour.h"
#include "engine/Math/Rect.h"
#include "engine/Object.h"
#include "engine/UI/RectTransform.h"

class GameEntity;

// On the canvas: gives the game's camera entity its orthographic settings once it exists, and
// keeps the panel fitted to the screen's safe area (its anchors follow each change of the area).
class SetCanvasBounds final : public Engine::Behaviour {
public:
    // Scene data: the layout rectangle fitted to the safe area.
    Engine::Ref<Engine::RectTransform> panel;

    Engine::Rect lastSafeArea() const { return lastSafeArea_; }

    // Nothing when the entity has Orthographic already; otherwise it gets the main camera's size,
    // zoom 1 and the multiplier (reference aspect of the canvas scaler on this object) / (screen
    // aspect).
    void UpdateCamera(GameEntity& entity);

protected:
    // The camera entity now, or the one that enters the camera group later.
    void Start() override;
    // Applies the safe area when it differs from the last one applied.
    void Update() override;

private:
    Engine::Rect lastSafeArea_{0, 0, 0, 0};
};
