/*
 * Checks the grid editor's view: its tool buttons, colour field, category list and element list.
 * The fixture builds a grid editor, which makes the view, and the tests then raise the controls'
 * events directly. What happens is read on both sides, in the editor's tool, colour and chosen
 * element and in the view's labels, images and rows. Listener counts show whether handlers are let
 * go when rows are reused or the view is destroyed. Unlike the grid tests, the set-up leaves the
 * log alone, so messages from construction can be checked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Math/Color.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/UI/Button.h"
#include "engine/UI/Image.h"
#include "engine/UI/InputField.h"
#include "engine/UI/Label.h"
#include "engine/UI/LabelBase.h"
#include "tests/tools/editor/GridEditorTestSupport.h"
#include "tools/editor/Grid/GridEditor.h"
#include "tools/editor/Grid/GridEditorView.h"
#include "tools/editor/ListController.h"

namespace {

using Corvane::Tessara::LevelEditor::Grid::GridEditor;
using Corvane::Tessara::LevelEditor::Grid::GridEditorView;
using Engine::Color;
using Engine::LogType;

// Compared as a whole line, so the text must match the view's warning exactly.
const char* const kNoEditor = "[WARN][GridEditorView] 'editor' is null, can't change color!";

std::string LabelOf(const Engine::GameObject& row) {
    auto* label = row.GetComponentInChildren<Engine::LabelBase>(true);
    // A row without a label gives a marker text, so a comparison fails with a readable difference
    // instead of a null access.
    return label ? label->text() : "<no label>";
}

std::vector<std::string> Labels(const ListController& list) {
    std::vector<std::string> out;
    for (Engine::GameObject* row : list.GetElements()) {
        out.push_back(LabelOf(*row));
    }
    return out;
}

// Raises the button's event itself, with no pointer or frame involved. The row must contain a
// button, as the result of the search isn't checked.
void Click(Engine::GameObject& row) {
    row.GetComponentInChildren<Engine::Button>(true)->onClick().Invoke();
}

// Also used on hidden rows of the pool, so the search has to include inactive objects.
std::size_t ClickHandlers(Engine::GameObject& row) {
    return row.GetComponentInChildren<Engine::Button>(true)->onClick().listenerCount();
}

class GridEditorViewTest : public EditorTest::GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        editor = std::make_unique<GridEditor>(Palette());
        view = editor->view();
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        editor.reset();
        GridFixture::TearDown();
    }
    // The panel that holds the element list.
    Engine::GameObject* ElementPanel() const {
        // The panel is two levels above the list's own transform, and it is the object that is
        // shown and hidden. A change in that nesting has to be followed here.
        return view->elementList()->transform()->parent()->parent()->gameObject();
    }

    std::unique_ptr<GridEditor> editor;
    // Not owned: the view belongs to the editor's scene objects and must not be used once the
    // editor is reset.
    GridEditorView* view = nullptr;
};

// Construction: the view wakes before it has an editor (one warning), then the editor takes the
// colour field's text and the palette.
TEST_F(GridEditorViewTest, WakeUpLogsBindsTheControlsAndSyncsTheColour) {
    EXPECT_TRUE(Log().Contains(LogType::Log, "Initialized GridEditorView"));
    EXPECT_EQ(Log().Lines(LogType::Warning), (std::vector<std::string>{kNoEditor}));
    EXPECT_EQ(view->editor(), editor.get());
    EXPECT_EQ(editor->currentColor(), view->currentColor()->text());
    EXPECT_EQ(editor->activeTool(), "Add");
    EXPECT_EQ(editor->currentElementId(), "");

    // Remove comes first because Add is already active; the other way round, the first click would
    // prove nothing.
    view->removeButton()->onClick().Invoke();
    EXPECT_EQ(editor->activeTool(), "Remove");
    EXPECT_EQ(view->currentTool()->text(), "Remove");
    view->addButton()->onClick().Invoke();
    EXPECT_EQ(editor->activeTool(), "Add");
    EXPECT_EQ(view->currentTool()->text(), "Add");
    // Setting the field's text raises its change event, which carries the colour to both the
    // editor and the preview.
    view->currentColor()->text("00FF00");
    EXPECT_EQ(editor->currentColor(), "00FF00");
    EXPECT_EQ(view->currentColorImage()->color(), Color(0.0f, 1.0f, 0.0f, 1.0f));

    // Destroyed (the component alone), the view lets go of the controls it bound.
    Engine::Button* add = view->addButton();
    Engine::Button* remove = view->removeButton();
    Engine::InputField* field = view->currentColor();
    const std::size_t addListeners = add->onClick().listenerCount();
    const std::size_t removeListeners = remove->onClick().listenerCount();
    const std::size_t fieldListeners = field->onValueChanged().listenerCount();
    Engine::Scene::Destroy(view);
    Frames(1);
    // Exactly one listener fewer on each control: the view removes its own handler and leaves
    // those of others.
    EXPECT_EQ(add->onClick().listenerCount(), addListeners - 1);
    EXPECT_EQ(remove->onClick().listenerCount(), removeListeners - 1);
    EXPECT_EQ(field->onValueChanged().listenerCount(), fieldListeners - 1);
}

// The first six digits give red, green and blue; alpha is read only from a full eight. So
// "00FF0080" has alpha 128 / 255, while the seventh character of "00FF00F" is ignored and the
// colour stays opaque. Length counts characters, not bytes, and a wrong digit leaves the preview
// alone.
TEST_F(GridEditorViewTest, ColourTextsOfSixToEightCharactersColourThePreview) {
    struct Case {
        const char* text;
        bool previewChanges;
        Color preview;
    };
    const Color green{0.0f, 1.0f, 0.0f, 1.0f};
    const Case cases[] = {
        {"FF00", false, {}},
        {"00FF0080", true, {0.0f, 1.0f, 0.0f, 128.0f / 255.0f}},
        {"00FF00F", true, green},
        {"0000ff", true, {0.0f, 0.0f, 1.0f, 1.0f}},
        {"00FF00FF0", false, {}},  // nine characters
        {"GG0000", false, {}},
        {"00FF0Z80", false, {}},
        {"00FF00\xC3\xA9", true, green},  // the seventh character (two bytes) is left out
        {"", false, {}},
    };
    // A colour that none of the texts produces, so an untouched preview can be told from a changed
    // one.
    const Color start{0.2f, 0.3f, 0.4f, 0.5f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        view->currentColorImage()->color(start);
        Log().Clear();
        view->onColorChanged(c.text);
        // The editor stores the raw text even when it is no colour; only the preview depends on
        // its being readable.
        EXPECT_EQ(editor->currentColor(), c.text) << "kept whatever it reads as";
        EXPECT_EQ(view->currentColorImage()->color(), c.previewChanges ? c.preview : start);
        EXPECT_TRUE(Log().Entries().empty()) << "no message";
    }

    // Without an editor: the warning, and nothing changes.
    view->SetEditor(nullptr);
    view->onColorChanged("112233");
    EXPECT_EQ(Log().Lines(LogType::Warning), (std::vector<std::string>{kNoEditor}));
    // Still the empty text of the last case: with no editor set, "112233" reaches neither the old
    // editor nor the preview.
    EXPECT_EQ(editor->currentColor(), "");
    EXPECT_EQ(view->currentColorImage()->color(), start);
    view->SyncColorWithEditor();  // no editor: not even the warning
    EXPECT_EQ(Log().Count(LogType::Warning), 1u);
}

// Green stands after stone in the palette but joins the Blocks group, which keeps its place by
// first appearance.
TEST_F(GridEditorViewTest, ThePaletteGroupsByCategoryAndTogglesTheElementList) {
    ASSERT_EQ(view->elements().size(), 2u);
    std::vector<std::string> grouped;
    for (const auto& [category, members] : view->elements()) {
        for (const auto& e : members) {
            grouped.push_back(category + ":" + e.id);
        }
    }
    EXPECT_EQ(grouped,
              (std::vector<std::string>{"Blocks:red", "Blocks:blue", "Blocks:green", "Tiles:stone"}));
    ListController& categories = *view->categoryList();
    ListController& elements = *view->elementList();
    EXPECT_EQ(Labels(categories), (std::vector<std::string>{"Blocks", "Tiles"}));
    EXPECT_FALSE(ElementPanel()->activeSelf());
    EXPECT_FALSE(view->openCategory().has_value());

    Click(*categories.GetElements()[0]);
    EXPECT_TRUE(ElementPanel()->activeSelf());
    EXPECT_EQ(view->openCategory(), "Blocks");
    EXPECT_EQ(Labels(elements), (std::vector<std::string>{"red", "blue", "green"}));
    Engine::GameObject* blueRow = elements.GetElements()[1];
    const auto images = blueRow->GetComponentsInChildren<Engine::Image>(true);
    // The second image found in a row carries the element's sprite, so at least two are needed
    // before it is read.
    ASSERT_GE(images.size(), 2u);
    ASSERT_NE(images[1]->sprite(), nullptr);
    EXPECT_EQ(images[1]->sprite()->name(), "blue");

    // Another category replaces the rows; the open one again closes the list.
    Click(*categories.GetElements()[1]);
    EXPECT_EQ(view->openCategory(), "Tiles");
    EXPECT_EQ(Labels(elements), (std::vector<std::string>{"stone"}));
    EXPECT_EQ(ClickHandlers(*elements.GetElements()[0]), 1u) << "a reused row has only its new handler";
    Click(*categories.GetElements()[1]);
    EXPECT_FALSE(view->openCategory().has_value());
    EXPECT_FALSE(ElementPanel()->activeSelf());
    // Closing empties the list but keeps its rows in the pool, hidden and without click handlers.
    // Opening Blocks again must then show its three rows in the same order.
    EXPECT_TRUE(elements.GetElements().empty());
    for (Engine::GameObject* row : elements.pooledListElements()) {
        EXPECT_FALSE(row->activeSelf());
        EXPECT_EQ(ClickHandlers(*row), 0u);
    }
    Click(*categories.GetElements()[0]);
    EXPECT_EQ(Labels(elements), (std::vector<std::string>{"red", "blue", "green"}));
}

TEST_F(GridEditorViewTest, ChoosingAnElementSelectsItAndTheAddTool) {
    // Starts from Remove, so the Add seen below can only come from choosing an element. Row 2 of
    // Blocks is green.
    view->SelectTool("Remove");
    Click(*view->categoryList()->GetElements()[0]);
    Click(*view->elementList()->GetElements()[2]);
    EXPECT_EQ(editor->currentElementId(), "green");
    ASSERT_NE(view->currentElement()->sprite(), nullptr);
    EXPECT_EQ(view->currentElement()->sprite()->name(), "green");
    EXPECT_EQ(editor->activeTool(), "Add");
    EXPECT_EQ(view->currentTool()->text(), "Add");

    // Painting now places the chosen element.
    editor->Create({2, 2});
    editor->add({0, 0}, editor->currentElementId(), 0);
    ASSERT_NE(editor->grid({0, 0}), nullptr);
    EXPECT_EQ(editor->grid({0, 0})->id, "green");
}

}  // namespace
