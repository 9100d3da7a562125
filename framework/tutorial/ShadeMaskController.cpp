/*
 * Builds the shade once in Awake from unit-sized image pieces and afterwards only moves, turns and
 * scales them. MakePiece gives each piece an anchor and pivot on the side from which it grows, and
 * UpdateMask turns the current highlight and canvas rectangles into a position and scale for each.
 * Awake has to run before UpdateMask can lay anything out. Code that changes radius, feather,
 * color or the highlight's rectangle has to call UpdateMask itself, because Update reacts only to
 * a changed screen-match mode.
 */
#include "framework/tutorial/ShadeMaskController.h"

#include <cmath>
#include <string>

#include "engine/Math/Quaternion.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "framework/core/Logging/Logger.h"
#include "framework/tutorial/TutorialService.h"

namespace {

using Engine::Vector2;
using Engine::Vector3;

constexpr const char* kFeather = "_Feather";
constexpr const char* kColor = "_Color";

void Place(const Engine::Ref<Engine::GameObject>& piece, Vector3 scale, Vector2 position,
           float rotationZ = 0.0f) {
    // The piece may not exist yet or may be gone, in which case its placement is skipped.
    Engine::GameObject* o = piece.Get();
    if (!o) {
        return;
    }
    Engine::Transform* t = o->transform();
    t->localScale(scale);
    t->localRotation(Engine::Quaternion::Euler(Vector3(0.0f, 0.0f, rotationZ)));
    t->localPosition(Vector3(position.x, position.y, 0.0f));
}

}  // namespace

void ShadeMaskController::Awake() {
    logger_ = &Corvane::Framework::Logging::Logger::Factory::Create<
        Corvane::Framework::Services::Tutorial::TutorialService>();
    const Vector2 corner(0.0f, 0.0f);
    const Vector2 edge(0.5f, 0.0f);
    cornerUpperRight = MakePiece("CornerUpperRight", cornerTexture, corner);
    cornerUpperLeft = MakePiece("CornerUpperLeft", cornerTexture, corner);
    cornerBottomRight = MakePiece("CornerBottomRight", cornerTexture, corner);
    cornerBottomLeft = MakePiece("CornerBottomLeft", cornerTexture, corner);
    edgeUp = MakePiece("EdgeUp", edgeTexture, edge);
    edgeBottom = MakePiece("EdgeBottom", edgeTexture, edge);
    edgeLeft = MakePiece("EdgeLeft", edgeTexture, edge);
    edgeRight = MakePiece("EdgeRight", edgeTexture, edge);
    center = MakePiece("Center", centerTexture, Vector2(0.5f, 0.5f));
    outerLeft = MakePiece("OuterLeft", outerTexture, Vector2(1.0f, 0.5f));
    outerRight = MakePiece("OuterRight", outerTexture, Vector2(0.0f, 0.5f));
    outerTop = MakePiece("OuterTop", outerTexture, Vector2(0.5f, 0.0f));
    outerBottom = MakePiece("OuterBottom", outerTexture, Vector2(0.5f, 1.0f));
}

Engine::Ref<Engine::GameObject> ShadeMaskController::MakePiece(
    const char* name, const std::shared_ptr<const Engine::Sprite>& sprite, Vector2 anchorAndPivot) {
    Engine::GameObject* o = Engine::Scene::CreateObject(name);
    o->hideFlags(Engine::HideFlags::HideAndDontSave);
    Engine::RectTransform* rect = Engine::RectTransform::Require(*o);
    // With false the piece keeps its local values instead of its world placement, so it starts in
    // the highlight's own space.
    o->transform()->SetParent(transform(), false);
    rect->anchorMin(anchorAndPivot);
    rect->anchorMax(anchorAndPivot);
    rect->pivot(anchorAndPivot);
    // Anchors that coincide make sizeDelta the whole size, so a piece is 1 by 1 and the scale
    // given to Place is its size in units.
    rect->sizeDelta(Vector2(1.0f, 1.0f));
    auto* image = o->AddComponent<Engine::Image>();
    image->sprite(sprite);
    image->material(material);
    // Keeps the pieces out of pointer raycasts, so they never count as the element under the
    // pointer.
    image->raycastTarget(false);
    return o;
}

