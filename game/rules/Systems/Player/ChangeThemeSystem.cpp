/*
 * Applies a batch of theme commands to the player's Theme component one after another, so that the
 * last command naming an owned theme decides which one is current.
 */
#include "game/rules/Systems/Player/ChangeThemeSystem.h"

#include <algorithm>
#include <string>

#include "game/model/Player/PlayerContext.h"
#include "game/rules/Systems/Player/CommandEntities.h"

namespace {

// The id must match an owned entry exactly; an empty list owns nothing.
bool Owns(const ThemeComponent& theme, const std::string& id) {
    return std::find(theme.purchasedThemes.begin(), theme.purchasedThemes.end(), id) !=
           theme.purchasedThemes.end();
}

}  // namespace

ChangeThemeSystem::ChangeThemeSystem(Contexts& contexts)
    : Ecs::ReactiveSystem<PlayerEntity>(
          contexts.player().CreateCollector(PlayerMatcher::ChangeThemeCommand())),
      playerContext_(&contexts.player()) {}

bool ChangeThemeSystem::Filter(PlayerEntity& entity) {
    return entity.hasChangeThemeCommand();
}

void ChangeThemeSystem::Execute(const std::vector<PlayerEntity*>& entities) {
    for (PlayerEntity* command : entities) {
        // Without a Theme there is nothing to switch, but the command is still destroyed after the
        // loop.
        if (!playerContext_->hasTheme()) {
            continue;
        }
        const std::string themeId = command->changeThemeCommand().themeId;
        const ThemeComponent& theme = playerContext_->theme();
        if (Owns(theme, themeId)) {
            playerContext_->ReplaceTheme(themeId, theme.purchasedThemes);
        }
    }
    CommandEntities::DestroyLastFirst(entities);
}
