// The rows of the weight lists: what Show writes and binds, the field's edits, and Hide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Templates.h"
#include "tests/tools/editor/EditorHarness.h"
#include "tools/editor/ColorWeightListItem.h"
#include "tools/editor/LevelEditorScene.h"
#include "tools/editor/PieceWeightListItem.h"
#include "tools/editor/PieceWeightNewPieceListItem.h"

namespace {

using namespace Corvane::Tessara::LevelEditor;
using EditorTestSupport::EditorTest;

// The tests instantiate a row from its registered template, call Show with lambdas that append to
// calls, then drive the field and the buttons as a user would. The templates have to be registered
// before Row can find them by path, hence SetUp.
class ListRowsTest : public EditorTest {
protected:
    void SetUp() override { LevelEditorScene::RegisterTemplates(); }

    template <class T>
    T* Row(const char* path) {
        Engine::GameObject* row = Engine::Templates::Instantiate(path);
        // Null stands both for a path that gives no object and for an object without a T, so each
        // test asserts on the result before it uses it.
        return row ? row->GetComponent<T>() : nullptr;
    }

    // One list for edits and clicks alike, so that comparing it also checks their order.
    std::vector<std::string> calls;
};

TEST_F(ListRowsTest, APieceWeightRowShowsItsWeightAndPassesEditsOn) {
    auto* row = Row<PieceWeightListItem>("LevelEditor/PieceWeightListItem");
    ASSERT_NE(row, nullptr);
    row->Show(
        "piece_l_4", 0.75f,
        [this](const std::string& id, float weight) { calls.push_back(id + " " + std::to_string(weight)); },
        [this](const std::string& id) { calls.push_back("removed " + id); });
    EXPECT_EQ(row->id->text(), "piece_l_4");
    EXPECT_EQ(row->weight->text(), "0.75");
    EXPECT_TRUE(calls.empty());                  // filling the field called nothing
    EXPECT_EQ(row->cfg.size, IntVector2(3, 2));  // the layout of the piece document
    EXPECT_EQ(row->previewArray.width(), 3);

    // The edit is read as 1.5 and logged through std::to_string, which prints six decimals:
    // "piece_l_4 1.500000". "heavy" adds no entry but logs the single warning counted below.
    row->weight->text("1.5");
    row->weight->text("heavy");  // no number: nothing passed on
    row->removeButton->onClick().Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"piece_l_4 1.500000", "removed piece_l_4"}));
    EXPECT_EQ(editor.log().Count(Engine::LogType::Warning), 1u);

    row->Hide();
    // Emptied after Hide, so that an entry found below could only come from a handler that Hide
    // left bound.
    calls.clear();
    row->weight->text("2");
    row->removeButton->onClick().Invoke();
    EXPECT_TRUE(calls.empty());
}

TEST_F(ListRowsTest, AColourWeightRowShowsTheIndexInDecimal) {
    auto* row = Row<ColorWeightListItem>("LevelEditor/ColorWeightListItem");
    ASSERT_NE(row, nullptr);
    // An index of two digits: 12 would read "c" in hexadecimal, so the label check tells the two
    // notations apart.
    row->Show(
        12, 2.0f,
        [this](int color, float weight) {
            calls.push_back(std::to_string(color) + " " + std::to_string(weight));
        },
        [this](int color) { calls.push_back("removed " + std::to_string(color)); });
    EXPECT_EQ(row->id->text(), "12");
    EXPECT_EQ(row->weight->text(), "2");
    row->weight->text("0.5");
    row->removeButton->onClick().Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"12 0.500000", "removed 12"}));
    row->Hide();
    // Counts the listeners directly instead of poking the controls, so a handler that stays bound
    // but does nothing would show as well.
    EXPECT_EQ(row->weight->onValueChanged().listenerCount(), 0u);
    EXPECT_EQ(row->removeButton->onClick().listenerCount(), 0u);
}

TEST_F(ListRowsTest, ANewPieceRowAddsAndIsReboundByItsNextShow) {
    auto* row = Row<PieceWeightNewPieceListItem>("LevelEditor/PieceWeightNewPieceListItem");
    ASSERT_NE(row, nullptr);
    row->Show("piece_1", [this] { calls.push_back("first"); });
    EXPECT_EQ(row->id->text(), "piece_1");
    row->addButton->onClick().Invoke();
    // Without the handler of the first Show gone, the second click would add another "first" and
    // the list at the end would have three entries.
    row->Hide();
    row->Show("piece_square_9", [this] { calls.push_back("second"); });
    EXPECT_EQ(row->cfg.size, IntVector2(3, 3));
    row->addButton->onClick().Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
