/*
 * Turns GET, POST and PUT calls into RequestData objects and starts one coroutine for each on the
 * shared controller. The public operations build their request with MakeRequest and pass it to
 * Send, which runs the subclass's ProcessRequest. Text payloads pass through SendText first, which
 * diverts absent or empty ones to DeliverNextFrame with a ready-made failure. That path reaches
 * the caller's callback through ProcessResponse, as subclass routines are meant to.
 */
#include "framework/core/Net/Http/AbstractHttpAdapter.h"

#include <cmath>
#include <limits>
#include <utility>

namespace Corvane::Framework::Core::Network::Http {

AbstractHttpAdapter::AbstractHttpAdapter(std::shared_ptr<Scene::ICoroutineController> coroutineController,
                                         float timeoutSeconds)
    : timeoutValue(timeoutSeconds), _coroutineController(std::move(coroutineController)) {}

RequestData AbstractHttpAdapter::MakeRequest(HttpMethod method, const std::string& url,
                                             std::optional<Engine::WebBytes> body,
                                             HttpResponseHandler callback, bool onlyBytes,
                                             bool includeHttpHeadersInCallback,
                                             std::optional<HttpHeaders> headers) const {
    RequestData request;
    request.Method(method);
    request.Url(url);
    request.Body(std::move(body));
    request.Headers(std::move(headers));
    request.Callback(std::move(callback));
    request.BinaryResponseOnly(onlyBytes);
    // The callers' flag says include and the request's flag says ignore, hence the negation.
    request.IgnoreResponseHeaders(!includeHttpHeadersInCallback);
    // The time-out travels with the request, so a routine can read it there after a wait, when the
    // adapter may be gone.
    request.Timeout(timeoutValue);
    return request;
}

void AbstractHttpAdapter::Send(RequestData request) {
    // The handle is not kept: a request runs to its end.
    (void)_coroutineController->Start(ProcessRequest(std::move(request)));
}

void AbstractHttpAdapter::Get(const std::string& url, HttpResponseHandler callback, bool onlyBytes,
                              bool includeHttpHeadersInCallback, std::optional<HttpHeaders> headers) {
    // Only GET lets the caller ask for bytes alone; the POST and PUT paths pass false.
    Send(MakeRequest(HttpMethod::Get, url, std::nullopt, std::move(callback), onlyBytes,
                     includeHttpHeadersInCallback, std::move(headers)));
}

void AbstractHttpAdapter::Post(const std::string& url, Engine::WebBytes payload, HttpResponseHandler callback,
                               bool includeHttpHeadersInCallback, std::optional<HttpHeaders> headers) {
    // An empty byte payload is still sent as an empty body, unlike an empty text payload, which
    // SendText stops.
    Send(MakeRequest(HttpMethod::Post, url, std::move(payload), std::move(callback), false,
                     includeHttpHeadersInCallback, std::move(headers)));
}

void AbstractHttpAdapter::Put(const std::string& url, Engine::WebBytes payload, HttpResponseHandler callback,
                              bool includeHttpHeadersInCallback, std::optional<HttpHeaders> headers) {
    Send(MakeRequest(HttpMethod::Put, url, std::move(payload), std::move(callback), false,
                     includeHttpHeadersInCallback, std::move(headers)));
}

void AbstractHttpAdapter::Post(const std::string& url, const std::optional<std::string>& payload,
                               HttpResponseHandler callback, bool includeHttpHeadersInCallback,
                               std::optional<HttpHeaders> headers) {
    SendText(HttpMethod::Post, url, payload, std::move(callback), includeHttpHeadersInCallback,
             std::move(headers));
}

void AbstractHttpAdapter::Put(const std::string& url, const std::optional<std::string>& payload,
                              HttpResponseHandler callback, bool includeHttpHeadersInCallback,
                              std::optional<HttpHeaders> headers) {
    SendText(HttpMethod::Put, url, payload, std::move(callback), includeHttpHeadersInCallback,
             std::move(headers));
}

void AbstractHttpAdapter::SendText(HttpMethod method, const std::string& url,
                                   const std::optional<std::string>& payload, HttpResponseHandler callback,
                                   bool includeHttpHeadersInCallback, std::optional<HttpHeaders> headers) {
    // The test for an absent payload must come first, since the second operand dereferences the
    // optional.
    if (!payload || payload->empty()) {
        // Nothing goes out, but the caller still hears of it, a frame later like any outcome.
        RequestData request = MakeRequest(method, url, std::nullopt, std::move(callback), false,
                                          includeHttpHeadersInCallback, std::move(headers));
        (void)_coroutineController->Start(
            DeliverNextFrame(std::move(request), NotSentResponse(EmptyPayloadMessage)));
        return;
    }
    // The string's bytes are copied unchanged, so "abc" becomes three bytes with no terminator. No
    // content type is added here; the caller supplies one through the headers if it is needed.
    Send(MakeRequest(method, url, Engine::WebBytes(payload->begin(), payload->end()), std::move(callback),
                     false, includeHttpHeadersInCallback, std::move(headers)));
}

void AbstractHttpAdapter::ProcessResponse(const RequestData& request, const ResponseData& response) {
    // The callback is optional; without one the outcome is dropped.
    if (request.Callback()) {
        request.Callback()(response);
    }
}

ResponseData AbstractHttpAdapter::NotSentResponse(std::string message) {
    ResponseData response;
    // Just the error type and message are set; the other fields keep the values a new ResponseData
    // has.
    response.ErrorType(HttpError::Client);
    response.ErrorMessage(std::move(message));
    return response;
}

// Both parameters are taken by value because the coroutine outlives the call that started it;
// references would dangle after the wait.
Engine::Coroutine AbstractHttpAdapter::DeliverNextFrame(RequestData request, ResponseData response) {
    co_await Engine::NextFrame{};
    ProcessResponse(request, response);
}

int AbstractHttpAdapter::WholeSeconds(float seconds) {
    // Written as a negated comparison so that NaN gives 0 too, along with zero and negative
    // values.
    if (!(seconds > 0.0f)) {
        return 0;
    }
    // Rounding up keeps a fraction from shortening the time-out: 2.1 becomes 3, and 0.2 becomes 1
    // rather than 0.
    const double whole = std::ceil(static_cast<double>(seconds));
    // Compared in double, which holds the largest int exactly; infinity and oversized values stop
    // here, before a cast that would be undefined.
    if (whole >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(whole);
}

}  // namespace Corvane::Framework::Core::Network::Http
