// What the editor saves, the game plays: a level made and saved in the editor's scene, then the
// game started headless over the same resources, played from its main menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/Resources.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/Constants.h"
#include "tests/game/support/GameHarness.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/editor/EditorHarness.h"
#include "tools/editor/LevelEditor.h"
#include "tools/editor/LevelEditorMenu.h"
#include "tools/editor/UIManager.h"

namespace {

namespace fs = std::filesystem;
using namespace Corvane::Tessara::LevelEditor;

// The editor runs in a block of its own, so its harness is destroyed, and the process-wide
// singletons reset, before the game's harness is built. The temporary folder is declared outside
// the block and carries the saved level from one to the other.
TEST(EditorToGameTest, ALevelSavedByTheEditorLoadsInTheGameWithItsBlocksAndTiles) {
    TestSupport::TempDir root;
    const fs::path resources = root.Path() / "Resources";
    EditorTestSupport::EditorHarness::CopyGameResources(resources);
    {
        // Built from a path, the harness uses the tree copied above and leaves it in place when it
        // goes, so the game can read it afterwards.
        EditorTestSupport::EditorHarness editor(resources);
        const LevelEditorScene::Objects& objects = editor.Start();
        objects.uiManager->Show<LevelEditorMenu>();
        editor.Step(2);
        LevelEditorMenu& menu = *objects.levelMenu;
        menu.xField->text("8");
        menu.yField->text("9");
        menu.createButton->onClick().Invoke();
        Grid::GridEditor& grid = *LevelEditor::Instance()->levelEditor();
        // The blocks take two opposite corners, (0, 0) and (7, 8), the last valid cell of an 8 x 9
        // grid, and one inner cell with colour 0. The fourth object is a tile, not a block.
        grid.LoadGrid(IntVector2(8, 9), {
                                            {IntVector2(0, 0), "normal_block", nullptr, 2},
                                            {IntVector2(7, 8), "normal_block", nullptr, 4},
                                            {IntVector2(3, 5), "normal_block", nullptr, 0},
                                            {IntVector2(4, 4), "normal_tile", nullptr, 0},
                                        });
        // The level the game's main menu plays.
        menu.levelIdField->text(Constants::Game::DEFAULT_LEVEL);
        menu.saveButton->onClick().Invoke();
        ASSERT_TRUE(fs::exists(resources / "Data/Levels/default.json"));
    }

    GameTestSupport::GameHarness game;
    // Set before the boot, so the game loads its levels from the folder the editor saved into.
    Engine::Resources::SetFolder(resources);
    ASSERT_TRUE(game.BootAndStart());
    ASSERT_TRUE(game.PlayFromMainMenu());
    GameContext& context = game.contexts().game();
    ASSERT_TRUE(game.StepUntil([&] { return context.isBoard(); }, 10));
    GameEntity* board = context.boardEntity();
    EXPECT_EQ(board->gridSize().value, IntVector2(8, 9));
    const auto& tiles = board->bePlaced().tiles;
    // A tile is expected under all 72 cells, although the level names one only at (4, 4).
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 9; ++y) {
            GameEntity* tile = tiles(x, y).Get();
            ASSERT_NE(tile, nullptr) << x << ", " << y;
            EXPECT_EQ(tile->prefab().name, "Prefabs/Tile");
        }
    }
    struct Expected {
        int x, y, color;
    };
    for (const Expected& e : {Expected{0, 0, 2}, Expected{7, 8, 4}, Expected{3, 5, 0}}) {
        GameEntity* block = board->grid().array(e.x, e.y).Get();
        ASSERT_NE(block, nullptr) << e.x << ", " << e.y;
        EXPECT_EQ(block->id().value, "normal_block");
        EXPECT_EQ(block->blockColor().index, e.color);
    }
    // Counting the whole grid catches extra blocks that the three lookups would miss; the tile at
    // (4, 4) must not count as one.
    int onBoard = 0;
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 9; ++y) {
            onBoard += board->grid().array(x, y).Get() != nullptr ? 1 : 0;
        }
    }
    EXPECT_EQ(onBoard, 3);
    // Saved over the shipped level's file, the level kept its weights: the tray is dealt.
    EXPECT_TRUE(game.StepUntil([&] { return !context.GetEntities(GameMatcher::Piece()).empty(); }, 30));
    EXPECT_FALSE(game.log().Contains(Engine::LogType::Error, "no pieces to draw from"));
}

}  // namespace
