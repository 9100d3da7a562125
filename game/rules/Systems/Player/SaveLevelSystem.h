#pragma once

#include <vector>

#include "ecs/ReactiveSystem.h"
#include "game/model/Contexts.h"
#include "game/model/Player/PlayerEntity.h"

// Keeps the player context's saved level up to date: at each new SaveLevelCommand, while a game
// session runs, the saved-level entity records the board's blocks, the tray's pieces and the
// score (SaveCurrentLevel); once the session has ended the saved level is dropped instead. The
// command entities are destroyed, last first. Writing the saved game to storage is
// DataProvider::SaveGame's.
class SaveLevelSystem final : public Ecs::ReactiveSystem<PlayerEntity> {
public:
    explicit SaveLevelSystem(Contexts& contexts);

    // Records the running level in the first player entity with SavedLevel, made when there is
    // none (SavedLevel sharing the session's record, PieceConfig sized as the board, one empty
    // tray slot per tray cell, Score 0): the blocks on the board (not removed from the grid, not
    // destroyed) with their cell and colour, each tray slot's piece (id, colours of its cells in
    // x-then-y order, rotation) or none, and the session's score. Fields change in place (no
    // replace events). Nothing without a session, a board or a tray.
    static void SaveCurrentLevel(Contexts& contexts);

protected:
    bool Filter(PlayerEntity& entity) override;
    void Execute(const std::vector<PlayerEntity*>& entities) override;

private:
    Contexts* contexts_;
};
