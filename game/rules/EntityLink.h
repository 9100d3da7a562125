#pragma once

#include "ecs/EntityRef.h"
#include "engine/Behaviour.h"
#include "game/model/Game/GameEntity.h"

namespace Engine {
class GameObject;
}

// The link from an engine object to the game entity it shows: views link their objects to their
// entities, and touch input reads the entity of a hit collider back through it. The link is a
// behaviour on the object that holds a checked reference, so a destroyed or recycled entity
// reads back as none.
class EntityLink final : public Engine::Behaviour {
public:
    // Links the object to the entity (replacing an earlier link of the object).
    static void Link(Engine::GameObject& go, GameEntity& entity);
    // Takes the object's link away; nothing when it has none.
    static void Unlink(Engine::GameObject& go);
    // The live entity the object is linked to, or nullptr.
    static GameEntity* GetEntity(const Engine::GameObject& go);

    GameEntity* entity() const { return entity_.Get(); }

private:
    Ecs::EntityRef<GameEntity> entity_;
};
