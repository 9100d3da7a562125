#pragma once

#include <memory>

#include "framework/core/Net/Http/IHttpAdapter.h"
#include "framework/core/Net/Rest/AbstractApiAdapter.h"
#include "framework/core/Net/Rest/RestAdapterData.h"
#include "framework/instruments/IInstrumentsServiceTimeApiAdapter.h"

namespace Corvane::Framework::Services::Instruments {

// GET "/" on the time API's base address.
class CorvaneInstrumentsServiceTimeApiAdapter final : public Core::Network::Rest::AbstractApiAdapter,
                                                      public IInstrumentsServiceTimeApiAdapter {
public:
    // Without an HTTP adapter of its own it makes the engine web-request adapter over a new
    // frame-task controller, with a time-out of TimeApi::HttpTimeout.
    explicit CorvaneInstrumentsServiceTimeApiAdapter(
        Core::Network::Rest::RestAdapterData adapterData,
        std::shared_ptr<Core::Network::Http::IHttpAdapter> http = nullptr);

    void GetServerTimestamp(
        Core::Network::Rest::RestConsts::InternalSuccessHandler<GetServerTimestampResponse> successHandler,
        Core::Network::Rest::RestConsts::InternalErrorHandler errorHandler, bool skipValidation) override;
};

}  // namespace Corvane::Framework::Services::Instruments
