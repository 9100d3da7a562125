#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "engine/WebRequest.h"
#include "framework/core/Net/Http/HttpError.h"
#include "framework/core/Net/Http/RequestData.h"

namespace Corvane::Framework::Core::Network::Http {

// The outcome of one request, as its callback receives it.
class ResponseData {
public:
    // The body decoded as UTF-8 text.
    const std::optional<std::string>& Body() const { return body_; }
    void Body(std::optional<std::string> value) { body_ = std::move(value); }

    // The body as received.
    const std::optional<Engine::WebBytes>& RawBody() const { return rawBody_; }
    void RawBody(std::optional<Engine::WebBytes> value) { rawBody_ = std::move(value); }

    const std::optional<HttpHeaders>& Headers() const { return headers_; }
    void Headers(std::optional<HttpHeaders> value) { headers_ = std::move(value); }

    // 0 where the adapter does not report it.
    std::int64_t StatusCode() const { return statusCode_; }
    void StatusCode(std::int64_t value) { statusCode_ = value; }

    HttpError ErrorType() const { return errorType_; }
    void ErrorType(HttpError value) { errorType_ = value; }

    const std::optional<std::string>& ErrorMessage() const { return errorMessage_; }
    void ErrorMessage(std::optional<std::string> value) { errorMessage_ = std::move(value); }

    // Body and ErrorMessage "Timeout", ErrorType Timeout, nothing else.
    static ResponseData TimeoutResponse();

    // Text of received bytes: ill-formed UTF-8 becomes U+FFFD.
    static std::string DecodeText(const Engine::WebBytes& bytes);
    // Received header lines as a map. A name that comes more than once (in any case) keeps its
    // first spelling and position, its values joined with ", ".
    static HttpHeaders HeaderMap(const Engine::WebHeaders& headers);

private:
    std::optional<std::string> body_;
    std::optional<Engine::WebBytes> rawBody_;
    std::optional<HttpHeaders> headers_;
    std::int64_t statusCode_ = 0;
    HttpError errorType_ = HttpError::None;
    std::optional<std::string> errorMessage_;
};

}  // namespace Corvane::Framework::Core::Network::Http
