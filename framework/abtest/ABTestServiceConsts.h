#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/abtest/TestImplPolicy.h"
#include "framework/core/Net/Rest/RestAdapterData.h"

namespace Corvane::Framework::Services::ABTest {

class IABTest;

// The vocabulary the A/B back end and the service share, the API's paths and addresses, the
// service's settings and its persisted keys.
class ABTestServiceConsts {
public:
    static constexpr const char* SdkVersion = "4.0.0";
    static constexpr const char* ServiceModuleName = "AB-API";

    // Persisted keys.
    static constexpr const char* PersistencyABTestServiceConfig = "sttg/abservice/config";
    static constexpr const char* PersistencyCurrentABTestInstance = "sttg/abservice/abconfig";
    static constexpr const char* PersistencyABTestHistory = "sttg/abservice/abtest_history";

    // The payload keys every analytics event carries while the user is in a test.
    static constexpr const char* AnalyticsEventPayloadKeyABTestKey = "test_key";
    static constexpr const char* AnalyticsEventPayloadKeyABVariantKey = "variant_key";

    static constexpr const char* AnalyticsEventForcedExit = "abtest_forced_exit";
    static constexpr const char* AnalyticsParamUserId = "quendle_id";
    static constexpr const char* AnalyticsParamTestKey = "test_key";

    // Status of a test on the back end.
    class TestStatus {
    public:
        static constexpr const char* Draft = "DRAFT";
        static constexpr const char* Published = "PUBLISHED";
        static constexpr const char* Stopped = "STOPPED";
        static constexpr const char* Completed = "COMPLETED";
        static constexpr const char* LimitReached = "LIMIT_REACHED";
        static constexpr const char* Expired = "EXPIRED";
        static constexpr const char* Aborted = "ABORTED";
        static constexpr const char* UsersReleased = "USERS_RELEASED";
    };

    // Status of this user's place in a test.
    class TestInstanceStatus {
    public:
        static constexpr const char* Assigned = "ASSIGNED";
        static constexpr const char* Accepted = "ACCEPTED";
        static constexpr const char* Rejected = "REJECTED";
    };

    class UserType {
    public:
        static constexpr const char* NewUser = "NEW_USER";
        static constexpr const char* ExistingUser = "EXISTING_USER";
    };

    class TestRejectReason {
    public:
        static constexpr const char* Unknown = "UNKNOWN";
        static constexpr const char* Timeout = "TIMEOUT";
        static constexpr const char* AlreadyInTest = "ALREADY_IN_TEST";
        static constexpr const char* HttpError = "HTTP_ERROR";
        static constexpr const char* InvalidJson = "INVALID_JSON";
        static constexpr const char* InvalidVariant = "INVALID_VARIANT";
        static constexpr const char* NoClientTestInstanceImpl = "NO_CLIENT_TEST_INSTANCE_IMPL";
        static constexpr const char* ClientForcedToReject = "CLIENT_FORCED_TO_REJECT";
    };

    class ClientErrorCodes {
    public:
        static constexpr std::int32_t Unknown = 900;
        static constexpr std::int32_t Timeout = 901;
        static constexpr std::int32_t AlreadyInTest = 902;
        static constexpr std::int32_t HttpError = 903;
        static constexpr std::int32_t InvalidJson = 904;
        static constexpr std::int32_t InvalidVariant = 905;
        static constexpr std::int32_t NoClientTestInstanceImpl = 906;
    };

    // The A/B back end. Its two base addresses are settings of the deployment: process-wide,
    // empty until the application sets them, and an empty one is left out of the URL map, so a
    // call in that environment fails with the REST layer's coded error.
    class Api {
    public:
        static constexpr const char* PayloadKeyResponseStatus = "status";
        static constexpr const char* PayloadKeyResponseStatusSuccess = "ok";
        static constexpr const char* PayloadKeyResponseStatusError = "error";

        // Seconds.
        static constexpr float HttpTimeout = 15.0f;

        static constexpr const char* RegisterEndpoint = "/v2/register";
        // {0}: the test key.
        static constexpr const char* NotifyStatusEndpoint = "/v2/test/{0}/notify-status";
        static constexpr const char* GetTestEndpoint = "/v2/test/{0}";

        // The address of Development, Test and Staging.
        static const std::string& SandboxUrl();
        static void SandboxUrl(std::string value);
        // The address of Production.
        static const std::string& ProductionUrl();
        static void ProductionUrl(std::string value);
        static Core::Network::Rest::EnvironmentUrlMap UrlMappings();
    };

    // The configuration context "ctx/abservice".
    class Context {
    public:
        static constexpr const char* Name = "ctx/abservice";
        static constexpr const char* KeyCallRegisterTimeLimit = "registertestcalltimelimit";
        static constexpr const char* KeyForceDisable = "forcedisable";
        static constexpr const char* KeyTestImplementationPolicy = "testimplementationpolicy";
        static constexpr const char* KeyTestImplementations = "testimplementations";
        static constexpr const char* KeyServiceTimeout = "abservicetimeoutvalue";
    };

    // The settings of the context, read each time they are asked for.
    class Config {
    public:
        using TestImplementationList = std::vector<std::shared_ptr<IABTest>>;

        static constexpr std::int64_t DefaultCallRegisterTimeRateLimitSeconds = 43200;

        // A 64-bit integer, else 43200.
        static std::int64_t CallRegisterTimeRateLimitSeconds();
        // A bool, else false.
        static bool ForceDisable();
        // A TestImplPolicy or its number (0 or 1), else Strict.
        static TestImplPolicy TestImplementationPolicy();
        // The listed client implementations; none when the key is absent or holds no list.
        static std::optional<TestImplementationList> TestImplementations();
        // A 32-bit float, else Api::HttpTimeout.
        static float ServiceTimeoutSeconds();
    };
};

}  // namespace Corvane::Framework::Services::ABTest
