/*
 * Answers the SKAdNetwork calls without reaching native code: each override hands a function name
 * to one warning helper, ignores its argument, and returns a fixed answer or nothing.
 */
#include "framework/attribution/DesktopAppleSKANNativeBridge.h"

#include <string_view>

#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Services::Attribution {

namespace {

void WarnNotOnDevice(std::string_view function) {
    // Created on the first warning and reused afterwards; the language makes this initialization
    // happen once even with several threads.
    static Logging::Logger& logger = Logging::Logger::Factory::Create<DesktopAppleSKANNativeBridge>();
    logger.Warn("[{0}] Native call cannot be executed besides an actual iOS device.", function);
}

}  // namespace

bool DesktopAppleSKANNativeBridge::QNDL_AppleSKAN_IsSupported() {
    WarnNotOnDevice("QNDL_AppleSKAN_IsSupported");
    // A caller that checks for support first therefore goes on to the other calls, which only log.
    return true;
}

void DesktopAppleSKANNativeBridge::QNDL_AppleSKAN_UpdateConversionValue(std::int32_t /*conversionValue*/) {
    WarnNotOnDevice("QNDL_AppleSKAN_UpdateConversionValue");
}

void DesktopAppleSKANNativeBridge::QNDL_AppleSKAN_RegisterAppForAdNetworkAttribution() {
    WarnNotOnDevice("QNDL_AppleSKAN_RegisterAppForAdNetworkAttribution");
}

std::int32_t DesktopAppleSKANNativeBridge::QNDL_TEST(std::int32_t /*value*/) {
    WarnNotOnDevice("QNDL_AppleSKAN_IsSupported");
    return 0;
}

}  // namespace Corvane::Framework::Services::Attribution
