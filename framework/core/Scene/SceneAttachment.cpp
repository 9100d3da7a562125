/*
 * Keeps one engine object alive across scene loads and runs tasks and listener lists on it. Each
 * static entry point for tasks and listeners goes through Hub, which gets the object from
 * GetInstance and asserts the calling thread. The engine then drives Update and
 * OnApplicationPause, which call the registered listeners. The lists live in the hub itself, so a
 * replacement hub starts with none and listeners must be added again.
 */
#include "framework/core/Scene/SceneAttachment.h"

#include <algorithm>
#include <utility>

#include "base/Assert.h"
#include "base/Reset.h"
#include "engine/CallbackGuard.h"
#include "engine/Scene.h"

namespace Corvane::Framework::Core::Scene {

namespace {

// The hub and the object that carries it; both turn null when the engine destroys them.
Engine::Ref<SceneAttachment> instance_;
Engine::Ref<Engine::GameObject> container_;

template <class L>
void AddOnce(std::vector<L>& list, const L& listener) {
    // Equality of callbacks decides, so adding a listener twice leaves one entry and a single
    // removal is enough.
    if (std::find(list.begin(), list.end(), listener) == list.end()) {
        list.push_back(listener);
    }
}

template <class L>
void RemoveOne(std::vector<L>& list, const L& listener) {
    auto it = std::find(list.begin(), list.end(), listener);
    if (it != list.end()) {
        list.erase(it);
    }
}

}  // namespace

SceneAttachment* SceneAttachment::GetInstance() {
    // A static initialiser runs once, so the reset is registered on the first call only, however
    // many hubs are made later.
    static const bool registered = ::Base::RegisterReset("Corvane.Framework.Core.Scene.SceneAttachment", [] {
        instance_ = nullptr;
        container_ = nullptr;
    });
    (void)registered;

    if (SceneAttachment* hub = instance_.Get()) {
        return hub;
    }
    // The component can be gone while its object still exists; destroying that object keeps a
    // second one of the same name from staying in the scene.
    if (Engine::GameObject* old = container_.Get()) {
        Engine::Scene::Destroy(old);
    }
    Engine::GameObject* container = Engine::Scene::CreateObject(SceneAttachmentName);
    Engine::Scene::DontDestroyOnLoad(container);
    SceneAttachment* hub = container->AddComponent<SceneAttachment>();
    container_ = container;
    instance_ = hub;
    return hub;
}

SceneAttachment& SceneAttachment::Hub() {
    // A hub made here takes the current thread as its own, so the very first use must already be
    // on the main thread.
    SceneAttachment& hub = *GetInstance();
    BASE_DEBUG_ASSERT(std::this_thread::get_id() == hub.thread_,
                      "the scene hub is used on the main thread only");
    return hub;
}

Engine::TaskHandle SceneAttachment::AttachCoroutine(Engine::Coroutine routine) {
    return Hub().StartCoroutine(std::move(routine));
}

void SceneAttachment::KillCoroutine(Engine::TaskHandle task) {
    // Going through Hub means that even a stop or a removal makes a hub when there is none.
    Hub().StopCoroutine(task);
}

void SceneAttachment::AddPauseListener(const PauseListener& listener) {
    AddOnce(Hub().pauseListeners_, listener);
}

void SceneAttachment::AddUpdateListener(const UpdateListener& listener) {
    AddOnce(Hub().updateListeners_, listener);
}

void SceneAttachment::RemovePauseListener(const PauseListener& listener) {
    RemoveOne(Hub().pauseListeners_, listener);
}

void SceneAttachment::RemoveUpdateListener(const UpdateListener& listener) {
    RemoveOne(Hub().updateListeners_, listener);
}

void SceneAttachment::Update() {
    if (updateListeners_.empty()) {
        return;
    }
    // A copy: listeners may change the list; one that throws is logged and the rest still run.
    const std::vector<UpdateListener> listeners = updateListeners_;
    for (const UpdateListener& listener : listeners) {
        Engine::CallbackGuard::Run("update listener of SceneAttachment", [&] { listener(); });
    }
}

void SceneAttachment::OnApplicationPause(bool paused) {
    if (pauseListeners_.empty()) {
        return;
    }
    // The pass runs over a copy: if the first of two listeners removes the second, the second is
    // still called for this pause change.
    const std::vector<PauseListener> listeners = pauseListeners_;
    for (const PauseListener& listener : listeners) {
        // A listener that throws is logged by the guard; the rest still run.
        Engine::CallbackGuard::Run("pause listener of SceneAttachment", [&] { listener(paused); });
    }
}

}  // namespace Corvane::Framework::Core::Scene
