// The play test: Alt+A starts the game's rules on the level of the level menu's id, Alt+S stops
// them, over stepped frames with injected keys.
#include <gtest/gtest.h>

#include <string>

#include "engine/Camera.h"
#include "engine/Input/KeyCode.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/Config/ConfigManager.h"
#include "tests/tools/editor/EditorHarness.h"
#include "tools/editor/DocumentStore.h"
#include "tools/editor/LevelDocuments.h"
#include "tools/editor/LevelEditor.h"
#include "tools/editor/LevelEditorMenu.h"
#include "tools/editor/UIManager.h"

namespace {

using namespace Corvane::Tessara::LevelEditor;
using EditorTestSupport::EditorTest;
using Engine::KeyCode;
using Engine::KeyPhase;

// A level of that size with one block in its corner and the shipped level's weights, saved as the
// level's file.
void SaveLevel(const std::string& id, int width, int height) {
    PieceConfigComponent blocks;
    blocks.blocks = {PieceConfigBlock{"normal_block", IntVector2(0, 0), 1}};
    blocks.size = IntVector2(width, height);
    TileConfigComponent tiles;
    tiles.size = IntVector2(width, height);
    const LevelDocuments::Json shipped =
        LevelDocuments::ParseObjectResource(DocumentStore::LevelResourcePath("default"));
    LevelDocuments::Json level = LevelDocuments::Level(id, blocks, tiles, std::nullopt);
    level[id]["PieceWeights"] = shipped["default"]["PieceWeights"];
    ASSERT_TRUE(DocumentStore::SaveLevel(id, LevelDocuments::Render(level)));
}

class PlayTestTest : public EditorTest {
protected:
    void SetUp() override {
        objects = editor.Start();
        shell = LevelEditor::Instance();
        objects.uiManager->Show<LevelEditorMenu>();
        editor.Step(2);
        game = &Contexts::sharedInstance().game();
        editor.log().Clear();  // the palette views' own start-up lines
    }

    void PlayLevel(const std::string& id) {
        objects.levelMenu->levelIdField->text(id);
        editor.Chord(KeyCode::A);
        editor.Step(3);
    }
    void Stop() {
        editor.Chord(KeyCode::S);
        editor.Step(2);
    }

    int Count(const Ecs::Matcher& matcher) { return static_cast<int>(game->GetEntities(matcher).size()); }
    // Blocks, pieces, tiles, boards and trays: what a game leaves behind.
    int GameEntities() {
        return Count(GameMatcher::Block()) + Count(GameMatcher::Piece()) + Count(GameMatcher::Tile()) +
               Count(GameMatcher::Board()) + Count(GameMatcher::PieceTray());
    }
    bool UiShown() { return objects.uiManager->gameObject()->activeSelf(); }
    bool LevelGridShown() { return shell->levelEditor()->gridContainer()->gameObject()->activeSelf(); }

