/*
 * Shows the debug options on an overlay panel built from the table DebugOptions::Members(). Create
 * makes the canvas object and adds the console, whose Awake builds the panel, subscribes to option
 * changes and hides the panel. Update toggles it by key. Members of kind Action become buttons
 * that invoke the option, the others become rows with a value label; both are kept by member name
 * in buttons_ and values_. Opening refreshes every value, and a change event refreshes the label
 * of the changed member.
 */
#include "game/debug/DebugConsole.h"

#include <exception>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Input/Keyboard.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Transform.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasScaler.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/RichLabel.h"
#include "game/debug/DebugOptions.h"

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;

// The sizes and positions in this code are in units of this reference resolution, which Create
// hands to the canvas scaler.
constexpr float kReferenceWidth = 1080.0f;
constexpr float kReferenceHeight = 1920.0f;
constexpr float kMargin = 40.0f;
constexpr float kTitleHeight = 130.0f;
constexpr float kHeaderHeight = 66.0f;
constexpr float kRowHeight = 74.0f;
constexpr float kRowWidth = 640.0f;

constexpr Color kBackdrop{0.04f, 0.05f, 0.08f, 0.93f};
constexpr Color kText{1.0f, 1.0f, 1.0f};
constexpr Color kHeader{1.0f, 0.84f, 0.31f};  // FFD64F
constexpr Color kAction{0.243f, 0.557f, 0.871f};
constexpr Color kClose{0.898f, 0.282f, 0.302f};
constexpr Color kValue{0.16f, 0.18f, 0.24f};

// Rows hang from the top centre of their parent, so their y offsets are negative and grow
// downwards.
constexpr Vector2 kTopCentre{0.5f, 1.0f};

GameObject* Element(GameObject* parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* o = Engine::Scene::CreateObject(std::move(name));
    Engine::RectTransform* rect = Engine::RectTransform::Require(*o);
    o->transform()->SetParent(parent->transform(), false);
    // Both anchors sit at one point, so sizeDelta is the element's own size and does not follow
    // the parent's.
    rect->anchorMin(anchor);
    rect->anchorMax(anchor);
    rect->sizeDelta(size);
    rect->anchoredPosition(position);
    return o;
}

Engine::RichLabel* Text(GameObject* parent, std::string name, Vector2 position, Vector2 size,
                        std::string text, float fontSize, Color color, Engine::TextAlignment alignment) {
    GameObject* o = Element(parent, std::move(name), kTopCentre, position, size);
    auto* label = o->AddComponent<Engine::RichLabel>();
    label->text(std::move(text));
    label->fontSize(fontSize);
    label->color(color);
    label->alignment(alignment);
    // Kept out of hit tests, so that a label does not take clicks from what lies under it.
    label->raycastTarget(false);
    return label;
}

// The coloured image on the button's own object is what gets hit; the caption is a child that lets
// clicks through. The shape may be null, as it is for the action buttons.
Engine::Button* MakeButton(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 position,
                           Vector2 size, Color color, const std::string& caption, float fontSize,
                           const std::shared_ptr<const Engine::Sprite>& shape) {
    GameObject* o = Element(parent, name, anchor, position, size);
    auto* image = o->AddComponent<Engine::Image>();
    image->color(color);
    image->sprite(shape);
    auto* button = o->AddComponent<Engine::Button>();
    GameObject* text = Element(o, name + " caption", {0.5f, 0.5f}, {0.0f, 0.0f}, size);
    auto* label = text->AddComponent<Engine::RichLabel>();
    label->text(caption);
    label->fontSize(fontSize);
    label->color(kText);
    label->alignment(Engine::TextAlignment::Center | Engine::TextAlignment::Middle);
    label->raycastTarget(false);
    return button;
}

}  // namespace

