#pragma once

// A game of the harness played by touch, for the tests that play whole drops.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "game/model/Animation/AnimationContext.h"
#include "game/model/Config/ConfigContext.h"
#include "game/model/Config/ConfigEntity.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Game/GameEntity.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Records/GameSessionData.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/EntityService.h"
#include "tests/game/support/GameHarness.h"

namespace GameTestSupport {

// Where the entity's view stands in the world; the origin without a view.
inline Engine::Vector3 WorldOf(const GameEntity& entity) {
    if (!entity.hasView() || !entity.view().controller) {
        return {};
    }
    return entity.view().controller->gameObject()->transform()->position();
}

// A game started on the default level with this build's services, and the means to play it by
// touch: pick a tray piece, carry it so that one of its blocks lies over a board cell, let go.
class PlayedGame {
public:
    GameHarness harness;

    [[nodiscard]] bool Start() {
        if (!harness.BootAndStart()) {
            return false;
        }
        if (!harness.PlayFromMainMenu()) {
            return false;
        }
        return harness.StepUntil([this] { return Ready() && OnlyTheInGameScreen(); }, 120);
    }

    GameContext& game() { return harness.contexts().game(); }
    GameEntity& board() { return *game().boardEntity(); }
    GameEntity& tray() { return *game().pieceTrayEntity(); }
    GameSessionData& session() { return *game().gameSession().data; }
    std::int64_t score() { return game().gameSessionEntity()->score().value; }
    int blockScoreValue() { return harness.contexts().config().scoreConfig().blockScoreValue; }

    // The board, the tray with its pieces and their views exist and nothing is moving.
    bool Ready() {
        GameContext& g = game();
        if (g.boardEntity() == nullptr || g.pieceTrayEntity() == nullptr || !g.hasGameSession()) {
            return false;
        }
        for (GameEntity* piece : Pieces()) {
            if (!piece->hasView()) {
                return false;
            }
        }
        return !Pieces().empty();
    }
    // The menus have done their transitions: only the in-game screen is up (a touch elsewhere on
    // the screen reaches the game).
    bool OnlyTheInGameScreen() {
        // The screens stand in the canvas's safe-area panel.
        Engine::GameObject* root = harness.FindObject("SafeArea");
        if (root == nullptr) {
            return true;
        }
        for (int i = 0; i < root->transform()->childCount(); ++i) {
            Engine::GameObject* menu = root->transform()->GetChild(i)->gameObject();
            if (menu->activeSelf() != (menu->name() == "InGameMenu")) {
                return false;
            }
        }
        return true;
    }
    // Nothing pending: no command, no animation, no board check or save to come, nothing held.
    bool Quiet() {
        GameContext& g = game();
        return g.GetEntities(GameMatcher::Execute()).empty() &&
               g.GetEntities(GameMatcher::ExecuteTimer()).empty() &&
               g.GetEntities(GameMatcher::CheckBoardCommand()).empty() &&
               harness.contexts().animation().GetEntities(AnimationMatcher::Animation()).empty() &&
               harness.contexts().player().GetEntities(PlayerMatcher::SaveLevelCommand()).empty() &&
               g.selectedEntity() == nullptr && harness.touch().done();
    }
    // Quiet over three frames in a row: the move check, which waits a frame for the last command
    // or animation to go, has had its turn.
    bool Settled() {
        quietFrames_ = Quiet() ? quietFrames_ + 1 : 0;
        return quietFrames_ >= 3;
    }
    std::vector<GameEntity*> Pieces() {
        std::vector<GameEntity*> pieces;
        for (GameEntity* e : game().GetEntities(GameMatcher::Piece())) {
            if (!e->isDestroyed()) {
                pieces.push_back(e);
            }
        }
        std::sort(pieces.begin(), pieces.end(), [](GameEntity* a, GameEntity* b) {
            return a->gridPosition().value.x() < b->gridPosition().value.x();
        });
        return pieces;
    }
    GameEntity* TileAt(const IntVector2& cell) {
        for (GameEntity* e : game().GetEntities(GameMatcher::Tile())) {
            if (e->hasGridPosition() && e->gridPosition().value == cell) {
                return e;
            }
        }
        return nullptr;
    }
    GameEntity* BlockAt(const IntVector2& cell) { return board().grid().array(cell.x(), cell.y()).Get(); }
    // The cells of the piece's blocks, in its own grid.
    static std::vector<IntVector2> Cells(GameEntity& piece) {
        std::vector<IntVector2> cells;
        const auto& grid = piece.grid().array;
        for (int x = 0; x < grid.width(); ++x) {
            for (int y = 0; y < grid.height(); ++y) {
                if (grid(x, y)) {
                    cells.emplace_back(x, y);
                }
            }
        }
        return cells;
    }
    // Whether the piece fits on the board with its cell `first` of Cells() over `cell`.
    bool Fits(GameEntity& piece, const IntVector2& cell) {
        const std::vector<IntVector2> cells = Cells(piece);
        const IntVector2 anchor(cell.x() - cells.front().x(), cell.y() - cells.front().y());
        const auto& grid = board().grid().array;
        for (const IntVector2& c : cells) {
            const int x = anchor.x() + c.x();
            const int y = anchor.y() + c.y();
            if (x < 0 || y < 0 || x >= grid.width() || y >= grid.height() || grid(x, y) || !TileAt({x, y})) {
                return false;
            }
        }
        return true;
    }
    std::optional<IntVector2> FirstFit(GameEntity& piece) {
        const auto& grid = board().grid().array;
        for (int x = 0; x < grid.width(); ++x) {
            for (int y = 0; y < grid.height(); ++y) {
                if (Fits(piece, {x, y})) {
                    return IntVector2(x, y);
                }
            }
        }
        return std::nullopt;
    }

