#pragma once

// What the placement and clearing tests share: the whole game started with a recording audio and
// tutorial service, a running session on an empty 10 x 10 board with the tray, and a drop that
// sets the held-and-released state directly (the piece at full size over the board, its view
// moved there by a frame, then the release's control-place command).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/Transform.h"
#include "framework/core/EventSystem/EventDispatcher.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Records/GameSessionData.h"
#include "game/rules/BoardUtils.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/Constants.h"
#include "game/rules/EntityService.h"
#include "tests/game/support/GameFakes.h"
#include "tests/game/support/GameHarness.h"

namespace DropTestSupport {

using Corvane::Framework::Core::EventSystem::EventDispatcher;
using Corvane::Framework::Core::EventSystem::EventPayload;

inline void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// The world position of the entity's view (fails the test without one).
inline Vector3 ViewPosition(GameEntity* entity) {
    if (entity == nullptr || !entity->hasView() || entity->view().controller.Get() == nullptr) {
        ADD_FAILURE() << "the entity has no view";
        return {};
    }
    return entity->view().controller.Get()->transform()->position();
}

// The blocks in the piece's grid, in walk order (x outer, y inner).
inline std::vector<GameEntity*> BlocksOf(GameEntity* piece) {
    std::vector<GameEntity*> blocks;
    const auto& cells = piece->grid().array;
    for (int x = 0; x < cells.width(); ++x) {
        for (int y = 0; y < cells.height(); ++y) {
            if (GameEntity* block = cells(x, y).Get()) {
                blocks.push_back(block);
            }
        }
    }
    return blocks;
}

// A running game on an empty board, one per case. Each case lays out its board and tray pieces
// and then calls Begin(), whose frame makes the views (a tray left empty would be refilled in that
// frame).
//
//     DropGame g;
//     ASSERT_TRUE(g.Start());
//     GameEntity* piece = g.Piece("piece_3", 0, {1, 2, 3});
//     g.Begin();
//     g.Drop(piece, {2, 2});
class DropGame {
public:
    DropGame() {
        game.slots().Audio = [a = audio] { return a; };
        game.slots().Tutorial = [t = tutorial] { return t; };
    }
    ~DropGame() {
        if (scoreChanges != 0) {
            (void)context()
                .GetGroup(GameMatcher::ChangeScoreCommand())
                .group()
                .OnEntityAdded.Remove(scoreChanges);
        }
        if (listener) {
            EventDispatcher::RemoveEventListener("turn_completed", *listener);
        }
    }
    DropGame(const DropGame&) = delete;
    DropGame& operator=(const DropGame&) = delete;

    // Starts the game and sets up the session, the board and the tray; whether it started.
    [[nodiscard]] bool Start() {
        if (!game.BootAndStart()) {
            return false;
        }
        game.Step();
        ConfigManager::LoadFile("Data/Levels/default");
        data = std::make_shared<GameSessionData>();
        data->levelId = Constants::Game::DEFAULT_LEVEL;
        session = context().SetGameSession(data);
        session->AddScore(0);
        session->isScorable(true);
        board = factory().CreateBoard({10, 10}, nullptr);
        tray = factory().CreatePieceTray();
        listener = EventDispatcher::AddEventListener(
            "turn_completed", [this](const std::string&, EventPayload&) { ++turnsCompleted; }, false);
        scoreChanges =
            context()
                .GetGroup(GameMatcher::ChangeScoreCommand())
                .group()
                .OnEntityAdded.Add([this](Ecs::Group&, Ecs::Entity& entity, int, Ecs::IComponent*) {
                    changes.push_back(static_cast<GameEntity&>(entity).changeScoreCommand().value);
                });
        startErrors = game.log().Lines(Engine::LogType::Error).size();
        return board != nullptr && tray != nullptr;
    }

    GameContext& context() { return game.contexts().game(); }
    EntityService& factory() { return EntityService::singleton(); }

