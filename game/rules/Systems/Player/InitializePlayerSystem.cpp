/*
 * Fills the player context once and then chooses the first screen. LoadGame turns the saved text
 * into entities, prunes and completes them, and tells whether a usable profile came out; if not,
 * it removes what it made and NewGame builds the profile instead. The choice of screen then rests
 * on the entities, not on the saved text: a saved level that survived loading is resumed through
 * LoadSavedLevel, otherwise the main menu is shown.
 */
#include "game/rules/Systems/Player/InitializePlayerSystem.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Serialization/EntityExtensions.h"
#include "game/rules/Constants.h"
#include "game/rules/IMain.h"
#include "game/rules/Menus.h"
#include "game/rules/PlayerUtils.h"
#include "game/rules/Services/DataProvider.h"
#include "game/rules/Services/GameServices.h"
#include "game/rules/Services/SaveData.h"

namespace {

using Lookup = PlayerComponentsLookup;

// The list KeepOnly checks a loaded profile against: a component missing here is dropped at each
// load, even when the save holds it.
constexpr int kProfileComponents[] = {Lookup::LevelScores, Lookup::PlayedLevels, Lookup::PlayerData,
                                      Lookup::Theme, Lookup::Timer};
// The same for saved levels; LoadGame also requires all four of these to be present.
constexpr int kSavedLevelComponents[] = {Lookup::PieceConfig, Lookup::PredefinedTray, Lookup::SavedLevel,
                                         Lookup::Score};

// True for empty text too, so a blank part is treated like an absent one and never reaches the
// deserializer.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// Removes every component that is not one of `kept`; whether there was one.
template <std::size_t N>
bool KeepOnly(PlayerEntity& entity, const int (&kept)[N]) {
    bool removed = false;
    for (const int index : entity.GetComponentIndices()) {
        if (std::find(std::begin(kept), std::end(kept), index) == std::end(kept)) {
            entity.RemoveComponent(index);
            removed = true;
        }
    }
    return removed;
}

// Fills gaps only, so values that were loaded stay; a new profile, which has none of the three,
// gets them all.
void AddProfileDefaults(PlayerEntity& profile) {
    if (!profile.hasLevelScores()) {
        profile.AddLevelScores({});
    }
    if (!profile.hasPlayedLevels()) {
        profile.AddPlayedLevels({});
    }
    if (!profile.hasTheme()) {
        profile.AddTheme(Constants::Theme::DEFAULT_THEME, Constants::Theme::THEMES);
    }
}

}  // namespace

InitializePlayerSystem::InitializePlayerSystem(Contexts& contexts) : contexts_(&contexts) {}

void InitializePlayerSystem::Initialize() {
    std::shared_ptr<SaveData> data;
    if (std::shared_ptr<DataProvider> provider = GameServices::Find<DataProvider>()) {
        data = provider->LoadGame();
    } else {
        Engine::Debug::LogError("No data service: the player starts with a new profile");
    }
    // No provider and no saved data both leave the pointer null, which goes straight to a new
    // profile.
    if (!data || !LoadGame(*data)) {
        NewGame();
    }
    // Counted after loading, so a saved level that LoadGame dropped as incomplete no longer leads
    // to a resume.
    if (contexts_->player().GetGroup(PlayerMatcher::SavedLevel()).count() > 0) {
        LoadSavedLevel();
    } else if (IMain* main = IMain::Instance()) {
        main->Present(Menus::MainMenu, false);
    }
}

bool InitializePlayerSystem::LoadGame(const SaveData& data) {
    PlayerContext& player = contexts_->player();
    // Taken before anything is created, as the border for the cleanup: if it is 12, the entities
    // numbered 12 and up belong to this load and go when it fails.
    const int firstNew = player.creationIndex();
    try {
        PlayerEntity* profile = nullptr;
        const std::string* playerPart = data.GetData("player");
        if (playerPart && !IsBlank(*playerPart)) {
            profile = EntityExtensions::DeserializeEntityFromText(player, *playerPart);
        }
        std::vector<PlayerEntity*> savedLevels;
        const std::string* savedLevelsPart = data.GetData("savedLevels");
        if (savedLevelsPart && !IsBlank(*savedLevelsPart)) {
            savedLevels = EntityExtensions::DeserializeGroupFromText(player, *savedLevelsPart);
        }
        // An absent or blank "player" part ends here as well, since the profile is still null.
        // Throwing leads to the same cleanup as a part that does not convert, so saved levels
        // already read go too.
        if (!profile || !profile->isPlayerData()) {
            throw std::invalid_argument("the profile has no PlayerData");
        }
        if (KeepOnly(*profile, kProfileComponents)) {
            Engine::Debug::LogWarning(
                "The saved profile held components a profile does not keep: they are dropped");
        }
        AddProfileDefaults(*profile);
        for (PlayerEntity* saved : savedLevels) {
            if (KeepOnly(*saved, kSavedLevelComponents)) {
                Engine::Debug::LogWarning(
                    "A saved level held components a saved level does not keep: they are dropped");
            }
            // The component is tested before its record is read, and a component with a null
            // record counts as incomplete.
            if (!saved->hasSavedLevel() || !saved->savedLevel().sessionData || !saved->hasPieceConfig() ||
                !saved->hasPredefinedTray() || !saved->hasScore()) {
                Engine::Debug::LogWarning(
                    "A saved level without its session, board, tray or score is dropped");
                // Only this saved level is lost; the profile and the other levels stay and the
                // load still succeeds.
                saved->Destroy();
            }
        }
        return true;
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("The saved game cannot be restored, a new profile starts: ") +
                                e.what());
    }
    // Reached only after an exception; entities older than the load are kept.
    for (PlayerEntity* entity : player.GetEntities()) {
        if (entity->creationIndex() >= firstNew) {
            entity->Destroy();
        }
    }
    return false;
}

void InitializePlayerSystem::NewGame() {
    PlayerEntity* profile = contexts_->player().CreateEntity();
    profile->isPlayerData(true);
    AddProfileDefaults(*profile);
}

void InitializePlayerSystem::LoadSavedLevel() {
    IMain* main = IMain::Instance();
    // Only the resuming is skipped: the saved-level entity stays in the player context.
    if (!main) {
        Engine::Debug::LogWarning("No Main: the saved level is not resumed");
        return;
    }
    main->Play(PlayerUtils::GetCurrentLevel());
    main->Present(Menus::InGameMenu, false);
}
