#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/Coroutine.h"
#include "framework/core/Net/Http/IHttpAdapter.h"
#include "framework/core/Scene/ICoroutineController.h"

namespace Corvane::Framework::Core::Network::Http {

// Turns each operation into a RequestData and runs the subclass's routine for it on the
// coroutine controller. Requests cannot be cancelled, and each gets its callback once.
//
// A routine reads what it needs of its adapter before its first wait and never touches the
// adapter afterwards, so an adapter may be destroyed while its requests are still in flight.
class AbstractHttpAdapter : public IHttpAdapter {
public:
    // Text of a request that was not sent because its text payload was absent or empty.
    static constexpr const char* EmptyPayloadMessage = "Request not sent: the payload is empty";

    AbstractHttpAdapter(std::shared_ptr<Scene::ICoroutineController> coroutineController,
                        float timeoutSeconds);

    void Get(const std::string& url, HttpResponseHandler callback, bool onlyBytes,
             bool includeHttpHeadersInCallback, std::optional<HttpHeaders> headers = std::nullopt) final;
    void Post(const std::string& url, Engine::WebBytes payload, HttpResponseHandler callback,
              bool includeHttpHeadersInCallback, std::optional<HttpHeaders> headers = std::nullopt) final;
    void Post(const std::string& url, const std::optional<std::string>& payload, HttpResponseHandler callback,
              bool includeHttpHeadersInCallback, std::optional<HttpHeaders> headers = std::nullopt) final;
    void Put(const std::string& url, Engine::WebBytes payload, HttpResponseHandler callback,
             bool includeHttpHeadersInCallback, std::optional<HttpHeaders> headers = std::nullopt) final;
    void Put(const std::string& url, const std::optional<std::string>& payload, HttpResponseHandler callback,
             bool includeHttpHeadersInCallback, std::optional<HttpHeaders> headers = std::nullopt) final;

    // The routine that sends the request and delivers its outcome through ProcessResponse.
    virtual Engine::Coroutine ProcessRequest(RequestData request) = 0;

    // Hands the response to the request's callback, when it has one.
    static void ProcessResponse(const RequestData& request, const ResponseData& response);

protected:
    // A failed request that never reached the transport (a header the engine refuses, an empty
    // payload): ErrorType Client with the message given.
    static ResponseData NotSentResponse(std::string message);
    // Waits one frame, then delivers the response: outcomes known at once still arrive in a later
    // frame, never inside the call that made the request.
    static Engine::Coroutine DeliverNextFrame(RequestData request, ResponseData response);
    // The time-out rounded up to whole seconds, as the engine's requests take it.
    static int WholeSeconds(float seconds);

    float timeoutValue;
    std::shared_ptr<Scene::ICoroutineController> _coroutineController;

private:
    RequestData MakeRequest(HttpMethod method, const std::string& url, std::optional<Engine::WebBytes> body,
                            HttpResponseHandler callback, bool onlyBytes, bool includeHttpHeadersInCallback,
                            std::optional<HttpHeaders> headers) const;
    void Send(RequestData request);
    void SendText(HttpMethod method, const std::string& url, const std::optional<std::string>& payload,
                  HttpResponseHandler callback, bool includeHttpHeadersInCallback,
                  std::optional<HttpHeaders> headers);
};

}  // namespace Corvane::Framework::Core::Network::Http
