/*
 * A contract for sending requests whose outcome is read from the returned HttpTask, by polling it,
 * adding a continuation or awaiting Wait. The headers are optional in each signature, so passing
 * none can be told apart from passing an empty map.
 */
#pragma once

#include <optional>
#include <string>

#include "engine/WebRequest.h"
#include "framework/core/Net/Http/Async/HttpTask.h"
#include "framework/core/Net/Http/RequestData.h"

namespace Corvane::Framework::Core::Network::Http::Async {

// HTTP for callers that wait on a task instead of taking a callback.
class IHttpAdapterAsync {
public:
    // Lets an implementation be destroyed through a pointer to this interface.
    virtual ~IHttpAdapterAsync() = default;

    virtual void SetDefaultRequestHeaders(const std::optional<HttpHeaders>& headers) = 0;
    virtual HttpTask Get(const std::string& url) = 0;
    virtual HttpTask Post(const std::string& url, const Engine::WebBytes& payload,
                          const std::optional<HttpHeaders>& headers) = 0;
    virtual HttpTask Put(const std::string& url, const Engine::WebBytes& payload,
                         const std::optional<HttpHeaders>& headers) = 0;
    // Text needs its media type stated here, while the byte overload leaves any content type to
    // the headers.
    virtual HttpTask Put(const std::string& url, const std::string& payload, const std::string& mediaType,
                         const std::optional<HttpHeaders>& headers) = 0;
    // The optional payload keeps a request without a body distinct from one with an empty body.
    virtual HttpTask Send(HttpMethod method, const std::string& url,
                          const std::optional<Engine::WebBytes>& payload,
                          const std::optional<HttpHeaders>& headers) = 0;
};

}  // namespace Corvane::Framework::Core::Network::Http::Async
