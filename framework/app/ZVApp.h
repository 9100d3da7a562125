#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Event.h"
#include "framework/app/ZVAppConfig.h"
#include "framework/core/Infra/Mode.h"

namespace Corvane::Framework::Core::App {

// Boots the framework: applies the culture option, starts the error repository, validates the
// settings, writes the core configuration contexts "ctx/common" and "ctx/coreapp", and loads the
// framework's services through the ServiceLocator in four tiers:
//   1. persistence (over the preference store), user, core compliance;
//   2. analytics and the engine compliance listener, once tier 1 is loaded and the core compliance
//      service reported ready; then the forwarding of "analytics_event_track" to analytics;
//   3. attribution, instruments, compliance and the task scheduler, right after tier 2;
//   4. the A/B test service, once the compliance service reported its boot checks complete.
// Then Initialized is set and OnInitCompleted raised. The two signals come on later frames, so
// start-up is a chain of handlers that spans several frames; a signal that never comes leaves it
// at that tier for good. Tiers 2 and 4 load at most once, however often their signals come.
//
// The services of the other subsystems come from the configuration's ServiceFactory. Main thread,
// except that OnInitCompleted may be subscribed to and unsubscribed from any thread.
class ZVApp {
public:
    using InitCompletedHandler = ::Base::Callback<void()>;

    // Does nothing but log when already initialised. Throws ZVException 60400005 for a null
    // configuration or an empty application id (nothing is loaded then), and whatever a tier's
    // LoadServices throws for a broken batch.
    static void Init(std::shared_ptr<ZVAppConfig> appConfig);

    // Raised once, after tier 4, in subscription order. A null handler is ignored; removal takes
    // out the last subscription of that handler.
    static void AddOnInitCompleted(const InitCompletedHandler& handler);
    static void RemoveOnInitCompleted(const InitCompletedHandler& handler);

    static bool Initialized();

    // The id under "zvappid" in "ctx/coreapp" (nullopt when absent or not text). Throws ZVException
    // 60400002 unless start-up found the core contexts.
    static std::optional<std::string> AppId();
    // The mode under "apprunmode" in "ctx/coreapp", Debug when absent. Throws like AppId.
    static Infra::Mode RunMode();

    // The attribution service's answers; false and -1 before tier 3 or without the service.
    static bool IsFirstInstallSession();
    static std::int64_t GetFirstInstallTimestamp();

    // Whether the app-tracking consent request should be shown at start, from the core compliance
    // service's queries. Reports the query (and a "not shown" step) to the app-tracking funnel.
    static bool ShouldShowAppleAppTrackingTransparencyPopup();
};

}  // namespace Corvane::Framework::Core::App
