#pragma once

#include <cstdint>
#include <string>

#include "engine/Coroutine.h"
#include "engine/Object.h"

namespace Engine {

class GameObject;
class Player;
namespace detail {
class CoroutineScheduler;
}

// A scene behaviour: a component of a game object whose lifecycle callbacks the engine calls.
//   Awake            when it is added to its object;
//   OnEnable         after Awake, and whenever it is enabled again;
//   Start            on a later frame, once, before its first Update (only while enabled);
//   Update           every frame while enabled;
//   OnApplicationPause(paused), OnApplicationQuit   when the application is paused, resumed, quits;
//   OnDisable        when it is disabled, and before OnDestroy when it was enabled;
//   OnDestroy        at the end of the frame in which it (or its object) was destroyed.
// Every callback runs inside the engine's exception boundary. A constructor must not use the
// engine on the behaviour's behalf: it is not attached yet. Use Awake for that.
class Behaviour : public Object {
public:
    ~Behaviour() override = default;

    GameObject* gameObject() const { return gameObject_; }
    // The name of its game object.
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void enabled(bool value);

    // Runs the routine as a task of this behaviour: at once up to its first wait, then frame by frame.
    // The task ends with the behaviour. Refused (empty handle, warning) while the behaviour is being
    // destroyed or not attached yet.
    TaskHandle StartCoroutine(Coroutine routine);
    // Ends a task of this behaviour; a handle of another behaviour's task, or of an ended one, is ignored.
    void StopCoroutine(TaskHandle task);
    void StopAllCoroutines();

protected:
    Behaviour() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Player;
    friend class GameObject;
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
