#include "game/menus/MenuScene.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Rendering/Animator.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Transform.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/CanvasScaler.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/Image.h"
#include "engine/UI/Label.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/RichLabel.h"
#include "game/menus/CreditsMenu.h"
#include "game/menus/InGameMenu.h"
#include "game/menus/LaunchMenu.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MenuSystem/MenuManager.h"
#include "game/menus/MenuSystem/TransitionController.h"
#include "game/menus/PauseMenu.h"
#include "game/menus/PixelDragThresholdFix.h"
#include "game/menus/PopupLayouts.h"
#include "game/menus/SetCanvasBounds.h"
#include "game/menus/SettingsMenu.h"
#include "game/menus/SwitchGlyph.h"
#include "game/menus/TutorialOverlay.h"

namespace Corvane::MenuSystem {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;

// The reference screen the layouts are authored for.
constexpr float kReferenceWidth = 1080.0f;
constexpr float kReferenceHeight = 1920.0f;

// The palette: readable on both themes' backgrounds.
constexpr Color kSlate{0.169f, 0.176f, 0.259f};  // 2B2D42
constexpr Color kInk{0.106f, 0.106f, 0.122f};    // 1B1B1F
constexpr Color kPaper{1.0f, 1.0f, 1.0f};
constexpr Color kGreen{0.275f, 0.655f, 0.345f};      // 46A758
constexpr Color kBlue{0.243f, 0.557f, 0.871f};       // 3E8EDE
constexpr Color kPurple{0.557f, 0.306f, 0.776f};     // 8E4EC6
constexpr Color kYellow{0.961f, 0.722f, 0.239f};     // F5B83D
constexpr Color kRed{0.898f, 0.282f, 0.302f};        // E5484D
constexpr Color kDim{0.106f, 0.106f, 0.122f, 0.4f};  // the pause menu's tint until a theme event

constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Vector2 kTop{0.5f, 1.0f};
constexpr Vector2 kBottom{0.5f, 0.0f};

// The shapes the layouts draw with: white, tinted by their images.
struct Shapes {
    std::shared_ptr<const Engine::Sprite> rounded = Engine::Sprite::RoundedSquare("Rounded", 96, 28.0f);
    std::shared_ptr<const Engine::Sprite> circle = Engine::Sprite::Circle("Circle", 96);
    std::shared_ptr<const Engine::Sprite> ring = Engine::Sprite::RoundedSquare("Square", 96, 8.0f);
};

// A child of parent with a rect transform: anchored at anchor (min and max), of that size, at that
// position from the anchor.
GameObject* Element(GameObject* parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* o = Engine::Scene::CreateObject(std::move(name));
    Engine::RectTransform* rect = Engine::RectTransform::Require(*o);
    o->transform()->SetParent(parent->transform(), false);
    rect->anchorMin(anchor);
    rect->anchorMax(anchor);
    rect->sizeDelta(size);
    rect->anchoredPosition(position);
    return o;
}

// A child covering the whole of its parent.
GameObject* Stretched(GameObject* parent, std::string name) {
    GameObject* o = Engine::Scene::CreateObject(std::move(name));
    Engine::RectTransform* rect = Engine::RectTransform::Require(*o);
    o->transform()->SetParent(parent->transform(), false);
    rect->anchorMin({0.0f, 0.0f});
    rect->anchorMax({1.0f, 1.0f});
    rect->sizeDelta({0.0f, 0.0f});
    rect->anchoredPosition({0.0f, 0.0f});
    return o;
}

Engine::Image* Picture(GameObject* o, Color color, std::shared_ptr<const Engine::Sprite> sprite = nullptr) {
    auto* image = o->AddComponent<Engine::Image>();
    image->color(color);
    image->sprite(std::move(sprite));
    return image;
}

template <class L = Engine::RichLabel>
L* Text(GameObject* parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size,
        std::string text, float fontSize, Color color,
        Engine::TextAlignment alignment = Engine::TextAlignment::Center | Engine::TextAlignment::Middle) {
    GameObject* o = Element(parent, std::move(name), anchor, position, size);
    auto* label = o->AddComponent<L>();
    label->text(std::move(text));
    label->fontSize(fontSize);
    label->color(color);
    label->alignment(alignment);
    label->raycastTarget(false);
    return label;
}

// The rounded shape for a square element; plain corners for a long one, which the square shape
// would stretch out of round.
std::shared_ptr<const Engine::Sprite> ShapeFor(const Shapes& shapes, Vector2 size) {
    const float ratio = std::max(size.x, size.y) / std::max(1.0f, std::min(size.x, size.y));
    return ratio < 1.25f ? shapes.rounded : nullptr;
}

// A button of that colour with a caption (none when empty) in white.
Engine::Button* MakeButton(const Shapes& shapes, GameObject* parent, std::string name, Vector2 anchor,
                           Vector2 position, Vector2 size, Color color, const std::string& caption,
                           float fontSize) {
    GameObject* o = Element(parent, name, anchor, position, size);
    Picture(o, color, ShapeFor(shapes, size));
    auto* button = o->AddComponent<Engine::Button>();
    if (!caption.empty()) {
        Text(o, name + " caption", kCentre, {0.0f, 0.0f}, size, "<b>" + caption + "</b>", fontSize, kPaper);
    }
    return button;
}

// An icon of that size in the middle of parent, offset by position.
Engine::Image* Icon(GameObject* parent, std::string name, Vector2 position, float size,
                    std::shared_ptr<const Engine::Sprite> sprite, Color color = kPaper) {
    GameObject* o = Element(parent, std::move(name), kCentre, position, {size, size});
    Engine::Image* image = Picture(o, color, std::move(sprite));
    image->raycastTarget(false);
    return image;
}

// The element fades, scales or slides in and out by these settings.
TransitionController* Transitions(GameObject* o, TransitionType in, TransitionType out, float duration,
                                  Engine::Ease inEase = Engine::Ease::OutQuad,
                                  SlideTarget inTarget = SlideTarget::Down,
                                  SlideTarget outTarget = SlideTarget::Down) {
    if (!o->GetComponent<Engine::CanvasGroup>()) {
        o->AddComponent<Engine::CanvasGroup>();
    }
    auto* controller = o->AddComponent<TransitionController>();
    controller->In.transition = in;
    controller->In.duration = duration;
    controller->In.easing = inEase;
    controller->In.slideTarget = inTarget;
    controller->Out.transition = out;
    controller->Out.duration = duration * 0.8f;
    controller->Out.easing = Engine::Ease::InQuad;
    controller->Out.slideTarget = outTarget;
    return controller;
}

constexpr TransitionType kFade = TransitionType::Fade;
constexpr TransitionType kFadeScale = TransitionType::Fade | TransitionType::Scale;
constexpr TransitionType kFadeSlide = TransitionType::Fade | TransitionType::Slide;

// A menu object covering the root, inactive while its layout is made: its behaviours wake once the
// scene data is in place (Finish).
GameObject* BeginMenu(GameObject* root, const char* name) {
    GameObject* o = Stretched(root, name);
    o->SetActive(false);
    return o;
}

void FinishMenu(Menu* menu, bool popup) {
    menu->isPopup(popup);
    menu->gameObject()->SetActive(true);
}

void BuildLaunchMenu(GameObject* root, const Shapes& shapes) {
    GameObject* o = BeginMenu(root, "LaunchMenu");
    GameObject* background = Stretched(o, "Background");
    Picture(background, kSlate);
    Transitions(background, kFade, kFade, 0.3f);
    GameObject* title = Element(o, "Title", kCentre, {0.0f, 120.0f}, {900.0f, 400.0f});
    Text(title, "Name", kCentre, {0.0f, 60.0f}, {900.0f, 220.0f}, "<b>Tessara</b>", 150.0f, kPaper);
    Text(title, "Loading", kCentre, {0.0f, -110.0f}, {900.0f, 100.0f}, "Loading...", 52.0f, kYellow);
    Transitions(title, kFadeScale, kFade, 0.4f, Engine::Ease::OutBack);
    (void)shapes;
    FinishMenu(o->AddComponent<LaunchMenu>(), false);
}

void BuildMainMenu(GameObject* root, const Shapes& shapes) {
    GameObject* o = BeginMenu(root, "MainMenu");
    GameObject* banner = Element(o, "Banner", kTop, {0.0f, -330.0f}, {900.0f, 280.0f});
    Picture(banner, kSlate);
    Text(banner, "Title", kCentre, {0.0f, 0.0f}, {900.0f, 280.0f}, "<b>Tessara</b>", 150.0f, kPaper);
    Transitions(banner, kFadeSlide, kFadeSlide, 0.4f, Engine::Ease::OutQuad, SlideTarget::Up,
                SlideTarget::Up);

    GameObject* best = Element(o, "HiScore", kCentre, {0.0f, 300.0f}, {620.0f, 220.0f});
    Picture(best, kYellow);
    Text(best, "Caption", kCentre, {0.0f, 55.0f}, {620.0f, 80.0f}, "<b>BEST</b>", 52.0f, kInk);
    Engine::RichLabel* hiscore =
        Text(best, "Value", kCentre, {0.0f, -35.0f}, {620.0f, 120.0f}, "0", 96.0f, kInk);
    Transitions(best, kFadeScale, kFade, 0.35f, Engine::Ease::OutBack);

    Engine::Button* play = MakeButton(shapes, o, "PlayButton", kCentre, {0.0f, -40.0f}, {680.0f, 220.0f},
                                      kGreen, "PLAY", 100.0f);
    Transitions(play->gameObject(), kFadeScale, kFadeScale, 0.35f, Engine::Ease::OutBack);

    GameObject* row = Element(o, "Buttons", kCentre, {0.0f, -340.0f}, {680.0f, 200.0f});
    Engine::Button* settings = MakeButton(shapes, row, "SettingsButton", kCentre, {-175.0f, 0.0f},
                                          {330.0f, 180.0f}, kBlue, "SETTINGS", 50.0f);
    Engine::Button* theme =
        MakeButton(shapes, row, "ThemeButton", kCentre, {175.0f, 0.0f}, {330.0f, 180.0f}, kPurple, "", 0.0f);
    Engine::Image* themeIcon = Icon(theme->gameObject(), "ThemeIcon", {-105.0f, 0.0f}, 100.0f, nullptr);
    Text(theme->gameObject(), "Caption", kCentre, {50.0f, 0.0f}, {210.0f, 180.0f}, "<b>THEME</b>", 46.0f,
         kPaper);
    Transitions(row, kFadeSlide, kFadeSlide, 0.4f, Engine::Ease::OutQuad, SlideTarget::Down,
                SlideTarget::Down);

    auto* menu = o->AddComponent<MainMenu>();
    menu->playButton = play;
    menu->settingsButton = settings;
    menu->themeButton = theme;
    menu->themeIcon = themeIcon;
    menu->hiscore = hiscore;
    FinishMenu(menu, false);
}

void BuildInGameMenu(GameObject* root, const Shapes& shapes) {
    GameObject* o = BeginMenu(root, "InGameMenu");
    // The top bar holds the pause button, the score, the booster and the high score; the strip below
    // the tray is left to the banner.
    GameObject* bar = Element(o, "TopBar", kTop, {0.0f, -150.0f}, {1000.0f, 170.0f});
    Engine::Button* pause = MakeButton(shapes, bar, "PauseButton", kCentre, {-415.0f, 0.0f}, {160.0f, 160.0f},
                                       kSlate, "II", 72.0f);
    GameObject* scoreBox = Element(bar, "Score", kCentre, {-155.0f, 0.0f}, {300.0f, 160.0f});
    Picture(scoreBox, kSlate)->raycastTarget(false);
    Engine::RichLabel* score =
        Text(scoreBox, "Value", kCentre, {0.0f, 0.0f}, {300.0f, 160.0f}, "0", 92.0f, kPaper);
    GameObject* bestBox = Element(bar, "HiScore", kCentre, {360.0f, 0.0f}, {280.0f, 160.0f});
    Picture(bestBox, kYellow)->raycastTarget(false);
    Text(bestBox, "Caption", kCentre, {0.0f, 42.0f}, {280.0f, 60.0f}, "<b>BEST</b>", 40.0f, kInk);
    Engine::RichLabel* hiscore =
        Text(bestBox, "Value", kCentre, {0.0f, -22.0f}, {280.0f, 90.0f}, "0", 64.0f, kInk);
    Transitions(bar, kFadeSlide, kFadeSlide, 0.35f, Engine::Ease::OutQuad, SlideTarget::Up, SlideTarget::Up);

    // The booster: a button between the score and the high score whose icon shows the colour it
    // removes.
    GameObject* booster = Element(o, "Booster", kTop, {110.0f, -150.0f}, {160.0f, 160.0f});
    Engine::Button* rewarded = MakeButton(shapes, booster, "RewardedButton", kCentre, {0.0f, 0.0f},
                                          {160.0f, 160.0f}, kSlate, "", 0.0f);
    Engine::Image* rewardedIcon =
        Icon(rewarded->gameObject(), "RewardedIcon", {0.0f, 10.0f}, 88.0f, shapes.rounded);
    Text(rewarded->gameObject(), "Caption", kCentre, {0.0f, -54.0f}, {150.0f, 40.0f}, "<b>VIDEO</b>", 28.0f,
         kPaper);
    auto* animator = rewardedIcon->gameObject()->AddComponent<Engine::Animator>();
    animator->Pulse(0.8f, 0.12f);
    animator->enabled(false);
    rewarded->gameObject()->SetActive(false);
    Transitions(booster, kFadeScale, kFadeScale, 0.3f, Engine::Ease::OutBack);

    auto* menu = o->AddComponent<InGameMenu>();
    menu->pause = pause;
    menu->rewardedButton = rewarded;
    menu->score = score;
    menu->hiscore = hiscore;
    menu->rewardedIcon = rewardedIcon;
    menu->rewardedIconAnimator = animator;
    FinishMenu(menu, false);
}

// A popup's dimmed backdrop and its white panel, both with transitions.
struct PopupFrame {
    GameObject* menu = nullptr;
    Engine::Image* backdrop = nullptr;
    GameObject* panel = nullptr;
};

// A panel's title row: its label's middle this far below the panel's top edge, this tall. The gap
// above the label is the panel's margin.
constexpr float kTitleDrop = 110.0f;
constexpr float kTitleHeight = 140.0f;
constexpr float kPanelMargin = kTitleDrop - kTitleHeight / 2.0f;

PopupFrame BeginPopup(GameObject* root, const char* name, Vector2 panelSize, const std::string& title,
                      Color backdrop) {
    PopupFrame frame;
    frame.menu = BeginMenu(root, name);
    GameObject* background = Stretched(frame.menu, "Background");
    frame.backdrop = Picture(background, backdrop);
    Transitions(background, kFade, kFade, 0.25f);
    frame.panel = Element(frame.menu, "Panel", kCentre, {0.0f, 0.0f}, panelSize);
    Picture(frame.panel, kPaper);
    Text(frame.panel, "Title", kTop, {0.0f, -kTitleDrop}, {panelSize.x, kTitleHeight}, "<b>" + title + "</b>",
         84.0f, kInk);
    Transitions(frame.panel, kFadeSlide, kFadeSlide, 0.35f, Engine::Ease::OutBack, SlideTarget::Down,
                SlideTarget::Down);
    return frame;
}

// The faint plate behind a switch's glyph (the switch's sprites, on and off).
constexpr Color kGlyphPlate{1.0f, 1.0f, 1.0f, 0.14f};

// A square switch of the panel: its icon over its caption; the sound and haptic switches draw their
// glyph over the icon.
Engine::Button* SwitchButton(const Shapes& shapes, GameObject* panel, const char* name, Vector2 position,
                             float size, Color color, const char* caption, Engine::Image** icon,
                             std::optional<SwitchGlyph::Kind> glyph = std::nullopt) {
    Engine::Button* button =
        MakeButton(shapes, panel, name, kCentre, position, {size, size}, color, "", 0.0f);
    const float iconSize = size * (glyph ? 0.5f : 0.42f);
    *icon = Icon(button->gameObject(), std::string(name) + " icon", {0.0f, size * 0.12f}, iconSize, nullptr,
                 glyph ? kGlyphPlate : kPaper);
    if (glyph) {
        SwitchGlyph::Build(*(*icon)->gameObject(), *glyph, iconSize);
    }
    Text(button->gameObject(), "Caption", kCentre, {0.0f, -size * 0.3f}, {size, size * 0.25f},
         std::string("<b>") + caption + "</b>", size * 0.16f, kPaper);
    return button;
}

void BuildPauseMenu(GameObject* root, const Shapes& shapes) {
    // The rows by the distance of their middles below the panel's top edge; the panel ends its
    // margin below the switches.
    constexpr float kButtonRows[] = {310.0f, 500.0f, 690.0f};
    constexpr float kSwitchSize = 200.0f;
    constexpr float kSwitchRow = 945.0f;
    constexpr float kPanelHeight = kSwitchRow + kSwitchSize / 2.0f + kPanelMargin;
    constexpr float kHalf = kPanelHeight / 2.0f;  // the rows are placed from the panel's middle
    PopupFrame frame = BeginPopup(root, "PauseMenu", {860.0f, kPanelHeight}, "PAUSED", kDim);
    GameObject* panel = frame.panel;
    Engine::Button* resume =
        MakeButton(shapes, panel, "ResumeButton", kCentre, {0.0f, kHalf - kButtonRows[0]}, {660.0f, 160.0f},
                   kGreen, "RESUME", 70.0f);
    Engine::Button* retry = MakeButton(shapes, panel, "RetryButton", kCentre, {0.0f, kHalf - kButtonRows[1]},
                                       {660.0f, 160.0f}, kBlue, "RETRY", 70.0f);
    Engine::Button* home = MakeButton(shapes, panel, "HomeButton", kCentre, {0.0f, kHalf - kButtonRows[2]},
                                      {660.0f, 160.0f}, kSlate, "HOME", 70.0f);
    Engine::Image* soundIcon = nullptr;
    Engine::Image* themeIcon = nullptr;
    Engine::Image* hapticIcon = nullptr;
    Engine::Button* sound = SwitchButton(shapes, panel, "SoundButton", {-230.0f, kHalf - kSwitchRow},
                                         kSwitchSize, kSlate, "SOUND", &soundIcon, SwitchGlyph::Kind::Sound);
    Engine::Button* theme = SwitchButton(shapes, panel, "ThemeButton", {0.0f, kHalf - kSwitchRow},
                                         kSwitchSize, kPurple, "THEME", &themeIcon);
    Engine::Button* haptic =
        SwitchButton(shapes, panel, "HapticButton", {230.0f, kHalf - kSwitchRow}, kSwitchSize, kSlate,
                     "HAPTICS", &hapticIcon, SwitchGlyph::Kind::Haptic);

    auto* menu = frame.menu->AddComponent<PauseMenu>();
    menu->backgroundImage = frame.backdrop;
    menu->themeIcon = themeIcon;
    menu->hapticIcon = hapticIcon;
    menu->soundIcon = soundIcon;
    menu->resumeButton = resume;
    menu->homeButton = home;
    menu->retryButton = retry;
    menu->soundButton = sound;
    menu->themeButton = theme;
    menu->hapticButton = haptic;
    menu->soundSprites = {shapes.circle, shapes.ring};
    menu->hapticSprites = {shapes.circle, shapes.ring};
    FinishMenu(menu, true);
}

void BuildSettingsMenu(GameObject* root, const Shapes& shapes) {
    // The rows by the distance of their middles below the panel's top edge. The switch tiles stand
    // apart from the buttons below them (60 between them, 25 between the buttons), their outer
    // edges in line with the buttons'. The panel ends its margin below the last row.
    constexpr float kSwitchSize = 280.0f;
    constexpr float kButtonHeight = 150.0f;
    constexpr float kSwitchRow = 335.0f;
    constexpr float kPrivacyRow = 610.0f;
    constexpr float kSupportRow = 785.0f;
    constexpr float kPanelHeight = kSupportRow + kButtonHeight / 2.0f + kPanelMargin;
    constexpr float kHalf = kPanelHeight / 2.0f;  // the rows are placed from the panel's middle
    PopupFrame frame = BeginPopup(root, "SettingsMenu", {860.0f, kPanelHeight}, "SETTINGS", kDim);
    GameObject* panel = frame.panel;
    Engine::Image* soundIcon = nullptr;
    Engine::Image* hapticIcon = nullptr;
    Engine::Button* sound = SwitchButton(shapes, panel, "SoundButton", {-170.0f, kHalf - kSwitchRow},
                                         kSwitchSize, kSlate, "SOUND", &soundIcon, SwitchGlyph::Kind::Sound);
    Engine::Button* haptic =
        SwitchButton(shapes, panel, "HapticButton", {170.0f, kHalf - kSwitchRow}, kSwitchSize, kSlate,
                     "HAPTICS", &hapticIcon, SwitchGlyph::Kind::Haptic);
    Engine::Button* privacy =
        MakeButton(shapes, panel, "PrivacyPolicyButton", kCentre, {0.0f, kHalf - kPrivacyRow},
                   {620.0f, kButtonHeight}, kBlue, "PRIVACY", 64.0f);
    Engine::Button* support = MakeButton(shapes, panel, "SupportButton", kCentre, {0.0f, kHalf - kSupportRow},
                                         {620.0f, kButtonHeight}, kGreen, "CONTACT US", 64.0f);
    Engine::Button* close =
        MakeButton(shapes, panel, "CloseButton", kTop, {340.0f, -90.0f}, {120.0f, 120.0f}, kRed, "X", 64.0f);

    auto* menu = frame.menu->AddComponent<SettingsMenu>();
    menu->soundButton = sound;
    menu->privacyPolicyButton = privacy;
    menu->closeButton = close;
    menu->hapticButton = haptic;
    menu->supportButton = support;
    menu->soundIcon = soundIcon;
    menu->hapticIcon = hapticIcon;
    menu->soundSprites = {shapes.circle, shapes.ring};
    menu->hapticSprites = {shapes.circle, shapes.ring};
    FinishMenu(menu, true);
}

void BuildCreditsMenu(GameObject* root, const Shapes& shapes) {
    GameObject* o = BeginMenu(root, "CreditsMenu");
    GameObject* backdrop = Stretched(o, "Background");
    Picture(backdrop, Color{0.106f, 0.106f, 0.122f, 0.97f});
    auto* background = backdrop->AddComponent<Engine::Button>();
    Transitions(backdrop, kFade, kFade, 0.25f);
    // The text rises through the screen from below: it lies outside the transition elements.
    Engine::Label* credits =
        Text<Engine::Label>(o, "Credits", kCentre, {0.0f, 0.0f}, {960.0f, 1100.0f}, "", 60.0f, kPaper);
    credits->wordWrap(true);
    Engine::Button* back =
        MakeButton(shapes, o, "BackButton", kBottom, {0.0f, 170.0f}, {420.0f, 150.0f}, kBlue, "BACK", 64.0f);
    Transitions(back->gameObject(), kFadeSlide, kFadeSlide, 0.3f, Engine::Ease::OutQuad, SlideTarget::Down,
                SlideTarget::Down);

    auto* menu = o->AddComponent<CreditsMenu>();
    menu->backButton = back;
    menu->background = background;
    menu->credits = credits;
    FinishMenu(menu, true);
}

}  // namespace

