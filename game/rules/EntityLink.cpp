/*
 * Link adds the behaviour once and reuses it afterwards, while Unlink only clears its reference;
 * an object without the behaviour and one with a cleared reference therefore both read as nullptr.
 */
#include "game/rules/EntityLink.h"

#include "engine/GameObject.h"

void EntityLink::Link(Engine::GameObject& go, GameEntity& entity) {
    auto* link = go.GetComponent<EntityLink>();
    if (!link) {
        link = go.AddComponent<EntityLink>();
    }
    link->entity_ = Ecs::EntityRef<GameEntity>(entity);
}

void EntityLink::Unlink(Engine::GameObject& go) {
    if (auto* link = go.GetComponent<EntityLink>()) {
        link->entity_ = nullptr;
    }
}

GameEntity* EntityLink::GetEntity(const Engine::GameObject& go) {
    const auto* link = go.GetComponent<EntityLink>();
    return link ? link->entity() : nullptr;
}
