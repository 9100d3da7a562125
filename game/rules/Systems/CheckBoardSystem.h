#pragma once

#include <memory>
#include <vector>

#include "ecs/Group.h"
#include "ecs/ReactiveSystem.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameEntity.h"

class GameContext;
class PlayerContext;

// The board check that follows every settled move: while some piece of the tray still fits on the
// board the running level is saved; when none fits the game is lost and ended here (haptic, the
// session's end, the game-over popup, an interstitial under the ad pacing rules, the saved level
// deleted, the game-over sound and the "endgame" event).
class CheckBoardSystem final : public Ecs::ReactiveSystem<GameEntity> {
public:
    explicit CheckBoardSystem(Contexts& contexts);

    // Whether the game goes on: true without pieces (the tray is about to be refilled) and as soon
    // as one piece, as it lies, fits on free board cells; false when none fits.
    [[nodiscard]] bool CheckBoard();

    // Entities with both CheckBoardCommand and Execute.
    static std::unique_ptr<Ecs::Collector> GetTrigger(GameContext& context);

protected:
    // Every collected entity is served.
    bool Filter(GameEntity& entity) override;
    // One check per collected command: a level save, or the game over; the command is destroyed.
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    void GameOver();

    GameContext* gameContext;
    PlayerContext* playerContext;
    // Game entities with Piece and without Destroyed.
    Ecs::GroupOf<GameEntity> pieceGroup;
};
