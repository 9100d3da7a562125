#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/EnumNames.h"

namespace Engine {

enum class WebMethod { Get, Post, Put };
BASE_ENUM_NAMES(WebMethod, Get, Post, Put)

// The method as it goes on the wire: "GET", "POST", "PUT".
std::string_view WebMethodText(WebMethod method);

// How a request failed below HTTP. An HTTP error status is no transport error.
enum class WebError { None, ConnectionFailed, Dns, Timeout, Tls, Aborted, Other };
BASE_ENUM_NAMES(WebError, None, ConnectionFailed, Dns, Timeout, Tls, Aborted, Other)

// Header lines in the order they were set or received, names in the case they were given.
using WebHeaders = std::vector<std::pair<std::string, std::string>>;
using WebBytes = std::vector<std::uint8_t>;

// The largest response body a request takes unless the process or the request sets another cap.
inline constexpr std::size_t kDefaultMaxWebBodyBytes = std::size_t{64} * 1024 * 1024;

struct WebResponse {
    // Status of the last response received (after redirects); 0 when none arrived.
    long long statusCode = 0;
    // Its status line as received, e.g. "HTTP/1.1 404 Not Found".
    std::string statusLine;
    // Its header lines, in order and case as received.
    WebHeaders headers;
    // Body bytes received, also when the transfer failed part way; none when the body passed the
    // request's cap.
    WebBytes body;
    WebError error = WebError::None;
    // The transport's description of the failure; empty when error is None.
    std::string errorText;
};

// The peer's verified certificate chain, leaf first, each certificate in DER form.
struct WebPeerChain {
    std::vector<WebBytes> certificates;
};

// An extra check of a server's certificate chain. It is asked only after the standard
// verification (chain and host name) has passed, and can only reject: return false to fail
// the handshake. Runs on the main thread, inside the back end's poll.
using WebCertificateCheck = std::function<bool(const WebPeerChain&)>;

using WebCompletion = std::function<void(const WebResponse&)>;

// One request's shared state between its owner and the back end that runs it. The back end
// reads the request fields from Start on and never writes them; it writes response and done
// only when it delivers the completion.
struct WebExchange {
    WebMethod method = WebMethod::Get;
    std::string url;
    WebHeaders headers;
    WebBytes body;
    int timeoutSeconds = 0;
    // The largest response body taken; a longer one ends the transfer as a transport error.
    std::size_t maxBodyBytes = kDefaultMaxWebBodyBytes;
    WebCertificateCheck certificateCheck;
    WebCompletion completion;

    WebResponse response;
    bool done = false;
};

class IWebBackend;

// An HTTP request of the engine. Build it, set headers and a time-out, Send it, and read the
// outcome once IsDone() holds (or in the completion callback, which is called exactly once,
// on the main thread, from the back end's per-frame poll). Never blocks.
//
// Destroying a request that is still in flight aborts it; its completion callback still
// comes, once, as aborted.
class WebRequest {
public:
    WebRequest(WebMethod method, std::string url, WebBytes body = {});
    ~WebRequest();
    WebRequest(WebRequest&&) noexcept;
    WebRequest& operator=(WebRequest&&) noexcept;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    static WebRequest Get(std::string url);
    // Sends the bytes as they are; no content type unless a header sets one.
    static WebRequest Post(std::string url, WebBytes body);
    static WebRequest Put(std::string url, WebBytes body);

    WebMethod Method() const { return exchange_->method; }
    const std::string& Url() const { return exchange_->url; }
    const WebBytes& Body() const { return exchange_->body; }

    // Sets a header line; a name set before (in any case) has its value replaced in place.
    // Throws std::invalid_argument for a name that is no HTTP token or a value holding CR,
    // LF or NUL, and std::logic_error once the request was sent.
    void SetRequestHeader(std::string_view name, std::string_view value);
    const WebHeaders& RequestHeaders() const { return exchange_->headers; }

    // Whole seconds for the whole exchange; 0 (the default) means none.
    int Timeout() const { return exchange_->timeoutSeconds; }
    void Timeout(int seconds);

    void CertificateCheck(WebCertificateCheck check);

    // The cap on the response body: a body that passes it (announced or while it streams) ends
    // the transfer as a transport error and is dropped, so no more than the cap is ever held.
    // Without a cap of its own a request takes the process-wide one in force when it is sent.
    // Throws std::invalid_argument for 0, and std::logic_error once the request was sent.
    std::size_t MaxBodyBytes() const;
    void MaxBodyBytes(std::size_t bytes);

    // The process-wide cap on response bodies, a setting: kDefaultMaxWebBodyBytes until set.
    // Throws std::invalid_argument for 0.
    static std::size_t DefaultMaxBodyBytes();
    static void DefaultMaxBodyBytes(std::size_t bytes);

    // Starts the request on the current back end (WebBackend::Current). Throws
    // std::logic_error when it was sent before.
    void Send(WebCompletion completion = {});
    // Ends a request in flight; it completes as aborted at the back end's next poll.
    // Nothing happens once it is done or before it was sent.
    void Abort();

    bool IsSent() const { return backend_ != nullptr; }
    bool IsDone() const { return exchange_->done; }

    // Valid once done.
    const WebResponse& Response() const { return exchange_->response; }
    long long ResponseCode() const { return exchange_->response.statusCode; }
    const WebHeaders& ResponseHeaders() const { return exchange_->response.headers; }
    // The response's header lines, preceded by an entry "STATUS" that holds its status line when
    // one arrived (for readers that take the status from the headers).
    WebHeaders GetResponseHeaders() const;
    const WebBytes& Bytes() const { return exchange_->response.body; }
    // Moves the body out of a done request, for a caller that keeps it without a copy; Bytes()
    // is empty afterwards.
    WebBytes TakeBytes();
    std::string Text() const;
    WebError ErrorKind() const { return exchange_->response.error; }
    // The transfer failed below HTTP (also when aborted).
    bool IsNetworkError() const;
    // A response arrived with a status of 400 or more.
    bool IsHttpError() const;
    // The transport's error text, the status line for an HTTP error, empty on success.
    std::string Error() const;

private:
    void RequireUnsent(std::string_view what) const;

    std::shared_ptr<WebExchange> exchange_;
    std::shared_ptr<IWebBackend> backend_;
    // The request's own cap on the body; 0 for the process-wide one.
    std::size_t maxBodyBytes_ = 0;
};

// Whether a header name is an HTTP token and a value is free of CR, LF and NUL.
[[nodiscard]] bool IsValidHeaderName(std::string_view name);
[[nodiscard]] bool IsValidHeaderValue(std::string_view value);

}  // namespace Engine
