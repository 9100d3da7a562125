// The tutorial's first step as the player sees it, drawn offscreen at the harness's screen and at
// the program's half-size window and read back: the shade leaves slot 0's piece and its cells as
// they are and darkens the other pieces; around the highlight it darkens evenly, with no light
// column or row where its pieces meet.

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/UI/RectTransform.h"
#include "engine/sdl/SdlPlatform.h"
#include "framework/tutorial/ShadeMaskController.h"
#include "framework/tutorial/TutorialPanel.h"
#include "game/model/Game/GameContext.h"
#include "tests/engine/sdl/SdlTestSupport.h"
#include "tests/game/support/GameHarness.h"
#include "tests/support/TestSupport.h"

namespace {

using Corvane::Framework::Services::Tutorial::TutorialPanel;
using Engine::Color;
using Engine::Color32;
using Engine::Vector2;
using GameTestSupport::GameHarness;

Engine::Vector3 WorldOf(const GameEntity& entity) {
    return entity.view().controller->gameObject()->transform()->position();
}

// The colour a pixel takes under the full shade.
Color32 Shaded(Color32 under, Color dark) {
    return Color32(Color::Lerp(Color(under), dark.WithAlpha(1.0f), dark.a));
}

int Sum(Color32 c) {
    return c.r + c.g + c.b;
}

struct Window {
    int width, height;
};

class TutorialShadeScreenshotTest : public ::testing::TestWithParam<Window> {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(game.BootAndStart());
        game.db().SetString("tutorial", "enabled", true);
        Engine::WindowSettings settings;
        settings.width = GetParam().width;
        settings.height = GetParam().height;
        settings.offscreen = true;
        ASSERT_TRUE(platform.Open(game.player(), settings));
        ASSERT_TRUE(game.PlayFromMainMenu());
        ASSERT_TRUE(game.StepUntil([this] { return game.InGameWithViews(); }, 240))
            << "the tutorial game did not come up";
        // The pieces' flight into the tray.
        game.Step(90);
        panel = TutorialPanel::Instance();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->highlight && panel->highlight->activeSelf());
        // The hand moves over the pieces and the dialogue stands over the board: neither is the
        // shade's.
        panel->hand->SetActive(false);
        panel->dialogue->SetActive(false);
    }
    void TearDown() override { platform.Close(); }

    SdlTest::Picture Shot(const std::string& name) {
        game.Step();
        return SdlTest::Capture(platform, dir.Path(), name);
    }

    std::string Named(const char* what) const {
        return std::string(what) + "-" + std::to_string(GetParam().width) + ".png";
    }

    // The screen points of the blocks of a tray slot's piece.
    std::vector<Vector2> BlocksOf(int slot) {
        std::vector<Vector2> points;
        GameEntity* piece = game.contexts().game().pieceTrayEntity()->grid().array(slot, 0).Get();
        if (!piece) {
            ADD_FAILURE() << "slot " << slot << " is empty";
            return points;
        }
        const auto& cells = piece->grid().array;
        for (int x = 0; x < cells.width(); ++x) {
            for (int y = 0; y < cells.height(); ++y) {
                if (const GameEntity* block = cells(x, y).Get()) {
                    points.emplace_back(Engine::Camera::main()->WorldToScreenPoint(WorldOf(*block)));
                }
            }
        }
        return points;
    }
    Vector2 TileAt(int x, int y) {
        for (GameEntity* e : game.contexts().game().GetEntities(GameMatcher::Tile())) {
            if (e->gridPosition().value == IntVector2(x, y)) {
                return Vector2(Engine::Camera::main()->WorldToScreenPoint(WorldOf(*e)));
            }
        }
        ADD_FAILURE() << "no tile at " << x << "," << y;
        return {};
    }

    // Beside and above the highlight: the full shade beyond its soft band, and a band that is
    // mostly dark in its outer fifth along the straight edges, where a piece's missing column or
    // row would show. Below it the test ad's banner stands over the shade.
    void ExpectAnEvenShade(const SdlTest::Picture& shot, const SdlTest::Picture& under,
                           const ShadeMaskController& shade) {
        const Color dark = shade.color;
        const auto corners = panel->highlight->GetComponent<Engine::RectTransform>()->GetWorldCorners();
        const float left = corners[0].x;
        const float bottom = corners[0].y;
        const float right = corners[2].x;
        const float top = corners[2].y;
        const float band = static_cast<float>(shade.radiusInPixels) * shot.width() / 1080.0f;
        ASSERT_GT(band, 4.0f);
        int outsideWrong = 0;
        int bandWrong = 0;
        int bandChecked = 0;
        std::string firstOutside;
        std::string firstBand;
        for (int row = 0; row < shot.height(); ++row) {
            for (int column = 0; column < shot.width(); ++column) {
                const float x = column + 0.5f;
                const float y = shot.height() - row - 0.5f;
                if (y < bottom) {
                    continue;
                }
                const float dx = std::max({left - x, 0.0f, x - right});
                const float dy = std::max({bottom - y, 0.0f, y - top});
                const Color32 below = under.Pixel(column, row);
                const Color32 full = Shaded(below, dark);
                const Color32 got = shot.Pixel(column, row);
                const auto where = [&] {
                    return " at (" + std::to_string(column) + ", " + std::to_string(row) + ")";
                };
                if (dx > band + 1.0f || dy > band + 1.0f) {
                    if (!SdlTest::Near(got, full, 3) && outsideWrong++ == 0) {
                        firstOutside = SdlTest::Text(got) + " instead of " + SdlTest::Text(full) + where();
                    }
                } else if ((dx == 0.0f) != (dy == 0.0f) && std::max(dx, dy) >= 0.8f * band &&
                           std::max(dx, dy) < band - 0.5f && Sum(below) - Sum(full) >= 60) {
                    ++bandChecked;
                    const float darkened = static_cast<float>(Sum(below) - Sum(got)) /
                                           static_cast<float>(Sum(below) - Sum(full));
                    if (darkened < 0.5f && bandWrong++ == 0) {
                        firstBand = SdlTest::Text(got) + " over " + SdlTest::Text(below) + where();
                    }
                }
            }
        }
        EXPECT_EQ(outsideWrong, 0) << "beyond the band, first " << firstOutside;
        EXPECT_GT(bandChecked, 100);
        EXPECT_EQ(bandWrong, 0) << "light pixels in the band's outer part, first " << firstBand;
    }

    GameHarness game;
    Engine::Sdl::SdlPlatform platform;
    TestSupport::TempDir dir;
    TutorialPanel* panel = nullptr;
};

