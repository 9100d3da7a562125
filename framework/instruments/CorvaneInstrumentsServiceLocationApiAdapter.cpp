/*
 * Issues the two location requests through the base class's Get, which receives the reply type,
 * the endpoint, both handlers and the validation flag. The constructor settles the log level and
 * the HTTP adapter, so both are in place before a request can be made.
 */
#include "framework/instruments/CorvaneInstrumentsServiceLocationApiAdapter.h"

#include <utility>

#include "framework/core/Net/Http/EngineWebRequestHttpAdapter.h"
#include "framework/core/Scene/CoroutineController.h"
#include "framework/instruments/InstrumentsServiceConsts.h"

namespace Corvane::Framework::Services::Instruments {

using Core::Network::Rest::RestConsts;

CorvaneInstrumentsServiceLocationApiAdapter::CorvaneInstrumentsServiceLocationApiAdapter(
    Core::Network::Rest::RestAdapterData adapterData, std::shared_ptr<Core::Network::Http::IHttpAdapter> http)
    : AbstractApiAdapter(std::move(adapterData), typeid(CorvaneInstrumentsServiceLocationApiAdapter)) {
    callLogLevel = Logging::LogLevel::Debug;
    // The branches have different pointer types, and the conditional converts the engine adapter's
    // pointer to shared_ptr<IHttpAdapter>. The parameter is moved from only in the branch where it
    // is not null.
    httpAdapter = http ? std::move(http)
                       : std::make_shared<Core::Network::Http::EngineWebRequestHttpAdapter>(
                             std::make_shared<Core::Scene::CoroutineController>(),
                             InstrumentsServiceConsts::LocationApi::HttpTimeout);
}

void CorvaneInstrumentsServiceLocationApiAdapter::GetPublicIp(
    RestConsts::InternalSuccessHandler<GetPublicIpResponse> successHandler,
    RestConsts::InternalErrorHandler errorHandler, bool skipValidation) {
    // The template argument names the reply class and has to agree with the one the success
    // handler takes. skipValidation goes on unchanged, so the caller decides whether the reply is
    // checked.
    Get<GetPublicIpResponse>(InstrumentsServiceConsts::LocationApi::EndpointGetPublicIp, {},
                             std::move(successHandler), std::move(errorHandler), skipValidation);
}

void CorvaneInstrumentsServiceLocationApiAdapter::GetPublicIpAndLocation(
    RestConsts::InternalSuccessHandler<GetPublicIpAndLocationResponse> successHandler,
    RestConsts::InternalErrorHandler errorHandler, bool skipValidation) {
    Get<GetPublicIpAndLocationResponse>(InstrumentsServiceConsts::LocationApi::EndpointGetPublicIpAndLocation,
                                        {}, std::move(successHandler), std::move(errorHandler),
                                        skipValidation);
}

}  // namespace Corvane::Framework::Services::Instruments
