#include "game/rules/BoardUtils.h"

#include <vector>

#include "game/model/Contexts.h"
#include "game/model/Player/PlayerContext.h"

void BoardUtils::DeleteSavedLevel() {
    PlayerContext& player = Contexts::sharedInstance().player();
    std::vector<PlayerEntity*> saved;
    for (PlayerEntity* entity : player.GetEntities(PlayerMatcher::SavedLevel())) {
        saved.push_back(entity);
    }
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        (*it)->Destroy();
    }
}
