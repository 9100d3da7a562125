#pragma once

// A running game on the harness whose board and tray a test crafts: the default level played and
// settled (tray filled, its board check done), then blocks and pieces replaced by hand. The ad
// pacing is a fake that records its calls; "turn_completed" is counted.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/EventSystem/EventDispatcher.h"
#include "game/model/Animation/AnimationContext.h"
#include "game/model/Config/ConfigEntity.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Game/GameEntity.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Player/PlayerEntity.h"
#include "game/model/Records/GameSessionData.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/Constants.h"
#include "game/rules/EntityService.h"
#include "game/rules/IMain.h"
#include "game/rules/Systems/NamedFeature.h"
#include "tests/game/support/GameFakes.h"
#include "tests/game/support/GameHarness.h"

namespace CraftedGame {

// A tray piece to craft: its config id and the colour of each block in walk order.
struct Piece {
    std::string id;
    std::vector<int> colors;
};

class RunningGame {
public:
    RunningGame() {
        harness.slots().AdManager = [s = adManager] { return s; };
    }
    ~RunningGame() {
        if (listener_) {
            Corvane::Framework::Core::EventSystem::EventDispatcher::RemoveEventListener("turn_completed",
                                                                                        *listener_);
        }
    }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    // Boots, plays the default level (the tutorial game when asked) and steps until it has
    // settled.
    [[nodiscard]] bool Start(bool tutorial = false) {
        if (!harness.BootAndStart()) {
            return false;
        }
        harness.Step();
        if (tutorial) {
            harness.db().SetString("tutorial", "enabled", false);
        }
        listener_ = Corvane::Framework::Core::EventSystem::EventDispatcher::AddEventListener(
            "turn_completed",
            [this](const std::string&, Corvane::Framework::Core::EventSystem::EventPayload&) {
                ++turnsCompleted;
            },
            false);
        if (!harness.PlayFromMainMenu()) {
            return false;
        }
        harness.Step();
        return Settle();
    }

    // Nothing pending: no command, no board check, no animation, the tray full.
    bool Settled() {
        if (game().GetGroup(GameMatcher::AnyOf({GameMatcher::Execute(), GameMatcher::ExecuteTimer(),
                                                GameMatcher::CheckBoardCommand()}))
                    .count() > 0 ||
            harness.contexts().animation().GetGroup(AnimationMatcher::Animation()).count() > 0) {
            return false;
        }
        GameEntity* tray = game().pieceTrayEntity();
        for (int x = 0; tray != nullptr && x < tray->grid().array.width(); ++x) {
            if (!tray->grid().array(x, 0)) {
                return false;
            }
        }
        return tray != nullptr;
    }
    // Steps a frame (the views start their animations in it), then until Settled holds, then two
    // frames more so that the move check's latch has cleared.
    [[nodiscard]] bool Settle(int maxFrames = 180) {
        harness.Step();
        if (!harness.StepUntil([this] { return Settled(); }, maxFrames)) {
            return false;
        }
        harness.Step(2);
        return Settled();
    }

    GameContext& game() { return harness.contexts().game(); }
    PlayerContext& player() { return harness.contexts().player(); }
    GameEntity* board() { return game().boardEntity(); }
    GameEntity* tray() { return game().pieceTrayEntity(); }
    GameSessionData& session() { return *game().gameSessionEntity()->gameSession().data; }

