#include "game/rules/Systems/PlayerSystems.h"

#include "game/rules/Systems/PlaceholderSystem.h"

PlayerSystems::PlayerSystems(Contexts& /*contexts*/) : NamedFeature("PlayerSystems") {
    Add(PlaceholderSystem::Make("InitializePlayerSystem"));
    Add(PlaceholderSystem::Make("ChangeThemeSystem"));
    Add(PlaceholderSystem::Make("PurchaseThemeSystem"));
    Add(PlaceholderSystem::Make("TimeSystem"));
    Add(PlaceholderSystem::Make("SaveLevelSystem"));
}
