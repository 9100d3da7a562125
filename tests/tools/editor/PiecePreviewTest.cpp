// The preview of a piece in the list rows: square cells laid out in the row's container, the
// block sprites of the configuration, the cells pooled between previews.
#include "tools/editor/PiecePreview.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Scene.h"
#include "engine/Templates.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "game/view/SpriteLoader.h"
#include "tests/tools/editor/EditorHarness.h"
#include "tools/editor/LevelEditorScene.h"
#include "tools/editor/PieceListItem.h"

namespace {

using namespace Corvane::Tessara::LevelEditor;
using EditorTestSupport::EditorTest;

// Each test sets the size and blocks of item->cfg by hand and calls UpdatePreview, so no piece
// document decides the layout. The container has a fixed size, which makes the expected cell sizes
// plain arithmetic.
class PiecePreviewTest : public EditorTest {
protected:
    void SetUp() override {
        LevelEditorScene::RegisterTemplates();
        Engine::GameObject* row = Engine::Templates::Instantiate("LevelEditor/PieceListItem");
        // A fatal failure in SetUp keeps the test body from running, so the tests use item without
        // checking it for null.
        ASSERT_NE(row, nullptr);
        item = row->GetComponent<PieceListItem>();
        ASSERT_NE(item, nullptr);
        // The longer side of the piece decides the cell: 2 x 4 gives 100 / 4 = 25, and 2 x 2 gives
        // 100 / 2 = 50.
        item->previewContainer->sizeDelta({100.0f, 100.0f});
    }

    // Filters on each child's own active flag, so a cell that is switched off but still sits in
    // the container is not counted.
    std::vector<Engine::GameObject*> ActiveCells() const {
        std::vector<Engine::GameObject*> cells;
        for (Engine::Transform* child : item->previewContainer->transform()->children()) {
            if (child->gameObject()->activeSelf()) {
                cells.push_back(child->gameObject());
            }
        }
        return cells;
    }

    PieceListItem* item = nullptr;
};

TEST_F(PiecePreviewTest, ATwoByFourPieceInAHundredWideBoxHasEightCellsOfTwentyFive) {
    item->cfg.size = IntVector2(2, 4);
    // The two blocks lie at different columns and rows, so a swap of x and y would put a block
    // sprite on the wrong cell.
    item->cfg.blocks = {PieceConfigBlock{"normal_block", IntVector2(1, 2), 0},
                        PieceConfigBlock{"normal_block", IntVector2(0, 0), 3}};
    item->UpdatePreview();

    ASSERT_EQ(ActiveCells().size(), 8u);
    // Fatal checks, because the loops below index the array up to (1, 3).
    ASSERT_EQ(item->previewArray.width(), 2);
    ASSERT_EQ(item->previewArray.height(), 4);
    const auto plain = SpriteLoader::GetSprite("LevelEditor@Tile");
    const auto block = SpriteLoader::GetSprite("LevelEditor@Block");
    // If both names gave the same sprite, the comparison in the loop would pass whatever the
    // preview chose.
    ASSERT_TRUE(plain && block && plain != block);
    for (int x = 0; x < 2; ++x) {
        for (int y = 0; y < 4; ++y) {
            SCOPED_TRACE(::testing::Message() << "cell " << x << ", " << y);
            Engine::GameObject* cell = item->previewArray(x, y).Get();
            ASSERT_NE(cell, nullptr);
            auto* rect = cell->GetComponent<Engine::RectTransform>();
            EXPECT_EQ(rect->rect().width, 25.0f);
            EXPECT_EQ(rect->rect().height, 25.0f);
            // Positions count from cell (0, 0) in steps of one cell side: cell (1, 2) sits at (25,
            // 50).
            EXPECT_EQ(rect->anchoredPosition().x, 25.0f * static_cast<float>(x));
            EXPECT_EQ(rect->anchoredPosition().y, 25.0f * static_cast<float>(y));
            const bool isBlock = (x == 1 && y == 2) || (x == 0 && y == 0);
            EXPECT_EQ(cell->GetComponent<Engine::Image>()->sprite(), isBlock ? block : plain);
        }
    }
}

TEST_F(PiecePreviewTest, ANewPreviewReusesTheCellsOfTheLastOneOldestFirst) {
    item->cfg.size = IntVector2(3, 1);
    item->UpdatePreview();
    const Engine::GameObject* a = item->previewArray(0, 0).Get();
    const Engine::GameObject* b = item->previewArray(1, 0).Get();
    const Engine::GameObject* c = item->previewArray(2, 0).Get();
    // Taken once the first three cells exist, so later growth shows only cells that the pool could
    // not supply.
    const std::size_t objects = editor.player().ObjectCount();

    item->cfg.size = IntVector2(1, 1);
    item->UpdatePreview();
    EXPECT_EQ(ActiveCells().size(), 1u);
    // All three cells go back in the order a, b, c, and the oldest is taken first: a is used again
    // while b and c stay in the pool.
    EXPECT_EQ(item->previewArray(0, 0).Get(), a);
    EXPECT_EQ(item->previewObjPool.size(), 2u);
    // 2 x 2: the pooled cells oldest first (b, c, then a, which went back last), then one new.
    item->cfg.size = IntVector2(2, 2);
    item->UpdatePreview();
    EXPECT_EQ(ActiveCells().size(), 4u);
    // The order of the cells also shows that the array is filled column by column: (0, 0), (0, 1),
    // (1, 0), then (1, 1).
    EXPECT_EQ(item->previewArray(0, 0).Get(), b);
    EXPECT_EQ(item->previewArray(0, 1).Get(), c);
    EXPECT_EQ(item->previewArray(1, 0).Get(), a);
    // Three of the four cells come from the pool; the one at (1, 1) is the new object.
    EXPECT_EQ(editor.player().ObjectCount(), objects + 1);
    EXPECT_EQ(item->previewArray(0, 0)->GetComponent<Engine::RectTransform>()->rect().width, 50.0f);
    // An empty piece hides every cell.
    item->cfg.size = IntVector2(0, 0);
    item->UpdatePreview();
    EXPECT_TRUE(ActiveCells().empty());
}

}  // namespace
