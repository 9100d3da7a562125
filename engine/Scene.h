#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Event.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Player.h"

namespace Engine {

// The scene of the current player (Player::Current()).
class Scene {
public:
    static GameObject* CreateObject(std::string name);
    // A new object of that name carrying a new T (Awake and OnEnable have run); the T.
    template <class T, class... A>
    static T* Create(std::string name, A&&... args) {
        return CreateObject(std::move(name))->template AddComponent<T>(std::forward<A>(args)...);
    }

    // The first object of that name, in creation order, that is not being destroyed (active or not).
    static GameObject* Find(std::string_view name);
    // Its first T, or nullptr when there is no such object or it carries no T.
    template <class T>
    static T* Find(std::string_view name) {
        GameObject* o = Find(name);
        return o ? o->GetComponent<T>() : nullptr;
    }

    // The first active object with that tag ("MainCanvas"), in creation order; every such object.
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    // The first behaviour of type T whose object is active (or any, with includeInactive), in
    // creation order; see Player::FindObjectOfType.
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false) {
        return Player::Current().FindObjectOfType<T>(includeInactive);
    }
    // The objects at the scene's root, in sibling order.
    static std::vector<GameObject*> GetRootGameObjects();

    // At the end of the frame (between frames: of the next one) the object, its children and their
    // behaviours get OnDisable and OnDestroy, their tasks stop, and references to them turn null.
    static void Destroy(GameObject* object);
    static void Destroy(Behaviour* behaviour);
    // Marks the root object (of the behaviour) to survive scene loads with its hierarchy; an object
    // with a parent is not marked (warning).
    static void DontDestroyOnLoad(GameObject* object);
    static void DontDestroyOnLoad(Behaviour* behaviour);
    // At the end of the frame (between frames: of the next one) every object not marked to survive
    // is destroyed, the scene takes the name and timeSinceLevelLoad starts again from 0.
    static void LoadScene(std::string name);
    static std::string activeSceneName();
    static Base::Event<const std::string&, const std::string&>& activeSceneChanged();
};

}  // namespace Engine
