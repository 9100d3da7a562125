#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "engine/Camera.h"
#include "engine/Math/Color.h"
#include "engine/sdl/SdlPlatform.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/EntityService.h"
#include "game/rules/Services/GameServices.h"
#include "game/rules/Services/ThemeDataService.h"
#include "tests/engine/sdl/SdlTestSupport.h"
#include "tests/game/support/GameHarness.h"

namespace {

// The game drawn offscreen through the SDL back end, as the window shows it.
class ViewRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        game.emplace();
        ASSERT_TRUE(game->BootAndStart());
        Engine::WindowSettings settings;
        settings.width = GameTestSupport::GameHarness::kScreenWidth;
        settings.height = GameTestSupport::GameHarness::kScreenHeight;
        settings.offscreen = true;
        ASSERT_TRUE(platform.Open(game->player(), settings));
    }
    void TearDown() override {
        platform.Close();
        game.reset();
    }

    std::optional<GameTestSupport::GameHarness> game;
    Engine::Sdl::SdlPlatform platform;
    TestSupport::TempDir dir;
};

// The colour over the background, as the screen shows it.
Engine::Color32 Over(Engine::Color c, Engine::Color background) {
    const Engine::Color shown(c.r * c.a + background.r * (1.0f - c.a),
                              c.g * c.a + background.g * (1.0f - c.a),
                              c.b * c.a + background.b * (1.0f - c.a), 1.0f);
    return Engine::Color32(shown);
}

TEST_F(ViewRenderTest, EachCellShowsItsBlocksThemeColourOrTheTileColour) {
    EntityService& factory = EntityService::singleton();
    GameEntity* board = factory.CreateBoard({6, 6}, nullptr);
    ASSERT_NE(board, nullptr);
    // A diagonal of blocks in the first colours, the other cells bare tiles.
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(factory.CreateBlock(board, "normal_block", {i, i}, i % 4), nullptr);
    }
    // The board alone: the main menu that the start presents stands over the middle of the screen.
    game->FindObject("Menus")->SetActive(false);
    game->Step(30);  // the views are made, placed, and the placed animations have ended

    const std::filesystem::path file = dir.Path() / "board.png";
    ASSERT_TRUE(platform.screenshots().Capture(file));
    const SdlTest::Picture shot(file);
    ASSERT_TRUE(shot.valid());
    const auto theme = GameServices::ThemeData()->GetCurrentThemeData();
    ASSERT_NE(theme, nullptr);
    Engine::Camera* camera = Engine::Camera::main();
    ASSERT_NE(camera, nullptr);

    // Without views the cells would show the background: the colours must tell them apart.
    ASSERT_FALSE(SdlTest::Near(Over(theme->tileColor, camera->backgroundColor()),
                               Engine::Color32(camera->backgroundColor()), 4));
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            SCOPED_TRACE("cell " + std::to_string(x) + ", " + std::to_string(y));
            GameEntity* tile = board->bePlaced().tiles(x, y).Get();
            ASSERT_NE(tile, nullptr);
            const Engine::Vector3 world = board->position().value + tile->position().value;
            const Engine::Vector3 screen = camera->WorldToScreenPoint(world);
            ASSERT_TRUE(screen.x >= 0 && screen.x < shot.width() && screen.y >= 0 &&
                        screen.y < shot.height());
            const Engine::Color32 seen = shot.At(screen.x, screen.y);
            const Engine::Color32 expected =
                x == y ? Over(theme->pieceColors.at(static_cast<std::size_t>(x % 4)).color,
                              camera->backgroundColor())
                       : Over(theme->tileColor, camera->backgroundColor());
            EXPECT_TRUE(SdlTest::Near(seen, expected, 4))
                << "seen " << SdlTest::Text(seen) << ", expected " << SdlTest::Text(expected);
        }
    }
}

}  // namespace
