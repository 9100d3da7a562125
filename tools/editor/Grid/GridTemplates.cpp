/*
 * Builds in code the objects that the grid editor loads by template name: the grid cell, the
 * placed element, the two kinds of list row and the palette view. Register ties each name to a
 * builder, which fills the root object it is handed. Small helpers create a child, anchor it in
 * its parent and add its graphics; BuildView combines them and passes the finished controls to
 * GridEditorView through its setters. The view's lists load their row templates while the view is
 * being built, so the row names must be registered by then.
 */
#include "tools/editor/Grid/GridTemplates.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Math/Color.h"
#include "engine/Math/Vector2.h"
#include "engine/Physics/BoxCollider2D.h"
#include "engine/Rendering/SpriteRenderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Image.h"
#include "engine/UI/InputField.h"
#include "engine/UI/Label.h"
#include "engine/UI/RectTransform.h"
#include "tools/editor/Grid/GridEditorConstants.h"
#include "tools/editor/Grid/GridEditorView.h"
#include "tools/editor/Grid/Tile.h"
#include "tools/editor/ListController.h"
#include "tools/editor/RowStack.h"

namespace Corvane::Tessara::LevelEditor::Grid {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;

// Light text on dark panels; the cells a mid grey under the placed elements.
constexpr Color kText{1.0f, 1.0f, 1.0f, 1.0f};
// The alpha of 0.9 lets a little of what lies behind the panels show through; the other colours
// here are opaque.
constexpr Color kPanel{0.12f, 0.13f, 0.15f, 0.9f};
constexpr Color kRow{0.24f, 0.26f, 0.3f, 1.0f};
constexpr Color kButton{0.25f, 0.45f, 0.7f, 1.0f};
constexpr Color kField{0.95f, 0.95f, 0.95f, 1.0f};
constexpr Color kFieldText{0.1f, 0.1f, 0.1f, 1.0f};
constexpr Color kCell{0.55f, 0.57f, 0.6f, 1.0f};
// Placed elements draw over the cells.
constexpr int kElementOrder = 1;
constexpr float kFontSize = 22.0f;
// Both row heights are used twice, for the size of the row template and for the RowStack of the
// list that shows it, so a change here keeps the two in step.
constexpr float kRowHeight = 40.0f;
constexpr float kElementRowHeight = 56.0f;

// The sprite is made at the first call and shared by the cells built after it; a 64 by 64 grid
// would otherwise make 4096 of them.
std::shared_ptr<const Engine::Sprite> CellSprite() {
    static const std::shared_ptr<const Engine::Sprite> sprite =
        Engine::Sprite::RoundedSquare("EditorCell", 96, 10.0f);
    return sprite;
}

GameObject* Child(GameObject& parent, std::string name) {
    GameObject* o = Engine::Scene::CreateObject(std::move(name));
    Engine::RectTransform::Require(*o);
    o->transform()->SetParent(parent.transform(), false);
    return o;
}

// Of that size, its pivot at the anchor (both at the same point of the parent), that far from it.
void Place(GameObject& o, Vector2 anchor, Vector2 size, Vector2 position) {
    // Anchors are fractions of the parent, with y growing upwards. Anchor {0, 1} is the top left
    // corner, so a position of {10, -10} puts the object's own top left corner 10 to the right of
    // it and 10 below.
    Engine::RectTransform* rect = Engine::RectTransform::Require(o);
    rect->anchorMin(anchor);
    rect->anchorMax(anchor);
    rect->pivot(anchor);
    rect->sizeDelta(size);
    rect->anchoredPosition(position);
}

// Over the whole of its parent, less the inset on every side.
void Stretch(GameObject& o, float inset = 0.0f) {
    Engine::RectTransform* rect = Engine::RectTransform::Require(o);
    rect->anchorMin({0.0f, 0.0f});
    rect->anchorMax({1.0f, 1.0f});
    rect->pivot({0.5f, 0.5f});
    // With the anchors on opposite corners, sizeDelta is added to the parent's size: an inset of 4
    // gives -8, so the caption of a 115 by 44 button measures 107 by 36.
    rect->sizeDelta({-2.0f * inset, -2.0f * inset});
    rect->anchoredPosition({0.0f, 0.0f});
}

Engine::Image* AddImage(GameObject& o, Color color) {
    auto* image = o.AddComponent<Engine::Image>();
    image->color(color);
    return image;
}

Engine::Label* AddLabel(GameObject& parent, std::string name, std::string text, Color color = kText) {
    GameObject* o = Child(parent, std::move(name));
    Stretch(*o, 4.0f);
    auto* label = o->AddComponent<Engine::Label>();
    label->text(std::move(text));
    label->fontSize(kFontSize);
    label->color(color);
    label->alignment(Engine::TextAlignment::Center | Engine::TextAlignment::Middle);
    // The label covers nearly all of its parent; kept out of ray casts, it does not come between
    // the pointer and the button or field underneath.
    label->raycastTarget(false);
    return label;
}

Engine::Button* AddButton(GameObject& parent, std::string name, std::string caption, Vector2 size,
                          Vector2 position) {
    // The name is copied here, not moved, because the caption's object takes its own name from it
    // below.
    GameObject* o = Child(parent, name);
    Place(*o, {0.0f, 1.0f}, size, position);
    AddImage(*o, kButton);
    auto* button = o->AddComponent<Engine::Button>();
    AddLabel(*o, name + " Text", std::move(caption));
    return button;
}

// A list under the panel: the object two levels below it (the panel, a viewport, the list).
ListController* AddList(GameObject& panel, std::string name, const char* rowTemplate, float rowHeight) {
    GameObject* viewport = Child(panel, name + " Viewport");
    Stretch(*viewport);
    GameObject* o = Child(*viewport, std::move(name));
    Stretch(*o);
    auto* list = o->AddComponent<ListController>();
    // The row template is loaded now, while the panel is built, and not when the first row is
    // shown.
    list->rowTemplate(Engine::Templates::Load(rowTemplate));
    auto* stack = o->AddComponent<RowStack>();
    stack->rowHeight(rowHeight);
    return list;
}

void BuildTile(GameObject& root) {
    root.AddComponent<Tile>();
    root.AddComponent<Engine::BoxCollider2D>();  // one world unit: the whole cell
    auto* sprite = root.AddComponent<Engine::SpriteRenderer>();
    sprite->sprite(CellSprite());
    sprite->color(kCell);
}

// No collider: the point query under a placed element finds the cell.
void BuildBlock(GameObject& root) {
    auto* sprite = root.AddComponent<Engine::SpriteRenderer>();
    sprite->sortingOrder(kElementOrder);
}

void BuildCategoryRow(GameObject& root) {
    Engine::RectTransform::Require(root)->sizeDelta({200.0f, kRowHeight});
    AddImage(root, kRow);
    root.AddComponent<Engine::Button>();
    AddLabel(root, "Label", "");
}

// The row's own image first, then the element's picture: the second image of the row.
void BuildElementRow(GameObject& root) {
    Engine::RectTransform::Require(root)->sizeDelta({240.0f, kElementRowHeight});
    AddImage(root, kRow);
    root.AddComponent<Engine::Button>();
    GameObject* icon = Child(root, "Icon");
    Place(*icon, {0.0f, 0.5f}, {44.0f, 44.0f}, {6.0f, 0.0f});
    AddImage(*icon, Color::white())->raycastTarget(false);
    Engine::Label* label = AddLabel(root, "Label", "");
    Engine::RectTransform* rect = Engine::RectTransform::Require(*label->gameObject());
    // The label starts out stretched over the 240 by 56 row. Taking off 64 and 8 leaves 176 by 48,
    // and the shift of 28 makes it run from 60 to 236, clear of the icon, which ends at 6 + 44 =
    // 50.
    rect->sizeDelta({-64.0f, -8.0f});
    rect->anchoredPosition({28.0f, 0.0f});
}

void BuildView(GameObject& root) {
    root.AddComponent<Engine::Canvas>();
    // The view comes before its controls, since each of them is handed to it as soon as it is
    // built.
    auto* view = root.AddComponent<GridEditorView>();

    GameObject* palette = Child(root, "Categories");
    Place(*palette, {0.0f, 1.0f}, {220.0f, 600.0f}, {10.0f, -10.0f});
    AddImage(*palette, kPanel);
    view->categoryList(AddList(*palette, "Category List", GridTemplates::CategoryRow, kRowHeight));

    GameObject* elements = Child(root, "Elements");
    // The category panel runs from 10 to 230, so a start at 240 leaves a gap of 10 between the
    // two.
    Place(*elements, {0.0f, 1.0f}, {260.0f, 600.0f}, {240.0f, -10.0f});
    AddImage(*elements, kPanel);
    view->elementList(AddList(*elements, "Element List", GridTemplates::ElementRow, kElementRowHeight));
    elements->SetActive(false);  // until a category opens

    GameObject* tools = Child(root, "Tools");
    Place(*tools, {1.0f, 1.0f}, {260.0f, 330.0f}, {-10.0f, -10.0f});
    AddImage(*tools, kPanel);
    // Two buttons of 115 with margins of 10 and a gap of 10 fill the panel's width of 260: the
    // first spans 10 to 125, the second 135 to 250.
    view->addButton(
        AddButton(*tools, "Add Button", GridEditorConstants::TOOL__ADD, {115.0f, 44.0f}, {10.0f, -10.0f}));
    view->removeButton(AddButton(*tools, "Remove Button", GridEditorConstants::TOOL__REMOVE, {115.0f, 44.0f},
                                 {135.0f, -10.0f}));

    GameObject* toolRow = Child(*tools, "Current Tool");
    Place(*toolRow, {0.0f, 1.0f}, {240.0f, 40.0f}, {10.0f, -64.0f});
    view->currentTool(AddLabel(*toolRow, "Current Tool Text", GridEditorConstants::TOOL__ADD));

    GameObject* element = Child(*tools, "Current Element");
    // The picture is centred, (260 - 96) / 2 = 82, and spans 112 to 208 below the panel's top,
    // between the tool's name, which ends at 104, and the colour field, which starts at 226.
    Place(*element, {0.0f, 1.0f}, {96.0f, 96.0f}, {82.0f, -112.0f});
    view->currentElement(AddImage(*element, Color::white()));

    GameObject* field = Child(*tools, "Current Color");
    Place(*field, {0.0f, 1.0f}, {170.0f, 44.0f}, {10.0f, -226.0f});
    AddImage(*field, kField);
    auto* input = field->AddComponent<Engine::InputField>();
    input->textComponent(AddLabel(*field, "Current Color Text", "", kFieldText));
    // Set without a change event, so no listener brings the preview into line; the preview below
    // is given the matching white directly.
    input->SetTextWithoutNotify("FFFFFF");
    view->currentColor(input);

    GameObject* preview = Child(*tools, "Current Color Preview");
    Place(*preview, {0.0f, 1.0f}, {60.0f, 44.0f}, {190.0f, -226.0f});
    view->currentColorImage(AddImage(*preview, Color::white()));
}

}  // namespace

void GridTemplates::Register() {
    Engine::Templates::Register(GridEditorConstants::TILE_RESOURCE, BuildTile);
    Engine::Templates::Register(GridEditorConstants::BLOCK_RESOURCE, BuildBlock);
    Engine::Templates::Register(CategoryRow, BuildCategoryRow);
    Engine::Templates::Register(ElementRow, BuildElementRow);
    Engine::Templates::Register(GridEditorConstants::VIEW_RESOURCE, BuildView);
}

}  // namespace Corvane::Tessara::LevelEditor::Grid
