/*
 * Finds or makes the scene object that receives the engine's pause callback and passes its flag on
 * to the added handlers.
 */
#include "framework/compliance/Core/Compliance/UI/ApplicationPauseNotifier.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace Corvane::Framework::Core::Compliance::UI {

ApplicationPauseNotifier* ApplicationPauseNotifier::GetInstance() {
    // The scene itself is asked on each call; no pointer is cached here that could outlive the
    // object.
    if (Engine::GameObject* existing = Engine::Scene::Find(ObjectName)) {
        return existing->GetComponent<ApplicationPauseNotifier>();
    }
    Engine::GameObject* gameObject = Engine::Scene::CreateObject(ObjectName);
    // Without this a scene load would take the object away, and with it the handlers its notifier
    // holds.
    Engine::Scene::DontDestroyOnLoad(gameObject);
    return gameObject->AddComponent<ApplicationPauseNotifier>();
}

void ApplicationPauseNotifier::AddOnApplicationPauseStatus(const PauseStatusHandler& handler) {
    onApplicationPauseStatus_.Add(handler);
}

void ApplicationPauseNotifier::RemoveOnApplicationPauseStatus(const PauseStatusHandler& handler) {
    onApplicationPauseStatus_.Remove(handler);
}

void ApplicationPauseNotifier::OnApplicationPause(bool paused) {
    onApplicationPauseStatus_.Raise(paused);
}

}  // namespace Corvane::Framework::Core::Compliance::UI
