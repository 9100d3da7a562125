/*
 * Passes the engine's pause and quit calls on to one listener each, which are set and cleared as a
 * pair. Without listeners the calls are only logged.
 */
#include "framework/analytics/Adapters/SceneAdapter.h"

#include <string>

#include "base/Text.h"
#include "engine/Scene.h"

namespace Corvane::Framework::Services::Analytics::SDK::Adapters {

Logging::Logger& SceneAdapter::Log() {
    static Logging::Logger& logger = Logging::Logger::Factory::Create<SceneAdapter>();
    return logger;
}

void SceneAdapter::AddListeners(PauseListener onPause, QuitListener onApplicationQuit) {
    Log().Debug("Added listeners.");
    // Replaces the earlier pair; an empty function given here simply switches that report off.
    _onPause = std::move(onPause);
    _onApplicationQuit = std::move(onApplicationQuit);
}

void SceneAdapter::RemoveListeners() {
    Log().Debug("Removing listeners.");
    _onPause = nullptr;
    _onApplicationQuit = nullptr;
}

void SceneAdapter::Awake() {
    // Without this a scene change would destroy the object and end the uploads running on it.
    Engine::Scene::DontDestroyOnLoad(gameObject());
}

void SceneAdapter::OnApplicationPause(bool paused) {
    Log().Debug("Pause Received: {0}", std::string(Base::BoolText(paused)));
    if (_onPause) {
        // A copy: the listener may replace the listeners.
        PauseListener listener = _onPause;
        listener(paused);
    }
}

void SceneAdapter::OnApplicationQuit() {
    Log().Debug("Quit Received.");
    if (_onApplicationQuit) {
        // Copied for the same reason as the pause listener: clearing the member during the call
        // must not destroy the function being run.
        QuitListener listener = _onApplicationQuit;
        listener();
    }
}

}  // namespace Corvane::Framework::Services::Analytics::SDK::Adapters
