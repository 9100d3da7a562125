/*
 * Runs GET and POST on the engine's one-shot request and PUT on its web request, both as
 * coroutines that look once per frame. ProcessRequest keeps its own timer for the one-shot
 * transfer and abandons it when the time is up, while EnginePutRequest leaves the time-out to the
 * engine. Both paths end in ProcessResponse, with a received response or a not-sent one; the
 * one-shot path can also end with the time-out response.
 */
#include "framework/core/Net/Http/WWWHttpAdapter.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/Time.h"
#include "engine/WebOneShotRequest.h"
#include "engine/WebRequest.h"

namespace Corvane::Framework::Core::Network::Http {

namespace {

// Picks the constructor by what the request holds. With headers the body is passed along even when
// absent; with neither headers nor body only the URL is given.
std::unique_ptr<Engine::WebOneShotRequest> CreateOneShotRequest(const RequestData& request) {
    if (request.Headers()) {
        Engine::WebHeaders headers;
        for (const auto& [name, value] : *request.Headers()) {
            headers.emplace_back(name, value);
        }
        return std::make_unique<Engine::WebOneShotRequest>(request.Url(), request.Body(), headers);
    }
    if (request.Body()) {
        return std::make_unique<Engine::WebOneShotRequest>(request.Url(), request.Body());
    }
    return std::make_unique<Engine::WebOneShotRequest>(request.Url());
}

}  // namespace

WWWHttpAdapter::WWWHttpAdapter(std::shared_ptr<Scene::ICoroutineController> coroutineController,
                               float timeoutSeconds)
    : AbstractHttpAdapter(std::move(coroutineController), timeoutSeconds) {}

Engine::Coroutine WWWHttpAdapter::ProcessRequest(RequestData request) {
    if (request.Method() == HttpMethod::Put) {
        // The request is moved into the inner routine, which delivers the callback itself, so
        // nothing may use it here afterwards.
        co_await EnginePutRequest(std::move(request));
        co_return;
    }

    float timer = 0.0f;
    bool timedOut = false;
    std::unique_ptr<Engine::WebOneShotRequest> www;
    std::optional<std::string> notSent;
    try {
        www = CreateOneShotRequest(request);
    } catch (const std::exception& e) {
        notSent = e.what();
    }
    if (notSent) {
        // Reports in the next frame rather than straight away, so the callback does not run within
        // the step that tried to send.
        co_await Engine::NextFrame{};
        ProcessResponse(request, NotSentResponse(std::move(*notSent)));
        co_return;
    }

    // Checked once per frame from the frame of creation on; the timer counts scaled frame time,
    // so it stands still while the game is paused by a time scale of 0.
    while (!www->IsDone()) {
        // Compared before the frame's time is added, and strictly. With a time-out of 1 and frames
        // of 0.5, the checks see 0, 0.5, 1.0 and 1.5, so the fourth one ends the wait. A transfer
        // that is done by then still counts as received, because IsDone is asked first.
        if (timer > request.Timeout()) {
            timedOut = true;
            break;
        }
        timer += Engine::Time::deltaTime();
        co_await Engine::NextFrame{};
    }
    if (timedOut) {
        www.reset();  // abandoned: the engine drops the transfer and its result
        ProcessResponse(request, ResponseData::TimeoutResponse());
        co_return;
    }

    ResponseData response;
    // Text and headers are always filled in on this path; BinaryResponseOnly and
    // IgnoreResponseHeaders are consulted for PUT only.
    response.ReceivedBody(www->TakeBytes(), true);
    response.Headers(ResponseData::HeaderMap(www->ResponseHeaders()));
    std::string error = www->Error();
    // An empty error string means success, and ErrorType then keeps its default of None.
    if (!error.empty()) {
        response.ErrorType(HttpError::Client);
        response.ErrorMessage(std::move(error));
    }
    // The response now owns its bytes, headers and message, so the engine object can be released
    // before the callback runs.
    www.reset();
    ProcessResponse(request, response);
}

Engine::Coroutine WWWHttpAdapter::EnginePutRequest(RequestData request) {
    // An optional, because the request is created inside the try block, is used after it and is
    // released before the callback.
    std::optional<Engine::WebRequest> web;
    std::optional<std::string> notSent;
    try {
        web.emplace(Engine::WebRequest::Put(request.Url(), request.Body().value_or(Engine::WebBytes{})));
        // The engine request was given a copy of the body, so this one is dropped rather than held
        // for the whole transfer.
        request.Body(std::nullopt);
        if (request.Headers()) {
            for (const auto& [name, value] : *request.Headers()) {
                web->SetRequestHeader(name, value);
            }
        }
        web->Timeout(WholeSeconds(timeoutValue));
        web->Send();
    } catch (const std::exception& e) {
        notSent = e.what();
    }
    // From here on the routine no longer touches the adapter.
    if (notSent) {
        web.reset();
        co_await Engine::NextFrame{};
        ProcessResponse(request, NotSentResponse(std::move(*notSent)));
        co_return;
    }
    while (!web->IsDone()) {
        co_await Engine::NextFrame{};
    }

    ResponseData response;
    // Transport failures and HTTP error statuses are treated alike here: both report Client and
    // keep the body's text.
    const bool failed = web->IsNetworkError() || web->IsHttpError();
    response.ReceivedBody(web->TakeBytes(), failed || !request.BinaryResponseOnly());
    if (!request.IgnoreResponseHeaders()) {
        response.Headers(ResponseData::HeaderMap(web->ResponseHeaders()));
    }
    if (failed) {
        response.ErrorType(HttpError::Client);
        response.ErrorMessage(web->Error());
    }
    web.reset();
    ProcessResponse(request, response);
}

}  // namespace Corvane::Framework::Core::Network::Http
