#pragma once

#include <cstdint>
#include <string>

#include "engine/Coroutine.h"
#include "engine/Object.h"

namespace Engine {

class GameObject;
class Player;
class Transform;
namespace detail {
class CoroutineScheduler;
}

// A scene behaviour: a component of a game object whose lifecycle callbacks the engine calls.
//   Awake            when it is added to its object, or, on an object that is not active in the
//                    hierarchy, when that object first becomes active (see GameObject);
//   OnEnable         after Awake, and whenever it is enabled again or its object activated again;
//   Start            on a later frame, once, before its first Update (only while enabled and active);
//   Update           every frame while enabled and its object is active in the hierarchy;
//   OnApplicationPause(paused), OnApplicationQuit   when the application is paused, resumed, quits;
//   OnDisable        when it is disabled or its object deactivated, and before OnDestroy when it
//                    was enabled;
//   OnDestroy        at the end of the frame in which it (or its object) was destroyed.
// Beside the lifecycle, OnTransformParentChanged(worldPositionStays) runs right after its object's
// transform moved under another parent (Transform::SetParent, with the way it moved), for every
// behaviour of the object that is not being destroyed, whether or not it is awake or active.
// Every callback runs inside the engine's exception boundary. A constructor must not use the
// engine on the behaviour's behalf: it is not attached yet. Use Awake for that.
class Behaviour : public Object {
public:
    ~Behaviour() override = default;

    GameObject* gameObject() const { return gameObject_; }
    // The transform of its game object.
    Transform* transform() const;
    // The name of its game object.
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void enabled(bool value);
    // Whether it is live in the scene: its OnEnable has run and no OnDisable since (it is enabled and
    // its object is active in the hierarchy).
    bool isActiveAndEnabled() const { return active_; }

    // The first behaviour of type T on its game object (GameObject::GetComponent); include
    // engine/GameObject.h to use it.
    template <class T>
    T* GetComponent() const;

    // Runs the routine as a task of this behaviour: at once up to its first wait, then frame by frame.
    // The task ends with the behaviour, and when its object is deactivated. Refused (empty handle,
    // warning) while the behaviour is being destroyed, not attached yet, or its object is inactive.
    TaskHandle StartCoroutine(Coroutine routine);
    // Ends a task of this behaviour; a handle of another behaviour's task, or of an ended one, is ignored.
    void StopCoroutine(TaskHandle task);
    void StopAllCoroutines();

protected:
    Behaviour() = default;

    // The player whose scene holds it; nullptr until it is attached.
    Player* player() const { return player_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTransformParentChanged(bool /*worldPositionStays*/) {}

private:
    friend class Player;
    friend class GameObject;
    friend class Transform;
    friend class detail::CoroutineScheduler;

    Player* player_ = nullptr;
    GameObject* gameObject_ = nullptr;
    std::int64_t createdFrame_ = 0;
    std::uint32_t firstTask_ = 0;  // 1-based slot of its first task in the scheduler, 0 when none
    bool enabled_ = true;
    bool active_ = false;  // OnEnable has run and OnDisable has not run since
    bool awoken_ = false;
    bool started_ = false;
    bool pendingDestroy_ = false;
    bool destroying_ = false;
};

}  // namespace Engine
