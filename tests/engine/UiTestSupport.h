#pragma once

#include <string>

#include "engine/GameObject.h"
#include "engine/Math/Vector2.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasScaler.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"

namespace EngineTest {

// A root canvas object (overlay until told otherwise) on a screen of the given size.
inline Engine::Canvas* MakeCanvas(const char* name, int screenWidth = 1000, int screenHeight = 2000) {
    Engine::Screen::SetSize(screenWidth, screenHeight);
    Engine::GameObject* o = Engine::Scene::CreateObject(name);
    return o->AddComponent<Engine::Canvas>();
}

// A UI object under the parent with the given rectangle: anchors, pivot, size delta, anchored position.
inline Engine::RectTransform* MakeRect(const char* name, Engine::Transform* parent, Engine::Vector2 anchorMin,
                                       Engine::Vector2 anchorMax, Engine::Vector2 pivot, Engine::Vector2 size,
                                       Engine::Vector2 position) {
    Engine::GameObject* o = Engine::Scene::CreateObject(name);
    Engine::RectTransform* rect = Engine::RectTransform::Require(*o);
    o->transform()->SetParent(parent, false);
    rect->anchorMin(anchorMin);
    rect->anchorMax(anchorMax);
    rect->pivot(pivot);
    rect->sizeDelta(size);
    rect->anchoredPosition(position);
    return rect;
}

// An image of that size centred at the anchored position, under the parent.
inline Engine::Image* MakeImage(const char* name, Engine::Transform* parent, Engine::Vector2 size,
                                Engine::Vector2 position = {}) {
    Engine::RectTransform* rect =
        MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position);
    return rect->gameObject()->AddComponent<Engine::Image>();
}

}  // namespace EngineTest