    LevelEditorScene::Objects objects;
    LevelEditor* shell = nullptr;
    GameContext* game = nullptr;
};

TEST_F(PlayTestTest, AnIdWithoutALevelFileOrNoPlainNameStartsNothing) {
    objects.camera->orthographicSize(7.0f);
    const Engine::Vector3 camera = objects.camera->transform()->position();
    for (const char* id : {"no_such_level", "", "../Levels/default", "Levels/default"}) {
        SCOPED_TRACE(id);
        PlayLevel(id);
        EXPECT_FALSE(shell->isLoaded());
        EXPECT_EQ(editor.player().Find("Game"), nullptr);
        EXPECT_EQ(game->count(), 0);
        EXPECT_EQ(objects.camera->orthographicSize(), 7.0f);
        EXPECT_EQ(objects.camera->transform()->position(), camera);
        EXPECT_TRUE(UiShown());
    }
    EXPECT_EQ(editor.log().Count(Engine::LogType::Warning), 3u);  // the ids that are not plain names
    EXPECT_EQ(editor.log().Count(Engine::LogType::Error), 0u);

    // With the level menu closed there is no id to play.
    objects.uiManager->Hide<LevelEditorMenu>();
    editor.Chord(KeyCode::A);
    EXPECT_FALSE(shell->isLoaded());
    EXPECT_EQ(editor.player().Find("Game"), nullptr);
}

TEST_F(PlayTestTest, StartPlaysTheLevelStopTakesItDownAndTheNextStartReadsTheFileAgain) {
    SaveLevel("mine", 6, 5);
    shell->CreateLevelEditor(7, 10);
    objects.levelMenu->levelIdField->text("mine");
    // The chord's own frame: the camera and the editor's UI are set at once.
    editor.keys().Frame({{KeyPhase::Down, KeyCode::RightAlt}, {KeyPhase::Down, KeyCode::A}});
    editor.Step();
    EXPECT_TRUE(shell->isLoaded());
    EXPECT_EQ(objects.camera->orthographicSize(), 14.0f);
    EXPECT_EQ(objects.camera->transform()->position(), Engine::Vector3(0.0f, 0.0f, -10.0f));
    EXPECT_FALSE(UiShown());
    EXPECT_FALSE(LevelGridShown());
    Engine::GameObject* gameObject = editor.player().Find("Game");
    ASSERT_NE(gameObject, nullptr);
    EXPECT_EQ(shell->game(), gameObject);
    EXPECT_TRUE(game->hasCamera());

    editor.keys().Frame({{KeyPhase::Up, KeyCode::A}, {KeyPhase::Up, KeyCode::RightAlt}});
    editor.Step(3);
    ASSERT_TRUE(game->isBoard());
    EXPECT_EQ(game->boardEntity()->gridSize().value, IntVector2(6, 5));
    EXPECT_EQ(Count(GameMatcher::Tile()), 30);
    EXPECT_EQ(Count(GameMatcher::Block()) >= 1, true);
    EXPECT_TRUE(game->isPieceTray());
    EXPECT_TRUE(game->hasGameSession());
    EXPECT_EQ(game->gameSessionEntity()->gameSession().data->startType, "startgame");

    Stop();
    EXPECT_FALSE(shell->isLoaded());
    EXPECT_EQ(GameEntities(), 0);
    EXPECT_FALSE(game->hasGameSession());
    EXPECT_TRUE(UiShown());
    EXPECT_TRUE(LevelGridShown());
    // The camera frames the level grid again.
    EXPECT_EQ(objects.camera->transform()->position(), Engine::Vector3(3.0f, 4.5f, -10.0f));
    EXPECT_EQ(objects.camera->orthographicSize(), 8.0f);

    // The file changes; the next start drops the loaded level and reads it again, in the same
    // object "Game".
    SaveLevel("mine", 7, 3);
    ASSERT_TRUE(ConfigManager::IsConfigEntityLoaded("mine"));
    PlayLevel("mine");
    ASSERT_TRUE(shell->isLoaded());
    EXPECT_EQ(editor.player().Find("Game"), gameObject);
    ASSERT_TRUE(game->isBoard());
    EXPECT_EQ(game->boardEntity()->gridSize().value, IntVector2(7, 3));
    EXPECT_EQ(Count(GameMatcher::Tile()), 21);
    EXPECT_EQ(editor.log().Count(Engine::LogType::Error), 0u)
        << editor.log().Lines(Engine::LogType::Error)[0];
}

TEST_F(PlayTestTest, EachChordActsOnlyInItsOwnState) {
    Stop();  // nothing runs: nothing to stop
    EXPECT_FALSE(shell->isLoaded());
    EXPECT_TRUE(UiShown());
    EXPECT_EQ(editor.player().Find("Game"), nullptr);

    PlayLevel("default");
    ASSERT_TRUE(shell->isLoaded());
    const int tiles = Count(GameMatcher::Tile());
    EXPECT_EQ(tiles, 100);
    editor.Chord(KeyCode::A);  // a test runs: no second load
    editor.Step(3);
    EXPECT_EQ(Count(GameMatcher::Board()), 1);
    EXPECT_EQ(Count(GameMatcher::Tile()), tiles);
    EXPECT_EQ(Count(GameMatcher::LoadLevelCommand()), 0);

    // A and S without Alt do nothing.
    editor.keys().Tap(KeyCode::S);
    editor.Step(2);
    EXPECT_TRUE(shell->isLoaded());
    Stop();
    EXPECT_FALSE(shell->isLoaded());
}

TEST_F(PlayTestTest, StartAndStopInOneFrameLeaveNoGameBehind) {
    objects.levelMenu->levelIdField->text("default");
    editor.keys().Frame(
        {{KeyPhase::Down, KeyCode::LeftAlt}, {KeyPhase::Down, KeyCode::A}, {KeyPhase::Down, KeyCode::S}});
    editor.Step();
    EXPECT_FALSE(shell->isLoaded());  // the start ran, then the stop
    EXPECT_TRUE(UiShown());
    editor.Step(5);
    EXPECT_EQ(GameEntities(), 0);
    EXPECT_FALSE(game->hasGameSession());
    EXPECT_EQ(Count(GameMatcher::LoadLevelCommand()), 0);
}

TEST_F(PlayTestTest, AHundredPlayTestsInARowLeaveNoGameAndNoGrowth) {
    std::size_t objectsAfterSecond = 0;
    int entitiesAfterSecond = 0;
    for (int round = 1; round <= 100; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        PlayLevel("default");
        ASSERT_TRUE(shell->isLoaded());
        ASSERT_TRUE(game->isBoard());
        editor.Step(round % 7);  // stopped at different moments of the tray's arrival
        Stop();
        ASSERT_FALSE(shell->isLoaded());
        ASSERT_EQ(GameEntities(), 0);
        ASSERT_FALSE(game->hasGameSession());
        if (round == 2) {
            objectsAfterSecond = editor.player().ObjectCount();
            entitiesAfterSecond = game->count();
        }
    }
    editor.Step(30);  // whatever still animates ends
    EXPECT_LE(editor.player().ObjectCount(), objectsAfterSecond);
    EXPECT_LE(game->count(), entitiesAfterSecond);
    EXPECT_EQ(editor.log().Count(Engine::LogType::Error), 0u)
        << editor.log().Lines(Engine::LogType::Error)[0];
}

}  // namespace
