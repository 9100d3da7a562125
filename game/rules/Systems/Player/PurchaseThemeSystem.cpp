/*
 * Applies a batch of purchase commands to the player's Theme component, extending its list of
 * owned themes and leaving the choice of the current one to other code.
 */
#include "game/rules/Systems/Player/PurchaseThemeSystem.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/model/Player/PlayerContext.h"
#include "game/rules/Systems/Player/CommandEntities.h"

namespace {

// Compares whole ids, so only an exact match counts as owned.
bool Owns(const ThemeComponent& theme, const std::string& id) {
    return std::find(theme.purchasedThemes.begin(), theme.purchasedThemes.end(), id) !=
           theme.purchasedThemes.end();
}

}  // namespace

PurchaseThemeSystem::PurchaseThemeSystem(Contexts& contexts)
    : Ecs::ReactiveSystem<PlayerEntity>(
          contexts.player().CreateCollector(PlayerMatcher::PurchaseThemeCommand())),
      playerContext_(&contexts.player()) {}

bool PurchaseThemeSystem::Filter(PlayerEntity& entity) {
    return entity.hasPurchaseThemeCommand();
}

void PurchaseThemeSystem::Execute(const std::vector<PlayerEntity*>& entities) {
    for (PlayerEntity* command : entities) {
        // Without a Theme the purchase has no effect, yet its command is destroyed with the rest.
        if (!playerContext_->hasTheme()) {
            continue;
        }
        const std::string themeId = command->purchaseThemeCommand().themeId;
        // Read anew for each command, so an earlier purchase of the batch is seen: the same id
        // sent twice is added once.
        const ThemeComponent& theme = playerContext_->theme();
        if (!Owns(theme, themeId)) {
            // The list is extended as a copy, and the component changes only through ReplaceTheme.
            std::vector<std::string> owned = theme.purchasedThemes;
            owned.push_back(themeId);
            playerContext_->ReplaceTheme(theme.current, std::move(owned));
        }
    }
    CommandEntities::DestroyLastFirst(entities);
}