MenuScene::Objects MenuScene::Build(Engine::Camera* camera) {
    if (!camera) {
        camera = Engine::Camera::main();
    }
    if (!Engine::EventSystem::current()) {
        Engine::Scene::Create<Engine::EventSystem>("EventSystem")
            ->gameObject()
            ->AddComponent<PixelDragThresholdFix>();
    }

    Objects objects;
    GameObject* root = Engine::Scene::CreateObject("Menus");
    auto* canvas = root->AddComponent<Engine::Canvas>();
    if (camera) {
        canvas->renderMode(Engine::Canvas::RenderMode::ScreenSpaceCamera);
        canvas->worldCamera(camera);
        canvas->planeDistance(5.0f);
    }
    auto* scaler = root->AddComponent<Engine::CanvasScaler>();
    scaler->uiScaleMode(Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->referenceResolution({kReferenceWidth, kReferenceHeight});
    scaler->matchWidthOrHeight(0.5f);
    // The screens stand in a panel fitted to the screen's safe area; the canvas bounds also give the
    // game's camera entity its orthographic settings, widening the view on screens narrower than
    // the reference.
    GameObject* safeArea = Stretched(root, "SafeArea");
    root->AddComponent<SetCanvasBounds>()->panel = Engine::RectTransform::Require(*safeArea);
    // The transition elements take their off-canvas points from the canvas as it is laid out now.
    Engine::Canvas::ForceUpdateCanvases();
    objects.root = root;

    const Shapes shapes;
    BuildLaunchMenu(safeArea, shapes);
    BuildMainMenu(safeArea, shapes);
    BuildInGameMenu(safeArea, shapes);
    BuildPauseMenu(safeArea, shapes);
    BuildSettingsMenu(safeArea, shapes);
    BuildCreditsMenu(safeArea, shapes);
    BuildPopupLayouts(*safeArea);

    objects.manager = root->AddComponent<MenuManager>();
    for (Menu* menu : objects.manager->GetAll()) {
        menu->gameObject()->SetActive(false);
    }
    TutorialOverlay::Build();
    return objects;
}

}  // namespace Corvane::MenuSystem
