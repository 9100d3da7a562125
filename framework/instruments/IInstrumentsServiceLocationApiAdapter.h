#pragma once

#include "framework/core/Net/Rest/RestConsts.h"
#include "framework/instruments/GetPublicIpAndLocationResponse.h"
#include "framework/instruments/GetPublicIpResponse.h"

namespace Corvane::Framework::Services::Instruments {

// The location API of the instruments back end. Every call returns at once; exactly one of its
// handlers is called later, on the main thread. A call that cannot be issued throws to the caller.
class IInstrumentsServiceLocationApiAdapter {
public:
    virtual ~IInstrumentsServiceLocationApiAdapter() = default;

    virtual void GetPublicIp(
        Core::Network::Rest::RestConsts::InternalSuccessHandler<GetPublicIpResponse> successHandler,
        Core::Network::Rest::RestConsts::InternalErrorHandler errorHandler, bool skipValidation) = 0;
    virtual void GetPublicIpAndLocation(
        Core::Network::Rest::RestConsts::InternalSuccessHandler<GetPublicIpAndLocationResponse>
            successHandler,
        Core::Network::Rest::RestConsts::InternalErrorHandler errorHandler, bool skipValidation) = 0;
};

}  // namespace Corvane::Framework::Services::Instruments
