#pragma once

namespace Corvane::Framework::Core::Network::Http {

class HttpAdapterConsts {
public:
    // Seconds.
    static constexpr float DefaultRequestTimeout = 5.0f;
};

// The time-outs, in seconds, that the framework's API clients give their HTTP adapters.
class HttpClientTimeouts {
public:
    static constexpr float ABTestApi = 15.0f;
    static constexpr float InstrumentsApi = 5.0f;
    static constexpr float SanctionsCheckApi = 5.0f;
    static constexpr float ConsentApi = 20.0f;
    static constexpr float ConsentApiShort = 3.0f;
    static constexpr float GameTimeService = 15.0f;

    // Where the A/B-test client's time-out can be configured.
    static constexpr const char* ABServiceContext = "ctx/abservice";
    static constexpr const char* ABServiceTimeoutKey = "abservicetimeoutvalue";

    // The number stored under ABServiceTimeoutKey of ABServiceContext, else ABTestApi.
    static float ABTestApiTimeout();
};

}  // namespace Corvane::Framework::Core::Network::Http
