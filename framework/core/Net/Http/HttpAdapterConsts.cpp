/*
 * Reads the configurable time-out from the shared context on each call, so a value stored later
 * takes effect, with the built-in constant as fallback.
 */
#include "framework/core/Net/Http/HttpAdapterConsts.h"

#include <optional>

#include "framework/core/Context/Context.h"

namespace Corvane::Framework::Core::Network::Http {

float HttpClientTimeouts::ABTestApiTimeout() {
    Base::Value stored = Context::Context::GetInstance().GetData(ABServiceContext, ABServiceTimeoutKey);
    std::optional<float> seconds = stored.ToNumber<float>();
    return seconds ? *seconds : ABTestApi;
}

}  // namespace Corvane::Framework::Core::Network::Http
