#pragma once

#include <string>

#include "framework/core/Net/Rest/RestAdapterData.h"

namespace Corvane::Framework::Services::OFAC {

// The sanctions check's vocabulary, and its risk service: the path, the client name and the
// deployment's settings (the base address and the 7-character signing key). The settings are
// process-wide, empty until the application sets them from its configuration, and never logged.
class OFACIntegrationServiceConsts {
public:
    static constexpr const char* SdkVersion = "4.0.0";
    static constexpr const char* ServiceModuleName = "OFAC-API";
    // Seconds.
    static constexpr double DefaultRefreshClientOFACStatusIntervalSeconds = 600.0;
    static constexpr const char* AnalyticsReportStatueEnabled = "enabled";
    static constexpr const char* AnalyticsReportStatueBlocked = "blocked";

    class ErrorReasons {
    public:
        static constexpr const char* MalformedResponse = "MALFORMED_RESPONSE";
    };

    class PlintharOFACActions {
    public:
        static constexpr const char* Screen = "screen";
        static constexpr const char* Reject = "reject";
        static constexpr const char* Unknown = "unknown";
    };

    class Api {
    public:
        static constexpr const char* EndpointRiskService = "/riskservice/riskservice";
        static constexpr const char* ClientKey = "corvane";

        // The risk service's base address.
        static const std::string& plintharApiEndpoint();
        static void plintharApiEndpoint(std::string value);
        // The key the requests are signed with.
        static const std::string& SharedSecretKey();
        static void SharedSecretKey(std::string value);
        // Every environment to the base address; empty while the address is not set, so that a
        // check fails at once.
        static Core::Network::Rest::EnvironmentUrlMap EnvironmentUrlMap();
    };
};

}  // namespace Corvane::Framework::Services::OFAC
