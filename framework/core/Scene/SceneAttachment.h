#pragma once

#include <thread>
#include <vector>

#include "base/Event.h"
#include "engine/Behaviour.h"
#include "engine/Coroutine.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace Corvane::Framework::Core::Scene {

// The framework's one persistent scene object: it hosts every frame-driven task of the framework,
// so tasks survive scene loads and depend on no game object, and it relays the frame update and the
// application's pause changes to listeners. Made on first request; if the engine destroys it anyway,
// the next request makes a new one (the tasks of the old one are gone). Main thread only.
class SceneAttachment final : public Engine::Behaviour {
public:
    using PauseListener = ::Base::Callback<void(bool)>;
    using UpdateListener = ::Base::Callback<void()>;

    // The name of the hub's scene object.
    static constexpr const char* SceneAttachmentName = "_SceneAttachment";

    static SceneAttachment* GetInstance();

    // Starts the routine as a task of the hub: at once up to its first wait, then frame by frame.
    static Engine::TaskHandle AttachCoroutine(Engine::Coroutine routine);
    static void KillCoroutine(Engine::TaskHandle task);

    // A listener already in its list is not added again. Changes made by a listener while the
    // listeners run take effect from the next frame (or pause change).
    static void AddPauseListener(const PauseListener& listener);
    static void AddUpdateListener(const UpdateListener& listener);
    static void RemovePauseListener(const PauseListener& listener);
    static void RemoveUpdateListener(const UpdateListener& listener);

protected:
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    // The hub, checked to be used on the thread that made it (the main thread).
    static SceneAttachment& Hub();

    std::thread::id thread_ = std::this_thread::get_id();
    std::vector<PauseListener> pauseListeners_;
    std::vector<UpdateListener> updateListeners_;
};

}  // namespace Corvane::Framework::Core::Scene
