#pragma once

#include "engine/Object.h"

namespace Engine {

class GameObject;

// The placement of a game object in the scene. Every game object has exactly one, made with it
// and destroyed with it; a Ref<Transform> notices that destruction like a Ref<GameObject>.
class Transform final : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }

private:
    friend class GameObject;
    friend class Player;
    explicit Transform(GameObject* owner) : gameObject_(owner) {}

    GameObject* gameObject_;
};

}  // namespace Engine
