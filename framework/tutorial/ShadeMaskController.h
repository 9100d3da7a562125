#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Math/Color.h"
#include "engine/Object.h"
#include "engine/Sprite.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasScaler.h"
#include "engine/UI/Material.h"

namespace Corvane::Framework::Logging {
class Logger;
}

// The tutorial's shade: a dark cover over the whole overlay canvas with a rounded, soft-edged hole
// over the rectangle of the object it sits on (the highlight). It is made of 13 image pieces that
// share one material: the centre over the rectangle, four edges and four corners in a band
// radiusInPixels wide around it (the corners round the hole), and four outer panels reaching to
// the canvas's edges. The pieces are laid out when UpdateMask is called and again whenever the
// canvas scaler's screen-match mode changes; nothing is redrawn per frame.
class ShadeMaskController final : public Engine::Behaviour {
public:
    // Scene data.
    Engine::Color color = Engine::Color(0.0f, 0.0f, 0.0f, 0.7f);
    Engine::Ref<Engine::Canvas> canvas;
    std::shared_ptr<const Engine::Sprite> centerTexture;
    std::shared_ptr<const Engine::Sprite> edgeTexture;
    std::shared_ptr<const Engine::Sprite> cornerTexture;
    std::shared_ptr<const Engine::Sprite> outerTexture;
    // Its float "_Feather" and colour "_Color" are set by UpdateMask.
    std::shared_ptr<Engine::Material> material;

    // Corner radius as a fraction of the shorter screen side's canvas length (set per step).
    float radius = 0.0f;
    // Edge softness (set per step).
    float feather = 0.001f;
    // The radius in canvas units, as UpdateMask last worked it out.
    std::int32_t radiusInPixels = 0;
    Engine::CanvasScaler::ScreenMatchMode matchModeOld =
        Engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;

    // The pieces, made when the controller wakes (null before).
    Engine::Ref<Engine::GameObject> cornerUpperRight;
    Engine::Ref<Engine::GameObject> cornerUpperLeft;
    Engine::Ref<Engine::GameObject> cornerBottomRight;
    Engine::Ref<Engine::GameObject> cornerBottomLeft;
    Engine::Ref<Engine::GameObject> edgeUp;
    Engine::Ref<Engine::GameObject> edgeBottom;
    Engine::Ref<Engine::GameObject> edgeLeft;
    Engine::Ref<Engine::GameObject> edgeRight;
    Engine::Ref<Engine::GameObject> center;
    Engine::Ref<Engine::GameObject> outerLeft;
    Engine::Ref<Engine::GameObject> outerRight;
    Engine::Ref<Engine::GameObject> outerTop;
    Engine::Ref<Engine::GameObject> outerBottom;

    // Lays the pieces out around the highlight as it is now and sets the material's values. Does
    // nothing before the pieces are made or without a canvas.
    void UpdateMask();

protected:
    void Awake() override;
    void Update() override;

private:
    Engine::Ref<Engine::GameObject> MakePiece(const char* name,
                                              const std::shared_ptr<const Engine::Sprite>& sprite,
                                              Engine::Vector2 anchorAndPivot);

    Corvane::Framework::Logging::Logger* logger_ = nullptr;
};
