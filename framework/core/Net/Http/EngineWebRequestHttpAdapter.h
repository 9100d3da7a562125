#pragma once

#include <memory>

#include "engine/Coroutine.h"
#include "engine/WebRequest.h"
#include "framework/core/Net/Http/AbstractHttpAdapter.h"

namespace Corvane::Framework::Core::Network::Http {

// Sends every request with the engine's web request and its own time-out in whole seconds. A
// transport failure, a time-out included, reports Network; an HTTP error status reports Client
// with the status code.
class EngineWebRequestHttpAdapter final : public AbstractHttpAdapter {
public:
    EngineWebRequestHttpAdapter(std::shared_ptr<Scene::ICoroutineController> coroutineController,
                                float timeoutSeconds);

    Engine::Coroutine ProcessRequest(RequestData request) override;

    // The engine request for the request data; throws std::invalid_argument ("Method not
    // supported: ...") for a method the adapter does not send.
    static Engine::WebRequest CreateEngineWebRequest(const RequestData& request);
    // The outcome of a finished engine request. Its body moves into the response, which holds it
    // once for both Body and RawBody.
    static ResponseData CreateResponse(const RequestData& request, Engine::WebRequest&& web);
};

}  // namespace Corvane::Framework::Core::Network::Http
