/*
 * Builds the consent UI in code as an engine template and creates instances of it on request.
 * RegisterTemplates puts the builder functions into the template registry, and CreateDialog later
 * picks a registered template, instantiates it, fits it to the orientation and returns its
 * controller. BuildCanvas creates the overlay, the dialog panels and the spinner under one root,
 * then hands their objects to a ComplianceDialogController on that root. The small helpers place
 * objects and add images, labels and buttons; the Build functions combine them into panels and
 * fill in the fields of the dialogs.
 */
#include "framework/consent/UI/ComplianceCanvas.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Templates.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasScaler.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/Image.h"
#include "engine/UI/InputField.h"
#include "engine/UI/Label.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/RichLabel.h"
#include "framework/consent/UI/CCPAConsentConfirmationDialog.h"
#include "framework/consent/UI/CCPAConsentDialog.h"
#include "framework/consent/UI/ComplianceDialogController.h"
#include "framework/consent/UI/ConfirmationDialog.h"
#include "framework/consent/UI/ConsentDialog.h"
#include "framework/consent/UI/DeleteMyDataConfirmationDialog.h"
#include "framework/consent/UI/DeleteMyDataDialog.h"
#include "framework/consent/UI/DeletedDataDialog.h"
#include "framework/consent/UI/ErrorDialog.h"
#include "framework/consent/UI/LoadingIndicator.h"
#include "framework/consent/UI/NoticeDialog.h"
#include "framework/consent/UI/PrivacySettingsDialog.h"
#include "framework/consent/UI/ShowMyDataDialog.h"
#include "framework/consent/UI/SuccessDialog.h"
#include "framework/consent/UI/SwitchButton.h"
#include "framework/consent/UI/TextClickHandler.h"
#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Services::Compliance::UI {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::TextAlignment;
using Engine::Transform;
using Engine::Vector2;

