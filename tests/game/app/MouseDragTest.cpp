// In the window the mouse is the one finger: the window's events reach the game's touch input,
// which picks, drags and lets go of a tray piece.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Backend/InputPump.h"
#include "engine/Camera.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/sdl/SdlInputPump.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/Constants.h"
#include "game/rules/IMain.h"
#include "tests/game/support/GameHarness.h"

namespace {

using namespace GameTestSupport;

// The SDL mouse event at the window pixel over the world point (rows counted from the top).
SDL_Event Mouse(Uint32 type, Vector3 world) {
    const Vector3 screen = Engine::Camera::main()->WorldToScreenPoint(world);
    const int column = static_cast<int>(std::floor(screen.x));
    const int row = static_cast<int>(std::floor(static_cast<float>(Engine::Screen::height()) - screen.y));
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = column;
        e.motion.y = row;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = column;
        e.button.y = row;
    }
    return e;
}

using MouseDragTest = GameTest;

TEST_F(MouseDragTest, TheLeftButtonPicksDragsAndDropsAPiece) {
    ASSERT_TRUE(game.BootAndStart());
    ASSERT_TRUE(game.PlayFromMainMenu());
    GameContext& board = game.contexts().game();
    GameEntity* piece = nullptr;
    ASSERT_TRUE(game.StepUntil(
        [&] {
            GameEntity* tray = board.pieceTrayEntity();
            piece = tray != nullptr ? tray->grid().array(0, 0).Get() : nullptr;
            return piece != nullptr && piece->hasView() && !piece->hasAnimatingEntity();
        },
        120));
    game.Step();

    // The window's events, as the pump hands them on after a frame, are the input of the next one.
    Engine::Sdl::SdlInputPump pump;
    Engine::InputSink sink(game.player());
    const Vector3 at = piece->view().controller.Get()->transform()->position();
    pump.Translate(Mouse(SDL_MOUSEBUTTONDOWN, at), sink);
    game.Step();
    ASSERT_TRUE(piece->isSelected());

    const Vector3 before = piece->position().value;
    pump.Translate(Mouse(SDL_MOUSEMOTION, at + Vector3(1.0f, 3.0f, 0.0f)), sink);
    game.Step();
    EXPECT_NEAR(piece->position().value.x - before.x, 1.0f, 0.02f);
    EXPECT_NEAR(piece->position().value.y - before.y, 3.0f, 0.02f);

    pump.Translate(Mouse(SDL_MOUSEBUTTONUP, at + Vector3(1.0f, 3.0f, 0.0f)), sink);
    game.Step();
    EXPECT_FALSE(piece->isSelected());
    ASSERT_TRUE(board.hasControlPlacePieceCommand());
    EXPECT_EQ(board.controlPlacePieceCommand().value, piece);
}

}  // namespace
