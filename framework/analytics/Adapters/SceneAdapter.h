#pragma once

#include <functional>

#include "engine/Behaviour.h"
#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Services::Analytics::SDK::Adapters {

// The analytics client's own engine behaviour: its object survives scene loads, hosts the
// uploads as frame-driven tasks and reports the application's pause and quit to the client.
// Destroying its object ends an upload in flight without a callback.
class SceneAdapter : public Engine::Behaviour {
public:
    using PauseListener = std::function<void(bool)>;
    using QuitListener = std::function<void()>;

    void AddListeners(PauseListener onPause, QuitListener onApplicationQuit);
    void RemoveListeners();

protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    static Logging::Logger& Log();

    PauseListener _onPause;
    QuitListener _onApplicationQuit;
};

}  // namespace Corvane::Framework::Services::Analytics::SDK::Adapters
