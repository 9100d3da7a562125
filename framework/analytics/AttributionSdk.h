#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/EnumNames.h"

namespace Corvane::Framework::Services::Analytics {

// The attribution SDK as the analytics back end sees it: configured from an app token and an
// environment, a log level and five callbacks, then started; events by token with an optional
// revenue and currency; switched on and off. Main thread only.
namespace AttributionSdk {

enum class SdkEnvironment { Sandbox = 0, Production = 1 };
BASE_ENUM_NAMES(SdkEnvironment, Sandbox, Production)

enum class SdkLogLevel { Verbose = 0, Debug = 1, Info = 2, Warn = 3, Error = 4, Assert = 5, Suppress = 6 };
BASE_ENUM_NAMES(SdkLogLevel, Verbose, Debug, Info, Warn, Error, Assert, Suppress)

// What a success callback carries: the SDK's device id, and the event's token for an event.
struct SuccessData {
    std::string Adid;
    std::string EventToken;
};

// What a failure callback carries.
struct FailureData {
    std::string Message;
    std::string EventToken;
};

struct SdkConfig {
    SdkConfig(std::string appToken, SdkEnvironment environment)
        : AppToken(std::move(appToken)), Environment(environment) {}

    std::string AppToken;
    SdkEnvironment Environment;
    SdkLogLevel LogLevel = SdkLogLevel::Info;
    std::function<void(const SuccessData&)> SessionSuccess;
    std::function<void(const FailureData&)> SessionFailure;
    std::function<void(const SuccessData&)> EventSuccess;
    std::function<void(const FailureData&)> EventFailure;
    std::function<void(std::int32_t)> ConversionValueUpdated;
};

// One event to track: its token and, for revenue, the amount and the currency code.
struct SdkEvent {
    explicit SdkEvent(std::string eventToken) : EventToken(std::move(eventToken)) {}
    void SetRevenue(double amount, std::string currency) {
        Revenue = amount;
        Currency = std::move(currency);
    }

    std::string EventToken;
    std::optional<double> Revenue;
    std::string Currency;

    bool operator==(const SdkEvent&) const = default;
};

class IAttributionSdk {
public:
    virtual ~IAttributionSdk() = default;
    virtual void Start(const SdkConfig& config) = 0;
    virtual void TrackEvent(const SdkEvent& event) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() const = 0;
};

// The process's SDK; its first use without one set makes a DesktopAttributionSdk. Tests set their
// own; null returns to the first-use state.
std::shared_ptr<IAttributionSdk> Current();
void Current(std::shared_ptr<IAttributionSdk> sdk);

}  // namespace AttributionSdk

}  // namespace Corvane::Framework::Services::Analytics
