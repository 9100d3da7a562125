#include "framework/crash/Sdk/CrashReportingPlatform.h"

#include <mutex>
#include <utility>

#include "base/Reset.h"
#include "framework/crash/Sdk/DesktopCrashReportingSdk.h"

namespace Corvane::Framework::Services::CrashReporter::Sdk {

namespace {

struct PlatformState {
    std::mutex mutex;
    std::shared_ptr<ICrashReportingSdk> own;
    std::shared_ptr<ICrashReportingSdk> used;
};

// Never destroyed: the platform's SDK may be delivering a report on its own thread while the
// process ends, and the engine's log it listens to may already be gone by then.
PlatformState& State() {
    static PlatformState* state = new PlatformState();
    return *state;
}

const bool kReset = ::Base::RegisterReset("CrashReporter.Sdk.CrashReportingPlatform",
                                          [] { CrashReportingPlatform::Use(nullptr); });

}  // namespace

std::shared_ptr<ICrashReportingSdk> CrashReportingPlatform::Current() {
    PlatformState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.used) {
        return s.used;
    }
    if (!s.own) {
        s.own = std::make_shared<DesktopCrashReportingSdk>();
    }
    return s.own;
}

void CrashReportingPlatform::Use(std::shared_ptr<ICrashReportingSdk> sdk) {
    PlatformState& s = State();
    std::unique_lock lock(s.mutex);
    std::swap(s.used, sdk);
    lock.unlock();
    // The one put aside ends here, outside the lock: ending may wait for its delivery thread.
    sdk.reset();
}

}  // namespace Corvane::Framework::Services::CrashReporter::Sdk
