#pragma once

#include "framework/core/Net/Rest/RestConsts.h"
#include "framework/instruments/GetServerTimestampResponse.h"

namespace Corvane::Framework::Services::Instruments {

// The time API of the instruments back end, with the calling rules of the location API.
class IInstrumentsServiceTimeApiAdapter {
public:
    virtual ~IInstrumentsServiceTimeApiAdapter() = default;

    virtual void GetServerTimestamp(
        Core::Network::Rest::RestConsts::InternalSuccessHandler<GetServerTimestampResponse> successHandler,
        Core::Network::Rest::RestConsts::InternalErrorHandler errorHandler, bool skipValidation) = 0;
};

}  // namespace Corvane::Framework::Services::Instruments
