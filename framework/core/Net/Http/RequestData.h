#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "base/OrderedMap.h"
#include "engine/WebRequest.h"

namespace Corvane::Framework::Core::Network::Http {

class ResponseData;

using HttpMethod = Engine::WebMethod;
// Header (or query) names and values, enumerated in the order they were added.
using HttpHeaders = Base::OrderedMap<std::string, std::string>;
using HttpResponseHandler = std::function<void(const ResponseData&)>;

// One request as an adapter runs it.
class RequestData {
public:
    HttpMethod Method() const { return method_; }
    void Method(HttpMethod value) { method_ = value; }

    // The full URL, query included.
    const std::string& Url() const { return url_; }
    void Url(std::string value) { url_ = std::move(value); }

    // Absent for GET.
    const std::optional<Engine::WebBytes>& Body() const { return body_; }
    void Body(std::optional<Engine::WebBytes> value) { body_ = std::move(value); }

    const std::optional<HttpHeaders>& Headers() const { return headers_; }
    void Headers(std::optional<HttpHeaders> value) { headers_ = std::move(value); }

    // May be empty.
    const HttpResponseHandler& Callback() const { return callback_; }
    void Callback(HttpResponseHandler value) { callback_ = std::move(value); }

    // On success, leave ResponseData::Body empty and deliver the bytes only.
    bool BinaryResponseOnly() const { return binaryResponseOnly_; }
    void BinaryResponseOnly(bool value) { binaryResponseOnly_ = value; }

    // Leave ResponseData::Headers absent.
    bool IgnoreResponseHeaders() const { return ignoreResponseHeaders_; }
    void IgnoreResponseHeaders(bool value) { ignoreResponseHeaders_ = value; }

    // Seconds.
    float Timeout() const { return timeout_; }
    void Timeout(float value) { timeout_ = value; }

private:
    HttpMethod method_ = HttpMethod::Get;
    std::string url_;
    std::optional<Engine::WebBytes> body_;
    std::optional<HttpHeaders> headers_;
    HttpResponseHandler callback_;
    bool binaryResponseOnly_ = false;
    bool ignoreResponseHeaders_ = false;
    float timeout_ = 0.0f;
};

}  // namespace Corvane::Framework::Core::Network::Http