    // Takes every block off the board (flagged Destroyed, gone at the end of the next frame).
    void ClearBoard() {
        auto& grid = board()->grid().array;
        for (int x = 0; x < grid.width(); ++x) {
            for (int y = 0; y < grid.height(); ++y) {
                if (GameEntity* block = grid(x, y).Get()) {
                    block->isDestroyed(true);
                    grid(x, y) = nullptr;
                }
            }
        }
    }
    // A block of the colour on the free board cell.
    GameEntity* AddBlock(IntVector2 cell, int color) {
        return EntityService::singleton().CreateBlock(board(), "normal_block", cell, color);
    }
    // A board with a block of colour 0 on every cell but the free ones.
    void FillBoardExcept(const std::vector<IntVector2>& free) {
        ClearBoard();
        auto& grid = board()->grid().array;
        for (int x = 0; x < grid.width(); ++x) {
            for (int y = 0; y < grid.height(); ++y) {
                bool keepFree = false;
                for (const IntVector2& cell : free) {
                    keepFree = keepFree || cell == IntVector2(x, y);
                }
                if (!keepFree) {
                    AddBlock({x, y}, 0);
                }
            }
        }
    }
    // Replaces the tray's pieces: slot i gets pieces[i] (none for nullopt or past the list).
    void SetTray(const std::vector<std::optional<Piece>>& pieces) {
        auto& slots = tray()->grid().array;
        for (int x = 0; x < slots.width(); ++x) {
            if (GameEntity* old = slots(x, 0).Get()) {
                for (int i = 0; i < old->grid().array.width(); ++i) {
                    for (int j = 0; j < old->grid().array.height(); ++j) {
                        if (GameEntity* block = old->grid().array(i, j).Get()) {
                            block->isDestroyed(true);
                        }
                    }
                }
                old->isDestroyed(true);
                slots(x, 0) = nullptr;
            }
            const auto index = static_cast<std::size_t>(x);
            if (index < pieces.size() && pieces[index]) {
                slots(x, 0) =
                    EntityService::singleton().CreatePiece(ConfigManager::GetConfigEntity(pieces[index]->id),
                                                           tray(), {x, 0}, pieces[index]->colors, 0);
            }
        }
    }

    // The blocks of a piece, x over the width and within it y over the height.
    static std::vector<GameEntity*> BlocksOf(GameEntity* piece) {
        std::vector<GameEntity*> blocks;
        const auto& grid = piece->grid().array;
        for (int x = 0; x < grid.width(); ++x) {
            for (int y = 0; y < grid.height(); ++y) {
                if (GameEntity* block = grid(x, y).Get()) {
                    blocks.push_back(block);
                }
            }
        }
        return blocks;
    }
    // The number of blocks in the board's grid.
    int BoardBlocks() {
        int n = 0;
        const auto& grid = board()->grid().array;
        for (int x = 0; x < grid.width(); ++x) {
            for (int y = 0; y < grid.height(); ++y) {
                n += grid(x, y) ? 1 : 0;
            }
        }
        return n;
    }
    // The player entities that carry SavedLevel.
    std::vector<PlayerEntity*> SavedLevels() {
        std::vector<PlayerEntity*> out;
        for (PlayerEntity* e : player().GetEntities(PlayerMatcher::SavedLevel())) {
            out.push_back(e);
        }
        return out;
    }
    // How often the menu was presented.
    int Presented(const char* menu) const {
        int n = 0;
        for (const Corvane::MenuSystem::MenuManager::Request& r : harness.MenuRequests()) {
            n += r.kind == Corvane::MenuSystem::MenuManager::Request::Kind::Present && r.menu == menu ? 1 : 0;
        }
        return n;
    }
    // The first system of type T in the running tree, or nullptr.
    template <class T>
    T* FindSystem() {
        return harness.gameController() ? Find<T>(*harness.gameController()->systems()) : nullptr;
    }

    GameTestSupport::GameHarness harness;
    std::shared_ptr<GameTestSupport::FakeAdManager> adManager =
        std::make_shared<GameTestSupport::FakeAdManager>(std::make_shared<GameTestSupport::Journal>(),
                                                         "AdManager");
    int turnsCompleted = 0;

private:
    template <class T>
    static T* Find(const NamedFeature& feature) {
        for (const Ecs::ISystem* member : feature.members()) {
            if (auto* found = dynamic_cast<T*>(const_cast<Ecs::ISystem*>(member))) {
                return found;
            }
            if (const auto* inner = dynamic_cast<const NamedFeature*>(member)) {
                if (T* found = Find<T>(*inner)) {
                    return found;
                }
            }
        }
        return nullptr;
    }

    std::optional<std::string> listener_;
};

}  // namespace CraftedGame
