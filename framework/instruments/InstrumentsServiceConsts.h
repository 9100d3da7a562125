#pragma once

#include <string>

#include "framework/core/Net/Rest/RestAdapterData.h"

namespace Corvane::Framework::Services::Instruments {

// The instruments back end: its two APIs, their paths and time-outs, and the deployment's
// settings (base addresses and the location API's shared secret). The settings are process-wide,
// empty until the application sets them from its configuration, and never logged. An
// environment whose address is empty is left out of the URL map, so a request for it fails at
// once with the REST layer's coded error.
class InstrumentsServiceConsts {
public:
    static constexpr const char* SdkVersion = "4.0.0";
    static constexpr const char* ServiceModuleName = "INSTRUMENTS-API";

    class LocationApi {
    public:
        static constexpr const char* EndpointGetPublicIp = "/ip";
        static constexpr const char* EndpointGetPublicIpAndLocation = "/ipAndLocation";
        // Seconds.
        static constexpr float HttpTimeout = 5.0f;

        // The secret the back end signs its replies with (32 letters and digits).
        static const std::string& SharedSecret();
        static void SharedSecret(std::string value);
        // The address of Development and Test.
        static const std::string& SandboxUrl();
        static void SandboxUrl(std::string value);
        // The address of Staging and Production.
        static const std::string& ProductionUrl();
        static void ProductionUrl(std::string value);
        static Core::Network::Rest::EnvironmentUrlMap UrlMappings();
    };

    class TimeApi {
    public:
        static constexpr const char* EndpointGetServerTimestamp = "/";
        // Seconds.
        static constexpr float HttpTimeout = 5.0f;
        static constexpr const char* SharedSecret = "";

        // The one address of Development, Test, Staging and Production.
        static const std::string& Url();
        static void Url(std::string value);
        static Core::Network::Rest::EnvironmentUrlMap UrlMappings();
    };
};

}  // namespace Corvane::Framework::Services::Instruments
