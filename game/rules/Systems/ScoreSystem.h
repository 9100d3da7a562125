#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ecs/ReactiveSystem.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameEntity.h"

class GameContext;
class PlayerContext;

// Applies each score change to the running game while its session is Scorable and keeps the
// player's best score of the level: the best is raised with the score while the player beats it,
// and the first time in a game that an earlier best (above 0) is passed the "hiscore" cue plays.
class ScoreSystem final : public Ecs::ReactiveSystem<GameEntity> {
public:
    explicit ScoreSystem(Contexts& contexts);

    // Sets the best score of "default" in the player's LevelScores (replacing the component, so
    // that its listeners hear of it and it is saved with the player data).
    void SetLevelHiScore(std::int64_t score);

    // Entities to which ChangeScoreCommand was added.
    static std::unique_ptr<Ecs::Collector> GetTrigger(GameContext& context);

protected:
    // Entities that still have the command.
    bool Filter(GameEntity& entity) override;
    // Each change in turn; every command entity is destroyed, with or without a session.
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    GameContext* gameContext;
    PlayerContext* playerContext;
};
