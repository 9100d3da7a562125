/*
 * Builds the tutorial's canvas and widgets in code and returns the root object. Small helpers
 * create anchored children and pictures that let touches through; Build stacks them under one
 * popup, where a later sibling draws over an earlier one. The root stays inactive while components
 * are added and their fields filled, then the widgets are handed to the popup, the popup to the
 * panel, and the root is activated last. The popup and its widgets remain hidden at that point.
 */
#include "game/menus/TutorialOverlay.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Rendering/VideoPlayer.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Transform.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasScaler.h"
#include "engine/UI/Image.h"
#include "engine/UI/Material.h"
#include "engine/UI/RawImage.h"
#include "engine/UI/RectTransform.h"
#include "framework/tutorial/ClickHandler.h"
#include "framework/tutorial/DownHandler.h"
#include "framework/tutorial/ShadeMaskController.h"
#include "framework/tutorial/TutorialPanel.h"
#include "framework/tutorial/TutorialPopup.h"
#include "framework/tutorial/UpHandler.h"

namespace Corvane::MenuSystem {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;
namespace Tutorial = Corvane::Framework::Services::Tutorial;

constexpr float kReferenceWidth = 1080.0f;
constexpr float kReferenceHeight = 1920.0f;
// Far enough past any screen for the blocking panels to cover everything around the highlight.
constexpr float kBeyondTheScreen = 20000.0f;
// The shade: a dark slate that leaves the board readable beneath it.
constexpr Color kShade{0.063f, 0.067f, 0.11f, 0.72f};

// The size is added to the span between the anchors: with equal anchors it is the full size, while
// anchors 0 to 1 with size zero fill the parent exactly. The anchored position of zero puts the
// pivot on the anchor point, or for stretched anchors on the matching point of their span.
GameObject* Child(GameObject* parent, std::string name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                  Vector2 size) {
    GameObject* o = Engine::Scene::CreateObject(std::move(name));
    Engine::RectTransform* rect = Engine::RectTransform::Require(*o);
    // False keeps the local values instead of preserving the world placement, so the child takes
    // the scale of the canvas it joins.
    o->transform()->SetParent(parent->transform(), false);
    rect->anchorMin(anchorMin);
    rect->anchorMax(anchorMax);
    rect->pivot(pivot);
    rect->sizeDelta(size);
    rect->anchoredPosition({0.0f, 0.0f});
    return o;
}

// The default size is a mere starting value, since the tutorial's steps place and size the
// widgets.
GameObject* Centred(GameObject* parent, std::string name, Vector2 size = {100.0f, 100.0f}) {
    return Child(parent, std::move(name), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size);
}

Engine::Image* Picture(GameObject* o, Color color = Color::white()) {
    auto* image = o->AddComponent<Engine::Image>();
    image->color(color);
    // Pictures are decoration and must not catch touches meant for what lies beneath; a caller
    // that wants touches turns this on again, as AddTouchBlocker does.
    image->raycastTarget(false);
    return image;
}

// The panels around the highlight's rectangle that take the touches outside it: left and right
// of it over the full height, above and below it over its width.
void AddTouchBlocker(GameObject* highlight) {
    // Stretched over the highlight with no extra size, so the panels below follow whenever a step
    // moves or resizes the highlight.
    GameObject* blocker =
        Child(highlight, "TouchBlocker", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f});
    blocker->AddComponent<Tutorial::ClickHandler>();
    blocker->AddComponent<Tutorial::DownHandler>();
    blocker->AddComponent<Tutorial::UpHandler>();
    struct Side {
        const char* name;
        Vector2 anchorMin;
        Vector2 anchorMax;
        Vector2 pivot;
        Vector2 size;
    };
    // Each pivot lies on the side that touches the highlight, so the panel grows outward only. For
    // a 200 x 100 highlight the left panel is 20000 wide and 20100 high, ending at the highlight's
    // left edge; the top one is 200 wide and 20000 high, starting at its upper edge. The side
    // panels also cover the corners, which is why the top and bottom ones need no extra width.
    const Side sides[] = {
        {"BlockLeft", {0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.5f}, {kBeyondTheScreen, kBeyondTheScreen}},
        {"BlockRight", {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.5f}, {kBeyondTheScreen, kBeyondTheScreen}},
        {"BlockTop", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 0.0f}, {0.0f, kBeyondTheScreen}},
        {"BlockBottom", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 1.0f}, {0.0f, kBeyondTheScreen}},
    };
    for (const Side& side : sides) {
        GameObject* panel = Child(blocker, side.name, side.anchorMin, side.anchorMax, side.pivot, side.size);
        // Fully transparent, yet still a ray-cast target: the panel is there to be hit, not seen.
        Picture(panel, Color::clear())->raycastTarget(true);
    }
}

}  // namespace

