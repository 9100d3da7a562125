/*
 * Carries the Orthographic values of collected camera entities over to the engine camera. Execute
 * finds that camera on the object of the entity's transform and sets the size that
 * OrthographicSize works out.
 */
#include "game/view/CameraSizeSystem.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "game/model/Game/GameContext.h"

CameraSizeSystem::CameraSizeSystem(Contexts& contexts)
    : Ecs::ReactiveSystem<GameEntity>(contexts.game().CreateCollector(
          GameMatcher::AllOf({GameMatcher::Camera(), GameMatcher::Orthographic()}), Ecs::GroupEvent::Added)),
      gameContext(contexts.game()) {}

float CameraSizeSystem::OrthographicSize(float size, float zoom, float multiplier) {
    const float widened = size * multiplier * zoom;
    const float plain = size * zoom;
    // With size 5 and zoom 1, a multiplier of 1.2 gives 6, while 0.8 gives 4 and the plain 5 wins.
    return std::max(widened, plain);
}

bool CameraSizeSystem::Filter(GameEntity& /*entity*/) {
    return true;
}

void CameraSizeSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) {
        // Checked again because a component can be removed between collecting the entity and this
        // run.
        if (!e->hasCamera() || !e->hasOrthographic()) {
            continue;
        }
        Engine::Transform* t = e->camera().transform.Get();
        Engine::Camera* camera = t ? t->gameObject()->GetComponent<Engine::Camera>() : nullptr;
        if (!camera) {
            continue;
        }
        const auto& o = e->orthographic();
        camera->orthographicSize(OrthographicSize(o.size, o.zoom, o.multiplier));
    }
}