// The look of the dialogs, in canvas units.
constexpr Color kOverlay{0.04f, 0.05f, 0.08f, 0.72f};
constexpr Color kPanel{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kText{0.11f, 0.12f, 0.14f, 1.0f};
// Colour parts run from 0 to 1, so the byte values 16, 120 and 252 are divided by 255.
constexpr Color kBlue{16 / 255.0f, 120 / 255.0f, 252 / 255.0f, 1.0f};
constexpr Color kGreyButton{0.90f, 0.91f, 0.93f, 1.0f};
constexpr Color kField{0.95f, 0.96f, 0.97f, 1.0f};
constexpr Color kErrorText{0.86f, 0.16f, 0.16f, 1.0f};
constexpr Color kSwitchOff{0.75f, 0.77f, 0.80f, 1.0f};
// Leaves 90 units free on either side of the 1080 wide portrait canvas.
constexpr float kPanelWidth = 900.0f;
constexpr float kTitleSize = 52.0f;
constexpr float kBodySize = 36.0f;
constexpr float kCaptionSize = 40.0f;
constexpr Vector2 kWideButton{640.0f, 110.0f};
// Two of these stand side by side with their centres at -205 and 205. They reach from 15 to 395 on
// either side of the middle, which leaves a gap of 30 and stays inside the panel's half width of
// 450.
constexpr Vector2 kHalfButton{380.0f, 110.0f};
// Measured to the centre of the button, so a button 110 high covers 35 to 145 above the edge.
// Bodies have to end above that.
constexpr float kButtonRowY = 90.0f;  // above the panel's bottom edge

// These are fractions of a rectangle, x from left to right and y from bottom to top. They serve as
// anchors in the parent and as pivots in the object itself.
constexpr Vector2 kTop{0.5f, 1.0f};
constexpr Vector2 kBottom{0.5f, 0.0f};
constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Vector2 kTopRight{1.0f, 1.0f};

// The two shapes that the whole canvas is drawn with; colour and size come from the image that
// uses them. The struct is a local of BuildCanvas, and AddImage passes each image a shared_ptr of
// its own.
struct Sprites {
    std::shared_ptr<const Engine::Sprite> solid = Engine::Sprite::Solid("ComplianceSolid", 4, 4);
    std::shared_ptr<const Engine::Sprite> round = Engine::Sprite::Circle("ComplianceRound", 64);
};

// Both anchors are set to the same point, so sizeDelta is the plain size and the position is the
// distance from that point to the pivot. With anchor and pivot at kTop, a position of {0, -50}
// puts the top edge 50 below the parent's top.
GameObject* Child(Transform* parent, std::string name, Vector2 anchor, Vector2 pivot, Vector2 size,
                  Vector2 position) {
    GameObject* o = Engine::Scene::CreateObject(std::move(name));
    RectTransform* rect = RectTransform::Require(*o);
    o->transform()->SetParent(parent, false);
    rect->anchorMin(anchor);
    rect->anchorMax(anchor);
    rect->pivot(pivot);
    rect->sizeDelta(size);
    rect->anchoredPosition(position);
    return o;
}

// Makes the object follow the size of its parent. Child sets a single anchor point, so the anchors
// are spread to opposite corners afterwards; sizeDelta then counts as the difference from the
// parent's size, and zero means an exact fit.
GameObject* Stretched(Transform* parent, std::string name) {
    GameObject* o = Child(parent, std::move(name), {0.0f, 0.0f}, kCentre, {0.0f, 0.0f}, {0.0f, 0.0f});
    RectTransform* rect = RectTransform::Require(*o);
    rect->anchorMin({0.0f, 0.0f});
    rect->anchorMax({1.0f, 1.0f});
    return o;
}

// Returns the image so that the caller can go on to switch off its raycast target. The logos come
// with a null sprite, because the controller receives their picture separately.
Engine::Image* AddImage(GameObject* o, Color color, std::shared_ptr<const Engine::Sprite> sprite) {
    auto* image = o->AddComponent<Engine::Image>();
    image->color(color);
    image->sprite(std::move(sprite));
    return image;
}

template <class L>
L* AddText(GameObject* o, float size, Color color, TextAlignment alignment, std::string text = {}) {
    auto* label = o->AddComponent<L>();
    label->fontSize(size);
    label->color(color);
    label->alignment(alignment);
    label->text(std::move(text));
    return label;
}

// A rich label anchored at the panel's top, its top edge at y below it.
Engine::RichLabel* TopLabel(Transform* panel, std::string name, float y, Vector2 size, float fontSize,
                            TextAlignment alignment = TextAlignment::Center | TextAlignment::Top) {
    // y counts downward for the caller while the canvas counts upward, hence the minus. The pivot
    // at the top keeps the upper edge in place when the height of the label changes.
    GameObject* o = Child(panel, std::move(name), kTop, kTop, size, {0.0f, -y});
    return AddText<Engine::RichLabel>(o, fontSize, kText, alignment);
}

// A button with its caption as a plain label below it.
Engine::Button* AddButton(Transform* parent, std::string name, Vector2 anchor, Vector2 size, Vector2 position,
                          const Sprites& sprites, Color fill, Color captionColor, std::string caption = {}) {
    // The pivot is the centre, so position means the middle of the button, unlike TopLabel, where
    // it means the top edge.
    GameObject* o = Child(parent, std::move(name), anchor, kCentre, size, position);
    AddImage(o, fill, sprites.solid);
    auto* button = o->AddComponent<Engine::Button>();
    GameObject* text = Stretched(o->transform(), "Caption");
    // The caption covers the whole button, so it is taken out of the raycast and touches reach the
    // button's own image. It has to stay an Engine::Label below the button, because later code
    // looks it up there to change the font size.
    AddText<Engine::Label>(text, kCaptionSize, captionColor, TextAlignment::Center | TextAlignment::Middle,
                           std::move(caption))
        ->raycastTarget(false);
    return button;
}

Engine::Button* CloseButton(Transform* panel, const Sprites& sprites) {
    // The centre lies 60 in from both edges, so the button covers 20 to 100 from the corner. That
    // is why titles beside it are 700 wide instead of 800: on a panel of 900 they end at 800, just
    // where the button begins.
    return AddButton(panel, "CloseButton", kTopRight, {80.0f, 80.0f}, {-60.0f, -60.0f}, sprites, kGreyButton,
                     kText, "X");
}

GameObject* Panel(Transform* canvas, std::string name, float height, const Sprites& sprites) {
    // Centred on the canvas with a fixed width; the height is up to each dialog, and whoever
    // changes it has to check that the body still ends above the button row.
    GameObject* o = Child(canvas, std::move(name), kCentre, kCentre, {kPanelWidth, height}, {0.0f, 0.0f});
    AddImage(o, kPanel, sprites.solid);
    return o;
}

Engine::InputField* AddField(Transform* panel, std::string name, float y, const Sprites& sprites,
                             int characterLimit) {
    // y is the distance from the panel's top to the field's top edge, as in TopLabel.
    GameObject* o = Child(panel, std::move(name), kTop, kTop, {800.0f, 90.0f}, {0.0f, -y});
    AddImage(o, kField, sprites.solid);
    auto* field = o->AddComponent<Engine::InputField>();
    GameObject* textObject = Stretched(o->transform(), "Text");
    // On a stretched object this makes the text 40 narrower than the field, a margin of 20 on each
    // side.
    RectTransform::Require(*textObject)->sizeDelta({-40.0f, 0.0f});
    auto* text =
        AddText<Engine::Label>(textObject, kBodySize, kText, TextAlignment::Left | TextAlignment::Middle);
    text->wordWrap(false);
    // The text lies over the field, so it must not catch the touches meant for the field's image.
    text->raycastTarget(false);
    // The field works through a label that it doesn't create itself, so the label has to exist
    // first and be linked here.
    field->textComponent(text);
    field->characterLimit(characterLimit);
    return field;
}

Engine::Label* ErrorLine(Transform* panel, float y) {
    GameObject* o = Child(panel, "ErrorMessage", kTop, kTop, {800.0f, 44.0f}, {0.0f, -y});
    auto* label = AddText<Engine::Label>(o, 30.0f, kErrorText, TextAlignment::Left | TextAlignment::Top);
    // Starts hidden, as there is no error yet. It is the object that is switched off, not the
    // label, so it is the object that has to be switched on to show a message.
    o->SetActive(false);
    return label;
}

// Hands the logo out twice: to the dialog's own field and through the reference, because
// BuildCanvas passes the same image on to the controller.
NoticeDialog* BuildNotice(Transform* canvas, const Sprites& sprites, Engine::Image*& logo) {
    GameObject* panel = Panel(canvas, "NoticeDialog", 900.0f, sprites);
    auto* dialog = panel->AddComponent<NoticeDialog>();
    GameObject* logoObject = Child(panel->transform(), "Logo", kTop, kTop, {330.0f, 99.0f}, {0.0f, -50.0f});
    // White as the tint leaves the colours of the picture as they are.
    logo = AddImage(logoObject, Color::white(), nullptr);
    dialog->logo = logo;
    dialog->noticeTitle = TopLabel(panel->transform(), "Title", 190.0f, {800.0f, 70.0f}, kTitleSize);
    // The body covers 290 to 690 from the top, and the button begins at 900 - 145 = 755.
    dialog->noticeBody = TopLabel(panel->transform(), "Body", 290.0f, {800.0f, 400.0f}, kBodySize,
                                  TextAlignment::Left | TextAlignment::Top);
    dialog->noticeBody->gameObject()->AddComponent<TextClickHandler>();
    dialog->acceptButton = AddButton(panel->transform(), "AcceptButton", kBottom, kWideButton,
                                     {0.0f, kButtonRowY}, sprites, kBlue, Color::white());
    return dialog;
}

// Returns the toggle and gives the button through the reference, since both sit on one object and
// the consent dialog needs the button.
SwitchButton* BuildSwitch(Transform* parent, Vector2 position, const Sprites& sprites,
                          Engine::Button*& button) {
    GameObject* o = Child(parent, "ConsentChangeStatusButton", kCentre, kCentre, {96.0f, 50.0f}, position);
    // Invisible, but it gives the button an area to be touched. The visible parts above it are all
    // taken out of the raycast.
    AddImage(o, Color::clear(), sprites.solid);
    button = o->AddComponent<Engine::Button>();
    GameObject* off = Stretched(o->transform(), "BackgroundOff");
    AddImage(off, kSwitchOff, sprites.solid)->raycastTarget(false);
    GameObject* on = Stretched(o->transform(), "BackgroundOn");
    AddImage(on, kBlue, sprites.solid)->raycastTarget(false);
    // The hidden blue background, the handle at HandleOffX and InitiallyChecked = false describe
    // the same state; change them together, or the switch starts with a look that doesn't match
    // its value.
    on->SetActive(false);
    // Anchored and pivoted at the left middle, so its x runs from the left edge of the switch. It
    // is 52 high on a track of 50 and stands out by 1 above and below.
    GameObject* handle = Child(o->transform(), "Handle", {0.0f, 0.5f}, {0.0f, 0.5f}, {52.0f, 52.0f},
                               {SwitchButton::HandleOffX, 0.0f});
    AddImage(handle, Color::white(), sprites.round)->raycastTarget(false);
    auto* toggle = o->AddComponent<SwitchButton>();
    toggle->backgroundOff = off;
    toggle->backgroundOn = on;
    toggle->handle = handle;
    toggle->InitiallyChecked = false;
    return toggle;
}

ConsentDialog* BuildConsent(Transform* canvas, const Sprites& sprites) {
    GameObject* panel = Panel(canvas, "ConsentDialog", 980.0f, sprites);
    auto* dialog = panel->AddComponent<ConsentDialog>();
    dialog->consentTitle = TopLabel(panel->transform(), "Title", 60.0f, {800.0f, 70.0f}, kTitleSize);
    dialog->consentBody = TopLabel(panel->transform(), "Body", 160.0f, {800.0f, 560.0f}, kBodySize,
                                   TextAlignment::Left | TextAlignment::Top);
    dialog->consentBody->gameObject()->AddComponent<TextClickHandler>();

    // Both footers take the same place at the bottom of the panel and are left active here. The
    // dialog gets the two objects, because they can be shown sensibly only one at a time.
    GameObject* allowDeny =
        Child(panel->transform(), "FooterAllowDeny", kBottom, kCentre, {800.0f, 110.0f}, {0.0f, kButtonRowY});
    dialog->footerAllowDeny = allowDeny;
    // The buttons are placed from the centre of the footer, not from the panel's bottom edge, so
    // their y is 0; the footer already carries kButtonRowY.
    dialog->acceptButton = AddButton(allowDeny->transform(), "AcceptButton", kCentre, kHalfButton,
                                     {205.0f, 0.0f}, sprites, kBlue, Color::white());
    dialog->denyButton = AddButton(allowDeny->transform(), "DenyButton", kCentre, kHalfButton,
                                   {-205.0f, 0.0f}, sprites, kGreyButton, kText);

    GameObject* ok =
        Child(panel->transform(), "FooterOk", kBottom, kCentre, {800.0f, 110.0f}, {0.0f, kButtonRowY});
    dialog->footerOk = ok;
    Engine::Button* switchButton = nullptr;
    // The row is filled from the left: the switch covers -388 to -292, the status text -270 to
    // -110 and the OK button 15 to 395. The returned toggle isn't needed, since it sits on the
    // same object as the button.
    BuildSwitch(ok->transform(), {-340.0f, 0.0f}, sprites, switchButton);
    dialog->consentChangeStatusButton = switchButton;
    GameObject* status =
        Child(ok->transform(), "ConsentStatusTitle", kCentre, kCentre, {160.0f, 60.0f}, {-190.0f, 0.0f});
    dialog->consentStatusTitle =
        AddText<Engine::Label>(status, kCaptionSize, kText, TextAlignment::Left | TextAlignment::Middle);
    dialog->okButton = AddButton(ok->transform(), "OkButton", kCentre, kHalfButton, {205.0f, 0.0f}, sprites,
                                 kBlue, Color::white());
    return dialog;
}

CCPAConsentDialog* BuildCcpa(Transform* canvas, const Sprites& sprites) {
    GameObject* panel = Panel(canvas, "CCPAConsentDialog", 900.0f, sprites);
    auto* dialog = panel->AddComponent<CCPAConsentDialog>();
    dialog->closeButton = CloseButton(panel->transform(), sprites);
    dialog->ccpaConsentTitle = TopLabel(panel->transform(), "Title", 60.0f, {700.0f, 70.0f}, kTitleSize);
    // The body ends at 150 + 560 = 710, which leaves 45 to the button at 755.
    dialog->ccpaConsentBody = TopLabel(panel->transform(), "Body", 150.0f, {800.0f, 560.0f}, kBodySize,
                                       TextAlignment::Left | TextAlignment::Top);
    dialog->ccpaConsentBody->gameObject()->AddComponent<TextClickHandler>();
    dialog->okButton = AddButton(panel->transform(), "OkButton", kBottom, kWideButton, {0.0f, kButtonRowY},
                                 sprites, kBlue, Color::white());
    return dialog;
}

CCPAConsentConfirmationDialog* BuildCcpaConfirmation(Transform* canvas, const Sprites& sprites) {
    GameObject* panel = Panel(canvas, "CCPAConsentConfirmationDialog", 760.0f, sprites);
    auto* dialog = panel->AddComponent<CCPAConsentConfirmationDialog>();
    dialog->ccpaConsentTitle = TopLabel(panel->transform(), "Title", 60.0f, {800.0f, 70.0f}, kTitleSize);
    // On this lower panel the buttons begin at 760 - 145 = 615, so the body is cut to 420 and ends
    // at 570, again with 45 to spare.
    dialog->ccpaConsentBody = TopLabel(panel->transform(), "Body", 150.0f, {800.0f, 420.0f}, kBodySize,
                                       TextAlignment::Left | TextAlignment::Top);
    // The field is named cancelButton while the scene object is named BackButton; the dialog
    // listens to the field, not to the name.
    dialog->cancelButton = AddButton(panel->transform(), "BackButton", kBottom, kHalfButton,
                                     {-205.0f, kButtonRowY}, sprites, kGreyButton, kText);
    dialog->confirmButton = AddButton(panel->transform(), "ConfirmButton", kBottom, kHalfButton,
                                      {205.0f, kButtonRowY}, sprites, kBlue, Color::white());
    return dialog;
}

// Doesn't use Panel, because this dialog has a width of its own and takes its height from a
// constant of PrivacySettingsDialog. The positions of the optional buttons come from there as
// well, so the layout built here and the dialog's code use one set of numbers.
PrivacySettingsDialog* BuildPrivacySettings(Transform* canvas, const Sprites& sprites, Engine::Image*& logo) {
    GameObject* panel = Child(canvas, "PrivacySettingsDialog", kCentre, kCentre,
                              {860.0f, PrivacySettingsDialog::HeightWithBoth}, {0.0f, 0.0f});
    AddImage(panel, kPanel, sprites.solid);
    auto* dialog = panel->AddComponent<PrivacySettingsDialog>();
    constexpr Vector2 size{621.0f, 90.0f};
    // Keeps all six buttons in one column, in line with the position that the dialog class
    // defines.
    constexpr float x = PrivacySettingsDialog::CcpaButtonPosition.x;
    // The three fixed buttons follow the top edge, the optional ones and show-my-data the bottom, so
    // that a shorter panel closes the gap of a skipped button.
    dialog->termsOfServiceButton = AddButton(panel->transform(), "TermsOfServiceButton", kTop, size,
                                             {x, -108.0f}, sprites, kBlue, Color::white());
    dialog->privacySettingsButton = AddButton(panel->transform(), "PrivacyPolicyButton", kTop, size,
                                              {x, -216.0f}, sprites, kBlue, Color::white());
    dialog->deleteMyDataButton = AddButton(panel->transform(), "DeleteMyDataButton", kTop, size, {x, -324.0f},
                                           sprites, kBlue, Color::white());
    dialog->changeCCPAConsentButton =
        AddButton(panel->transform(), "ChangeCCPAConsentButton", kBottom, size,
                  PrivacySettingsDialog::CcpaButtonPosition, sprites, kBlue, Color::white());
    dialog->changeGDPRConsentStatusButton =
        AddButton(panel->transform(), "ChangeGDPRConsentStatusButton", kBottom, size,
                  PrivacySettingsDialog::ChangeConsentButtonPosition, sprites, kBlue, Color::white());
    // With its centre at 112 and a height of 90 the button ends 67 above the bottom edge. The
    // logo, centred at 36 and 45 high, reaches up to 58.5, so the two don't touch.
    dialog->showMyDataButton = AddButton(panel->transform(), "ShowMyDataButton", kBottom, size, {x, 112.0f},
                                         sprites, kBlue, Color::white());
    for (Engine::Button* button :
         {dialog->termsOfServiceButton.Get(), dialog->privacySettingsButton.Get(),
          dialog->deleteMyDataButton.Get(), dialog->changeCCPAConsentButton.Get(),
          dialog->changeGDPRConsentStatusButton.Get(), dialog->showMyDataButton.Get()}) {
        // Reduces the captions from kCaptionSize to 30. The label is used without a check, which
        // relies on AddButton having put a Caption below every button in the list.
        button->gameObject()->GetComponentInChildren<Engine::Label>(true)->fontSize(30.0f);
    }
    dialog->closeButton = CloseButton(panel->transform(), sprites);
    GameObject* logoObject =
        Child(panel->transform(), "Logo", kBottom, kCentre, {150.0f, 45.0f}, {0.0f, 36.0f});
    logo = AddImage(logoObject, Color::white(), nullptr);
    dialog->logo = logo;
    return dialog;
}

ShowMyDataDialog* BuildShowMyData(Transform* canvas, const Sprites& sprites) {
    GameObject* panel = Panel(canvas, "ShowMyDataDialog", 900.0f, sprites);
    auto* dialog = panel->AddComponent<ShowMyDataDialog>();
    dialog->closeButton = CloseButton(panel->transform(), sprites);
    dialog->showMyDataTitle = TopLabel(panel->transform(), "Title", 60.0f, {700.0f, 70.0f}, kTitleSize);
    dialog->showMyDataBody = TopLabel(panel->transform(), "Body", 160.0f, {800.0f, 200.0f}, kBodySize,
                                      TextAlignment::Left | TextAlignment::Top);
    dialog->emailTitle = TopLabel(panel->transform(), "EmailTitle", 390.0f, {800.0f, 50.0f}, kBodySize,
                                  TextAlignment::Left | TextAlignment::Top);
    // An e-mail address is at most 254 characters long.
    dialog->emailInputField = AddField(panel->transform(), "EmailInputField", 450.0f, sprites, 254);
    dialog->errorMessage = ErrorLine(panel->transform(), 556.0f);
    dialog->enterCodeButton = AddButton(panel->transform(), "EnterCodeButton", kBottom, kHalfButton,
                                        {-205.0f, kButtonRowY}, sprites, kGreyButton, kText);
    dialog->submitButton = AddButton(panel->transform(), "SubmitButton", kBottom, kHalfButton,
                                     {205.0f, kButtonRowY}, sprites, kBlue, Color::white());
    return dialog;
}

ConfirmationDialog* BuildConfirmation(Transform* canvas, const Sprites& sprites) {
    // Height and vertical positions are the same as in BuildShowMyData, with the code in place of
    // the e-mail address. The sums given there hold here too.
    GameObject* panel = Panel(canvas, "ConfirmationDialog", 900.0f, sprites);
    auto* dialog = panel->AddComponent<ConfirmationDialog>();
    dialog->closeButton = CloseButton(panel->transform(), sprites);
    dialog->confirmationTitle = TopLabel(panel->transform(), "Title", 60.0f, {700.0f, 70.0f}, kTitleSize);
    dialog->confirmationBody = TopLabel(panel->transform(), "Body", 160.0f, {800.0f, 200.0f}, kBodySize,
                                        TextAlignment::Left | TextAlignment::Top);
    dialog->codeTitle = TopLabel(panel->transform(), "CodeTitle", 390.0f, {800.0f, 50.0f}, kBodySize,
                                 TextAlignment::Left | TextAlignment::Top);
    dialog->codeInputField = AddField(panel->transform(), "CodeInputField", 450.0f, sprites, 64);
    dialog->errorMessage = ErrorLine(panel->transform(), 556.0f);
    dialog->requestNewCodeButton = AddButton(panel->transform(), "RequestNewCodeButton", kBottom, kHalfButton,
                                             {-205.0f, kButtonRowY}, sprites, kGreyButton, kText);
    dialog->requestNewCodeButton->gameObject()->GetComponentInChildren<Engine::Label>(true)->fontSize(30.0f);
    dialog->submitButton = AddButton(panel->transform(), "SubmitButton", kBottom, kHalfButton,
                                     {205.0f, kButtonRowY}, sprites, kBlue, Color::white());
    return dialog;
}

// A dialog of a title, a body and buttons at the bottom.
template <class D>
struct Message {
    // Carries the labels beside the dialog, because each dialog class has its own names for these
    // fields and a template can't assign them. The pointers don't own anything.
    D* dialog;
    Engine::RichLabel* title;
    Engine::RichLabel* body;
};

template <class D>
Message<D> BuildMessage(Transform* canvas, std::string name, float height, float bodyHeight,
                        const Sprites& sprites) {
    // Creates the parts that the message dialogs have in common and leaves the dialog's fields
    // empty. The caller has to assign title and body and add the buttons. The width of 700 for the
    // title leaves room for a close button, whether or not the dialog gets one.
    GameObject* panel = Panel(canvas, std::move(name), height, sprites);
    auto* dialog = panel->AddComponent<D>();
    Engine::RichLabel* title = TopLabel(panel->transform(), "Title", 60.0f, {700.0f, 70.0f}, kTitleSize);
    Engine::RichLabel* body = TopLabel(panel->transform(), "Body", 160.0f, {800.0f, bodyHeight}, kBodySize,
                                       TextAlignment::Left | TextAlignment::Top);
    return {dialog, title, body};
}

template <class D>
void YesCancelClose(D* dialog, const Sprites& sprites) {
    // The dialog is a component of the panel object, so its transform is the panel's. D needs the
    // fields closeButton, cancelButton and yesButton.
    Transform* panel = dialog->transform();
    dialog->closeButton = CloseButton(panel, sprites);
    dialog->cancelButton = AddButton(panel, "CancelButton", kBottom, kHalfButton, {-205.0f, kButtonRowY},
                                     sprites, kGreyButton, kText);
    dialog->yesButton = AddButton(panel, "YesButton", kBottom, kHalfButton, {205.0f, kButtonRowY}, sprites,
                                  kBlue, Color::white());
}

Engine::Button* OkButton(Transform* panel, const Sprites& sprites) {
    return AddButton(panel, "OkButton", kBottom, kWideButton, {0.0f, kButtonRowY}, sprites, kBlue,
                     Color::white());
}

GameObject* BuildLoadingIndicator(Transform* canvas, const Sprites& sprites) {
    GameObject* spinner = Child(canvas, "LoadingIndicator", kCentre, kCentre, {160.0f, 160.0f}, {0.0f, 0.0f});
    spinner->AddComponent<LoadingIndicator>();
    constexpr int kDots = 8;
    for (int i = 0; i < kDots; ++i) {
        // Spreads the dots over a full circle. Dividing by kDots and not by kDots - 1 keeps the
        // last dot off the first one; dot 2 of 8 stands at a quarter turn, at about {0, 60}.
        const float angle = 6.2831853f * static_cast<float>(i) / kDots;
        GameObject* dot = Child(spinner->transform(), "Dot" + std::to_string(i), kCentre, kCentre,
                                {28.0f, 28.0f}, {60.0f * std::cos(angle), 60.0f * std::sin(angle)});
        // The opacity rises around the circle, from 0.25 for dot 0 to 1 for dot 7, with dot 3 at
        // about 0.57. Here the divisor is kDots - 1, so that the last dot becomes fully opaque.
        AddImage(dot, Color::white().WithAlpha(0.25f + 0.75f * static_cast<float>(i) / (kDots - 1)),
                 sprites.round)
            ->raycastTarget(false);
    }
    // Switched off after the dots are in place; the controller receives the object to show it when
    // needed.
    spinner->SetActive(false);
    return spinner;
}

}  // namespace

