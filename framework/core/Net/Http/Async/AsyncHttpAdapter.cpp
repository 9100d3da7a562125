/*
 * Sends HTTP requests through the engine and reports their outcome in tasks, with the client,
 * certificate check and in-flight requests held in one process-wide state. The public operations
 * differ in how they label body and headers, and all lead to Dispatch. Dispatch collects and
 * checks the headers in a HeaderSet, sends the request and parks it in the in-flight map, which
 * owns it until its completion arrives. The completion looks the request up by number, removes it
 * and settles the task. Header failures keep their own type, while transfer failures are wrapped
 * by RemoteCallError.
 */
#include "framework/core/Net/Http/Async/AsyncHttpAdapter.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>

#include "base/Reset.h"
#include "base/Text.h"
#include "framework/core/Exceptions/ZVCoreErrors.h"
#include "framework/core/Exceptions/ZVException.h"
#include "framework/core/Exceptions/ZVExceptionHelper.h"

namespace Corvane::Framework::Core::Network::Http::Async {

namespace {

using CertificateValidation =
    std::function<bool(const Engine::WebBytes&, const Engine::WebPeerChain&, SslPolicyErrors)>;

// The client every instance shares.
struct Client {
    int timeoutSeconds = 0;
    HttpHeaders defaultHeaders;
};

struct Shared {
    // Replaced as a whole by each new adapter; shared ownership lets a Dispatch keep the client it
    // began with.
    std::shared_ptr<Client> client = std::make_shared<Client>();
    // Empty until an adapter installs one; Dispatch then leaves the engine's certificate hook
    // unset.
    CertificateValidation certificateValidation;
    // Requests in flight by number; each leaves when its completion comes.
    std::unordered_map<std::uint64_t, std::unique_ptr<Engine::WebRequest>> inFlight;
    std::uint64_t lastId = 0;
};

// A function-local static is built on first use, so the state is ready even for code that runs
// during static initialisation.
Shared& State() {
    static Shared shared;
    return shared;
}

const bool kReset = Base::RegisterReset("Corvane.Framework.Core.Network.Http.Async.AsyncHttpAdapter", [] {
    // Dropping the requests aborts them; their tasks stay pending.
    std::unordered_map<std::uint64_t, std::unique_ptr<Engine::WebRequest>> dropped =
        std::move(State().inFlight);
    // The fresh state goes in before the old requests are destroyed, so anything their destruction
    // runs finds an empty map instead of one being torn down.
    State() = Shared{};
    dropped.clear();
});

int WholeSeconds(float seconds) {
    // The negated test sends NaN to 0 as well as zero and negative values. Anything above rounds
    // up, so 1.5 gives 2, and values beyond int stop at its maximum.
    if (!(seconds > 0.0f)) {
        return 0;
    }
    const double whole = std::ceil(static_cast<double>(seconds));
    return whole >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                    : static_cast<int>(whole);
}

void RequireValidHeader(const std::string& name, const std::string& value) {
    if (!Engine::IsValidHeaderName(name)) {
        throw HttpHeaderError("invalid header name: \"" + name + "\"");
    }
    if (!Engine::IsValidHeaderValue(value)) {
        throw HttpHeaderError("invalid value for header " + name);
    }
}

// Used for default headers and for per-request headers of kind Request, so both follow the same
// rule.
void RequireRequestHeader(const std::string& name, const std::string& value) {
    RequireValidHeader(name, value);
    if (AsyncHttpAdapter::IsContentHeader(name)) {
        throw HttpHeaderError("header " + name + " describes the content and cannot be a request header");
    }
}

enum class HeaderKind { Request, Content };

// The headers of one request as the engine will send them: default request headers first.
class HeaderSet {
public:
    // Copies the defaults without checking them again, since SetDefaultRequestHeaders has checked
    // each one. They cannot include content headers, so contentTypeSet_ rightly starts false.
    explicit HeaderSet(const Client& client) {
        for (const auto& [name, value] : client.defaultHeaders) {
            headers_.emplace_back(name, value);
        }
    }
    // Throws before anything is appended, so a refused header leaves the set as it was. A repeated
    // name is appended as another line, not merged; Content-Type alone is limited to one.
    void Add(const std::string& name, const std::string& value, HeaderKind kind) {
        if (kind == HeaderKind::Request) {
            RequireRequestHeader(name, value);
        } else {
            RequireValidHeader(name, value);
            if (!AsyncHttpAdapter::IsContentHeader(name)) {
                throw HttpHeaderError("header " + name +
                                      " is a request header and cannot describe the content");
            }
            if (Base::EqualsIgnoreCaseAscii(name, "Content-Type") && contentTypeSet_) {
                throw HttpHeaderError("header Content-Type takes one value only");
            }
            // Remembers the first Content-Type. Dispatch adds its own before the caller's headers,
            // so a caller's Content-Type alongside a text Put is the one refused.
            contentTypeSet_ = contentTypeSet_ || Base::EqualsIgnoreCaseAscii(name, "Content-Type");
        }
        headers_.emplace_back(name, value);
    }
    void AddAll(const std::optional<HttpHeaders>& headers, HeaderKind kind) {
        if (headers) {
            for (const auto& [name, value] : *headers) {
                Add(name, value, kind);
            }
        }
    }
    // A Content-Length of the caller's own must tell the truth about the body.
    void RequireLength(std::size_t bodySize) const {
        // Each Content-Length line is checked, whatever its letter case. With a body of 5 bytes,
        // "5" passes while "6" and "-5" throw.
        for (const auto& [name, value] : headers_) {
            if (Base::EqualsIgnoreCaseAscii(name, "Content-Length")) {
                std::optional<long long> length = Base::ParseInt64(Base::TrimAscii(value));
                // The sign is tested before the cast, because a negative number would turn into a
                // huge unsigned one.
                if (!length || *length < 0 || static_cast<unsigned long long>(*length) != bodySize) {
                    throw HttpHeaderError("header Content-Length does not match the body");
                }
            }
        }
    }
    const Engine::WebHeaders& Lines() const { return headers_; }

private:
    Engine::WebHeaders headers_;
    bool contentTypeSet_ = false;
};

// 60400012 with the failure as root cause.
std::exception_ptr RemoteCallError(std::exception_ptr cause) {
    using Exceptions::ZVCoreErrors;
    // The text is read here, while the cause is still held; it is moved into the exception below.
    std::string details = Base::ExceptionInfo::From(cause).message;
    std::string message = Exceptions::ZVExceptionHelper::CreateErrorMessage(
        ZVCoreErrors::HttpAdapterException, typeid(AsyncHttpAdapter), {Base::Value(details)});
    return std::make_exception_ptr(
        Exceptions::ZVException(ZVCoreErrors::HttpAdapterException, std::move(message), std::move(cause)));
}

}  // namespace

bool AsyncHttpAdapter::IsContentHeader(std::string_view name) {
    static constexpr std::array<std::string_view, 11> kContentHeaders = {"Allow",
                                                                         "Content-Disposition",
                                                                         "Content-Encoding",
                                                                         "Content-Language",
                                                                         "Content-Length",
                                                                         "Content-Location",
                                                                         "Content-MD5",
                                                                         "Content-Range",
                                                                         "Content-Type",
                                                                         "Expires",
                                                                         "Last-Modified"};
    // Whole names are compared without regard to case: "content-type" matches, while a name that
    // merely begins with "Content-" does not.
    for (std::string_view known : kContentHeaders) {
        if (Base::EqualsIgnoreCaseAscii(known, name)) {
            return true;
        }
    }
    return false;
}

// Builds a new client rather than changing the current one, which is how the default headers are
// dropped. Passing false installs nothing and leaves a check installed earlier in place.
AsyncHttpAdapter::AsyncHttpAdapter(float timeoutSeconds, bool manualCertificateValidation) {
    auto client = std::make_shared<Client>();
    client->timeoutSeconds = WholeSeconds(timeoutSeconds);
    State().client = std::move(client);
    if (manualCertificateValidation) {
        State().certificateValidation = &AsyncHttpAdapter::SHA256CertificateManualValidation;
    }
}

void AsyncHttpAdapter::SetDefaultRequestHeaders(const std::optional<HttpHeaders>& headers) {
    // Absent headers leave the defaults untouched, whereas an empty collection clears them.
    if (!headers) {
        return;
    }
    HttpHeaders& defaults = State().client->defaultHeaders;
    defaults.clear();
    for (const auto& [name, value] : *headers) {
        // The check runs before the insert, so the offending header is not stored; the former
        // defaults are already cleared by then.
        RequireRequestHeader(name, value);
        defaults.insert_or_assign(name, value);
    }
}

HttpTask AsyncHttpAdapter::Get(const std::string& url) {
    return Dispatch(HttpMethod::Get, url, {}, std::nullopt, false, std::nullopt);
}

HttpTask AsyncHttpAdapter::Post(const std::string& url, const Engine::WebBytes& payload,
                                const std::optional<HttpHeaders>& headers) {
    return Dispatch(HttpMethod::Post, url, payload, headers, true, std::nullopt);
}

HttpTask AsyncHttpAdapter::Put(const std::string& url, const Engine::WebBytes& payload,
                               const std::optional<HttpHeaders>& headers) {
    return Dispatch(HttpMethod::Put, url, payload, headers, true, std::nullopt);
}

HttpTask AsyncHttpAdapter::Put(const std::string& url, const std::string& payload,
                               const std::string& mediaType, const std::optional<HttpHeaders>& headers) {
    // The charset is appended to whatever media type is given: "application/json" becomes
    // "application/json; charset=utf-8". The payload's bytes are not converted, so the string must
    // already hold UTF-8.
    std::string contentType = (mediaType.empty() ? std::string("text/plain") : mediaType) + "; charset=utf-8";
    return Dispatch(HttpMethod::Put, url, Engine::WebBytes(payload.begin(), payload.end()), headers, true,
                    std::move(contentType));
}

HttpTask AsyncHttpAdapter::Send(HttpMethod method, const std::string& url,
                                const std::optional<Engine::WebBytes>& payload,
                                const std::optional<HttpHeaders>& headers) {
    // An absent payload is sent as an empty body, and the false flag marks the headers as request
    // headers.
    return Dispatch(method, url, payload.value_or(Engine::WebBytes{}), headers, false, std::nullopt);
}

// Unsupported methods, header errors and failures while sending come back as an already failed
// task, so callers handle them where they handle a failed transfer.
HttpTask AsyncHttpAdapter::Dispatch(HttpMethod method, const std::string& url, Engine::WebBytes body,
                                    const std::optional<HttpHeaders>& headers, bool contentHeaders,
                                    std::optional<std::string> contentType) {
    HttpTask task;
    Shared& shared = State();
    // Holding a reference keeps this client alive and its settings consistent for the whole call,
    // even if another adapter replaces the shared one.
    const std::shared_ptr<Client> client = shared.client;
    if (method != HttpMethod::Get && method != HttpMethod::Post && method != HttpMethod::Put) {
        task.SetException(RemoteCallError(std::make_exception_ptr(
            std::invalid_argument("Method not supported: " + Base::EnumName(method)))));
        return task;
    }
    auto web = std::make_unique<Engine::WebRequest>(method, url, std::move(body));
    try {
        HeaderSet lines(*client);
        if (contentType) {
            // Added ahead of the caller's headers so that the type derived from the media type
            // takes the single Content-Type slot.
            lines.Add("Content-Type", *contentType, HeaderKind::Content);
        }
        lines.AddAll(headers, contentHeaders ? HeaderKind::Content : HeaderKind::Request);
        // Runs once all headers are collected and before any reaches the request, so a mismatch
        // stops the request unsent.
        lines.RequireLength(web->Body().size());
        for (const auto& [name, value] : lines.Lines()) {
            web->SetRequestHeader(name, value);
        }
    } catch (const HttpHeaderError&) {
        // This handler must precede the next one, as HttpHeaderError derives from
        // std::invalid_argument. The exception passes on unchanged.
        task.SetException(std::current_exception());
        return task;
    } catch (const std::invalid_argument& e) {
        // Other invalid arguments raised in the block take the same type and keep their text, so
        // callers meet one type for header failures.
        task.SetException(std::make_exception_ptr(HttpHeaderError(e.what())));
        return task;
    }

    // The number links the completion to its map entry; the first one after a reset is 1.
    const std::uint64_t id = ++shared.lastId;
    try {
        web->Timeout(client->timeoutSeconds);
        // The check is copied into the request, so installing or resetting the shared one later
        // does not affect requests already sent.
        if (CertificateValidation validation = shared.certificateValidation) {
            // The engine asks only about chains that passed the standard verification, and checks
            // the host name itself: nothing is left for the policy errors to report.
            web->CertificateCheck([validation](const Engine::WebPeerChain& chain) {
                static const Engine::WebBytes kNone;
                // The first certificate counts as the leaf. An empty chain yields the static empty
                // value, so the reference stays valid without copying a certificate.
                const Engine::WebBytes& leaf =
                    chain.certificates.empty() ? kNone : chain.certificates.front();
                return validation(leaf, chain, SslPolicyErrors::None);
            });
        }
        // The task and number are captured by value because the callback outlives this call. It
        // finds the request through State() and holds no pointer to it.
        web->Send([task, id](const Engine::WebResponse& response) {
            // The request goes first (it is done, so nothing is aborted), then the task completes.
            std::unique_ptr<Engine::WebRequest> finished;
            auto it = State().inFlight.find(id);
            if (it != State().inFlight.end()) {
                // Ownership moves to the local, which keeps the request, and the response
                // belonging to it, alive until the callback returns.
                finished = std::move(it->second);
                State().inFlight.erase(it);
            }
            if (response.error != Engine::WebError::None) {
                task.SetException(RemoteCallError(
                    std::make_exception_ptr(HttpRequestError(response.error, response.errorText))));
                return;
            }
            // The body moves out of the finished request, whose response this is, so that it is
            // held once.
            Engine::WebBytes content = finished ? finished->TakeBytes() : response.body;
            task.SetResult(HttpResponseMessage{response.statusCode, response.headers, std::move(content)});
        });
    } catch (...) {
        // Here the request is still owned locally and not in the map, so it is destroyed on return
        // and leaves no entry behind.
        task.SetException(RemoteCallError(std::current_exception()));
        return task;
    }
    // The map takes ownership once Send has returned normally; without it the request would be
    // destroyed at the end of this call.
    shared.inFlight.emplace(id, std::move(web));
    return task;
}

bool AsyncHttpAdapter::SHA256CertificateManualValidation(const Engine::WebBytes&, const Engine::WebPeerChain&,
                                                         SslPolicyErrors sslPolicyErrors) {
    // The flags alone decide. A single flag or a combination, such as 2 and 4 together as 6,
    // differs from None and rejects.
    return sslPolicyErrors == SslPolicyErrors::None;
}

}  // namespace Corvane::Framework::Core::Network::Http::Async
