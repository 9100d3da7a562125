// The menus' canvas fits the screens to the safe area and gives the game's camera its width: on a
// screen narrower than the reference shape the view widens so that the whole board stays on screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Math/Rect.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/UI/RectTransform.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Game/GameEntity.h"
#include "tests/game/support/GameHarness.h"

namespace {

using GameTestSupport::GameHarness;

// Boots the game at several screen shapes, enters a game and measures the result in screen pixels
// through the main camera. SetUp fixes the screen size and safe area before the boot, then waits
// until the board has its views. One test checks that the board's cells fit the width; the other
// moves the safe area and checks that the pause button follows it and returns.
struct Shape {
    const char* name;
    int width;
    int height;
};
// GoogleTest finds this by its name and argument type, and prints a failing shape readably instead
// of as raw bytes.
void PrintTo(const Shape& shape, std::ostream* out) {
    *out << shape.name << " " << shape.width << " x " << shape.height;
}

class CanvasBoundsTest : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        // The screen is static state shared between tests, so size and safe area are both set
        // again here, before the boot lays anything out.
        Engine::Screen::SetSize(GetParam().width, GetParam().height);
        Engine::Screen::SetSafeArea(Engine::Rect(0.0f, 0.0f, static_cast<float>(GetParam().width),
                                                 static_cast<float>(GetParam().height)));
        ASSERT_TRUE(game.BootAndStart());
        ASSERT_TRUE(game.PlayFromMainMenu());
        ASSERT_TRUE(game.StepUntil([this] { return game.InGameWithViews(); }, 240));
        game.Step(60);  // the screens' transitions over
    }

    // The screen box of a UI element, y up.
    static Engine::Rect ScreenBox(const Engine::GameObject& element) {
        const auto corners = element.GetComponent<Engine::RectTransform>()->GetWorldCorners();
        // The starting bounds lie far outside any pixel position, so the first corner replaces all
        // four.
        float xMin = 1e9f, yMin = 1e9f, xMax = -1e9f, yMax = -1e9f;
        for (const Engine::Vector3& corner : corners) {
            const Engine::Vector3 p = Engine::Camera::main()->WorldToScreenPoint(corner);
            xMin = std::min(xMin, p.x);
            yMin = std::min(yMin, p.y);
            xMax = std::max(xMax, p.x);
            yMax = std::max(yMax, p.y);
        }
        return Engine::Rect(xMin, yMin, xMax - xMin, yMax - yMin);
    }

    GameHarness game;
};

TEST_P(CanvasBoundsTest, EveryBoardCellIsOnScreen) {
    const float width = static_cast<float>(GetParam().width);
    int cells = 0;
    for (GameEntity* tile : game.contexts().game().GetEntities(GameMatcher::Tile())) {
        if (!tile->hasView() || !tile->view().controller) {
            continue;
        }
        const Engine::Transform* t = tile->view().controller->gameObject()->transform();
        const Engine::Vector3 centre = t->position();
        // Takes a cell as one unit wide at scale 1: a scale of 0.9 puts its edges 0.45 to either
        // side of the centre.
        const float half = t->lossyScale().x * 0.5f;
        const float left = Engine::Camera::main()->WorldToScreenPoint(centre - Engine::Vector3(half, 0, 0)).x;
        const float right =
            Engine::Camera::main()->WorldToScreenPoint(centre + Engine::Vector3(half, 0, 0)).x;
        EXPECT_GE(left, 0.0f) << "a cell of column " << tile->gridPosition().value.x() << " is cut off";
        EXPECT_LE(right, width) << "a cell of column " << tile->gridPosition().value.x() << " is cut off";
        ++cells;
    }
    // Tiles without a view are skipped above, so without this count an empty board would pass.
    EXPECT_GE(cells, 100);
}

TEST_P(CanvasBoundsTest, TheScreensFollowTheSafeArea) {
    const float width = static_cast<float>(GetParam().width);
    const float height = static_cast<float>(GetParam().height);
    Engine::GameObject* pause = game.FindObject("PauseButton");
    ASSERT_NE(pause, nullptr);
    // With y pointing up, a box's top edge is its y plus its height.
    const float topGap = height - (ScreenBox(*pause).y + ScreenBox(*pause).height);

    // A notch takes 120 pixels at the top, a home bar 60 at the bottom.
    Engine::Screen::SetSafeArea(Engine::Rect(0.0f, 60.0f, width, height - 180.0f));
    game.Step(2);
    const Engine::Rect moved = ScreenBox(*pause);
    EXPECT_NEAR(height - 120.0f - (moved.y + moved.height), topGap, 2.0f)
        << "the top bar keeps its gap to the safe area's top edge";

    // Giving the full area back shows that the layout is worked out anew and does not pile up
    // offsets.
    Engine::Screen::SetSafeArea(Engine::Rect(0.0f, 0.0f, width, height));
    game.Step(2);
    EXPECT_NEAR(height - (ScreenBox(*pause).y + ScreenBox(*pause).height), topGap, 1.0f);
}

// Width over height is 0.5625 for the reference, about 0.46 and 0.43 for the two narrower shapes,
// and 0.75 for the tablet, so both directions are covered.
INSTANTIATE_TEST_SUITE_P(Shapes, CanvasBoundsTest,
                         ::testing::Values(Shape{"reference", 1080, 1920}, Shape{"tall", 1080, 2340},
                                           Shape{"taller", 1080, 2520}, Shape{"tablet", 1536, 2048}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             // The name becomes part of the test's name, so it must be unique and
                             // hold only letters, digits or underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