    // A block of the game's "normal_block" (breakable, health 1) on the board.
    GameEntity* Block(int x, int y, int color) {
        GameEntity* block = factory().CreateBlock(board, "normal_block", {x, y}, color);
        EXPECT_NE(block, nullptr);
        return block;
    }
    // A piece of the game's configuration in the tray slot, unturned, as the refill leaves it.
    GameEntity* Piece(const std::string& id, int slot, const std::vector<int>& colors) {
        GameEntity* piece =
            factory().CreatePiece(ConfigManager::GetConfigEntity(id), tray, {slot, 0}, colors, 0);
        EXPECT_NE(piece, nullptr);
        tray->grid().array(slot, 0) = piece;
        return piece;
    }
    // The frame that makes the views of everything laid out so far.
    void Begin() {
        game.Step();
        audio->effects.clear();
    }
    GameEntity* BoardAt(int x, int y) { return board->grid().array(x, y).Get(); }
    GameEntity* Tile(int x, int y) { return board->bePlaced().tiles(x, y).Get(); }
    std::int64_t Score() { return session->score().value; }

    // The piece as the pick leaves it (full size, blocks at 0.92, Selected), moved so that its
    // cell (0, 0) lies over the board cell, plus `nudge` in world units; a frame moves the views
    // there. With `release`, the piece is let go and its control-place command made, so the next
    // frame checks it.
    void Hold(GameEntity* piece, IntVector2 cell, Vector3 nudge = {}, bool release = true) {
        piece->isSelected(true);
        piece->ReplaceScale(Vector3(1.0f, 1.0f, 1.0f));
        for (GameEntity* block : BlocksOf(piece)) {
            block->ReplaceScale(Vector3(0.92f, 0.92f, 0.92f));
        }
        game.Step();
        MoveOver(piece, cell, nudge);
        game.Step();
        if (release) {
            piece->isSelected(false);
            BoardUtils::AddControlPlacePieceCommand(context(), piece);
        }
    }
    // Moves the piece's Position so that its cell (0, 0) lies over the board cell (plus nudge);
    // its view follows at the end of the next frame.
    void MoveOver(GameEntity* piece, IntVector2 cell, Vector3 nudge = {}) {
        GameEntity* first = piece->grid().array(0, 0).Get();
        ASSERT_NE(first, nullptr) << "the drops place pieces by their cell (0, 0)";
        const Vector3 offset = ViewPosition(Tile(cell.x(), cell.y())) - ViewPosition(first) + nudge;
        piece->ReplacePosition(piece->position().value + offset);
    }
    // Hold and release, then the check frame and the placement frame.
    void Drop(GameEntity* piece, IntVector2 cell, Vector3 nudge = {}) {
        Hold(piece, cell, nudge);
        game.Step(2);
    }
    // Steps until the pending clearing has run (at most 30 frames); whether it ran.
    [[nodiscard]] bool StepUntilCleared() {
        return game.StepUntil([this] { return !context().hasPlaceBlocksCommand(); }, 30);
    }
    // The error lines since the game started.
    std::vector<std::string> Errors() {
        std::vector<std::string> lines = game.log().Lines(Engine::LogType::Error);
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(startErrors));
        return lines;
    }
    std::vector<std::int32_t> Haptics() { return game.haptics().patterns; }

    GameTestSupport::GameHarness game;
    std::shared_ptr<GameTestSupport::FakeAudioService> audio =
        std::make_shared<GameTestSupport::FakeAudioService>(std::make_shared<GameTestSupport::Journal>(),
                                                            "Audio");
    std::shared_ptr<GameTestSupport::FakeTutorialService> tutorial =
        std::make_shared<GameTestSupport::FakeTutorialService>(std::make_shared<GameTestSupport::Journal>(),
                                                               "Tutorial");
    std::shared_ptr<GameSessionData> data;
    GameEntity* session = nullptr;
    GameEntity* board = nullptr;
    GameEntity* tray = nullptr;
    int turnsCompleted = 0;
    // The value of every score change made, in order.
    std::vector<int> changes;

private:
    std::optional<std::string> listener;
    Ecs::HandlerId scoreChanges = 0;
    std::size_t startErrors = 0;
};

}  // namespace DropTestSupport
