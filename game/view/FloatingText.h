#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/DataAsset.h"
#include "engine/Font.h"
#include "engine/GameObject.h"
#include "engine/Math/Color.h"
#include "engine/Math/Vector2.h"
#include "engine/Math/Vector3.h"
#include "engine/Rendering/LabelData.h"
#include "engine/Transform.h"

// A short-lived label that grows, rises and disappears. Its defaults are the data asset
// "FloatingText":
//
//     { "defaultColor": "FFFFFFFF", "defaultFontSize": 50, "defaultPosition": {"x":0,"y":0,"z":0},
//       "defaultTranslation": 50, "defaultFont": null, "defaultCJKFont": null,
//       "defaultRectSize": {"x": 600, "y": 120} }
//
// where the fonts are font resources (none: the renderer's default font).
class FloatingText {
public:
    static constexpr const char* kResourcePath = "FloatingText";
    static constexpr const char* kObjectName = "tempTextGC";
    static constexpr const char* kCanvasTag = "MainCanvas";
    static constexpr float kFontSizeMax = 250.0f;
    static constexpr float kFontSizeMin = 14.0f;
    // The tween engine must have this many tweens to spare below its maximum for a text to show.
    static constexpr int kSpareTweens = 5;

    // The arguments of Create, with their defaults.
    struct Options {
        std::string textToShow;
        std::optional<Engine::Vector3> popupRectPosition;
        std::optional<Engine::Vector3> popupWorldPosition;
        float timeOnScreen = 1.0f;
        std::optional<int> translation;
        float scaleFactor = 3.0f;
        std::optional<Engine::Vector2> rectTransformSize;
        std::optional<Engine::Color> fontColor;
        int fontSize = 40;
        Engine::TextAlignment alignment = Engine::TextAlignment::Center | Engine::TextAlignment::Middle;
        std::shared_ptr<const Engine::Font> fontToUse;
        Engine::Transform* parent = nullptr;
        bool isCJK = false;
        bool fadeOut = false;
        bool setAsLastSibling = false;
    };

    // The loaded asset, loaded on first use (the constructor's defaults when there is none).
    static FloatingText& Instance();
    // Reads the asset's fields over the defaults; a field that cannot be read keeps its default
    // and is reported on the error channel.
    static FloatingText FromAsset(const Engine::DataAsset& asset);

    // Shows the text; the label object, or nullptr when the tween engine was too busy (the object
    // is then gone at the end of the frame).
    static Engine::GameObject* Create(const Options& options);

    Engine::Color defaultColor = Engine::Color::white();
    int defaultFontSize = 50;
    Engine::Vector3 defaultPosition;
    float defaultTranslation = 50.0f;
    std::shared_ptr<const Engine::Font> defaultFont;
    std::shared_ptr<const Engine::Font> defaultCJKFont;
    Engine::Vector2 defaultRectSize{600.0f, 120.0f};
};
