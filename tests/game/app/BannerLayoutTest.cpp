// The banner of a running game as the window shows it, read back from offscreen screenshots at a
// phone's and a tablet's screen shape. With TESSARA_SHOTS_DIR set, the screenshots are kept there
// too.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/UI/RectTransform.h"
#include "engine/sdl/SdlPlatform.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/Constants.h"
#include "game/rules/Services/AdManager.h"
#include "game/rules/Services/GameServices.h"
#include "game/rules/Services/ThemeDataService.h"
#include "tests/engine/sdl/SdlTestSupport.h"
#include "tests/game/support/GameHarness.h"

namespace {

using Engine::Color32;
using SdlTest::Near;

struct Window {
    const char* name;
    int width;
    int height;
};
void PrintTo(const Window& window, std::ostream* out) {
    *out << window.name << " " << window.width << " x " << window.height;
}

class BannerLayoutTest : public ::testing::TestWithParam<Window> {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(game.BootAndStart());
        Engine::WindowSettings settings;
        settings.width = GetParam().width;
        settings.height = GetParam().height;
        settings.offscreen = true;
        ASSERT_TRUE(platform.Open(game.player(), settings));
        game.Step();
    }
    void TearDown() override { platform.Close(); }

    SdlTest::Picture Shot(const std::string& name) { return SdlTest::Capture(platform, dir.Path(), name); }
    float ScreenY(float worldY) const {
        return Engine::Camera::main()->WorldToScreenPoint(Engine::Vector3(0.0f, worldY, 0.0f)).y;
    }

    GameTestSupport::GameHarness game;
    Engine::Sdl::SdlPlatform platform;
    TestSupport::TempDir dir;
};

// The simulated SDK's strip: its gold edge around its pale face.
bool BannerEdge(Color32 c) {
    return Near(c, Color32(199, 158, 41, 255), 6);
}
bool BannerPixel(Color32 c) {
    return BannerEdge(c) || Near(c, Color32(245, 245, 240, 255), 3);
}

// With the banner of a game showing, its rows are the screen's bottom rows; above it, clear of it,
// come the tray's pieces, however tall a piece of the tray may stand, and the booster button, drawn
// whole.
TEST_P(BannerLayoutTest, TheBannerTakesTheBottomRowsAndTheGameStandsClearAboveIt) {
    ASSERT_TRUE(game.PlayFromMainMenu());
    ASSERT_TRUE(game.StepUntil([] { return GameServices::AdManager()->IsBannerShown(); }, 240));
    game.Step(60);  // the screens' transitions over, the banner loaded and drawn
    // The booster as when it is offered.
    Engine::GameObject* booster = game.FindObject("RewardedButton");
    ASSERT_NE(booster, nullptr);
    booster->SetActive(true);
    game.Step(30);
    const SdlTest::Picture shot = Shot(std::string("game-banner-") + GetParam().name + ".png");
    ASSERT_TRUE(shot.valid());
    const float width = static_cast<float>(GetParam().width);
    const float height = static_cast<float>(GetParam().height);

    // Up a column left of the banner's caption: the strip from the screen's lowest row to its upper
    // edge, the highest gold row low on the screen.
    const float column = width * 0.2f;
    ASSERT_TRUE(BannerEdge(shot.At(column, 0.5f))) << "the bottom row is not the banner's edge";
    float bannerTop = 0.0f;
    for (float y = 0.0f; y < height * 0.25f; y += 1.0f) {
        if (BannerEdge(shot.At(column, y + 0.5f))) {
            bannerTop = y + 1.0f;
        }
    }
    for (float y = 0.0f; y < bannerTop; y += 1.0f) {
        ASSERT_TRUE(BannerPixel(shot.At(column, y + 0.5f))) << "row " << y << " is not the banner's";
    }
    EXPECT_GT(bannerTop, height * 0.04f) << "the banner is a strip";
    EXPECT_LT(bannerTop, height * 0.1f) << "the banner is a strip";

    // The lowest row above the banner that shows a piece's colour: the tray's lowest piece.
    const auto theme = GameServices::GetService<ThemeDataService>()->GetCurrentThemeData();
    const auto pieceColour = [&](Color32 c) {
        return std::any_of(theme->pieceColors.begin(), theme->pieceColors.end(),
                           [&](const auto& colour) { return Near(c, Color32(colour.color), 3); });
    };
    float lowestPiece = -1.0f;
    for (float y = bannerTop + 0.5f; y < height * 0.5f && lowestPiece < 0.0f; y += 1.0f) {
        for (float x = 0.5f; x < width; x += 1.0f) {
            if (pieceColour(shot.At(x, y))) {
                lowestPiece = y;
                break;
            }
        }
    }
    // A quarter of a board cell between the banner and anything of the game.
    const float gap = 0.25f * (ScreenY(1.0f) - ScreenY(0.0f));
    ASSERT_GT(lowestPiece, 0.0f) << "no piece in the tray";
    EXPECT_GT(lowestPiece - bannerTop, gap)
        << "the lowest piece at " << lowestPiece << ", the banner's top at " << bannerTop;

    // The tallest piece, five cells stood upright on its slot, reaches no lower.
    GameEntity* tray = game.contexts().game().pieceTrayEntity();
    ConfigEntity* piece = ConfigManager::GetConfigEntity("piece");
    ASSERT_TRUE(tray && tray->hasPosition() && piece && piece->hasGridConfig());
    const auto& cells = piece->gridConfig();
    const float tallest = (5.0f * cells.tileSize.y + 4.0f * cells.spacing) * Constants::Game::PIECE_SCALE;
    const float tallestBottom = ScreenY(tray->position().value.y - tallest / 2.0f);
    EXPECT_GT(tallestBottom - bannerTop, gap)
        << "the tallest piece would reach " << tallestBottom << ", the banner's top at " << bannerTop;

    // The booster lies wholly above the banner and shows its own colour at its lowest rows.
    const auto corners = booster->GetComponent<Engine::RectTransform>()->GetWorldCorners();
    float boosterBottom = height;
    float boosterLeft = width;
    float boosterRight = 0.0f;
    for (const Engine::Vector3& corner : corners) {
        const Engine::Vector3 p = Engine::Camera::main()->WorldToScreenPoint(corner);
        boosterBottom = std::min(boosterBottom, p.y);
        boosterLeft = std::min(boosterLeft, p.x);
        boosterRight = std::max(boosterRight, p.x);
    }
    EXPECT_GT(boosterBottom - bannerTop, gap) << "the booster's bottom at " << boosterBottom;
    EXPECT_TRUE(
        Near(shot.At((boosterLeft + boosterRight) / 2.0f, boosterBottom + 4.0f), Color32(43, 45, 66, 255), 4))
        << "the booster is covered: "
        << SdlTest::Text(shot.At((boosterLeft + boosterRight) / 2.0f, boosterBottom + 4.0f));
}

INSTANTIATE_TEST_SUITE_P(Screens, BannerLayoutTest,
                         ::testing::Values(Window{"phone", 1080, 1920}, Window{"tablet", 1536, 2048}),
                         [](const ::testing::TestParamInfo<Window>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