// Fills an empty root object. The order matters in two places: the overlay is the first child so
// that it lies behind the rest, and the controller gets its objects before the loop at the end
// asks it for them.
void ComplianceCanvas::BuildCanvas(GameObject& root) {
    const Sprites sprites;
    root.AddComponent<Engine::Canvas>()->renderMode(Engine::Canvas::RenderMode::ScreenSpaceOverlay);
    auto* scaler = root.AddComponent<Engine::CanvasScaler>();
    scaler->uiScaleMode(Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    // Portrait is the starting value; CreateDialog sets the resolution again on each instance. The
    // tallest height written out here, 980 for the consent dialog, still fits into the 1080 of
    // landscape.
    scaler->referenceResolution({1080.0f, 1920.0f});
    scaler->screenMatchMode(Engine::CanvasScaler::ScreenMatchMode::Expand);
    Transform* t = root.transform();

    // Behind every dialog and the spinner, over the game: nothing below takes a touch while the
    // canvas is on.
    AddImage(Stretched(t, "Overlay"), kOverlay, sprites.solid);

    // Filled by the two builders that create a logo, and passed to the controller further down.
    Engine::Image* noticeLogo = nullptr;
    Engine::Image* privacyLogo = nullptr;
    NoticeDialog* notice = BuildNotice(t, sprites, noticeLogo);
    ConsentDialog* consent = BuildConsent(t, sprites);
    CCPAConsentDialog* ccpa = BuildCcpa(t, sprites);
    CCPAConsentConfirmationDialog* ccpaConfirmation = BuildCcpaConfirmation(t, sprites);
    PrivacySettingsDialog* privacy = BuildPrivacySettings(t, sprites, privacyLogo);
    ShowMyDataDialog* showMyData = BuildShowMyData(t, sprites);
    ConfirmationDialog* confirmation = BuildConfirmation(t, sprites);

    const auto success = BuildMessage<SuccessDialog>(t, "SuccessDialog", 620.0f, 260.0f, sprites);
    success.dialog->successTitle = success.title;
    success.dialog->successBody = success.body;
    success.dialog->okButton = OkButton(success.dialog->transform(), sprites);

    const auto deleteMyData =
        BuildMessage<DeleteMyDataDialog>(t, "DeleteMyDataDialog", 760.0f, 220.0f, sprites);
    deleteMyData.dialog->deleteMyDataTitle = deleteMyData.title;
    deleteMyData.dialog->deleteMyDataBody = deleteMyData.body;
    // Starts 20 below the body, which ends at 160 + 220 = 380. It uses TopLabel's default
    // alignment and is therefore centred, while the body is aligned to the left.
    deleteMyData.dialog->deleteMyDataConfirmationBody =
        TopLabel(deleteMyData.dialog->transform(), "ConfirmationBody", 400.0f, {800.0f, 100.0f}, kBodySize);
    YesCancelClose(deleteMyData.dialog, sprites);

    const auto deleteConfirmation = BuildMessage<DeleteMyDataConfirmationDialog>(
        t, "DeleteMyDataConfirmationDialog", 700.0f, 160.0f, sprites);
    deleteConfirmation.dialog->deleteMyDataConfirmationTitle = deleteConfirmation.title;
    deleteConfirmation.dialog->deleteMyDataConfirmationBody = deleteConfirmation.body;
    // The same question line, but placed higher: this body ends at 160 + 160 = 320. The line
    // covers 340 to 440, and the buttons begin at 700 - 145 = 555.
    deleteConfirmation.dialog->deleteMyDataConfirmationConfirmationBody = TopLabel(
        deleteConfirmation.dialog->transform(), "ConfirmationBody", 340.0f, {800.0f, 100.0f}, kBodySize);
    YesCancelClose(deleteConfirmation.dialog, sprites);

    const auto deleted = BuildMessage<DeletedDataDialog>(t, "DeletedDataDialog", 680.0f, 300.0f, sprites);
    deleted.dialog->deletedDataTitle = deleted.title;
    deleted.dialog->deletedDataBody = deleted.body;
    deleted.dialog->okButton = OkButton(deleted.dialog->transform(), sprites);

    const auto error = BuildMessage<ErrorDialog>(t, "ErrorDialog", 640.0f, 260.0f, sprites);
    error.dialog->errorTitle = error.title;
    error.dialog->errorBody = error.body;
    error.dialog->okButton = OkButton(error.dialog->transform(), sprites);

    GameObject* loading = BuildLoadingIndicator(t, sprites);

    // Sits on the root itself, because CreateDialog looks for it there and not among the children.
    auto* controller = root.AddComponent<ComplianceDialogController>();
    controller->loadingIndicator = loading;
    // The controller receives the panel objects and not the dialog components. A new dialog has to
    // be entered here as well as built above.
    controller->noticeDialog = notice->gameObject();
    controller->gdprConsentDialog = consent->gameObject();
    controller->ccpaConsentDialog = ccpa->gameObject();
    controller->ccpaConsentConfirmationDialog = ccpaConfirmation->gameObject();
    controller->privacySettingsDialog = privacy->gameObject();
    controller->showMyDataDialog = showMyData->gameObject();
    controller->confirmationDialog = confirmation->gameObject();
    controller->successDialog = success.dialog->gameObject();
    controller->deleteMyDataDialog = deleteMyData.dialog->gameObject();
    controller->deleteMyDataConfirmationDialog = deleteConfirmation.dialog->gameObject();
    controller->deletedDataDialog = deleted.dialog->gameObject();
    controller->errorDialog = error.dialog->gameObject();
    // The sprite goes to the controller together with the two images that were created without
    // one.
    controller->ZVLogo = Engine::Resources::LoadSprite(LogoPath);
    controller->NoticeDialogLogo = noticeLogo;
    controller->PrivacySettingsLogo = privacyLogo;

    // Every dialog waits, inactive, for its show; the canvas itself stays off until a dialog or the
    // loading indicator shows, so a canvas without a dialog never covers the game.
    for (int value = 1; value <= static_cast<int>(DialogType::Error); ++value) {
        // Walks the enum by number from 1 up to Error, so a type placed after Error would not be
        // switched off here. Types for which the controller has no object are skipped.
        if (GameObject* dialog = controller->GetDialogObject(static_cast<DialogType>(value))) {
            dialog->SetActive(false);
        }
    }
    root.SetActive(false);
}

void ComplianceCanvas::BuildEventSystem(GameObject& root) {
    // Has the same signature as BuildCanvas, since both are registered as template builders.
    root.AddComponent<Engine::EventSystem>();
}

void ComplianceCanvas::RegisterTemplates() {
    Engine::Templates::Register(std::string(TemplateName), &BuildCanvas);
    // An event system already registered under this path is kept, so a template supplied elsewhere
    // takes the place of the plain one.
    if (!Engine::Templates::Contains(EventSystemPath)) {
        Engine::Templates::Register(std::string(EventSystemPath), &BuildEventSystem);
    }
}

// Returns nullptr if no template is registered or if the instance has no controller, so callers
// must check the result. A missing event system is merely logged and does not stop the dialog.
ComplianceDialogController* ComplianceCanvas::CreateDialog(Logging::Logger& logger,
                                                           CanvasOrientation orientation) {
    // A specific template wins over the one built in this code, and an empty path stands for
    // neither being registered. RegisterTemplates therefore has to run first unless a specific
    // template exists.
    const std::string_view path = Engine::Templates::Contains(SpecificTemplatePath) ? SpecificTemplatePath
                                  : Engine::Templates::Contains(TemplateName)       ? TemplateName
                                                                                    : std::string_view();
    if (path.empty()) {
        logger.Debug("No Resources found as {0}", TemplateName);
        return nullptr;
    }
    GameObject* instance = Engine::Templates::Instantiate(path);
    // A failed instantiation and a template without a controller on its root end in the same
    // branch. The second can happen with a specific template, which BuildCanvas did not create.
    auto* controller = instance ? instance->GetComponent<ComplianceDialogController>() : nullptr;
    if (!controller) {
        logger.Debug("Cannot instantiate {0} object.", TemplateName);
        if (instance) {
            // Without a controller nothing could operate this canvas, so it is removed from the
            // scene again.
            Engine::Scene::Destroy(instance);
        }
        return nullptr;
    }
    // Swaps the sides of the reference resolution for landscape. A template without a scaler keeps
    // its own size and is accepted all the same.
    if (auto* scaler = instance->GetComponentInChildren<Engine::CanvasScaler>(true)) {
        scaler->referenceResolution(orientation == CanvasOrientation::Landscape ? Vector2{1920.0f, 1080.0f}
                                                                                : Vector2{1080.0f, 1920.0f});
    }
    // Creates an event system only if the lookup finds none, so one that is already in the scene
    // is used as it is.
    if (!Engine::Scene::Find(EventSystemPath)) {
        GameObject* eventSystem = Engine::Templates::Contains(EventSystemPath)
                                      ? Engine::Templates::Instantiate(EventSystemPath)
                                      : nullptr;
        if (!eventSystem) {
            logger.Fatal(
                "EventSystem doesn't exist in scene & we can't load our prefabbed EventSystem. UI won't be "
                "interactive.");
        }
    }
    return controller;
}

}  // namespace Corvane::Framework::Services::Compliance::UI
