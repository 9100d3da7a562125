#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "base/Event.h"
#include "engine/Behaviour.h"
#include "engine/CoroutineScheduler.h"
#include "engine/GameObject.h"

namespace Engine {

class Player;

namespace detail {
// The per-player state of an engine subsystem (input, physics, rendering lists), made on first use
// by Player::Extension<T>() with the player as its only argument and destroyed with the player.
class PlayerExtension {
public:
    virtual ~PlayerExtension() = default;

protected:
    // Adds a hook to that player's early (before the behaviours) or late (after the end of frame) list.
    static Base::HandlerId AddEarlyHook(Player& player, std::function<void()> hook);
    static Base::HandlerId AddLateHook(Player& player, std::function<void()> hook);
};
}  // namespace detail

// The clock of one player. Every value is counted from the frames stepped so far; nothing here
// reads the wall clock.
struct TimeState {
    std::int64_t frameCount = 0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double timeSinceLevelLoad = 0.0;
};

// The frame loop with its scene. Step(dt) advances one frame:
//   1. the clocks advance (unscaled by dt, scaled by dt * timeScale) and the frame count by one;
//   2. the early frame hooks run, in the order they were added (web requests, input delivery);
//   3. Start runs for behaviours created before this frame that have not started and are live
//      (enabled, object active in the hierarchy), then Update for every started, live behaviour,
//      both in creation order;
//   4. the coroutine tasks whose wait is over resume;
//   5. end of frame: destroyed objects get OnDisable/OnDestroy and go, then a requested scene load
//      destroys every object not marked DontDestroyOnLoad and restarts timeSinceLevelLoad;
//   6. the late frame hooks run, in the order they were added, over the scene as the frame left it
//      (rendering, screenshots, pumping the window's input for the next frame). Destroy and
//      LoadScene asked for here take effect at the end of the next frame.
// Destroy and LoadScene always take effect at the end of a frame: the running one, or, between
// frames, the next one. Quit takes effect at the end of the running frame, or at once between frames.
//
// One player is process-wide (Main()). Tests may construct their own: a constructed player is the
// current one (the one Time, Scene and Application speak of) until it is destroyed; a player is
// also current while it steps. Main thread only.
class Player {
public:
    Player();
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The process-wide player, created on first use.
    static Player& Main();
    // The player being stepped, else the most recently constructed live one, else Main().
    static Player& Current();

    void Step(float unscaledDeltaSeconds);
    // The real game loop: steps with the wall-clock time between frames, paced to targetFrameRate
    // (60 frames a second when it is 0 or less), until Quit.
    void Run();
    // The same with a given clock (seconds, monotonic) and sleep.
    void Run(const std::function<double()>& nowSeconds, const std::function<void(double)>& sleepSeconds);

    // Application notifications. Pause reports changes only: pausing a paused player does nothing.
    void Pause(bool paused);
    // Orderly quit: OnApplicationQuit for every behaviour, the quitting event, every object destroyed,
    // the default preferences saved when they have unsaved changes; then isPlaying is false and
    // Step does nothing.
    void Quit();
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    Base::Event<bool>& pauseChanged() { return pauseChanged_; }
    Base::Event<>& quitting() { return quitting_; }

    int targetFrameRate() const { return targetFrameRate_; }
    void targetFrameRate(int value) { targetFrameRate_ = value; }
    bool multiTouchEnabled() const { return multiTouchEnabled_; }
    void multiTouchEnabled(bool value) { multiTouchEnabled_ = value; }

    // Hooks for engine subsystems, run once per frame before the behaviours (step 2 above); on the
    // current player. A hook added while the hooks run first runs on the next frame; a removed one
    // is not called again. Each hook runs inside the exception boundary.
    static Base::HandlerId AddFrameHook(std::function<void()> hook);
    static bool RemoveFrameHook(Base::HandlerId id);
    // The same, run once per frame after the end of frame (step 6 above).
    static Base::HandlerId AddLateFrameHook(std::function<void()> hook);
    static bool RemoveLateFrameHook(Base::HandlerId id);

    const TimeState& time() const { return time_; }
    // A negative or non-finite scale is refused with a warning.
    void timeScale(float scale);

