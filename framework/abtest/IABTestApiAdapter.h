#pragma once

#include "framework/abtest/GetTestStatusRequest.h"
#include "framework/abtest/GetTestStatusResponse.h"
#include "framework/abtest/NotifyStatusRequest.h"
#include "framework/abtest/NotifyStatusResponse.h"
#include "framework/abtest/RegisterRequest.h"
#include "framework/abtest/RegisterResponse.h"
#include "framework/core/Net/Rest/RestConsts.h"

namespace Corvane::Framework::Services::ABTest {

// The A/B back end's API. Each call returns at once; one of its handlers is called later with
// the reply record or the error record.
class IABTestApiAdapter {
public:
    template <class T>
    using SuccessHandler = Core::Network::Rest::RestConsts::InternalSuccessHandler<T>;
    using ErrorHandler = Core::Network::Rest::RestConsts::InternalErrorHandler;

    virtual ~IABTestApiAdapter() = default;

    virtual void Register(const RegisterRequest& request, SuccessHandler<RegisterResponse> successHandler,
                          ErrorHandler errorHandler) = 0;
    virtual void NotifyStatus(const NotifyStatusRequest& request,
                              SuccessHandler<NotifyStatusResponse> successHandler,
                              ErrorHandler errorHandler) = 0;
    virtual void GetTestStatus(const GetTestStatusRequest& request,
                               SuccessHandler<GetTestStatusResponse> successHandler,
                               ErrorHandler errorHandler) = 0;
};

}  // namespace Corvane::Framework::Services::ABTest
