/*
 * Mirrors ad state into engine UI objects. Sync is the entry point: it builds the canvas on the
 * first ad, then brings a pool of banner strips and one full-screen panel in line with the views
 * it is given, rewriting texts and active flags only when they change. The way back is the close
 * control, which reports the shown unit's id to the handler and hides nothing itself; the panel
 * goes when a later Sync comes without a full-screen view.
 */
#include "framework/mediation/Sdk/SdkOverlay.h"

#include <cmath>
#include <memory>
#include <utility>

#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/Transform.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasScaler.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/Image.h"
#include "engine/UI/Label.h"
#include "engine/UI/RectTransform.h"

namespace Corvane::Framework::Services::Advertising::Mediation {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::TextAlignment;
using Engine::Vector2;

constexpr Color kBannerFill{0.96f, 0.96f, 0.94f, 1.0f};
constexpr Color kBannerEdge{0.78f, 0.62f, 0.16f, 1.0f};
constexpr Color kBannerText{0.20f, 0.20f, 0.22f, 1.0f};
constexpr Color kScreenFill{0.07f, 0.08f, 0.11f, 1.0f};
constexpr Color kScreenText{0.95f, 0.95f, 0.97f, 1.0f};
constexpr Color kCloseFill{0.95f, 0.95f, 0.97f, 1.0f};
constexpr Color kCloseText{0.07f, 0.08f, 0.11f, 1.0f};

// One sprite, made on first use, serves all the boxes; their colours come from the Image.
std::shared_ptr<const Engine::Sprite> Solid() {
    static const std::shared_ptr<const Engine::Sprite> sprite =
        Engine::Sprite::Solid("MediationSdkSolid", 4, 4);
    return sprite;
}

// Makes a named object under the parent. The size is relative to the span of the anchors: with
// equal anchors it is the size itself (36 x 36 for the close control), with anchors from 0 to 1 a
// width of -40 leaves the parent's width less 40.
GameObject* Child(Engine::Transform* parent, std::string name, Vector2 anchorMin, Vector2 anchorMax,
                  Vector2 pivot, Vector2 size, Vector2 position) {
    GameObject* o = Engine::Scene::CreateObject(std::move(name));
    RectTransform* rect = RectTransform::Require(*o);
    o->transform()->SetParent(parent, false);
    rect->anchorMin(anchorMin);
    rect->anchorMax(anchorMax);
    rect->pivot(pivot);
    rect->sizeDelta(size);
    rect->anchoredPosition(position);
    return o;
}

Engine::Image* Fill(GameObject* o, Color color, bool raycastTarget) {
    auto* image = o->AddComponent<Engine::Image>();
    image->sprite(Solid());
    image->color(color);
    image->raycastTarget(raycastTarget);
    return image;
}

Engine::Label* Text(GameObject* o, float size, Color color, std::string text) {
    auto* label = o->AddComponent<Engine::Label>();
    label->fontSize(size);
    label->color(color);
    label->alignment(TextAlignment::Center | TextAlignment::Middle);
    // Labels take no touches, so a press on the "X" goes to the button under it.
    label->raycastTarget(false);
    label->text(std::move(text));
    return label;
}

// The anchor (and pivot) of a banner position on the canvas.
Vector2 Anchor(SdkBannerPosition position) {
    switch (position) {
        case SdkBannerPosition::TopLeft:
            return {0.0f, 1.0f};
        case SdkBannerPosition::TopCenter:
            return {0.5f, 1.0f};
        case SdkBannerPosition::TopRight:
            return {1.0f, 1.0f};
        case SdkBannerPosition::Centered:
            return {0.5f, 0.5f};
        case SdkBannerPosition::BottomLeft:
            return {0.0f, 0.0f};
        case SdkBannerPosition::BottomCenter:
            return {0.5f, 0.0f};
        case SdkBannerPosition::BottomRight:
            return {1.0f, 0.0f};
    }
    // Reached only by a value outside the enum, such as a cast integer; it is placed like
    // TopCenter.
    return {0.5f, 1.0f};
}

}  // namespace

SdkOverlay::SdkOverlay(CloseHandler onClose) : onClose_(std::move(onClose)) {}

// The other overlay objects hang below the root and go with it. There is no root if no ad was ever
// shown.
SdkOverlay::~SdkOverlay() {
    if (GameObject* root = root_.Get()) {
        Engine::Scene::Destroy(root);
    }
}

