/*
 * The callback-based contract for GET, POST and PUT. POST and PUT take their body either as bytes
 * or as optional text, and the handler gets a ResponseData that describes success and failure
 * alike, so callers tell them apart by its ErrorType.
 */
#pragma once

#include <optional>
#include <string>

#include "engine/WebRequest.h"
#include "framework/core/Net/Http/RequestData.h"
#include "framework/core/Net/Http/ResponseData.h"

namespace Corvane::Framework::Core::Network::Http {

// Frame-driven HTTP: every operation returns at once and the outcome reaches the callback on the
// main thread in a later frame.
class IHttpAdapter {
public:
    // Default arguments below bind to the static type a call is made through, so an override that
    // wants the same default must repeat it.
    virtual ~IHttpAdapter() = default;

    // The one operation that offers a bytes-only response, through onlyBytes.
    virtual void Get(const std::string& url, HttpResponseHandler callback, bool onlyBytes,
                     bool includeHttpHeadersInCallback,
                     std::optional<HttpHeaders> headers = std::nullopt) = 0;
    virtual void Post(const std::string& url, Engine::WebBytes payload, HttpResponseHandler callback,
                      bool includeHttpHeadersInCallback,
                      std::optional<HttpHeaders> headers = std::nullopt) = 0;
    // The text goes out as UTF-8.
    virtual void Post(const std::string& url, const std::optional<std::string>& payload,
                      HttpResponseHandler callback, bool includeHttpHeadersInCallback,
                      std::optional<HttpHeaders> headers = std::nullopt) = 0;
    // The payload is taken by value, so a caller that no longer needs the buffer can move it in.
    virtual void Put(const std::string& url, Engine::WebBytes payload, HttpResponseHandler callback,
                     bool includeHttpHeadersInCallback,
                     std::optional<HttpHeaders> headers = std::nullopt) = 0;
    virtual void Put(const std::string& url, const std::optional<std::string>& payload,
                     HttpResponseHandler callback, bool includeHttpHeadersInCallback,
                     std::optional<HttpHeaders> headers = std::nullopt) = 0;
};

}  // namespace Corvane::Framework::Core::Network::Http
