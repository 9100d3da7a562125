/*
 * Builds the editor's scene in code: the camera, an event system, the canvas with its three menus,
 * and the shell that runs them. Small helpers place rectangles, pictures, texts, buttons and
 * fields in the canvas's reference units; the row and menu builders combine them and store the
 * resulting widgets in the components' references. The row builders are registered as templates,
 * which the lists load by name while the menus are built, so registration comes first. The objects
 * Build returns can then go to OpenOnLevelEditor, which makes the scene open with the level menu
 * and an empty grid.
 */
#include "tools/editor/LevelEditorScene.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/Behaviour.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Math/Color.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasScaler.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/Image.h"
#include "engine/UI/InputField.h"
#include "engine/UI/Label.h"
#include "engine/UI/RectTransform.h"
#include "tools/editor/ColorWeightListItem.h"
#include "tools/editor/Grid/GridTemplates.h"
#include "tools/editor/LevelEditor.h"
#include "tools/editor/LevelEditorMainMenu.h"
#include "tools/editor/LevelEditorMenu.h"
#include "tools/editor/ListController.h"
#include "tools/editor/ListLayout.h"
#include "tools/editor/PieceEditorMenu.h"
#include "tools/editor/PieceListItem.h"
#include "tools/editor/PiecePreview.h"
#include "tools/editor/PieceWeightListItem.h"
#include "tools/editor/PieceWeightNewPieceListItem.h"
#include "tools/editor/RowStack.h"
#include "tools/editor/UIManager.h"

