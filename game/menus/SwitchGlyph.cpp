#include "game/menus/SwitchGlyph.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "engine/Math/Color.h"
#include "engine/Math/Vector2.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Transform.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectMask2D.h"
#include "engine/UI/RectTransform.h"

namespace Corvane::MenuSystem {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;

constexpr Color kWhite{1.0f, 1.0f, 1.0f};
constexpr Color kOff{0.898f, 0.282f, 0.302f};     // E5484D
constexpr Color kScreen{0.106f, 0.106f, 0.122f};  // 1B1B1F
constexpr float kPi = 3.14159265f;

// A child of parent centred at position (from the parent's centre), of that size, turned by
// degrees counterclockwise.
GameObject* Part(GameObject* parent, std::string name, Vector2 position, Vector2 size, float degrees = 0.0f) {
    GameObject* o = Engine::Scene::CreateObject(std::move(name));
    Engine::RectTransform* rect = Engine::RectTransform::Require(*o);
    o->transform()->SetParent(parent->transform(), false);
    rect->anchorMin({0.5f, 0.5f});
    rect->anchorMax({0.5f, 0.5f});
    rect->sizeDelta(size);
    rect->anchoredPosition(position);
    if (degrees != 0.0f) {
        o->transform()->localEulerAngles({0.0f, 0.0f, degrees});
    }
    return o;
}

Engine::Image* Fill(GameObject* o, Color color, std::shared_ptr<const Engine::Sprite> sprite = nullptr) {
    auto* image = o->AddComponent<Engine::Image>();
    image->color(color);
    image->sprite(std::move(sprite));
    image->raycastTarget(false);
    return image;
}

// A bar of that length and thickness centred at position, turned by degrees.
void Bar(GameObject* parent, const std::string& name, Vector2 position, float length, float thickness,
         float degrees, Color color) {
    Fill(Part(parent, name, position, {thickness, length}, degrees), color);
}

// Two bars crossing at position.
void Cross(GameObject* parent, Vector2 position, float length, float thickness) {
    Bar(parent, "Cross", position, length, thickness, 45.0f, kOff);
    Bar(parent, "Cross", position, length, thickness, -45.0f, kOff);
}

// A speaker facing right: its box, and its cone widening from the box (the left half of a square
// stood on its corner, the other half clipped away).
void Speaker(GameObject* glyph, float s, float dx) {
    Fill(Part(glyph, "Box", {-0.31f * s + dx, 0.0f}, {0.18f * s, 0.30f * s}), kWhite);
    const float coneLeft = -0.30f * s + dx;
    const float coneRight = -0.02f * s + dx;
    const float width = coneRight - coneLeft;
    GameObject* cone = Part(glyph, "Cone", {(coneLeft + coneRight) * 0.5f, 0.0f}, {width, 0.72f * s});
    cone->AddComponent<Engine::RectMask2D>();
    // Its half diagonal: as tall as the box where the box ends, 0.2 s further left.
    const float halfDiagonal = 0.35f * s;
    const float side = halfDiagonal * std::sqrt(2.0f);
    Fill(Part(cone, "Diamond", {width * 0.5f, 0.0f}, {side, side}, 45.0f), kWhite);
}

// Arcs of sound round the cone's tip, each of three straight pieces.
void Waves(GameObject* on, float s, float dx) {
    const float centreX = -0.06f * s + dx;
    for (const float radius : {0.20f * s, 0.36f * s}) {
        const float length = 2.0f * radius * std::sin(21.0f * kPi / 180.0f);
        for (const float degrees : {-38.0f, 0.0f, 38.0f}) {
            const float a = degrees * kPi / 180.0f;
            // Along the arc: the tangent at a is straight up turned by a.
            Bar(on, "Wave", {centreX + radius * std::cos(a), radius * std::sin(a)}, length, 0.08f * s,
                degrees, kWhite);
        }
    }
}

void BuildSound(GameObject* glyph, GameObject* on, GameObject* off, float s) {
    const float dx = 0.03f * s;
    Speaker(glyph, s, dx);
    Waves(on, s, dx);
    Cross(off, {0.17f * s + dx, 0.0f}, 0.36f * s, 0.09f * s);
}

// A phone with its screen; vibration marks on both sides, or a slash across.
void BuildHaptic(GameObject* glyph, GameObject* on, GameObject* off, float s) {
    static const std::shared_ptr<const Engine::Sprite> rounded =
        Engine::Sprite::RoundedSquare("SwitchGlyphPhone", 64, 14.0f);
    Fill(Part(glyph, "Phone", {0.0f, 0.0f}, {0.34f * s, 0.60f * s}), kWhite, rounded);
    Fill(Part(glyph, "Screen", {0.0f, 0.03f * s}, {0.24f * s, 0.40f * s}), kScreen);
    for (const float side : {-1.0f, 1.0f}) {
        Bar(on, "Buzz", {side * 0.26f * s, 0.0f}, 0.30f * s, 0.06f * s, 0.0f, kWhite);
        Bar(on, "Buzz", {side * 0.37f * s, 0.0f}, 0.18f * s, 0.06f * s, 0.0f, kWhite);
    }
    Bar(off, "Slash", {0.0f, 0.0f}, 0.82f * s, 0.09f * s, 45.0f, kOff);
}

}  // namespace

SwitchGlyph* SwitchGlyph::Build(GameObject& icon, Kind kind, float size) {
    GameObject* glyph = Part(&icon, "Glyph", {0.0f, 0.0f}, {size, size});
    GameObject* on = nullptr;
    GameObject* off = nullptr;
    // The parts that change are drawn last, over the constant ones.
    auto parts = [&] {
        on = Part(glyph, "On", {0.0f, 0.0f}, {size, size});
        off = Part(glyph, "Off", {0.0f, 0.0f}, {size, size});
    };
    if (kind == Kind::Sound) {
        GameObject* body = Part(glyph, "Speaker", {0.0f, 0.0f}, {size, size});
        parts();
        BuildSound(body, on, off, size);
    } else {
        GameObject* body = Part(glyph, "Body", {0.0f, 0.0f}, {size, size});
        parts();
        BuildHaptic(body, on, off, size);
    }
    auto* component = icon.AddComponent<SwitchGlyph>();
    component->onPart = on;
    component->offPart = off;
    component->Show(true);
    return component;
}

void SwitchGlyph::Show(bool on) {
    on_ = on;
    if (GameObject* o = onPart.Get()) {
        o->SetActive(on);
    }
    if (GameObject* o = offPart.Get()) {
        o->SetActive(!on);
    }
}

}  // namespace Corvane::MenuSystem
