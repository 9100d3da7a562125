#pragma once

#include <functional>
#include <optional>
#include <string>

#include "base/OrderedMap.h"
#include "framework/analytics/Enums/BufferType.h"
#include "framework/analytics/Enums/Environment.h"

namespace Corvane::Framework::Services::Analytics::SDK {

// A payload provider: called for every record that carries a payload; none is written as null.
using PayloadProvider = std::function<std::optional<std::string>()>;

// The analytics client's configuration: identities, application version, payload providers,
// endpoint choice and buffer kind. The client and its caller share one instance.
class ZVAConfig {
public:
    static constexpr const char* InternalSDKVersion = "4.0.0";
    static constexpr const char* AnalyticsEventPayloadKeyEventCreateIsClientOnline = "o";
    static constexpr const char* AnalyticsEventPayloadValueClientOnline = "1";
    static constexpr const char* AnalyticsEventPayloadValueClientOffline = "0";
    static constexpr const char* AnalyticsEventPayloadKeyEventCreateTimestamp = "t";

    // The base addresses of the production and the sandbox endpoint, each ending in "/": settings
    // (AnalyticsSettings), never built in.
    static std::string AnalyticsUrlProd();
    static std::string AnalyticsUrlSandbox();

    // With the flag set the environment is chosen automatically (Production).
    explicit ZVAConfig(bool setEnvAutomatically);

    std::optional<std::string> IDFA;
    std::optional<std::string> IDFV;
    // Written as "u" of every record.
    std::optional<std::string> UserUniqueId;
    // Written as "a" of every record.
    std::optional<std::string> ApplicationId;
    // Written as "app_version" into the details.
    std::optional<std::string> ApplicationVersion;
    // Called in this order for every record with a payload.
    Base::OrderedMap<std::string, PayloadProvider> PayloadAdditions;

    Enums::Environment Env() const { return env_; }
    void Env(Enums::Environment value) { env_ = value; }
    // "1" online, "0" offline: copied into each new payload as "o".
    const std::string& IsSDKOnline() const { return isSdkOnline_; }
    void IsSDKOnline(std::string value) { isSdkOnline_ = std::move(value); }

    Enums::BufferType BufferType = Enums::BufferType::Sync;

    // The sandbox base for Sandbox, the production base for every other value.
    std::string AnalyticsEndpoint() const;
    // The endpoint followed by "/id-mapping" (after a base ending in "/", two slashes).
    std::string AttributionEndPoint() const;
    // The device model and operating system of AppSystemInfo::Current().
    static std::string Device();
    static std::string OS();
    // The local offset from UTC at the moment of the call: [-]HH:MM:SS.
    static std::string Timezone();
    static std::string SDKVersion() { return InternalSDKVersion; }

    ZVAConfig& SetApplicationId(std::optional<std::string> appId);
    ZVAConfig& SetUserId(std::optional<std::string> userId);
    ZVAConfig& SetIDFA(std::optional<std::string> idfa);
    ZVAConfig& SetIDFV(std::optional<std::string> idfv);
    ZVAConfig& SetApplicationVersion(std::optional<std::string> applicationVersion);
    ZVAConfig& SetEnvironment(Enums::Environment value);
    ZVAConfig& SetBufferType(Enums::BufferType bufferType);
    // Throws DuplicateKeyError for a key already present; the first provider stays.
    ZVAConfig& AddToPayload(const std::string& key, PayloadProvider valueMethod);

    void SetEnvironmentAutomatically();
    void SetSDKOnline();
    void SetSDKOffline();

private:
    Enums::Environment env_ = Enums::Environment::Production;
    std::string isSdkOnline_ = AnalyticsEventPayloadValueClientOnline;
};

}  // namespace Corvane::Framework::Services::Analytics::SDK
