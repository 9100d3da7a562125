/*
 * Finds the entities under a point by asking 2D physics for the colliders there and following each
 * object's entity link.
 */
#include "game/rules/InputUtils.h"

#include "engine/GameObject.h"
#include "engine/Physics/Collider2D.h"
#include "engine/Physics/Physics2D.h"
#include "game/rules/EntityLink.h"

std::vector<GameEntity*> InputUtils::GetRaycastEntities(Engine::Vector3 worldPosition) {
    std::vector<GameEntity*> entities;
    for (Engine::Collider2D* collider :
         Engine::Physics2D::OverlapPointAll(Engine::Vector2(worldPosition.x, worldPosition.y))) {
        if (collider == nullptr || collider->gameObject() == nullptr) {
            continue;
        }
        // The order of the hits is kept and duplicates are not removed, so an entity reached
        // through two colliders is listed twice.
        if (GameEntity* entity = EntityLink::GetEntity(*collider->gameObject())) {
            entities.push_back(entity);
        }
    }
    return entities;
}
