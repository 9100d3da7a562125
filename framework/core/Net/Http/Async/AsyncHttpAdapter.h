#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/WebRequest.h"
#include "framework/core/Net/Http/Async/HttpTask.h"
#include "framework/core/Net/Http/Async/IHttpAdapterAsync.h"

namespace Corvane::Framework::Core::Network::Http::Async {

// How a server's certificate failed the standard verification, as flags.
enum class SslPolicyErrors : std::int32_t {
    None = 0,
    RemoteCertificateNotAvailable = 1,
    RemoteCertificateNameMismatch = 2,
    RemoteCertificateChainErrors = 4,
};

// A header the request cannot carry: a name or value HTTP does not allow, a content header among
// the request headers or the other way round, or a second value for a single-valued header.
class HttpHeaderError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A request that ended below HTTP (no connection, a time-out, a refused certificate...).
class HttpRequestError : public std::runtime_error {
public:
    HttpRequestError(Engine::WebError kind, const std::string& message)
        : std::runtime_error(message), kind_(kind) {}
    Engine::WebError Kind() const { return kind_; }

private:
    Engine::WebError kind_;
};

// Task-based HTTP over the engine's web requests. All instances share one client: the most
// recently constructed sets its time-out (whole seconds, rounded up) and drops the default
// request headers; SetDefaultRequestHeaders on any instance changes them for all. A task fails
// with ZVException 60400012 when the transfer fails, its root cause an HttpRequestError, and with
// HttpHeaderError, unchanged, when a header cannot be added; an HTTP error status completes it
// with the response. Peer and host-name verification always apply.
class AsyncHttpAdapter : public IHttpAdapterAsync {
public:
    // Content headers: those that describe the body.
    static bool IsContentHeader(std::string_view name);

    // manualCertificateValidation installs SHA256CertificateManualValidation as the process-wide
    // check of server certificates, asked for every request of this adapter family after the
    // standard verification has passed.
    AsyncHttpAdapter(float timeoutSeconds, bool manualCertificateValidation);

    // Throws HttpHeaderError for a header a request cannot carry; the headers before it stay set.
    void SetDefaultRequestHeaders(const std::optional<HttpHeaders>& headers) override;
    HttpTask Get(const std::string& url) override;
    // The headers go with the body: only content headers.
    HttpTask Post(const std::string& url, const Engine::WebBytes& payload,
                  const std::optional<HttpHeaders>& headers) override;
    HttpTask Put(const std::string& url, const Engine::WebBytes& payload,
                 const std::optional<HttpHeaders>& headers) override;
    // The text as UTF-8 with the content type "<mediaType>; charset=utf-8" ("text/plain" when the
    // media type is empty).
    HttpTask Put(const std::string& url, const std::string& payload, const std::string& mediaType,
                 const std::optional<HttpHeaders>& headers) override;
    // The headers are request headers: no content headers.
    HttpTask Send(HttpMethod method, const std::string& url, const std::optional<Engine::WebBytes>& payload,
                  const std::optional<HttpHeaders>& headers) override;

    // Accepts a certificate the standard verification found no fault with. Anything it did find
    // (a missing certificate, a host-name mismatch, a chain fault) rejects: there is no second
    // opinion to ask for, online revocation data included.
    [[nodiscard]] static bool SHA256CertificateManualValidation(const Engine::WebBytes& certificate,
                                                                const Engine::WebPeerChain& chain,
                                                                SslPolicyErrors sslPolicyErrors);

private:
    // contentHeaders: the headers describe the body; contentType, when given, is its type.
    static HttpTask Dispatch(HttpMethod method, const std::string& url, Engine::WebBytes body,
                             const std::optional<HttpHeaders>& headers, bool contentHeaders,
                             std::optional<std::string> contentType);
};

}  // namespace Corvane::Framework::Core::Network::Http::Async
