/*
 * Assembles the player feature from five systems built over the same Contexts, so that they work
 * on shared player and game data; each is handed to the feature as a unique_ptr, which passes on
 * its ownership.
 */
#include "game/rules/Systems/PlayerSystems.h"

#include "game/rules/Systems/Player/ChangeThemeSystem.h"
#include "game/rules/Systems/Player/InitializePlayerSystem.h"
#include "game/rules/Systems/Player/PurchaseThemeSystem.h"
#include "game/rules/Systems/Player/SaveLevelSystem.h"
#include "game/rules/Systems/Player/TimeSystem.h"

PlayerSystems::PlayerSystems(Contexts& contexts) : NamedFeature("PlayerSystems") {
    Add(std::make_unique<InitializePlayerSystem>(contexts));
    Add(std::make_unique<ChangeThemeSystem>(contexts));
    Add(std::make_unique<PurchaseThemeSystem>(contexts));
    Add(std::make_unique<TimeSystem>(contexts));
    Add(std::make_unique<SaveLevelSystem>(contexts));
}