GameObject* TutorialOverlay::Build() {
    GameObject* root = Engine::Scene::CreateObject("TutorialCanvas");
    // Its behaviours wake once the scene data is in place.
    root->SetActive(false);
    auto* canvas = root->AddComponent<Engine::Canvas>();
    canvas->renderMode(Engine::Canvas::RenderMode::ScreenSpaceOverlay);
    auto* scaler = root->AddComponent<Engine::CanvasScaler>();
    scaler->uiScaleMode(Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->referenceResolution({kReferenceWidth, kReferenceHeight});
    // Expand takes the smaller of the two screen-to-reference ratios. A 1080 x 2400 screen gives 1
    // and 1.25, so the scale is 1 and the canvas becomes 1080 x 2400 units, never less than the
    // reference on either axis.
    scaler->screenMatchMode(Engine::CanvasScaler::ScreenMatchMode::Expand);

    // Inactive until a tutorial game begins: its widgets wake when the level load shows it.
    GameObject* popupObject =
        Child(root, "TutorialPopup", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f});
    popupObject->SetActive(false);
    auto* popup = popupObject->AddComponent<Tutorial::TutorialPopup>();

    GameObject* highlight = Centred(popupObject, "Highlight");
    auto* shade = highlight->AddComponent<ShadeMaskController>();
    shade->color = kShade;
    shade->canvas = canvas;
    shade->cornerTexture = Engine::Resources::LoadSprite("TutorialData/ShadeCorner");
    shade->edgeTexture = Engine::Resources::LoadSprite("TutorialData/ShadeEdge");
    shade->centerTexture = Engine::Resources::LoadSprite("TutorialData/ShadeCenter");
    // The area outside the textured border needs one flat colour only, so a small solid sprite
    // made in code serves instead of a loaded one.
    shade->outerTexture = Engine::Sprite::Solid("ShadeOuter", 4, 4);
    shade->material = std::make_shared<Engine::Material>("TutorialShade");
    // Read back from the scaler, so this line has to come after the match mode is set above.
    shade->matchModeOld = scaler->screenMatchMode();
    AddTouchBlocker(highlight);
    // Shown by a step with a highlight only: the popup shown without a step (a tutorial game
    // resumed past its first step) blocks nothing.
    highlight->SetActive(false);

    GameObject* image = Centred(popupObject, "TutorialImage");
    Engine::Image* tutorialImage = Picture(image);
    image->SetActive(false);

    GameObject* video = Centred(popupObject, "TutorialVideo");
    auto* player = video->AddComponent<Engine::VideoPlayer>();
    // The screen is a child of the player's object, so showing or hiding that object switches both
    // together.
    GameObject* screen = Centred(video, "VideoScreen");
    screen->AddComponent<Engine::RawImage>()->raycastTarget(false);
    video->SetActive(false);

    GameObject* dialogue = Centred(popupObject, "Dialogue");
    Picture(dialogue);
    dialogue->SetActive(false);

    GameObject* hand = Centred(popupObject, "Hand");
    Picture(hand);
    hand->SetActive(false);

    GameObject* next = Centred(popupObject, "NextButton");
    // Added directly and not through Picture, which would turn ray-casts off and leave the button
    // without a surface to press.
    auto* nextImage = next->AddComponent<Engine::Image>();
    auto* nextButton = next->AddComponent<Engine::Button>();
    (void)nextImage;
    next->SetActive(false);

    popup->highlight = highlight;
    popup->tutorialImage = tutorialImage;
    popup->videoPlayer = player;
    popup->dialogue = dialogue;
    popup->hand = hand;
    popup->nextButton = nextButton;

    // The panel joins the inactive root and gets its popup before the activation below, so it
    // finds the reference in place when it wakes.
    auto* panel = root->AddComponent<Tutorial::TutorialPanel>();
    panel->popup = popup;
    // Wakes the behaviours on the root only; the popup's own inactive flag keeps everything under
    // it asleep.
    root->SetActive(true);
    return root;
}

}  // namespace Corvane::MenuSystem