// Sync calls this whenever the root is missing, which can be more than once in the overlay's life,
// so every reference is set anew and the strips of a former root are forgotten.
void SdkOverlay::Build() {
    GameObject* root = Engine::Scene::CreateObject(ObjectName);
    Engine::Scene::DontDestroyOnLoad(root);
    root->AddComponent<Engine::Canvas>()->renderMode(Engine::Canvas::RenderMode::ScreenSpaceOverlay);
    auto* scaler = root->AddComponent<Engine::CanvasScaler>();
    scaler->uiScaleMode(Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->referenceResolution({CanvasWidth, CanvasHeight});
    // Expand takes the smaller of the two scales, so neither side falls below the reference: 1080
    // x 1920 pixels give min(3, 3) = 3 and a canvas of 360 x 640, 1536 x 2048 give min(4.27, 3.2)
    // = 3.2 and a canvas of 480 x 640.
    scaler->screenMatchMode(Engine::CanvasScaler::ScreenMatchMode::Expand);
    root_ = root;
    strips_.clear();

    // The banners stand inside the screen's safe area, clear of notches and the home indicator.
    GameObject* safe = Child(root->transform(), "SafeArea", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f},
                             {0.0f, 0.0f}, {0.0f, 0.0f});
    safeArea_ = RectTransform::Require(*safe);
    // The new panel still spans the whole canvas; with the old area remembered, ApplySafeArea
    // would take it as fitted already.
    appliedSafeArea_.reset();
    ApplySafeArea();

    // Made after the safe area, so it is drawn over the banners.
    GameObject* screen = Child(root->transform(), "FullScreenAd", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f},
                               {0.0f, 0.0f}, {0.0f, 0.0f});
    Fill(screen, kScreenFill, true);  // takes the touches meant for the game below
    GameObject* title = Child(screen->transform(), "Title", {0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f},
                              {-40.0f, 60.0f}, {0.0f, 40.0f});
    title_ = Text(title, 28.0f, kScreenText, "");
    GameObject* countdown = Child(screen->transform(), "Countdown", {0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f},
                                  {-40.0f, 40.0f}, {0.0f, -20.0f});
    countdown_ = Text(countdown, 18.0f, kScreenText, "");
    GameObject* close = Child(screen->transform(), "Close", {1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f},
                              {36.0f, 36.0f}, {-12.0f, -12.0f});
    Fill(close, kCloseFill, true);
    auto* button = close->AddComponent<Engine::Button>();
    GameObject* cross = Child(close->transform(), "Caption", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f},
                              {0.0f, 0.0f}, {0.0f, 0.0f});
    Text(cross, 20.0f, kCloseText, "X");
    std::weak_ptr<SdkOverlay*> weak = self_;
    button->onClick().AddListener([weak] {
        auto self = weak.lock();
        // An empty unit id means that Sync has already put the ad away, so a late press reports
        // nothing.
        if (self && !(*self)->shownUnit_.empty() && (*self)->onClose_) {
            (*self)->onClose_((*self)->shownUnit_);
        }
    });
    close_ = button;
    screen->SetActive(false);
    fullScreen_ = screen;

    // Presses reach the button through an event system, so one is made if the scene has none. It
    // is a root of its own and stays when the overlay goes.
    if (!Engine::Scene::FindObjectOfType<Engine::EventSystem>(true)) {
        GameObject* events = Engine::Scene::CreateObject("EventSystem");
        events->AddComponent<Engine::EventSystem>();
    }
}

// Turns the safe area from pixels into anchor fractions: on a 1000 x 2000 screen an area from y =
// 100 with height 1800 gives anchors from 0.05 to 0.95.
void SdkOverlay::ApplySafeArea() {
    RectTransform* panel = safeArea_.Get();
    const float width = static_cast<float>(Engine::Screen::width());
    const float height = static_cast<float>(Engine::Screen::height());
    const Engine::Rect area = Engine::Screen::safeArea();
    // A screen size of zero cannot be divided by. The size is compared along with the area, since
    // the same area on a resized screen gives other fractions.
    if (!panel || !(width > 0.0f) || !(height > 0.0f) ||
        (appliedSafeArea_ == area && appliedScreen_ == Vector2(width, height))) {
        return;
    }
    panel->anchorMin({area.x / width, area.y / height});
    panel->anchorMax({(area.x + area.width) / width, (area.y + area.height) / height});
    appliedSafeArea_ = area;
    appliedScreen_ = Vector2(width, height);
}

