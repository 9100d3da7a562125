#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ecs/ReactiveSystem.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameEntity.h"
#include "game/model/Records/IntVector2.h"

class GameContext;

// Refills the piece tray when a CreateNewPiecesCommand is due: every empty slot gets a new piece,
// drawn from the tray's one-shot predefined list when it has one and otherwise from the running
// level's piece weights and colour pools. The new pieces fly in from beyond the right edge of the
// screen; the tray sound plays, the saved game is written and a level save is requested.
class GenerateNewPiecesSystem final : public Ecs::ReactiveSystem<GameEntity> {
public:
    explicit GenerateNewPiecesSystem(Contexts& contexts);

    // Fills the empty slots of the tray (nothing without a tray), drops its predefined list and
    // writes the saved game.
    void GeneratePieces();
    // The piece for the tray slot pos, or nullptr: an empty predefined entry, an unknown piece id
    // or a level without pieces gives none.
    GameEntity* CreatePiece(GameEntity* pieceTrayEntity, const IntVector2& pos);
    // A piece id of the running level drawn by GetWeights; empty, with an error line, when the
    // level has no pieces.
    std::string GetRandomPiece();
    // The first piece id of the running level, in shuffled order, whose unrotated shape fits the
    // board somewhere; a weighted draw when none fits.
    std::string GetRandomValidPiece();
    // One colour per block of the piece, drawn without replacement from the level's colour pool
    // of that piece (the first piece's pool for an id the level does not list); 0, with an error
    // line, for each block the pool cannot serve.
    std::vector<int> GetRandomBlockColors(const std::string& pieceId);
    // The weight of each of the level's pieces at the session's score: each weight map is a step
    // function read in stored order (the first entry's value below every threshold); 0 for a
    // piece without a map or with an empty map.
    std::vector<float> GetWeights();

    // Entities with both CreateNewPiecesCommand and Execute.
    static std::unique_ptr<Ecs::Collector> GetTrigger(GameContext& context);

protected:
    // Every collected entity is served.
    bool Filter(GameEntity& entity) override;
    // One refill per collected command, each command flagged Destroyed; then one SaveLevelCommand.
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    GameContext* gameContext;
};
