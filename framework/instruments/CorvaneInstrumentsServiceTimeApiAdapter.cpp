/*
 * Issues the server-time request through the base class's Get, over an HTTP adapter that the
 * constructor takes from the caller or makes itself. The call log level stays as the base class
 * sets it, unlike in the location adapter.
 */
#include "framework/instruments/CorvaneInstrumentsServiceTimeApiAdapter.h"

#include <utility>

#include "framework/core/Net/Http/EngineWebRequestHttpAdapter.h"
#include "framework/core/Scene/CoroutineController.h"
#include "framework/instruments/InstrumentsServiceConsts.h"

namespace Corvane::Framework::Services::Instruments {

using Core::Network::Rest::RestConsts;

CorvaneInstrumentsServiceTimeApiAdapter::CorvaneInstrumentsServiceTimeApiAdapter(
    Core::Network::Rest::RestAdapterData adapterData, std::shared_ptr<Core::Network::Http::IHttpAdapter> http)
    : AbstractApiAdapter(std::move(adapterData), typeid(CorvaneInstrumentsServiceTimeApiAdapter)) {
    // The fallback is built only when http is null, so a caller's adapter brings its own time-out
    // and TimeApi::HttpTimeout does not apply to it.
    httpAdapter = http ? std::move(http)
                       : std::make_shared<Core::Network::Http::EngineWebRequestHttpAdapter>(
                             std::make_shared<Core::Scene::CoroutineController>(),
                             InstrumentsServiceConsts::TimeApi::HttpTimeout);
}

void CorvaneInstrumentsServiceTimeApiAdapter::GetServerTimestamp(
    RestConsts::InternalSuccessHandler<GetServerTimestampResponse> successHandler,
    RestConsts::InternalErrorHandler errorHandler, bool skipValidation) {
    // The handlers are moved into the request, so they must not be used here after this call.
    Get<GetServerTimestampResponse>(InstrumentsServiceConsts::TimeApi::EndpointGetServerTimestamp, {},
                                    std::move(successHandler), std::move(errorHandler), skipValidation);
}

}  // namespace Corvane::Framework::Services::Instruments