namespace Corvane::Tessara::LevelEditor {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::TextAlignment;
using Engine::Vector2;

// Each row name is used where its builder is registered and again where a list loads its template,
// so both places share these constants.
constexpr const char* kPieceRow = "LevelEditor/PieceListItem";
constexpr const char* kPieceWeightRow = "LevelEditor/PieceWeightListItem";
constexpr const char* kNewPieceRow = "LevelEditor/PieceWeightNewPieceListItem";
constexpr const char* kColorWeightRow = "LevelEditor/ColorWeightListItem";

// The palette: light text on dark panels.
constexpr Color kBackdrop{0.118f, 0.125f, 0.157f};      // 1E2028
// The alpha of 0.96 lets a trace of what lies behind a panel show through.
constexpr Color kPanel{0.165f, 0.176f, 0.224f, 0.96f};  // 2A2D39
constexpr Color kRow{0.224f, 0.239f, 0.302f};           // 393D4D
constexpr Color kField{0.925f, 0.933f, 0.953f};         // ECEEF3
constexpr Color kInk{0.106f, 0.106f, 0.122f};           // 1B1B1F
constexpr Color kPaper{1.0f, 1.0f, 1.0f};
constexpr Color kMuted{0.690f, 0.710f, 0.780f};    // B0B5C7
constexpr Color kBlue{0.243f, 0.557f, 0.871f};     // 3E8EDE
constexpr Color kGreen{0.275f, 0.655f, 0.345f};    // 46A758
constexpr Color kSlate{0.380f, 0.400f, 0.490f};    // 61667D
constexpr Color kRed{0.898f, 0.282f, 0.302f};      // E5484D
constexpr Color kPreview{0.431f, 0.455f, 0.549f};  // 6E748C

// Anchors are fractions of the parent's rectangle, with y growing upwards: (0, 1) is the
// upper-left corner, (1, 0.5) the middle of the right edge.
constexpr Vector2 kTopLeft{0.0f, 1.0f};
constexpr Vector2 kLeft{0.0f, 0.5f};
constexpr Vector2 kRight{1.0f, 0.5f};
constexpr float kFontSize = 18.0f;
// Side and list panels stand on the bar with one margin between, so they begin 52 + 10 = 62 units
// above the bottom.
constexpr float kBottomBarHeight = 52.0f;

// A child of parent with a rect transform: anchor and pivot at the same point of the parent and
// of itself, at position from there, of that size.
GameObject* Element(Engine::Transform* parent, std::string name, Vector2 anchor, Vector2 position,
                    Vector2 size) {
    GameObject* o = Engine::Scene::CreateObject(std::move(name));
    Engine::RectTransform* rect = Engine::RectTransform::Require(*o);
    o->transform()->SetParent(parent, false);
    // With both anchors at one point the rectangle does not stretch with its parent, so the size
    // delta below is the plain size. The pivot at the same fraction makes the position an offset
    // between matching points: at the right edge, x = -10 leaves the object's right edge 10 units
    // inside the parent's.
    rect->anchorMin(anchor);
    rect->anchorMax(anchor);
    rect->pivot(anchor);
    rect->sizeDelta(size);
    rect->anchoredPosition(position);
    return o;
}

// Element at the parent's upper-left corner, x to the right and y downwards.
GameObject* At(Engine::Transform* parent, std::string name, float x, float y, Vector2 size) {
    // Anchored positions count y upwards, so the downward y is negated: a caption at y 46 gets
    // -46.
    return Element(parent, std::move(name), kTopLeft, {x, -y}, size);
}

// Fills the parent: the anchors lie on its opposite corners, so the size delta is the difference
// from the parent's size, and zero means equal. Callers that want an inset set a negative delta
// afterwards.
GameObject* Stretched(Engine::Transform* parent, std::string name) {
    GameObject* o = Engine::Scene::CreateObject(std::move(name));
    Engine::RectTransform* rect = Engine::RectTransform::Require(*o);
    o->transform()->SetParent(parent, false);
    rect->anchorMin({0.0f, 0.0f});
    rect->anchorMax({1.0f, 1.0f});
    rect->sizeDelta({0.0f, 0.0f});
    rect->anchoredPosition({0.0f, 0.0f});
    return o;
}

// On buttons and fields this image is also what the pointer hits, since their labels are taken out
// of raycasts.
Engine::Image* Picture(GameObject* o, Color color, std::shared_ptr<const Engine::Sprite> sprite = nullptr) {
    auto* image = o->AddComponent<Engine::Image>();
    image->color(color);
    image->sprite(std::move(sprite));
    return image;
}

Engine::Label* Text(GameObject* o, std::string text, float size, Color color,
                    TextAlignment alignment = TextAlignment::Left | TextAlignment::Middle) {
    auto* label = o->AddComponent<Engine::Label>();
    label->text(std::move(text));
    label->fontSize(size);
    label->color(color);
    label->alignment(alignment);
    label->wordWrap(false);
    // A label lies over its button or field; as a raycast target it would catch the click meant
    // for the control below.
    label->raycastTarget(false);
    return label;
}

Engine::Label* Caption(Engine::Transform* parent, std::string name, float x, float y, Vector2 size,
                       std::string text, float fontSize = kFontSize, Color color = kMuted) {
    return Text(At(parent, std::move(name), x, y, size), std::move(text), fontSize, color);
}

Engine::Button* MakeButton(Engine::Transform* parent, const std::string& name, float x, float y, Vector2 size,
                           Color color, std::string caption) {
    GameObject* o = At(parent, name, x, y, size);
    Picture(o, color);
    auto* button = o->AddComponent<Engine::Button>();
    // The caption sits on a child object, where the level menu's SetLabel finds the label it
    // changes to "Close" and back.
    Text(Stretched(o->transform(), name + " caption"), std::move(caption), kFontSize, kPaper,
         TextAlignment::Center | TextAlignment::Middle);
    return button;
}

Engine::InputField* Field(Engine::Transform* parent, const std::string& name, float x, float y, Vector2 size,
                          std::string placeholder, std::string initial = std::string()) {
    GameObject* o = At(parent, name, x, y, size);
    Picture(o, kField);
    auto* field = o->AddComponent<Engine::InputField>();
    GameObject* hintObject = Stretched(o->transform(), "Placeholder");
    // A delta of -16 keeps the text off the field's edges: a field 232 wide leaves 216. The hint
    // and the typed text get the same inset, so they line up.
    Engine::RectTransform::Require(*hintObject)->sizeDelta({-16.0f, 0.0f});
    Engine::Label* hint = Text(hintObject, std::move(placeholder), kFontSize, kSlate);
    GameObject* textObject = Stretched(o->transform(), "Text");
    Engine::RectTransform::Require(*textObject)->sizeDelta({-16.0f, 0.0f});
    Engine::Label* text = Text(textObject, std::string(), kFontSize, kInk);
    field->textComponent(text);
    field->placeholder(hint);
    field->characterLimit(48);
    field->text(std::move(initial));
    return field;
}

// A list of rows laid out in cells, under a panel, with its row template.
ListController* List(Engine::Transform* parent, const std::string& name, float x, float y, Vector2 size,
                     const char* rowTemplate, Vector2 cellSize, int columns) {
    GameObject* o = At(parent, name, x, y, size);
    auto* layout = o->AddComponent<ListLayout>();
    // Cells are larger than the rows they hold, and the difference is the gap: a row of 290 by 92
    // in a cell of 310 by 100 leaves 20 across and 8 down.
    layout->cellSize = cellSize;
    layout->columns = columns;
    auto* list = o->AddComponent<ListController>();
    // The template is loaded while the menus are being built, so it must be registered by then.
    list->rowTemplate(Engine::Templates::Load(rowTemplate));
    return list;
}

// A row's preview rectangle; its cells come from the preview cell template.
Engine::RectTransform* PreviewBox(Engine::Transform* row, float size) {
    // Centred on the row's height: a box of 72 in a row of 92 leaves 10 above and below. It spans
    // x 12 to 84, so the labels beside it begin at 92 or 96.
    GameObject* o = Element(row, "Preview", kLeft, {12.0f, 0.0f}, {size, size});
    return Engine::RectTransform::Require(*o);
}

Engine::LabelBase* RowLabel(Engine::Transform* row, float x, float width) {
    GameObject* o = Element(row, "Id", kLeft, {x, 0.0f}, {width, 28.0f});
    // Made empty, because a template serves every row of its list and has no id of its own.
    Engine::Label* label = Text(o, std::string(), kFontSize, kPaper);
    // Long ids shrink to fit beside the buttons.
    label->autoSize(true);
    label->fontSizeMin(10.0f);
    // The upper bound is the normal size, so short ids are not enlarged to fill the width.
    label->fontSizeMax(kFontSize);
    return label;
}

// A button of a row, placed from the row's right edge (its middle).
Engine::Button* RowButton(Engine::Transform* row, const std::string& name, Vector2 position, Vector2 size,
                          Color color, std::string caption) {
    // The x position must be negative to lie inside the row: -10 with a width of 70 covers x 210
    // to 280 of a row 290 wide.
    GameObject* o = Element(row, name, kRight, position, size);
    Picture(o, color);
    auto* button = o->AddComponent<Engine::Button>();
    Text(Stretched(o->transform(), name + " caption"), std::move(caption), 16.0f, kPaper,
         TextAlignment::Center | TextAlignment::Middle);
    return button;
}

// The distance fromRight is positive and negated here: 52 puts the field's right edge at x 238 of
// a 290 row, 8 units before a remove button that begins at 246.
Engine::InputField* RowField(Engine::Transform* row, float fromRight, float width) {
    GameObject* o = Element(row, "Weight", kRight, {-fromRight, 0.0f}, {width, 34.0f});
    Picture(o, kField);
    auto* field = o->AddComponent<Engine::InputField>();
    GameObject* textObject = Stretched(o->transform(), "Text");
    Engine::RectTransform::Require(*textObject)->sizeDelta({-12.0f, 0.0f});
    field->textComponent(Text(textObject, std::string(), 16.0f, kInk));
    field->characterLimit(12);
    return field;
}

// The template's root is handed in ready made, so it only gets a size and a picture here; its
// place comes from the list's layout.
void RowBackground(GameObject& root, Vector2 size) {
    Engine::RectTransform* rect = Engine::RectTransform::Require(root);
    rect->sizeDelta(size);
    Picture(&root, kRow);
}

// The buttons sit 20 above and below the row's middle and are 30 high, which leaves 10 between
// them. The label ends at 92 + 112 = 204, before the buttons at 210, so a change to one width
// affects the others.
void BuildPieceRow(GameObject& root) {
    RowBackground(root, {290.0f, 92.0f});
    auto* item = root.AddComponent<PieceListItem>();
    item->previewContainer = PreviewBox(root.transform(), 72.0f);
    item->idText = RowLabel(root.transform(), 92.0f, 112.0f);
    item->loadButton =
        RowButton(root.transform(), "LoadButton", {-10.0f, 20.0f}, {70.0f, 30.0f}, kBlue, "Load");
    item->deleteButton =
        RowButton(root.transform(), "DeleteButton", {-10.0f, -20.0f}, {70.0f, 30.0f}, kRed, "Delete");
}

void BuildPieceWeightRow(GameObject& root) {
    RowBackground(root, {290.0f, 92.0f});
    auto* item = root.AddComponent<PieceWeightListItem>();
    item->previewContainer = PreviewBox(root.transform(), 72.0f);
    item->id = RowLabel(root.transform(), 96.0f, 90.0f);
    item->weight = RowField(root.transform(), 52.0f, 64.0f);
    item->removeButton =
        RowButton(root.transform(), "RemoveButton", {-10.0f, 0.0f}, {34.0f, 34.0f}, kRed, "X");
}

// The label ends at 96 + 110 = 206, just short of the add button at 210.
void BuildNewPieceRow(GameObject& root) {
    RowBackground(root, {290.0f, 92.0f});
    auto* item = root.AddComponent<PieceWeightNewPieceListItem>();
    item->previewContainer = PreviewBox(root.transform(), 72.0f);
    item->id = RowLabel(root.transform(), 96.0f, 110.0f);
    item->addButton = RowButton(root.transform(), "AddButton", {-10.0f, 0.0f}, {70.0f, 34.0f}, kGreen, "Add");
}

// Without a preview the label can start at 12 and the row be only 48 high, which leaves 7 above
// and below the field and the button.
void BuildColorWeightRow(GameObject& root) {
    RowBackground(root, {290.0f, 48.0f});
    auto* item = root.AddComponent<ColorWeightListItem>();
    item->id = RowLabel(root.transform(), 12.0f, 120.0f);
    item->weight = RowField(root.transform(), 52.0f, 64.0f);
    item->removeButton =
        RowButton(root.transform(), "RemoveButton", {-10.0f, 0.0f}, {34.0f, 34.0f}, kRed, "X");
}

// Anchor and pivot are both the lower-left corner, so a cell's position counts right and up from
// that corner of the preview box.
void BuildPreviewCell(GameObject& root) {
    Engine::RectTransform* rect = Engine::RectTransform::Require(root);
    rect->anchorMin({0.0f, 0.0f});
    rect->anchorMax({0.0f, 0.0f});
    rect->pivot({0.0f, 0.0f});
    Picture(&root, kPreview)->raycastTarget(false);
}

// A menu object covering the canvas, inactive: the UI manager shows it.
GameObject* BeginMenu(Engine::Transform* root, const char* name) {
    GameObject* o = Stretched(root, name);
    // Made inactive before the menu component is added, so that the menu does not come alive while
    // its builder is still filling in its references.
    o->SetActive(false);
    return o;
}

// The screen is shared with the grid editors' palette views, drawn in screen pixels: their
// categories and elements take the left (up to x 500, y 610 from the top), their tools the upper
// right (x from 1010, y up to 340). The editor's own UI keeps out of those places: the main menu's
// bar along the bottom, the menus' panels in the right column below the tools. The list panels
// open over the middle and the left, where the grid and its palette are hidden while they are
// open; the add-piece panel, which leaves the grid shown, keeps to the middle.
constexpr float kRightColumnWidth = 260.0f;
constexpr float kMargin = 10.0f;
constexpr Vector2 kBottomLeft{0.0f, 0.0f};
constexpr Vector2 kBottomRight{1.0f, 0.0f};

// A side panel in the right column, standing on the bar.
GameObject* SidePanel(Engine::Transform* parent, float height, const std::string& title) {
    // Anchored at the lower right, the panel grows upwards: a height of 384 puts its top at 62 +
    // 384 = 446 above the screen's bottom, and a taller one comes nearer to the tools.
    GameObject* o = Element(parent, "Panel", kBottomRight, {-kMargin, kBottomBarHeight + kMargin},
                            {kRightColumnWidth, height});
    Picture(o, kPanel);
    Caption(o->transform(), "Title", 14.0f, 10.0f, {kRightColumnWidth - 28.0f, 30.0f}, title, 22.0f, kPaper);
    return o;
}

// A list panel above the bar: its left edge at x, that wide, up to the top margin.
GameObject* ListPanel(Engine::Transform* parent, const std::string& name, float x, float width,
                      const std::string& title) {
    const float height = static_cast<float>(LevelEditorScene::kHeight) - kBottomBarHeight - 2.0f * kMargin;
    GameObject* o = Element(parent, name, kBottomLeft, {x, kBottomBarHeight + kMargin}, {width, height});
    Picture(o, kPanel);
    Caption(o->transform(), "Title", 16.0f, 12.0f, {width - 32.0f, 32.0f}, title, 22.0f, kPaper);
    return o;
}

// Must equal the height that ListPanel computes, because the lists are sized from it: a list
// begins 56 below the panel's top and is 66 shorter than the panel, which leaves 10 at the bottom.
constexpr float kListPanelHeight =
    static_cast<float>(LevelEditorScene::kHeight) - kBottomBarHeight - 2.0f * kMargin;
// The three margins lie at the left screen edge, between the list and the side column, and at the
// right screen edge, so an open wide list leaves the side panel uncovered.
constexpr float kWideListWidth =
    static_cast<float>(LevelEditorScene::kWidth) - kRightColumnWidth - 3.0f * kMargin;
constexpr float kFieldWidth = 70.0f;

// The width and height fields with the create button, at y.
void SizeRow(Engine::Transform* p, float y, Engine::Ref<Engine::InputField>& x,
             Engine::Ref<Engine::InputField>& yField, Engine::Ref<Engine::Button>& create, const char* width,
             const char* height) {
    Caption(p, "SizeCaption", 14.0f, y, {232.0f, 22.0f}, "Width and height (0 to 64)");
    // The references belong to the calling menu, so both menus share this layout. The given width
    // and height become the fields' initial texts, which a create click reads as they stand.
    x = Field(p, "XField", 14.0f, y + 26.0f, {kFieldWidth, 34.0f}, "w", width);
    yField = Field(p, "YField", 22.0f + kFieldWidth, y + 26.0f, {kFieldWidth, 34.0f}, "h", height);
    // The row covers x 14 to 84, 92 to 162 and 170 to 256: gaps of 8, inside a panel 260 wide.
    create = MakeButton(p, "CreateButton", 30.0f + 2.0f * kFieldWidth, y + 26.0f, {86.0f, 34.0f}, kGreen,
                        "Create");
}

// The menu component is on the canvas-sized object and the bar is its child, so hiding the menu
// takes the whole bar along.
LevelEditorMainMenu* BuildMainMenu(Engine::Transform* root) {
    GameObject* o = BeginMenu(root, "LevelEditorMainMenu");
    GameObject* bar = Element(o->transform(), "Bar", kBottomLeft, {0.0f, 0.0f},
                              {static_cast<float>(LevelEditorScene::kWidth), kBottomBarHeight});
    Picture(bar, kPanel);
    Caption(bar->transform(), "Title", 16.0f, 10.0f, {150.0f, 32.0f}, "Level editor", 22.0f, kPaper);
    auto* menu = o->AddComponent<LevelEditorMainMenu>();
    menu->isOverlay = true;
    menu->levelEditorButton =
        MakeButton(bar->transform(), "LevelEditorButton", 180.0f, 8.0f, {140.0f, 36.0f}, kBlue, "Levels");
    menu->pieceEditorButton =
        MakeButton(bar->transform(), "PieceEditorButton", 330.0f, 8.0f, {140.0f, 36.0f}, kBlue, "Pieces");
    // Names the chords that the shell's Update checks; a change of keys there has to be repeated
    // in this text.
    Caption(bar->transform(), "Chords", 500.0f, 10.0f, {760.0f, 32.0f},
            "Alt+A plays the level of the level id field, Alt+S comes back");
    return menu;
}

LevelEditorMenu* BuildLevelMenu(Engine::Transform* root) {
    GameObject* o = BeginMenu(root, "LevelEditorMenu");
    auto* menu = o->AddComponent<LevelEditorMenu>();
    // The panel's height follows from its contents: the last button ends at 330 + 34 = 364, which
    // leaves 20 below it.
    Engine::Transform* p = SidePanel(o->transform(), 384.0f, "Level")->transform();
    // The opening screen runs the create handler on these initial texts, so they also set the size
    // of the first grid, 10 by 10.
    SizeRow(p, 46.0f, menu->xField, menu->yField, menu->createButton, "10", "10");
    Caption(p, "IdCaption", 14.0f, 114.0f, {232.0f, 22.0f}, "Level id");
    menu->levelIdField = Field(p, "LevelIdField", 14.0f, 140.0f, {232.0f, 34.0f}, "letters, digits, _ and -");
    menu->saveButton = MakeButton(p, "SaveButton", 14.0f, 184.0f, {112.0f, 34.0f}, kGreen, "Save");
    menu->loadLevelButton = MakeButton(p, "LoadLevelButton", 134.0f, 184.0f, {112.0f, 34.0f}, kSlate, "Load");
    // This caption and "Add new" below have to match what the menu's handlers set on closing a
    // panel, because both panels start closed.
    menu->levelPiecesButton =
        MakeButton(p, "LevelPiecesButton", 14.0f, 246.0f, {232.0f, 34.0f}, kBlue, "Level Pieces");
    menu->addPieceButton = MakeButton(p, "AddPieceButton", 14.0f, 288.0f, {232.0f, 34.0f}, kBlue, "Add new");
    menu->loadPieceWeightsButton =
        MakeButton(p, "LoadPieceWeightsButton", 14.0f, 330.0f, {232.0f, 34.0f}, kSlate, "Load Weights");

    GameObject* weights = ListPanel(o->transform(), "PieceWeightsContainer", kMargin, kWideListWidth,
                                    "Level pieces and colours");
    // Two columns of 310 fill the list's width of 620. It ends at x 630, and the colour list
    // beside it begins at 650.
    menu->pieceWeightsList = List(weights->transform(), "PieceWeightsList", 10.0f, 56.0f,
                                  {620.0f, kListPanelHeight - 66.0f}, kPieceWeightRow, {310.0f, 100.0f}, 2);
    menu->colorWeightsList = List(weights->transform(), "ColorWeightsList", 650.0f, 56.0f,
                                  {300.0f, kListPanelHeight - 66.0f}, kColorWeightRow, {300.0f, 56.0f}, 1);
    // The click handler tells opening from closing by the panel's active state; left active here,
    // the panel would be closed by the first click.
    weights->SetActive(false);
    menu->pieceWeightsContainer = weights;

    // The grid stays shown beside it: the panel keeps to the middle, clear of the palette.
    GameObject* pieces = ListPanel(o->transform(), "PiecesContainer", 510.0f, 490.0f, "Pieces to add");
    // The panel covers x 510 to 1000, between the palette, which ends at 500, and the tools, which
    // begin at 1010.
    menu->piecesList = List(pieces->transform(), "PiecesList", 10.0f, 56.0f,
                            {470.0f, kListPanelHeight - 66.0f}, kNewPieceRow, {300.0f, 100.0f}, 1);
    pieces->SetActive(false);
    menu->piecesContainer = pieces;
    return menu;
}

// Follows the level menu's pattern with a lower side panel: the last buttons end at 184 + 34 = 218
// of 236. Its size fields start at 3 by 3.
PieceEditorMenu* BuildPieceMenu(Engine::Transform* root) {
    GameObject* o = BeginMenu(root, "PieceEditorMenu");
    auto* menu = o->AddComponent<PieceEditorMenu>();
    Engine::Transform* p = SidePanel(o->transform(), 236.0f, "Piece")->transform();
    SizeRow(p, 46.0f, menu->xField, menu->yField, menu->createButton, "3", "3");
    Caption(p, "IdCaption", 14.0f, 114.0f, {232.0f, 22.0f}, "Piece id");
    menu->pieceIdField = Field(p, "PieceIdField", 14.0f, 140.0f, {232.0f, 34.0f}, "piece id");
    menu->saveButton = MakeButton(p, "SaveButton", 14.0f, 184.0f, {112.0f, 34.0f}, kGreen, "Save");
    menu->piecesButton = MakeButton(p, "PiecesButton", 134.0f, 184.0f, {112.0f, 34.0f}, kBlue, "Pieces");

    GameObject* list =
        ListPanel(o->transform(), "PieceListContainer", kMargin, kWideListWidth, "Pieces of the game");
    // Three columns of 310 need 930 units, and the list is 310 narrower than the screen, so kWidth
    // must be at least 1240 for the cells to fit.
    menu->pieceList =
        List(list->transform(), "PieceList", 10.0f, 56.0f, {kWideListWidth - 20.0f, kListPanelHeight - 66.0f},
             kPieceRow, {310.0f, 100.0f}, 3);
    list->SetActive(false);
    menu->pieceListContainer = list;
    return menu;
}

// Opens the level editor menu once, after the shell's own start (it starts later in the same
// frame, being created after the shell), then goes.
class OpeningScreen final : public Engine::Behaviour {
public:
    // Both references are set by OpenOnLevelEditor after this component is added and before its
    // Start runs.
    Engine::Ref<UIManager> uiManager;
    Engine::Ref<LevelEditorMenu> levelMenu;

protected:
    void Start() override {
        UIManager* manager = uiManager.Get();
        LevelEditorMenu* menu = levelMenu.Get();
        // The shell makes its grid editors in its own start, so their presence shows that it has
        // run.
        if (manager != nullptr && menu != nullptr && LevelEditor::Instance() != nullptr &&
            LevelEditor::Instance()->levelEditor() != nullptr) {
            // Showing the menu comes first: its OnEnable turns the level grid's view on. The
            // create handler then empties the id field and makes a grid of the size in the fields.
            manager->Show<LevelEditorMenu>();
            menu->OnCreateButtonClicked();
            // The palette's rows, made in this frame, would take their places only on the next.
            if (Engine::Transform* grid = LevelEditor::Instance()->levelEditor()->gridContainer()) {
                // The argument true takes in inactive objects too, so rows that are hidden at this
                // moment are also arranged.
                for (RowStack* rows : grid->gameObject()->GetComponentsInChildren<RowStack>(true)) {
                    rows->Arrange();
                }
            }
        } else {
            Engine::Debug::LogError("The level editor did not start: its first screen cannot be opened");
        }
        // Runs in both cases, so a failed opening is logged once and not tried again.
        Engine::Scene::Destroy(gameObject());
    }
};

}  // namespace

