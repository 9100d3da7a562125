#pragma once

#include <string_view>

#include "base/Event.h"
#include "engine/Behaviour.h"

namespace Corvane::Framework::Services::Compliance::UI {

// Passes the application's pause (true) and resume (false) on to whoever listens.
class ApplicationPauseNotifier final : public Engine::Behaviour {
public:
    // The name of the scene object the compliance service looks for.
    static constexpr std::string_view ObjectName = "ApplicationPauseNotifier";

    Base::Event<bool> OnApplicationPauseStatus;

protected:
    void OnApplicationPause(bool paused) override { OnApplicationPauseStatus(paused); }
};

}  // namespace Corvane::Framework::Services::Compliance::UI
