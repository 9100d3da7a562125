#pragma once

#include <optional>
#include <string>

#include "engine/WebRequest.h"

namespace Engine {

// The older one-shot web request: it starts when it is made, a POST when it carries a body
// (even an empty one) and a GET otherwise, has no time-out of its own, and is polled through
// IsDone() by its owner once per frame. It runs on the same back end as WebRequest.
// Destroying it while it runs abandons the transfer: it is aborted and its result dropped.
class WebOneShotRequest {
public:
    explicit WebOneShotRequest(std::string url);
    WebOneShotRequest(std::string url, std::optional<WebBytes> body);
    // Headers are sent in the order given.
    WebOneShotRequest(std::string url, std::optional<WebBytes> body, const WebHeaders& headers);
    WebOneShotRequest(const WebOneShotRequest&) = delete;
    WebOneShotRequest& operator=(const WebOneShotRequest&) = delete;

    const std::string& Url() const { return request_.Url(); }
    WebMethod Method() const { return request_.Method(); }

    bool IsDone() const { return request_.IsDone(); }
    // Empty when the request succeeded; otherwise the transport's text, or the status line of
    // an HTTP error status. Valid once done.
    std::string Error() const { return request_.Error(); }
    std::string Text() const { return request_.Text(); }
    const WebBytes& Bytes() const { return request_.Bytes(); }
    // Moves the body out once done; Bytes() is empty afterwards.
    WebBytes TakeBytes() { return request_.TakeBytes(); }
    const WebHeaders& ResponseHeaders() const { return request_.ResponseHeaders(); }
    long long ResponseCode() const { return request_.ResponseCode(); }
    const WebRequest& Request() const { return request_; }

private:
    WebRequest request_;
};

}  // namespace Engine