// Has to run before a list is built, since List loads its template by name. The grid editors'
// templates are registered here as well, ahead of the shell's start, which makes the grids.
void LevelEditorScene::RegisterTemplates() {
    Grid::GridTemplates::Register();
    Engine::Templates::Register(kPieceRow, BuildPieceRow);
    Engine::Templates::Register(kPieceWeightRow, BuildPieceWeightRow);
    Engine::Templates::Register(kNewPieceRow, BuildNewPieceRow);
    Engine::Templates::Register(kColorWeightRow, BuildColorWeightRow);
    Engine::Templates::Register(PiecePreview::kCellTemplate, BuildPreviewCell);
}

// The order matters: templates before menus, the canvas before the menus that hang below it, and
// the manager before the shell that refers to it.
LevelEditorScene::Objects LevelEditorScene::Build() {
    RegisterTemplates();
    Objects objects;
    GameObject* cameraObject = Engine::Scene::CreateObject("Main Camera");
    // The play test moves the main camera, which is found by this tag.
    cameraObject->tag(Engine::Camera::kMainCameraTag);
    cameraObject->transform()->position(Engine::Vector3(0.0f, 0.0f, -10.0f));
    objects.camera = cameraObject->AddComponent<Engine::Camera>();
    // The size is half the visible height, so 20 world units are in view; a play test sets it to
    // 14.
    objects.camera->orthographicSize(10.0f);
    objects.camera->backgroundColor(kBackdrop);

    // Buttons and fields get their input through an event system; one that is already current is
    // kept and no second one is added.
    if (!Engine::EventSystem::current()) {
        Engine::Scene::Create<Engine::EventSystem>("EventSystem");
    }

    GameObject* root = Engine::Scene::CreateObject("EditorUI");
    root->AddComponent<Engine::Canvas>();
    auto* scaler = root->AddComponent<Engine::CanvasScaler>();
    scaler->uiScaleMode(Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    // The builders' positions and sizes are in units of this resolution, which the scaler fits to
    // the real screen.
    scaler->referenceResolution({static_cast<float>(kWidth), static_cast<float>(kHeight)});
    // Halfway between matching the width (0) and the height (1), so both count equally when the
    // screen's shape differs from the reference.
    scaler->matchWidthOrHeight(0.5f);
    // Brings the canvas's own rectangle up to date before the menus are stretched over it.
    Engine::Canvas::ForceUpdateCanvases();

    objects.levelMenu = BuildLevelMenu(root->transform());
    objects.pieceMenu = BuildPieceMenu(root->transform());
    objects.mainMenu = BuildMainMenu(root->transform());
    // The manager sits on the canvas root, the parent of the three menus, which are in place when
    // it is added.
    objects.uiManager = root->AddComponent<UIManager>();

    GameObject* editorObject = Engine::Scene::CreateObject("LevelEditor");
    objects.editor = editorObject->AddComponent<LevelEditor>();
    // Assigned after the component is added, so the shell can count on it from Start on, but not
    // in Awake.
    objects.editor->uiManager = objects.uiManager;
    return objects;
}

// An optional step after Build: without it the editor starts with the main menu alone and both
// grids hidden. It needs the objects of a finished Build, because the opening object has to be
// created after the shell to start later.
void LevelEditorScene::OpenOnLevelEditor(const Objects& objects) {
    auto* opening = Engine::Scene::CreateObject("LevelEditorOpening")->AddComponent<OpeningScreen>();
    opening->uiManager = objects.uiManager;
    opening->levelMenu = objects.levelMenu;
}

}  // namespace Corvane::Tessara::LevelEditor
