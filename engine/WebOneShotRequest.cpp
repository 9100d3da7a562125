/*
 * Sends a WebRequest from the constructor; the shorter constructors delegate to the last one,
 * which builds, fills and sends it.
 */
#include "engine/WebOneShotRequest.h"

namespace Engine {

namespace {

WebRequest Make(std::string url, std::optional<WebBytes> body) {
    if (body) {
        return WebRequest(WebMethod::Post, std::move(url), std::move(*body));
    }
    return WebRequest(WebMethod::Get, std::move(url));
}

}  // namespace

WebOneShotRequest::WebOneShotRequest(std::string url) : WebOneShotRequest(std::move(url), std::nullopt) {}

WebOneShotRequest::WebOneShotRequest(std::string url, std::optional<WebBytes> body)
    : WebOneShotRequest(std::move(url), std::move(body), {}) {}

WebOneShotRequest::WebOneShotRequest(std::string url, std::optional<WebBytes> body, const WebHeaders& headers)
    : request_(Make(std::move(url), std::move(body))) {
    // Headers go in before Send, since SetRequestHeader throws afterwards; a repeated name
    // replaces the earlier value.
    for (const auto& [name, value] : headers) {
        request_.SetRequestHeader(name, value);
    }
    request_.Send();
}

}  // namespace Engine
