/*
 * Builds the popups' object trees in code in place of a scene file. A builder starts its popup
 * inactive with BeginPopup, adds the backdrop and then the card, fills the card with labels and
 * buttons, stores the parts the popup's behaviour needs in its public fields, and activates the
 * object as its last step. That order matters, because the behaviours wake on activation and must
 * find their fields set. The builders share the sprites and the small helpers, but do not depend
 * on each other.
 */
#include "game/menus/PopupLayouts.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Math/Color.h"
#include "engine/Math/Vector2.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Transform.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/CanvasScaler.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/RichLabel.h"
#include "game/menus/ClearColorRewardedPopup.h"
#include "game/menus/ContinuePopup.h"
#include "game/menus/FailedPopup.h"
#include "game/menus/GenericDialog.h"
#include "game/menus/GenericPopup.h"
#include "game/menus/MenuSystem/TransitionController.h"
#include "game/menus/RateUsPopup.h"
#include "game/menus/TutorialMenu.h"

namespace Corvane::MenuSystem {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;

// The popups are laid out on a phone screen of 1080 x 1920 canvas units; on other shapes the whole
// of that area stays on the screen.
constexpr Vector2 kReferenceResolution{1080.0f, 1920.0f};

// The palette: light text on dark cards, the main action in green.
constexpr Color kText{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kSubtleText{0.74f, 0.76f, 0.81f, 1.0f};
constexpr Color kDarkText{0.11f, 0.11f, 0.12f, 1.0f};
constexpr Color kCard{0.16f, 0.17f, 0.2f, 1.0f};
constexpr Color kPrimary{0.25f, 0.71f, 0.42f, 1.0f};
constexpr Color kSecondary{0.29f, 0.31f, 0.36f, 1.0f};
constexpr Color kAccent{0.96f, 0.72f, 0.24f, 1.0f};
// Until the theme tints it.
constexpr Color kDim{0.0f, 0.0f, 0.0f, 0.7f};

// One horizontal and one vertical flag together, so text sits in the middle of its box both ways.
constexpr Engine::TextAlignment kCentered = Engine::TextAlignment::Center | Engine::TextAlignment::Middle;

// The shared pictures: rounded cards and blocks, the spinner's dots.
struct Sprites {
    // Made once for a whole BuildPopupLayouts run; the builders pass on shared pointers, so one
    // picture serves many images.
    std::shared_ptr<const Engine::Sprite> card = Engine::Sprite::RoundedSquare("PopupCard", 256, 14);
    std::shared_ptr<const Engine::Sprite> block = Engine::Sprite::RoundedSquare("PopupBlock", 128, 18);
    std::shared_ptr<const Engine::Sprite> dot = Engine::Sprite::Circle("PopupSpinnerDot", 32);
};

// The new object has its rectangle before it joins the parent, but no useful layout yet: the
// callers follow up with Place or Stretch.
GameObject* Child(GameObject* parent, std::string name) {
    GameObject* o = Engine::Scene::CreateObject(std::move(name));
    Engine::RectTransform::Require(*o);
    o->transform()->SetParent(parent->transform(), false);
    return o;
}

// Over the whole of its parent.
void Stretch(GameObject* o) {
    Engine::RectTransform* rect = Engine::RectTransform::Require(*o);
    // With the anchors in opposite corners, sizeDelta is what is added to the parent's size. Zero
    // therefore means exactly that size, and the object follows when the parent is resized.
    rect->anchorMin({0.0f, 0.0f});
    rect->anchorMax({1.0f, 1.0f});
    rect->sizeDelta({0.0f, 0.0f});
    rect->anchoredPosition({0.0f, 0.0f});
}

// Of that size, its centre that far from the parent's centre.
void Place(GameObject* o, Vector2 size, Vector2 position) {
    Engine::RectTransform* rect = Engine::RectTransform::Require(*o);
    // With both anchors in one point sizeDelta is the size itself. Positive y is up: on a card
    // 1040 high, which runs from -520 to 520, a title 110 high at y 390 covers 335 to 445.
    rect->anchorMin({0.5f, 0.5f});
    rect->anchorMax({0.5f, 0.5f});
    rect->pivot({0.5f, 0.5f});
    rect->sizeDelta(size);
    rect->anchoredPosition(position);
}

// A caller that passes no sprite, as the backdrops and ordinary buttons do, gets a plain rectangle
// in the given colour.
Engine::Image* AddImage(GameObject* o, Color color, std::shared_ptr<const Engine::Sprite> sprite = nullptr) {
    auto* image = o->AddComponent<Engine::Image>();
    image->color(color);
    image->sprite(std::move(sprite));
    return image;
}

Engine::RichLabel* AddLabel(GameObject* parent, std::string name, std::string text, float fontSize,
                            Vector2 size, Vector2 position, Color color = kText) {
    GameObject* o = Child(parent, std::move(name));
    Place(o, size, position);
    auto* label = o->AddComponent<Engine::RichLabel>();
    label->text(std::move(text));
    label->fontSize(fontSize);
    label->color(color);
    label->alignment(kCentered);
    label->wordWrap(true);
    // Labels take no taps. A caption is as large as its button, and this leaves the hit to the
    // button's own image.
    label->raycastTarget(false);
    return label;
}

// Neither pointer owns its component. The caption is returned too because the rewarded popup and
// the generic popup keep hold of it; the other builders take just the button.
struct ButtonParts {
    Engine::Button* button = nullptr;
    Engine::RichLabel* caption = nullptr;
};

ButtonParts AddButton(GameObject* parent, std::string name, std::string caption, Vector2 size,
                      Vector2 position, Color color, float fontSize, Color textColor = kText) {
    // The name is copied here, not moved, since the caption's name is made from it below: "Retry
    // Button" gives "Retry Button Text".
    GameObject* o = Child(parent, name);
    Place(o, size, position);
    // This image is the button's visible face and also the area that receives the tap.
    AddImage(o, color);
    ButtonParts parts;
    parts.button = o->AddComponent<Engine::Button>();
    parts.caption = AddLabel(o, name + " Text", std::move(caption), fontSize, size, {0.0f, 0.0f}, textColor);
    return parts;
}

// The round close button in a card's upper right corner.
Engine::Button* AddCornerClose(GameObject* card, Vector2 cardSize, const Sprites& sprites) {
    GameObject* o = Child(card, "Close Button");
    // The centre lies 80 units in from both edges. On a card of 920 x 940 that is (380, 390), and
    // with half the button being 55, a margin of 25 remains at the top and at the right.
    Place(o, {110.0f, 110.0f}, {cardSize.x * 0.5f - 80.0f, cardSize.y * 0.5f - 80.0f});
    AddImage(o, kSecondary, sprites.dot);
    auto* button = o->AddComponent<Engine::Button>();
    AddLabel(o, "Close Button Text", "<b>X</b>", 56.0f, {110.0f, 110.0f}, {0.0f, 0.0f});
    return button;
}

// Sets duration, easing and kind; the other fields of the transition keep their defaults.
Transition Fade(float duration, Engine::Ease easing) {
    Transition t;
    t.duration = duration;
    t.easing = easing;
    t.transition = TransitionType::Fade;
    return t;
}

// The element fades in and out with the popup; a card also grows from nothing as it appears.
void AddFade(GameObject* o) {
    // The group's alpha covers the element and its children, so whatever lies on it fades along.
    o->AddComponent<Engine::CanvasGroup>();
    auto* controller = o->AddComponent<TransitionController>();
    controller->In = Fade(0.2f, Engine::Ease::OutQuad);
    controller->Out = Fade(0.15f, Engine::Ease::InQuad);
}

void AddPop(GameObject* o) {
    o->AddComponent<Engine::CanvasGroup>();
    auto* controller = o->AddComponent<TransitionController>();
    // OutBack overshoots its end value before it settles, which makes the card swell slightly past
    // full size.
    controller->In = Fade(0.3f, Engine::Ease::OutBack);
    // Replaces the plain fade set by the helper. Out keeps it, so a closing card fades at its full
    // size without shrinking.
    controller->In.transition = TransitionType::Fade | TransitionType::Scale;
    controller->Out = Fade(0.15f, Engine::Ease::InQuad);
}

// A popup's object under the root, inactive while it is built (as a scene loads it: its behaviours
// wake with their fields set), with its own canvas over the whole screen.
template <class T>
T* BeginPopup(GameObject& root, const char* name, GameObject*& object) {
    // The caller receives the object through the reference and the behaviour as the result. It has
    // to activate the object itself when the popup is complete.
    object = Engine::Scene::CreateObject(name);
    object->SetActive(false);
    Engine::RectTransform::Require(*object);
    object->transform()->SetParent(root.transform(), false);
    Stretch(object);
    auto* scaler = object->AddComponent<Engine::CanvasScaler>();
    scaler->uiScaleMode(Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->referenceResolution(kReferenceResolution);
    // Expand takes the smaller of the two scale factors and lets the canvas grow in the other
    // direction. A screen of 1536 x 2048 has the factors 1.42 and 1.07; with 1.07 the canvas
    // becomes 1440 x 1920, so the layout fits with room at the sides.
    scaler->screenMatchMode(Engine::CanvasScaler::ScreenMatchMode::Expand);
    object->AddComponent<Engine::Canvas>();
    T* popup = object->AddComponent<T>();
    popup->isPopup(true);
    return popup;
}

// The dimmed screen behind a popup.
Engine::Image* AddBackdrop(GameObject* popup, Color color = kDim) {
    // Has to be created before the card: later siblings are drawn over earlier ones.
    GameObject* o = Child(popup, "Background");
    Stretch(o);
    Engine::Image* image = AddImage(o, color);
    AddFade(o);
    // Returned for the popups that tint their backdrop by theme. Builders that drop the result
    // leave it at the given colour.
    return image;
}

GameObject* AddCard(GameObject* parent, Vector2 size, Vector2 position, const Sprites& sprites,
                    Color color = kCard) {
    // Positions on the card are measured from its centre, so moving or raising the card takes its
    // whole content along.
    GameObject* o = Child(parent, "Panel");
    Place(o, size, position);
    AddImage(o, color, sprites.card);
    AddPop(o);
    return o;
}

// The title and the score caption are fixed text and are not handed to the popup. The score label
// is, and shows "0" until it is given another text.
void BuildFailedPopup(GameObject& root, const Sprites& sprites) {
    GameObject* o = nullptr;
    auto* popup = BeginPopup<FailedPopup>(root, "FailedPopup", o);
    popup->backgroundImage = AddBackdrop(o);
    GameObject* card = AddCard(o, {920.0f, 1040.0f}, {0.0f, 40.0f}, sprites);
    AddLabel(card, "Title", "<b>No More Moves</b>", 76.0f, {840.0f, 110.0f}, {0.0f, 390.0f});
    AddLabel(card, "Score Caption", "SCORE", 44.0f, {840.0f, 70.0f}, {0.0f, 240.0f}, kSubtleText);
    popup->scoreText = AddLabel(card, "Score", "0", 140.0f, {840.0f, 180.0f}, {0.0f, 100.0f});
    // The buttons are stacked with 50 units between them: this one covers y -230 to -70, the next
    // one -420 to -280.
    popup->retryButton =
        AddButton(card, "Retry Button", "Play Again", {720.0f, 160.0f}, {0.0f, -150.0f}, kPrimary, 56.0f)
            .button;
    popup->closeButton =
        AddButton(card, "Close Button", "Main Menu", {720.0f, 140.0f}, {0.0f, -350.0f}, kSecondary, 48.0f)
            .button;
    o->SetActive(true);
}

void BuildRateUsPopup(GameObject& root, const Sprites& sprites) {
    GameObject* o = nullptr;
    auto* popup = BeginPopup<RateUsPopup>(root, "RateUsPopup", o);
    popup->backgroundImage = AddBackdrop(o);
    // Named because the card and its corner button both need it; two different values would move
    // the button off its corner.
    const Vector2 size{920.0f, 940.0f};
    GameObject* card = AddCard(o, size, {0.0f, 40.0f}, sprites);
    popup->closeButton = AddCornerClose(card, size, sprites);
    // Lies below the close button rather than beside it: the title ends at y 310 and the button
    // begins at 335.
    AddLabel(card, "Title", "<b>Enjoying the Game?</b>", 54.0f, {680.0f, 100.0f}, {0.0f, 260.0f});
    // The five stars are a single text label for decoration and cannot be tapped.
    AddLabel(card, "Stars", "\u2605\u2605\u2605\u2605\u2605", 100.0f, {700.0f, 120.0f}, {0.0f, 135.0f},
             kAccent);
    AddLabel(card, "Text", "If you like it, please take a moment to rate it. Thanks for playing!", 44.0f,
             {780.0f, 170.0f}, {0.0f, -25.0f});
    popup->approveButton = AddButton(card, "Approve Button", "<b>Rate Now</b>", {720.0f, 150.0f},
                                     {0.0f, -210.0f}, kAccent, 54.0f, kDarkText)
                               .button;
    popup->declineButton =
        AddButton(card, "Decline Button", "Not Now", {720.0f, 120.0f}, {0.0f, -370.0f}, kSecondary, 46.0f)
            .button;
    o->SetActive(true);
}

// Eight dots on a ring, fading round it; the whole turns while a video is awaited.
GameObject* AddSpinner(GameObject* parent, const Sprites& sprites) {
    GameObject* spinner = Child(parent, "Loading");
    // The ring fits this square exactly: a radius of 38 plus half a dot, 12, makes 50, half the
    // side. The dots are children, so turning this one object turns them all about its centre.
    Place(spinner, {100.0f, 100.0f}, {0.0f, 0.0f});
    constexpr int kDots = 8;
    for (int i = 0; i < kDots; ++i) {
        // Equal steps of a full turn, counter-clockwise from the right. Dot 2 is at a quarter
        // turn, so its position is (0, 38).
        const float angle = 6.2831853f * static_cast<float>(i) / kDots;
        GameObject* dot = Child(spinner, "Dot " + std::to_string(i));
        Place(dot, {24.0f, 24.0f}, {38.0f * std::cos(angle), 38.0f * std::sin(angle)});
        // Opacity rises from 0.25 at dot 0 to 1 at dot 7; dot 2 gets 0.25 + 0.75 * 2 / 7, about
        // 0.46. Dividing by kDots - 1 is what lets the last dot reach full opacity.
        AddImage(dot, Color(1.0f, 1.0f, 1.0f, 0.25f + 0.75f * static_cast<float>(i) / (kDots - 1)),
                 sprites.dot);
    }
    return spinner;
}

void BuildClearColorRewardedPopup(GameObject& root, const Sprites& sprites) {
    GameObject* o = nullptr;
    auto* popup = BeginPopup<ClearColorRewardedPopup>(root, "ClearColorRewardedPopup", o);
    // Lighter than the usual backdrop because the card is translucent black too. Under the card
    // 0.6 * 0.3 = 0.18 of the screen behind still shows, and around it 0.6.
    popup->backgroundImage = AddBackdrop(o, Color(0.0f, 0.0f, 0.0f, 0.4f));
    GameObject* card = AddCard(o, {920.0f, 1180.0f}, {0.0f, 40.0f}, sprites, kDim);
    // The popup holds the card's image as a second background, beside the backdrop. AddCard
    // returns the object, so the image is fetched from it.
    popup->backgroundImage2 = card->GetComponent<Engine::Image>();
    AddLabel(card, "Title", "<b>Clear a Color</b>", 72.0f, {840.0f, 110.0f}, {0.0f, 480.0f});

    // Three blocks on a tile, the fourth corner left bare.
    GameObject* tile = Child(card, "Tile");
    Place(tile, {300.0f, 300.0f}, {0.0f, 220.0f});
    popup->tileImage = AddImage(tile, kSecondary, sprites.block);
    // Upper left, lower left, lower right. The centres are 140 apart and the blocks 130 wide,
    // which leaves a gap of 10 between neighbours and a rim of 15 to the tile's edge.
    const Vector2 corners[3] = {{-70.0f, 70.0f}, {-70.0f, -70.0f}, {70.0f, -70.0f}};
    for (int i = 0; i < 3; ++i) {
        GameObject* block = Child(tile, "Block " + std::to_string(i));
        Place(block, {130.0f, 130.0f}, corners[i]);
        // The order in the list is that of the corners above.
        popup->blocks.emplace_back(AddImage(block, kPrimary, sprites.block));
    }

    popup->descriptionText = AddLabel(card, "Description", "", 46.0f, {820.0f, 230.0f}, {0.0f, -70.0f});
    ButtonParts rewarded = AddButton(card, "Rewarded Button", "<b>Watch Video</b>", {720.0f, 160.0f},
                                     {0.0f, -300.0f}, kPrimary, 56.0f);
    popup->rewardedButton = rewarded.button;
    // The popup gets the caption's whole object, as it does the spinner's. Both are centred on the
    // button and so occupy the same place.
    popup->rewardedText = rewarded.caption->gameObject();
    popup->rewardedLoadingImage = AddSpinner(rewarded.button->gameObject(), sprites);
    popup->closeButton =
        AddButton(card, "Close Button", "No, Thanks", {720.0f, 120.0f}, {0.0f, -470.0f}, kSecondary, 46.0f)
            .button;
    o->SetActive(true);
}

void BuildGenericDialog(GameObject& root, const Sprites& sprites) {
    GameObject* o = nullptr;
    auto* dialog = BeginPopup<GenericDialog>(root, "GenericDialog", o);
    // Built by hand instead of with AddBackdrop, because this background is also a button and the
    // dialog keeps its object, not its image. The card becomes its child rather than its sibling,
    // so it also fades with the background's canvas group, on top of its own transition.
    GameObject* background = Child(o, "Background");
    Stretch(background);
    AddImage(background, kDim);
    background->AddComponent<Engine::Button>();
    AddFade(background);
    dialog->background = background;
    // A tap on the card lands on the background's button too.
    GameObject* card = AddCard(background, {880.0f, 440.0f}, {0.0f, 0.0f}, sprites);
    // Leaves a margin of 40 on all four sides of the card.
    dialog->text = AddLabel(card, "Text", "", 48.0f, {800.0f, 360.0f}, {0.0f, 0.0f});
    o->SetActive(true);
}

void BuildGenericPopup(GameObject& root, const Sprites& sprites) {
    GameObject* o = nullptr;
    auto* popup = BeginPopup<GenericPopup>(root, "GenericPopup", o);
    AddBackdrop(o);
    const Vector2 size{920.0f, 1200.0f};
    GameObject* card = AddCard(o, size, {0.0f, 40.0f}, sprites);
    popup->closeButton = AddCornerClose(card, size, sprites);
    // The width keeps a long title clear of the close button at the same height: the title's box
    // ends at x 320, the button begins at 325.
    popup->title = AddLabel(card, "Title", "", 68.0f, {640.0f, 110.0f}, {0.0f, 470.0f});
    GameObject* image = Child(card, "Image");
    Place(image, {300.0f, 300.0f}, {0.0f, 190.0f});
    // White leaves a sprite's own colours unchanged. No sprite is set here; title, text and button
    // caption start empty as well.
    popup->image = AddImage(image, Color::white());
    popup->text = AddLabel(card, "Text", "", 44.0f, {820.0f, 240.0f}, {0.0f, -130.0f});
    ButtonParts action =
        AddButton(card, "Action Button", "", {720.0f, 150.0f}, {0.0f, -420.0f}, kPrimary, 54.0f);
    popup->button = action.button;
    popup->buttonText = action.caption;
    o->SetActive(true);
}

void BuildContinuePopup(GameObject& root, const Sprites& sprites) {
    GameObject* o = nullptr;
    auto* popup = BeginPopup<ContinuePopup>(root, "ContinuePopup", o);
    // The returned image is dropped, so this popup has no field for tinting and its backdrop stays
    // kDim.
    AddBackdrop(o);
    GameObject* card = AddCard(o, {920.0f, 820.0f}, {0.0f, 40.0f}, sprites);
    AddLabel(card, "Title", "<b>Continue?</b>", 76.0f, {840.0f, 110.0f}, {0.0f, 280.0f});
    AddLabel(card, "Score Caption", "SCORE", 44.0f, {840.0f, 70.0f}, {0.0f, 140.0f}, kSubtleText);
    // The score and the close button are the two parts this popup is given; the heading and
    // caption are fixed.
    popup->score = AddLabel(card, "Score", "0", 120.0f, {840.0f, 160.0f}, {0.0f, 10.0f});
    popup->closeButton =
        AddButton(card, "Close Button", "No, Thanks", {720.0f, 140.0f}, {0.0f, -260.0f}, kSecondary, 48.0f)
            .button;
    o->SetActive(true);
}

void BuildTutorialMenu(GameObject& root, const Sprites& sprites) {
    GameObject* o = nullptr;
    auto* menu = BeginPopup<TutorialMenu>(root, "TutorialMenu", o);
    AddBackdrop(o);
    const Vector2 size{920.0f, 1320.0f};
    GameObject* card = AddCard(o, size, {0.0f, 40.0f}, sprites);
    menu->close = AddCornerClose(card, size, sprites);
    AddLabel(card, "Title", "<b>How to Play</b>", 68.0f, {640.0f, 110.0f}, {0.0f, 560.0f});
    GameObject* page = Child(card, "Page");
    // The page covers y -310 to 450, between the title, which ends at 505, and the arrow buttons,
    // whose top is at -415.
    Place(page, {760.0f, 760.0f}, {0.0f, 70.0f});
    // The frame starts with the shared block picture; the page pictures are set further down, in
    // reading order.
    menu->tutorialImage = AddImage(page, kSecondary, sprites.block);
    // The captions are triangles pointing left and right, and the two buttons mirror each other
    // about the card's centre.
    menu->previous =
        AddButton(card, "Previous Button", "\u25C0", {200.0f, 150.0f}, {-280.0f, -490.0f}, kSecondary, 64.0f)
            .button;
    menu->next =
        AddButton(card, "Next Button", "\u25B6", {200.0f, 150.0f}, {280.0f, -490.0f}, kPrimary, 64.0f).button;
    // The book's pages.
    menu->tutorials = {Engine::Sprite::RoundedSquare("TutorialPage1", 256, 24),
                       Engine::Sprite::Circle("TutorialPage2", 256),
                       Engine::Sprite::RoundedSquare("TutorialPage3", 256, 64)};
    o->SetActive(true);
}

}  // namespace

// The order of the calls is the order of the popups among the root's children. The sprites are
// local to this call and reach the images as shared pointers.
void BuildPopupLayouts(Engine::GameObject& menusRoot) {
    const Sprites sprites;
    BuildFailedPopup(menusRoot, sprites);
    BuildRateUsPopup(menusRoot, sprites);
    BuildClearColorRewardedPopup(menusRoot, sprites);
    BuildGenericDialog(menusRoot, sprites);
    BuildGenericPopup(menusRoot, sprites);
    BuildContinuePopup(menusRoot, sprites);
    BuildTutorialMenu(menusRoot, sprites);
}

}  // namespace Corvane::MenuSystem
