#pragma once

#include <memory>

#include "framework/core/Net/Http/IHttpAdapter.h"
#include "framework/core/Net/Rest/AbstractApiAdapter.h"
#include "framework/core/Net/Rest/RestAdapterData.h"
#include "framework/instruments/IInstrumentsServiceLocationApiAdapter.h"

namespace Corvane::Framework::Services::Instruments {

// GET "/ip" and "/ipAndLocation" on the location API's base address, without query or body.
// The replies carry the device's IP address, so the call and response lines are written at Debug.
class CorvaneInstrumentsServiceLocationApiAdapter final : public Core::Network::Rest::AbstractApiAdapter,
                                                          public IInstrumentsServiceLocationApiAdapter {
public:
    // Without an HTTP adapter of its own it makes the engine web-request adapter over a new
    // frame-task controller, with a time-out of LocationApi::HttpTimeout.
    explicit CorvaneInstrumentsServiceLocationApiAdapter(
        Core::Network::Rest::RestAdapterData adapterData,
        std::shared_ptr<Core::Network::Http::IHttpAdapter> http = nullptr);

    void GetPublicIp(
        Core::Network::Rest::RestConsts::InternalSuccessHandler<GetPublicIpResponse> successHandler,
        Core::Network::Rest::RestConsts::InternalErrorHandler errorHandler, bool skipValidation) override;
    void GetPublicIpAndLocation(
        Core::Network::Rest::RestConsts::InternalSuccessHandler<GetPublicIpAndLocationResponse>
            successHandler,
        Core::Network::Rest::RestConsts::InternalErrorHandler errorHandler, bool skipValidation) override;
};

}  // namespace Corvane::Framework::Services::Instruments