void ShadeMaskController::Update() {
    const Engine::Canvas* c = canvas.Get();
    const Engine::CanvasScaler* scaler = c ? c->GetComponent<Engine::CanvasScaler>() : nullptr;
    // matchModeOld starts as MatchWidthOrHeight, so a scaler already in that mode causes no layout
    // here.
    if (scaler && scaler->screenMatchMode() != matchModeOld) {
        UpdateMask();
        matchModeOld = scaler->screenMatchMode();
    }
}

void ShadeMaskController::UpdateMask() {
    const Engine::Canvas* c = canvas.Get();
    const Engine::RectTransform* own = GetComponent<Engine::RectTransform>();
    const Engine::RectTransform* canvasRect = c ? c->GetComponent<Engine::RectTransform>() : nullptr;
    // center also stands for Awake having run, which sets logger_ before it makes the pieces.
    if (!own || !center) {
        return;
    }
    if (!canvasRect) {
        logger_->Warn("The tutorial shade has no canvas: its pieces are not laid out");
        return;
    }
    const float w = own->rect().width;
    const float h = own->rect().height;
    const Vector3 local = transform()->localPosition();
    const float lx = local.x;
    const float ly = local.y;
    const float cw = canvasRect->rect().width;
    const float ch = canvasRect->rect().height;

    const float shorter = Engine::Screen::width() < Engine::Screen::height() ? cw : ch;
    // The cast drops the fraction: radius 0.125 on a shorter side of 1000 gives 62.5, stored as
    // 62. Whole units are then used for the band all around.
    radiusInPixels = static_cast<std::int32_t>(radius * shorter * 0.5f);
    const auto r = static_cast<float>(radiusInPixels);

    // The corner pivot is its lower left, so a negative scale mirrors the piece outward into the
    // other three quadrants.
    Place(cornerUpperRight, Vector3(r, r, r), Vector2(w / 2.0f, h / 2.0f));
    Place(cornerUpperLeft, Vector3(-r, r, r), Vector2(-w / 2.0f, h / 2.0f));
    Place(cornerBottomRight, Vector3(r, -r, r), Vector2(w / 2.0f, -h / 2.0f));
    Place(cornerBottomLeft, Vector3(-r, -r, r), Vector2(-w / 2.0f, -h / 2.0f));

    Place(edgeUp, Vector3(w, r, 1.0f), Vector2(0.0f, h / 2.0f));
    Place(edgeBottom, Vector3(w, r, 1.0f), Vector2(0.0f, -h / 2.0f), 180.0f);
    // The x scale runs along the side and the y scale is the band's thickness, so the upright
    // edges take h as their length and are turned to point outward.
    Place(edgeLeft, Vector3(h, r, 1.0f), Vector2(-w / 2.0f, 0.0f), 90.0f);
    Place(edgeRight, Vector3(h, r, 1.0f), Vector2(w / 2.0f, 0.0f), -90.0f);

    Place(center, Vector3(w, h, 1.0f), Vector2(0.0f, 0.0f));

    // This equals ch + 2|ly|. The side panels are centred on the highlight, so they need the extra
    // length when it is off centre: with ch 600 and ly -50, 700 units span -400 to 300 and cover
    // the canvas's -300 to 300.
    const float tall = ch * (2.0f * std::fabs(ly) / ch + 1.0f);
    // Each panel fills what remains between band and canvas edge. With cw 1000, w 200, lx 100 and
    // r 20, the left is 480 and the right 280 wide; with the 240 between them that makes 1000.
    Place(outerLeft, Vector3((cw - w) / 2.0f + lx - r, tall, 1.0f), Vector2(-w / 2.0f - r, 0.0f));
    Place(outerRight, Vector3((cw - w) / 2.0f - lx - r, tall, 1.0f), Vector2(w / 2.0f + r, 0.0f));
    Place(outerTop, Vector3(w + 2.0f * r, (ch - h) / 2.0f - ly - r, 1.0f), Vector2(0.0f, h / 2.0f + r));
    Place(outerBottom, Vector3(w + 2.0f * r, (ch - h) / 2.0f + ly - r, 1.0f), Vector2(0.0f, -h / 2.0f - r));

    if (material) {
        material->SetFloat(kFeather, feather);
        material->SetColor(kColor, color);
    }
}
