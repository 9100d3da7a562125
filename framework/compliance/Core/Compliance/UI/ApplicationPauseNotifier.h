#pragma once

#include "base/Event.h"
#include "engine/Behaviour.h"
#include "framework/compliance/Core/Compliance/HandlerList.h"

namespace Corvane::Framework::Core::Compliance::UI {

// The scene object that reports the application's pause (true) and resume (false) to the core
// compliance service. One per process, kept across scene loads. Main thread only.
class ApplicationPauseNotifier : public Engine::Behaviour {
public:
    static constexpr const char* ObjectName = "ComplianceApplicationPauseNotifier";
    using PauseStatusHandler = ::Base::Callback<void(bool paused)>;

    // The notifier of the scene object of that name, made (object and notifier) when there is no
    // such object; null when the object exists without a notifier.
    static ApplicationPauseNotifier* GetInstance();

    void AddOnApplicationPauseStatus(const PauseStatusHandler& handler);
    void RemoveOnApplicationPauseStatus(const PauseStatusHandler& handler);

protected:
    void OnApplicationPause(bool paused) override;

private:
    HandlerList<PauseStatusHandler> onApplicationPauseStatus_;
};

}  // namespace Corvane::Framework::Core::Compliance::UI
