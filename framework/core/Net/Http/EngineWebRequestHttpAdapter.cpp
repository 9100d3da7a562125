/*
 * Runs one request on the engine's web request as a coroutine: build it, set headers and time-out,
 * send it, then look once per frame until it is done. The finished request is turned into a
 * ResponseData and handed to ProcessResponse together with the request data. An exception thrown
 * while the headers are set or the request is sent becomes a not-sent response that takes the same
 * way out.
 */
#include "framework/core/Net/Http/EngineWebRequestHttpAdapter.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/EnumNames.h"

namespace Corvane::Framework::Core::Network::Http {

EngineWebRequestHttpAdapter::EngineWebRequestHttpAdapter(
    std::shared_ptr<Scene::ICoroutineController> coroutineController, float timeoutSeconds)
    : AbstractHttpAdapter(std::move(coroutineController), timeoutSeconds) {}

Engine::WebRequest EngineWebRequestHttpAdapter::CreateEngineWebRequest(const RequestData& request) {
    // An absent body becomes an empty one, so POST and PUT always have bytes to send; GET leaves
    // them unused.
    Engine::WebBytes body = request.Body().value_or(Engine::WebBytes{});
    switch (request.Method()) {
        case HttpMethod::Get:
            return Engine::WebRequest::Get(request.Url());
        case HttpMethod::Post:
            return Engine::WebRequest::Post(request.Url(), std::move(body));
        case HttpMethod::Put:
            return Engine::WebRequest::Put(request.Url(), std::move(body));
    }
    throw std::invalid_argument("Method not supported: " + Base::EnumName(request.Method()));
}

ResponseData EngineWebRequestHttpAdapter::CreateResponse(const RequestData& request,
                                                         Engine::WebRequest&& web) {
    ResponseData response;
    // Worked out before the body is taken, because a failed request keeps its text even when the
    // caller asked for bytes only: an error page or message stays readable through Body.
    const bool failed = web.IsNetworkError() || web.IsHttpError();
    response.ReceivedBody(web.TakeBytes(), failed || !request.BinaryResponseOnly());
    if (!request.IgnoreResponseHeaders()) {
        response.Headers(ResponseData::HeaderMap(web.ResponseHeaders()));
    }
    response.StatusCode(web.ResponseCode());
    if (failed) {
        // The transport check comes first, so a request that carries both flags reports Network.
        response.ErrorType(web.IsNetworkError() ? HttpError::Network : HttpError::Client);
        response.ErrorMessage(web.Error());
    }
    return response;
}

Engine::Coroutine EngineWebRequestHttpAdapter::ProcessRequest(RequestData request) {
    // Refuses an unknown method before anything else; that routine ends without a callback.
    Engine::WebRequest web = CreateEngineWebRequest(request);
    request.Body(std::nullopt);  // the engine request holds its own copy
    // Carries the message out of the handler, since C++ does not allow co_await inside a catch
    // block.
    std::optional<std::string> notSent;
    try {
        if (request.Headers()) {
            for (const auto& [name, value] : *request.Headers()) {
                web.SetRequestHeader(name, value);
            }
        }
        web.Timeout(WholeSeconds(timeoutValue));
        web.Send();
    } catch (const std::exception& e) {
        notSent = e.what();
    }
    // From here on the routine no longer touches the adapter.
    if (notSent) {
        // Waits a frame so that a request that fails on sending also reports in a later frame, as
        // callers of IHttpAdapter expect.
        co_await Engine::NextFrame{};
        ProcessResponse(request, NotSentResponse(std::move(*notSent)));
        co_return;
    }
    while (!web.IsDone()) {
        co_await Engine::NextFrame{};
    }
    ProcessResponse(request, CreateResponse(request, std::move(web)));
}

}  // namespace Corvane::Framework::Core::Network::Http