    // Scene. A new object is active and the last of the scene's roots.
    GameObject* CreateObject(std::string name);
    // The first object of that name, in creation order, that is not being destroyed, active or not.
    GameObject* Find(std::string_view name) const;
    // The first object with that tag, in creation order, that is active in the hierarchy and not
    // being destroyed; every such object.
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    // The first behaviour of type T, in creation order, that is not being destroyed and whose object
    // is active in the hierarchy (or any, with includeInactive); it may be disabled.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Behaviour* b : behaviours_) {
            if (!b->pendingDestroy_ && !b->destroying_ &&
                (includeInactive || b->gameObject_->activeInHierarchy())) {
                if (auto* t = dynamic_cast<T*>(b)) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    // The scene's root transforms in sibling order.
    std::span<Transform* const> roots() const { return roots_; }
    // Destroys the object with its whole subtree (as it is now, and whatever is added below it
    // before the end of the frame): each object's behaviours, then its children in sibling order.
    void Destroy(GameObject* object);
    void Destroy(Behaviour* behaviour);
    // Marks a root object (and so its whole hierarchy) to survive scene loads. Only roots can be
    // marked: for an object with a parent this logs a warning and changes nothing.
    void DontDestroyOnLoad(GameObject* object);
    // Destroys every root and its subtree, except roots marked with DontDestroyOnLoad or DontSave.
    void LoadScene(std::string name);
    const std::string& activeSceneName() const { return sceneName_; }
    // Raised after a scene load with the previous and the new scene name.
    Base::Event<const std::string&, const std::string&>& activeSceneChanged() { return sceneChanged_; }

    std::size_t ObjectCount() const;
    std::size_t RunningCoroutines() const { return scheduler_.RunningCount(); }

    // The state of an engine subsystem for this player, made on first use.
    template <class T>
    T& Extension() {
        static_assert(std::is_base_of_v<detail::PlayerExtension, T>,
                      "extensions derive from PlayerExtension");
        if (T* found = FindExtension<T>()) {
            return *found;
        }
        auto made = std::make_unique<T>(*this);
        T& result = *made;
        extensions_.emplace_back(&typeid(T), std::move(made));
        return result;
    }
    // The same when it has been made already, else nullptr.
    template <class T>
    T* FindExtension() const {
        // The same type's info is nearly always the same object: compare addresses first, and
        // names (which may differ in address across libraries) only when that finds nothing.
        for (auto& [type, extension] : extensions_) {
            if (type == &typeid(T)) {
                return static_cast<T*>(extension.get());
            }
        }
        for (auto& [type, extension] : extensions_) {
            if (*type == typeid(T)) {
                return static_cast<T*>(extension.get());
            }
        }
        return nullptr;
    }

private:
    friend class Behaviour;
    friend class GameObject;
    friend class Transform;
    friend class Template;
    friend class detail::CoroutineScheduler;
    friend class detail::PlayerExtension;

    struct MainTag {};
    explicit Player(MainTag);

    // Engine calls into other code hold one; a quit asked for meanwhile runs when the last one ends.
    class DispatchScope {
    public:
        explicit DispatchScope(Player& player) : player_(player) { ++player_.dispatchDepth_; }
        ~DispatchScope();
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

    private:
        Player& player_;
    };

    void Attach(GameObject* object, std::unique_ptr<Behaviour> component);
    void SetEnabled(Behaviour* behaviour, bool value);
    void SetActive(GameObject* object, bool value);
    // Recomputes activeInHierarchy below (and at) the object and runs the callbacks of every object
    // whose activity changed.
    void RefreshActivation(GameObject* object);
    void CollectActivation(GameObject* object, bool parentActive, std::vector<GameObject*>& changed);
    void Activate(GameObject* object);
    void Deactivate(GameObject* object);
    template <class F>
    void Call(Behaviour* behaviour, const char* callback, F&& fn);
    void EndOfFrame();
    void ProcessDestroys();
    void DestroyNow(GameObject* object);
    void DestroyNow(Behaviour* behaviour);
    void DestroyEverything(bool keepPersistent);
    void Compact();
    void ProcessQuit();
    void Teardown();

    TimeState time_;
    detail::FrameClock clock_;
    detail::CoroutineScheduler scheduler_;
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
    std::vector<Transform*> roots_;                     // sibling order
    std::vector<Behaviour*> behaviours_;                // creation order
    std::vector<Object*> pendingDestroy_;
    bool needsCompact_ = false;
    bool sceneLoadRequested_ = false;
    std::string pendingScene_;
    std::string sceneName_;
    Base::Event<> frameHooks_;
    Base::Event<> lateFrameHooks_;
    Base::Event<bool> pauseChanged_;
    Base::Event<> quitting_;
    Base::Event<const std::string&, const std::string&> sceneChanged_;
    std::vector<GameObject*>* buildList_ = nullptr;  // objects made while a template builds
    int dispatchDepth_ = 0;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    bool playing_ = true;
    bool paused_ = false;
    bool tearingDown_ = false;
    int targetFrameRate_ = -1;
    bool multiTouchEnabled_ = true;
    // Destroyed first of the members, after Teardown has emptied the scene.
    std::vector<std::pair<const std::type_info*, std::unique_ptr<detail::PlayerExtension>>> extensions_;
};

}  // namespace Engine