// An edge-coloured box, a face 2 units smaller each way (a border of 1 unit on each side) and the
// text. The anchors, pivot and size given here last only until Sync places the strip.
GameObject* SdkOverlay::NewStrip() {
    Engine::Transform* parent = safeArea_ ? safeArea_->transform() : root_->transform();
    GameObject* strip =
        Child(parent, "Banner", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {BannerWidth, 50.0f}, {0.0f, 0.0f});
    Fill(strip, kBannerEdge, true);
    GameObject* inner = Child(strip->transform(), "Face", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f},
                              {-2.0f, -2.0f}, {0.0f, 0.0f});
    Fill(inner, kBannerFill, false);
    GameObject* text = Child(inner->transform(), "Text", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f},
                             {-8.0f, 0.0f}, {0.0f, 0.0f});
    Text(text, 14.0f, kBannerText, "Test Ad · 320 x 50");
    return strip;
}

void SdkOverlay::Sync(const std::vector<BannerView>& banners,
                      const std::optional<FullScreenView>& fullScreen) {
    if (!root_) {
        if (banners.empty() && !fullScreen) {
            return;
        }
        Build();
    }
    // The last root is drawn last.
    Engine::Transform* top = root_->transform();
    // Roots created since the last call stand after this one and would be drawn over the ads.
    if (top->GetSiblingIndex() != static_cast<int>(Engine::Scene::GetRootGameObjects().size()) - 1) {
        top->SetAsLastSibling();
    }

    ApplySafeArea();
    // Strips are reused by index and not removed when banners go: with three strips and one
    // banner, the second and third are only deactivated.
    while (strips_.size() < banners.size()) {
        strips_.push_back({NewStrip()});
    }
    for (std::size_t i = 0; i < strips_.size(); ++i) {
        GameObject* strip = strips_[i].object.Get();
        if (!strip) {
            continue;
        }
        const bool shown = i < banners.size();
        if (shown) {
            // The same point as anchor and pivot, with no offset, sets the strip flush: for
            // TopRight, (1, 1), its top right corner meets that of the safe area.
            const Vector2 anchor = Anchor(banners[i].position);
            RectTransform* rect = RectTransform::Require(*strip);
            rect->anchorMin(anchor);
            rect->anchorMax(anchor);
            rect->pivot(anchor);
            rect->sizeDelta({BannerWidth, banners[i].height > 0.0f ? banners[i].height : 50.0f});
        }
        if (strip->activeSelf() != shown) {
            strip->SetActive(shown);
        }
    }

    GameObject* screen = fullScreen_.Get();
    if (!screen) {
        return;
    }
    if (!fullScreen) {
        if (screen->activeSelf()) {
            screen->SetActive(false);
        }
        // Forgetting the unit makes the next ad write its title and countdown again, even if it is
        // the same unit.
        shownUnit_.clear();
        shownSeconds_ = -1;
        return;
    }
    if (shownUnit_ != fullScreen->adUnitId || shownRewarded_ != fullScreen->rewarded) {
        shownUnit_ = fullScreen->adUnitId;
        shownRewarded_ = fullScreen->rewarded;
        // The countdown is never below 0, so -1 forces the text to be written below.
        shownSeconds_ = -1;
        if (Engine::Label* title = title_.Get()) {
            title->text(fullScreen->rewarded ? "Rewarded Video" : "Interstitial");
        }
    }
    // Rounded up, so that a begun second still counts: 4.2 shows 5 and 0.3 shows 1. Only 0 or less
    // gives the text that asks for a tap.
    const long seconds = static_cast<long>(std::ceil(std::max(0.0, fullScreen->remaining)));
    if (seconds != shownSeconds_) {
        shownSeconds_ = seconds;
        if (Engine::Label* countdown = countdown_.Get()) {
            const std::string what = fullScreen->rewarded ? "Test Ad · Reward in " : "Test Ad · Closes in ";
            countdown->text(seconds > 0 ? what + std::to_string(seconds) + " s"
                                        : std::string("Test Ad · Tap X to close"));
        }
    }
    // Activated last, when the texts already belong to this ad.
    if (!screen->activeSelf()) {
        screen->SetActive(true);
    }
}

}  // namespace Corvane::Framework::Services::Advertising::Mediation
