#pragma once

#include <memory>

#include "framework/analytics/ISystemInfo.h"

namespace Corvane::Framework::Services::Analytics::SDK {

// The system information the client reads. Its first use without one set makes an
// EngineSystemInfo; tests and other platforms set their own.
class AppSystemInfo {
public:
    static std::shared_ptr<ISystemInfo> Current();
    // Null returns to the first-use state.
    static void Current(std::shared_ptr<ISystemInfo> info);
};

}  // namespace Corvane::Framework::Services::Analytics::SDK