TEST_P(TutorialShadeScreenshotTest, TheFirstStepUncoversSlot0AndItsCellsOnlyAndShadesEvenlyAroundThem) {
    const ShadeMaskController* shade = panel->highlight->GetComponent<ShadeMaskController>();
    ASSERT_NE(shade, nullptr);
    const Color dark = shade->color;
    const SdlTest::Picture shot = Shot(Named("tutorial-shade"));
    panel->highlight->SetActive(false);
    const SdlTest::Picture under = Shot(Named("tutorial-under"));
    ASSERT_TRUE(shot.valid() && under.valid());
    ASSERT_EQ(shot.width(), GetParam().width);

    // What the player must touch and where to: as it is. The other pieces: under the shade.
    struct Probe {
        std::string what;
        Vector2 at;
        bool shaded;
    };
    std::vector<Probe> probes;
    for (const Vector2& p : BlocksOf(0)) {
        probes.push_back({"a block of slot 0", p, false});
    }
    for (const Vector2& p : BlocksOf(1)) {
        probes.push_back({"a block of slot 1", p, true});
    }
    for (const Vector2& p : BlocksOf(2)) {
        probes.push_back({"a block of slot 2", p, true});
    }
    for (int x = 1; x <= 3; ++x) {
        probes.push_back({"the target cell " + std::to_string(x) + ",0", TileAt(x, 0), false});
    }
    probes.push_back({"the cell 5,0 beside the targets", TileAt(5, 0), true});
    for (const Probe& p : probes) {
        const Color32 below = under.At(p.at.x, p.at.y);
        const Color32 expected = p.shaded ? Shaded(below, dark) : below;
        const Color32 got = shot.At(p.at.x, p.at.y);
        EXPECT_TRUE(SdlTest::Near(got, expected, 3))
            << p.what << " at (" << p.at.x << ", " << p.at.y << "): " << SdlTest::Text(got) << " instead of "
            << SdlTest::Text(expected);
    }

    ExpectAnEvenShade(shot, under, *shade);

    // Other highlights over the same screen, their edges on and between pixel borders: the first
    // step's earlier, wider rectangle among them.
    struct Layout {
        Vector2 position, size;
    };
    const Layout layouts[] = {
        {{-195, -485}, {630, 610}}, {{-100.5f, 101.25f}, {333, 401.5f}}, {{37.75f, -20.5f}, {250.5f, 301}}};
    auto* rect = panel->highlight->GetComponent<Engine::RectTransform>();
    panel->highlight->SetActive(true);
    for (const Layout& layout : layouts) {
        SCOPED_TRACE("a highlight of " + std::to_string(layout.size.x) + " x " +
                     std::to_string(layout.size.y) + " at " + std::to_string(layout.position.x) + ", " +
                     std::to_string(layout.position.y));
        rect->anchoredPosition(layout.position);
        rect->sizeDelta(layout.size);
        panel->highlight->GetComponent<ShadeMaskController>()->UpdateMask();
        ExpectAnEvenShade(Shot(Named("tutorial-layout")), under, *shade);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, TutorialShadeScreenshotTest,
                         ::testing::Values(Window{GameHarness::kScreenWidth, GameHarness::kScreenHeight},
                                           Window{540, 960}),
                         [](const auto& info) { return std::to_string(info.param.width) + "Wide"; });

}  // namespace
