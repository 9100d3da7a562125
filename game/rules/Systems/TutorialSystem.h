#pragma once

#include <vector>

#include "ecs/EntityRef.h"
#include "ecs/Group.h"
#include "ecs/Systems.h"
#include "game/model/Config/ConfigForward.h"
#include "game/model/Contexts.h"
#include "game/model/Records/IntVector2.h"

class GameContext;
class GameEntity;

// The rules of the tutorial game, every frame while the game context has TutorialEnabled: the
// tray's pieces can be picked only in slot order (the piece of slot movesCount alone keeps its
// Collide flag), and while a piece is held only the board tiles of its prescribed cells keep
// theirs. Once three pieces have been placed the tutorial is completed (persisted) and the game
// goes on as an ordinary one.
//
// The views switch their colliders when the event systems run at the end of the frame, so the
// tiles switched back on in the frame after a release are still without colliders during that
// frame's placement check: a piece released off its prescribed cells finds no tile and returns.
class TutorialSystem final : public Ecs::IInitializeSystem, public Ecs::IExecuteSystem {
public:
    explicit TutorialSystem(Contexts& contexts);

    // Takes the group of Selected entities and the config entity "tutorial".
    void Initialize() override;
    void Execute() override;

    // The board cells the piece must cover: the anchor prescribed for the piece's tray slot plus
    // each of its blocks' cells inside the piece (x over the width, within it y over the height).
    // Empty when the tutorial configuration has no anchor for that slot.
    std::vector<IntVector2> GetTilePositions(GameEntity& pieceEntity) const;
    // Every tile of the board gets Collide.
    void EnableAllTiles();

    // Whether tiles were switched off for a held piece and must be switched on again.
    bool isTilesDisabled() const { return isTilesDisabled_; }

private:
    // Every tile of the board whose cell is not among positions loses Collide.
    void DisableOtherTiles(const std::vector<IntVector2>& positions);

    GameContext* gameContext;
    // Game entities with Selected (at most one).
    Ecs::Group* selectedGroup = nullptr;
    bool isTilesDisabled_ = false;
    ConfigEntityRef tutorialCfg;
};
