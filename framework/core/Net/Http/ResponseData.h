#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/WebRequest.h"
#include "framework/core/Net/Http/HttpError.h"
#include "framework/core/Net/Http/RequestData.h"

namespace Corvane::Framework::Core::Network::Http {

// The outcome of one request, as its callback receives it. Copies share the body they hold, so a
// record is cheap to copy whatever its size.
class ResponseData {
public:
    // The body decoded as UTF-8 text. The view stays valid while this record, or a copy of it,
    // lives and its body is not set anew.
    std::optional<std::string_view> Body() const;
    void Body(std::optional<std::string> value);

    // The body as received.
    const std::optional<Engine::WebBytes>& RawBody() const;
    void RawBody(std::optional<Engine::WebBytes> value);

    // A body as it arrived: RawBody holds the bytes and Body their text (withText), else "".
    // Both are one buffer: well-formed UTF-8 is its own text, and the text of other bytes (each
    // ill-formed sequence a U+FFFD) is made only when Body is first asked for.
    void ReceivedBody(Engine::WebBytes bytes, bool withText);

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
    using SharedBytes = std::shared_ptr<const std::optional<Engine::WebBytes>>;

    // RawBody; null while absent.
    SharedBytes rawBody_;
    // Body: the text of these bytes when set (the same buffer as RawBody when it came in with
    // ReceivedBody) ...
    SharedBytes textBytes_;
    bool textBytesWellFormed_ = false;
    // ... else its own text; null while absent. For ill-formed textBytes_, their repaired text
    // once asked for.
    mutable std::shared_ptr<const std::string> text_;
    std::optional<HttpHeaders> headers_;
    std::int64_t statusCode_ = 0;
    HttpError errorType_ = HttpError::None;
    std::optional<std::string> errorMessage_;
};

}  // namespace Corvane::Framework::Core::Network::Http