DebugConsole* DebugConsole::Create() {
    // Clicks need an event system; one that is already there is kept rather than doubled.
    if (!Engine::EventSystem::current()) {
        Engine::Scene::Create<Engine::EventSystem>("EventSystem");
    }
    GameObject* root = Engine::Scene::CreateObject("DebugConsole");
    root->AddComponent<Engine::Canvas>()->renderMode(Engine::Canvas::RenderMode::ScreenSpaceOverlay);
    auto* scaler = root->AddComponent<Engine::CanvasScaler>();
    scaler->uiScaleMode(Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->referenceResolution({kReferenceWidth, kReferenceHeight});
    // Weighs width and height equally when the window's proportions differ from the reference.
    scaler->matchWidthOrHeight(0.5f);
    // Added last, so that the canvas and its scaler are in place when Awake builds the panel.
    return root->AddComponent<DebugConsole>();
}

void DebugConsole::Awake() {
    Build();
    // The handler captures this console, so the handle is kept for OnDestroy to remove it;
    // otherwise a later change would call into a destroyed console.
    changed_ = DebugOptions::Instance().OptionChanged().Add(
        [this](DebugOptions&, const std::string& member) { Refresh(member); });
    Close();
}

// Runs while the panel is hidden too, because Close deactivates the panel and not the console's
// own object.
void DebugConsole::Update() {
    if (Engine::Keyboard::GetKeyDown(ToggleKey)) {
        Toggle();
    }
}

void DebugConsole::OnDestroy() {
    // Added in Awake; the options outlive every console.
    (void)DebugOptions::Instance().OptionChanged().Remove(changed_);
}

void DebugConsole::Build() {
    const auto rounded = Engine::Sprite::RoundedSquare("DebugConsoleButton", 48, 12.0f);
    GameObject* panel = Engine::Scene::CreateObject("Panel");
    Engine::RectTransform* rect = Engine::RectTransform::Require(*panel);
    panel->transform()->SetParent(gameObject()->transform(), false);
    rect->anchorMin({0.0f, 0.0f});
    rect->anchorMax({1.0f, 1.0f});
    // The anchors span the whole parent, so a negative size is an inset: 40 units on each side,
    // which leaves 1000 of 1080 in width.
    rect->sizeDelta({-2.0f * kMargin, -2.0f * kMargin});
    rect->anchoredPosition({0.0f, 0.0f});
    auto* backdrop = panel->AddComponent<Engine::Image>();
    backdrop->color(kBackdrop);
    panel_ = panel;

    Text(panel, "Title", {0.0f, -kTitleHeight * 0.5f}, {kRowWidth + 200.0f, kTitleHeight},
         "<b>DEBUG OPTIONS</b>", 60.0f, kText, Engine::TextAlignment::Center | Engine::TextAlignment::Middle);
    // Anchored to the top right corner; 65 is half of the title height, which centres the button
    // in the title strip.
    Engine::Button* close = MakeButton(panel, "CloseButton", {1.0f, 1.0f}, {-75.0f, -65.0f}, {100.0f, 100.0f},
                                       kClose, "<b>X</b>", 52.0f, rounded);
    close->onClick().AddListener([this] { Close(); });

    // Categories in the order their first member comes, each with its members in order.
    std::vector<std::string> categories;
    // Members with the categories A, B, A give the headers A, B, and both members of A come under
    // the first.
    for (const DebugOptions::Member& member : DebugOptions::Members()) {
        bool known = false;
        for (const std::string& c : categories) {
            known = known || c == member.category;
        }
        if (!known) {
            categories.push_back(member.category);
        }
    }
    // The upper edge of the next row; elements are placed by their centre, half a height lower.
    // The first header is centred at -130 - 33 = -163 and moves y to -196, so the first member's
    // centre is at -233.
    float y = -kTitleHeight;
    for (const std::string& category : categories) {
        Text(panel, category, {0.0f, y - kHeaderHeight * 0.5f}, {kRowWidth, kHeaderHeight},
             "<b>" + category + "</b>", 44.0f, kHeader,
             Engine::TextAlignment::Left | Engine::TextAlignment::Bottom);
        y -= kHeaderHeight;
        for (const DebugOptions::Member& member : DebugOptions::Members()) {
            if (member.category != category) {
                continue;
            }
            const Vector2 position{0.0f, y - kRowHeight * 0.5f};
            // Twelve units less than the row step, which leaves a gap between neighbouring rows.
            const Vector2 size{kRowWidth, kRowHeight - 12.0f};
            if (member.kind == DebugOptions::MemberKind::Action) {
                Engine::Button* button = MakeButton(panel, member.name, kTopCentre, position, size, kAction,
                                                    member.name, 36.0f, nullptr);
                // The listener keeps a copy of the name and looks the member up at the click, so
                // it holds no reference into the table. An unknown name does nothing.
                const std::string name = member.name;
                button->onClick().AddListener([name] {
                    if (const DebugOptions::Member* m = DebugOptions::FindMember(name)) {
                        m->invoke(DebugOptions::Instance());
                    }
                });
                // Keyed by name alone, so member names must differ across categories too; a second
                // one would take the first one's place in the map.
                buttons_[member.name] = button;
            } else {
                GameObject* row = Element(panel, member.name, kTopCentre, position, size);
                auto* plate = row->AddComponent<Engine::Image>();
                plate->color(kValue);
                plate->raycastTarget(false);
                // The row is 62 high, so -31 centres the label in it, and 40 less in width leaves
                // 20 at each side. The text is just the name until the first Refresh.
                values_[member.name] = Text(row, member.name + " value", {0.0f, -size.y * 0.5f},
                                            {size.x - 40.0f, size.y}, member.name, 36.0f, kText,
                                            Engine::TextAlignment::Left | Engine::TextAlignment::Middle);
            }
            y -= kRowHeight;
        }
    }
}

// The values are read before the panel shows, which also picks up changes that came without an
// event while it was closed.
void DebugConsole::Open() {
    if (GameObject* panel = panel_.Get()) {
        RefreshAll();
        // Over every other overlay, the dialogs made since included.
        gameObject()->transform()->SetAsLastSibling();
        panel->SetActive(true);
    }
}

void DebugConsole::Close() {
    if (GameObject* panel = panel_.Get()) {
        panel->SetActive(false);
    }
}

void DebugConsole::Toggle() {
    if (isOpen()) {
        Close();
    } else {
        Open();
    }
}

// Looks at the panel's own flag, the one Open and Close set; without a panel the console counts as
// closed.
bool DebugConsole::isOpen() const {
    const GameObject* panel = panel_.Get();
    return panel != nullptr && panel->activeSelf();
}

// Null for an unknown name and for a member that has a value row instead of a button.
Engine::Button* DebugConsole::ButtonOf(const std::string& member) const {
    const auto it = buttons_.find(member);
    return it == buttons_.end() ? nullptr : it->second.Get();
}

// Null for actions, which have no value label; Refresh depends on this to skip them.
Engine::RichLabel* DebugConsole::ValueLabelOf(const std::string& member) const {
    const auto it = values_.find(member);
    return it == values_.end() ? nullptr : it->second.Get();
}

// Called for any changed member, so one without a label, a table entry or a value function is
// passed over quietly.
void DebugConsole::Refresh(const std::string& member) {
    Engine::RichLabel* label = ValueLabelOf(member);
    const DebugOptions::Member* m = DebugOptions::FindMember(member);
    if (label == nullptr || m == nullptr || !m->value) {
        return;
    }
    std::string value;
    try {
        // Reading a value may throw; a dash then stands in for it, so one failing option does not
        // keep the panel from opening.
        value = m->value(DebugOptions::Instance());
    } catch (const std::exception&) {
        // Before the game's services are up (the lookup has logged it).
        value = "-";
    }
    label->text(member + ": <b>" + value + "</b>");
}

// Refresh only looks labels up in values_ and does not add or remove any, so the loop's iterators
// stay valid.
void DebugConsole::RefreshAll() {
    for (const auto& [name, label] : values_) {
        Refresh(name);
    }
}