    // Picks the piece at its centre, holds it until it has grown to full size, carries it so that
    // the block of its first cell lies over the board cell and lets go; the frames of the drag.
    void Drag(GameEntity& piece, const IntVector2& cell, int dragFrames = 30) {
        const Engine::Vector3 start = WorldOf(piece);
        harness.touch().DownAtWorld(start).Hold(15);
        harness.Step(17);
        ASSERT_EQ(game().selectedEntity(), &piece)
            << "the piece was not picked: " << start.x << "," << start.y << " selected "
            << (game().selectedEntity() && game().selectedEntity()->hasPiece()
                    ? game().selectedEntity()->piece().pieceId + " at " +
                          std::to_string(WorldOf(*game().selectedEntity()).x) + "," +
                          std::to_string(WorldOf(*game().selectedEntity()).y)
                    : std::string("?"));
        const GameEntity* block =
            piece.grid().array(Cells(piece).front().x(), Cells(piece).front().y()).Get();
        const Engine::Vector3 offset = WorldOf(*block) - start;
        GameEntity* tile = TileAt(cell);
        ASSERT_NE(tile, nullptr);
        const Engine::Vector3 target = WorldOf(*tile) - offset;
        for (int i = 1; i <= dragFrames; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(dragFrames);
            harness.touch().MoveToWorld(start + (target - start) * t);
        }
        harness.touch().Up();
        harness.Step(dragFrames + 2);
    }
    // Plays the drop and steps until everything has settled; whether it did within the frames.
    [[nodiscard]] bool DropAndSettle(GameEntity& piece, const IntVector2& cell) {
        Drag(piece, cell);
        return harness.StepUntil([this] { return Settled(); }, 240);
    }

    // Empties the board: every block leaves its cell and is destroyed.
    void ClearBoard() {
        auto& grid = board().grid().array;
        for (int x = 0; x < grid.width(); ++x) {
            for (int y = 0; y < grid.height(); ++y) {
                if (GameEntity* b = grid(x, y).Get()) {
                    grid(x, y) = {};
                    b->isDestroyed(true);
                }
            }
        }
        harness.Step();
    }
    GameEntity* PutBlock(const IntVector2& cell, int colour) {
        return EntityService::singleton().CreateBlock(&board(), "normal_block", cell, colour);
    }
    // Replaces the tray's pieces by the given ones, coloured as given, within one frame (a tray
    // seen empty at a frame's end would be refilled).
    void SetTray(const std::vector<std::pair<std::string, std::vector<int>>>& pieces) {
        auto& slots = tray().grid().array;
        for (int x = 0; x < slots.width(); ++x) {
            if (GameEntity* old = slots(x, 0).Get()) {
                for (const IntVector2& c : Cells(*old)) {
                    old->grid().array(c.x(), c.y())->isDestroyed(true);
                }
                old->isDestroyed(true);
                slots(x, 0) = nullptr;
            }
            const auto index = static_cast<std::size_t>(x);
            if (index < pieces.size()) {
                ConfigEntity* config = ConfigManager::GetConfigEntity(pieces[index].first);
                ASSERT_NE(config, nullptr) << pieces[index].first;
                slots(x, 0) = EntityService::singleton().CreatePiece(config, &tray(), IntVector2(x, 0),
                                                                     pieces[index].second, 0);
            }
        }
        harness.Step(2);
    }

private:
    int quietFrames_ = 0;
};

}  // namespace GameTestSupport
