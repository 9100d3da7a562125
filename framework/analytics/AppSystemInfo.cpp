/*
 * Holds the one system-information object of the process behind a mutex: the first read creates
 * it, and a later set replaces it.
 */
#include "framework/analytics/AppSystemInfo.h"

#include <mutex>

#include "base/Reset.h"
#include "framework/analytics/EngineSystemInfo.h"

namespace Corvane::Framework::Services::Analytics::SDK {

namespace {

struct Holder {
    std::mutex mutex;
    std::shared_ptr<ISystemInfo> current;
};

Holder& TheHolder() {
    static Holder holder;
    return holder;
}

const bool kReset = Base::RegisterReset("Analytics.AppSystemInfo", [] { AppSystemInfo::Current(nullptr); });

}  // namespace

std::shared_ptr<ISystemInfo> AppSystemInfo::Current() {
    Holder& h = TheHolder();
    std::lock_guard lock(h.mutex);
    // Check and creation share one lock, so two threads racing on the first use get the same
    // object.
    if (!h.current) {
        h.current = std::make_shared<EngineSystemInfo>();
    }
    return h.current;
}

void AppSystemInfo::Current(std::shared_ptr<ISystemInfo> info) {
    Holder& h = TheHolder();
    std::lock_guard lock(h.mutex);
    h.current = std::move(info);
}

}  // namespace Corvane::Framework::Services::Analytics::SDK
