#pragma once

#include "ecs/Systems.h"
#include "game/model/Contexts.h"

class SaveData;

// Builds the player's entities once, when the frame loop starts: the profile and the saved level
// from the saved game (LoadGame), or a new profile (NewGame); then resumes the saved level
// (Main's Play and the in-game menu) or shows the main menu.
class InitializePlayerSystem final : public Ecs::IInitializeSystem {
public:
    explicit InitializePlayerSystem(Contexts& contexts);

    void Initialize() override;

    // The entities of a saved game: "player" becomes the profile entity and each element of
    // "savedLevels" one saved-level entity, read straight from their JSON text. Only the
    // components a save holds are kept (the profile's LevelScores, PlayedLevels, PlayerData,
    // Theme, Timer; a saved level's PieceConfig, PredefinedTray, SavedLevel, Score), others go with
    // a warning; a profile without LevelScores, PlayedLevels or Theme gets the new profile's; a
    // saved level that misses one of its four components or its session record is dropped with a
    // warning. False, with an error line and no entity left behind, when a part does not convert
    // or the profile lacks PlayerData.
    [[nodiscard]] bool LoadGame(const SaveData& data);
    // A new profile: PlayerData, empty LevelScores and PlayedLevels, the light theme current and
    // both themes owned.
    void NewGame();

private:
    void LoadSavedLevel();

    Contexts* contexts_;
};
