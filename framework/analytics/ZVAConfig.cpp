/*
 * Supplies the analytics client with its settings: the endpoint, the identities written into
 * records and the extra payload providers. The setters return the object itself so that calls can
 * be chained, and because client and caller share one instance, a later change shows in whatever
 * the client reads afterwards. Endpoint addresses, device, system and time zone are not stored
 * here but worked out at the call. The environment alone decides between the two base addresses.
 */
#include "framework/analytics/ZVAConfig.h"

#include <time.h>

#include <cstdlib>

#include "base/DateTime.h"
#include "base/Text.h"
#include "framework/analytics/AnalyticsErrors.h"
#include "framework/analytics/AnalyticsSettings.h"
#include "framework/analytics/AppSystemInfo.h"

namespace Corvane::Framework::Services::Analytics::SDK {

namespace {

// The text of a UTC offset in seconds: [-]HH:MM:SS.
std::string OffsetText(long offsetSeconds) {
    const bool west = offsetSeconds < 0;
    // The sign is taken off first, because dividing a negative number would give negative parts.
    // For -12600 the total is 12600 and the parts are 3, 30 and 0, giving "-03:30:00"; 19800 gives
    // "05:30:00", without a plus sign.
    const long total = west ? -offsetSeconds : offsetSeconds;
    const long parts[3] = {total / 3600, total / 60 % 60, total % 60};
    std::string text;
    if (west) {
        text.push_back('-');
    }
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            text.push_back(':');
        }
        if (parts[i] < 10) {
            text.push_back('0');
        }
        Base::AppendInt(text, parts[i]);
    }
    return text;
}

}  // namespace

std::string ZVAConfig::AnalyticsUrlProd() {
    return AnalyticsSettings::AnalyticsUrlProd();
}

std::string ZVAConfig::AnalyticsUrlSandbox() {
    return AnalyticsSettings::AnalyticsUrlSandbox();
}

ZVAConfig::ZVAConfig(bool setEnvAutomatically) {
    if (setEnvAutomatically) {
        SetEnvironmentAutomatically();
    }
}

std::string ZVAConfig::AnalyticsEndpoint() const {
    return env_ == Enums::Environment::Sandbox ? AnalyticsUrlSandbox() : AnalyticsUrlProd();
}

std::string ZVAConfig::AttributionEndPoint() const {
    return AnalyticsEndpoint() + "/id-mapping";
}

std::string ZVAConfig::Device() {
    return AppSystemInfo::Current()->DeviceModel();
}

std::string ZVAConfig::OS() {
    return AppSystemInfo::Current()->OperatingSystem();
}

std::string ZVAConfig::Timezone() {
    // The zone rules are read again at every call, so a change of TZ takes effect at once.
    ::tzset();
    const time_t now = static_cast<time_t>(Base::Clock::UnixMillisecondsNow() / 1000);
    tm local{};
    if (::localtime_r(&now, &local) == nullptr) {
        // Without a local time the result is "00:00:00", which a reader cannot tell from UTC.
        return OffsetText(0);
    }
    return OffsetText(local.tm_gmtoff);
}

ZVAConfig& ZVAConfig::SetApplicationId(std::optional<std::string> appId) {
    ApplicationId = std::move(appId);
    return *this;
}

ZVAConfig& ZVAConfig::SetUserId(std::optional<std::string> userId) {
    UserUniqueId = std::move(userId);
    return *this;
}

ZVAConfig& ZVAConfig::SetIDFA(std::optional<std::string> idfa) {
    IDFA = std::move(idfa);
    return *this;
}

ZVAConfig& ZVAConfig::SetIDFV(std::optional<std::string> idfv) {
    IDFV = std::move(idfv);
    return *this;
}

ZVAConfig& ZVAConfig::SetApplicationVersion(std::optional<std::string> applicationVersion) {
    ApplicationVersion = std::move(applicationVersion);
    return *this;
}

ZVAConfig& ZVAConfig::SetEnvironment(Enums::Environment value) {
    env_ = value;
    return *this;
}

// The client picks its buffer from this value while it is being constructed, so it has to be set
// before Init; a later change does not replace the running buffer.
ZVAConfig& ZVAConfig::SetBufferType(Enums::BufferType bufferType) {
    BufferType = bufferType;
    return *this;
}

ZVAConfig& ZVAConfig::AddToPayload(const std::string& key, PayloadProvider valueMethod) {
    if (!PayloadAdditions.insert(key, std::move(valueMethod))) {
        throw DuplicateKeyError(key);
    }
    return *this;
}

// Production is also the initial value of env_, so this changes something only after another
// environment has been set.
void ZVAConfig::SetEnvironmentAutomatically() {
    env_ = Enums::Environment::Production;
}

void ZVAConfig::SetSDKOnline() {
    isSdkOnline_ = AnalyticsEventPayloadValueClientOnline;
}

void ZVAConfig::SetSDKOffline() {
    isSdkOnline_ = AnalyticsEventPayloadValueClientOffline;
}

}  // namespace Corvane::Framework::Services::Analytics::SDK
