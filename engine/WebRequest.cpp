/*
 * Builds a request in a WebExchange shared with the back end, sends it once and reads the result
 * from the same object. The setters write to the exchange until Send stores backend_, which marks
 * the request as sent and makes them throw from then on. The process-wide body cap is separate
 * state, read at Send by a request without a cap of its own.
 */
#include "engine/WebRequest.h"

#include <atomic>
#include <stdexcept>

#include "base/Reset.h"
#include "base/Text.h"
#include "engine/WebBackend.h"

namespace Engine {

namespace {

// A function-local static, so the value exists by the first call, even one made during another
// file's static initialisation.
std::atomic<std::size_t>& DefaultCap() {
    static std::atomic<std::size_t> cap{kDefaultMaxWebBodyBytes};
    return cap;
}

const bool kReset =
    Base::RegisterReset("Engine.WebRequest", [] { DefaultCap().store(kDefaultMaxWebBodyBytes); });

void RequirePositiveCap(std::size_t bytes) {
    if (bytes == 0) {
        throw std::invalid_argument("a cap on the response body must be at least one byte");
    }
}

}  // namespace

std::string_view WebMethodText(WebMethod method) {
    switch (method) {
        case WebMethod::Get:
            return "GET";
        case WebMethod::Post:
            return "POST";
        case WebMethod::Put:
            return "PUT";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "GET";
}

bool IsValidHeaderName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (unsigned char c : name) {
        bool token = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                     std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
        if (!token) {
            return false;
        }
    }
    return true;
}

bool IsValidHeaderValue(std::string_view value) {
    // The explicit length of 3 keeps the NUL in the set; without it the view would end before that
    // character.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

WebRequest::WebRequest(WebMethod method, std::string url, WebBytes body)
    : exchange_(std::make_shared<WebExchange>()) {
    exchange_->method = method;
    exchange_->url = std::move(url);
    // A body passed with a GET is dropped, so Body() is empty for it.
    if (method != WebMethod::Get) {
        exchange_->body = std::move(body);
    }
}

WebRequest::~WebRequest() {
    Abort();
}

// Leaves the source without an exchange, so it may only be destroyed or assigned to; the accessors
// would dereference null.
WebRequest::WebRequest(WebRequest&&) noexcept = default;

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
    if (this != &other) {
        // The old transfer has to be aborted while exchange_ and backend_ still refer to it.
        Abort();
        exchange_ = std::move(other.exchange_);
        backend_ = std::move(other.backend_);
        maxBodyBytes_ = other.maxBodyBytes_;
    }
    return *this;
}

WebRequest WebRequest::Get(std::string url) {
    return WebRequest(WebMethod::Get, std::move(url));
}

WebRequest WebRequest::Post(std::string url, WebBytes body) {
    return WebRequest(WebMethod::Post, std::move(url), std::move(body));
}

WebRequest WebRequest::Put(std::string url, WebBytes body) {
    return WebRequest(WebMethod::Put, std::move(url), std::move(body));
}

void WebRequest::RequireUnsent(std::string_view what) const {
    if (backend_) {
        throw std::logic_error(std::string(what) + ": the request was already sent");
    }
}

void WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
    RequireUnsent("SetRequestHeader");
    if (!IsValidHeaderName(name)) {
        throw std::invalid_argument("invalid header name: \"" + std::string(name) + "\"");
    }
    if (!IsValidHeaderValue(value)) {
        throw std::invalid_argument("invalid value for header " + std::string(name));
    }
    for (auto& [n, v] : exchange_->headers) {
        // Only the value changes: setting "accept" after "Accept" keeps the first spelling and its
        // place in the order.
        if (Base::EqualsIgnoreCaseAscii(n, name)) {
            v = std::string(value);
            return;
        }
    }
    exchange_->headers.emplace_back(std::string(name), std::string(value));
}

void WebRequest::Timeout(int seconds) {
    RequireUnsent("Timeout");
    if (seconds < 0) {
        throw std::invalid_argument("a time-out cannot be negative");
    }
    exchange_->timeoutSeconds = seconds;
}

void WebRequest::CertificateCheck(WebCertificateCheck check) {
    RequireUnsent("CertificateCheck");
    exchange_->certificateCheck = std::move(check);
}

std::size_t WebRequest::MaxBodyBytes() const {
    // After Send the answer is the cap fixed for the transfer, whatever the process-wide cap has
    // become since.
    if (backend_) {
        return exchange_->maxBodyBytes;
    }
    // Zero marks "no cap of its own", which is why the setter refuses it.
    return maxBodyBytes_ != 0 ? maxBodyBytes_ : DefaultMaxBodyBytes();
}

void WebRequest::MaxBodyBytes(std::size_t bytes) {
    RequireUnsent("MaxBodyBytes");
    RequirePositiveCap(bytes);
    maxBodyBytes_ = bytes;
}

std::size_t WebRequest::DefaultMaxBodyBytes() {
    return DefaultCap().load();
}

void WebRequest::DefaultMaxBodyBytes(std::size_t bytes) {
    RequirePositiveCap(bytes);
    DefaultCap().store(bytes);
}

void WebRequest::Send(WebCompletion completion) {
    RequireUnsent("Send");
    std::shared_ptr<IWebBackend> backend = WebBackend::Current();
    WebBackend::AttachToFrameLoop();
    // Must run before backend_ is set: afterwards MaxBodyBytes() would return the exchange's own
    // field, still at its initial value, and both the request's cap and the process-wide one would
    // be ignored.
    exchange_->maxBodyBytes = MaxBodyBytes();
    exchange_->completion = std::move(completion);
    backend_ = backend;
    backend->Start(exchange_);
}

void WebRequest::Abort() {
    // The destructor also runs on a moved-from request, whose exchange_ is null. A done request is
    // left alone, so its result stays as delivered.
    if (exchange_ && backend_ && !exchange_->done) {
        backend_->Abort(exchange_);
    }
}

WebBytes WebRequest::TakeBytes() {
    WebBytes out = std::move(exchange_->response.body);
    exchange_->response.body.clear();
    return out;
}

WebHeaders WebRequest::GetResponseHeaders() const {
    const WebResponse& r = exchange_->response;
    WebHeaders headers;
    // One extra place for the STATUS entry.
    headers.reserve(r.headers.size() + 1);
    if (!r.statusLine.empty()) {
        headers.emplace_back("STATUS", r.statusLine);
    }
    headers.insert(headers.end(), r.headers.begin(), r.headers.end());
    return headers;
}

std::string WebRequest::Text() const {
    const auto& body = exchange_->response.body;
    return std::string(body.begin(), body.end());
}

bool WebRequest::IsNetworkError() const {
    return exchange_->response.error != WebError::None;
}

bool WebRequest::IsHttpError() const {
    // A transfer that broke off after a status of 500 arrived counts as a network error and not as
    // an HTTP error, so the two never hold together.
    return exchange_->response.error == WebError::None && exchange_->response.statusCode >= 400;
}

std::string WebRequest::Error() const {
    const WebResponse& r = exchange_->response;
    if (r.error != WebError::None) {
        return r.errorText;
    }
    if (r.statusCode >= 400) {
        if (!r.statusLine.empty()) {
            return r.statusLine;
        }
        // Stands in for a missing status line: a 404 without one gives "HTTP 404", so an HTTP
        // error never yields an empty text.
        std::string text = "HTTP ";
        Base::AppendInt(text, r.statusCode);
        return text;
    }
    return {};
}

}  // namespace Engine
