#include "engine/WebCurlBackend.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <stdexcept>

#include "base/Text.h"
#include "base/Value.h"
#include "engine/Debug.h"

namespace Engine {

struct WebCurlBackend::Transfer {
    std::shared_ptr<WebExchange> exchange;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    WebResponse response;
    std::size_t uploadOffset = 0;
    // The body passed the exchange's cap and the transfer was ended for it.
    bool overCap = false;
    // The request was made over https, so its redirects may lead to https only.
    bool httpsOnly = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy != nullptr) {
            curl_easy_cleanup(easy);
        }
        curl_slist_free_all(headers);
    }
};

namespace {

using Transfer = WebCurlBackend::Transfer;

CURLM* Multi(void* p) {
    return static_cast<CURLM*>(p);
}

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            throw std::runtime_error("libcurl could not be initialised");
        }
    });
}

WebError ErrorKind(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return WebError::None;
        case CURLE_COULDNT_CONNECT:
            return WebError::ConnectionFailed;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return WebError::Dns;
        case CURLE_OPERATION_TIMEDOUT:
            return WebError::Timeout;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CLIENTCERT:
        case CURLE_USE_SSL_FAILED:
            return WebError::Tls;
        default:
            return WebError::Other;
    }
}

WebResponse Failure(WebError kind, std::string text) {
    WebResponse r;
    r.error = kind;
    r.errorText = std::move(text);
    return r;
}

std::string_view TrimLine(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) {
        s.remove_suffix(1);
    }
    return s;
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

// Called once per header line of every response, status line and final blank line included.
// A new status line (a redirect's target, or the final answer after "100 Continue") starts
// the header list anew, so the list holds the last response's headers only.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    try {
        std::string_view line = TrimLine(std::string_view(data, n));
        if (line.starts_with("HTTP/")) {
            t->response.statusLine = std::string(line);
            t->response.headers.clear();
        } else if (line.empty()) {
            // end of one response's headers
        } else if ((line.front() == ' ' || line.front() == '\t') && !t->response.headers.empty()) {
            auto& value = t->response.headers.back().second;
            value += ' ';
            value += TrimBlanks(line);
        } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
            t->response.headers.emplace_back(std::string(line.substr(0, colon)),
                                             std::string(TrimBlanks(line.substr(colon + 1))));
        }
    } catch (...) {
        return 0;
    }
    return n;
}

// Makes room for `more` bytes of body without ever holding more than the cap: an announced
// length is reserved at once, an unannounced body grows geometrically up to the cap.
void Reserve(Transfer& t, std::size_t more) {
    WebBytes& body = t.response.body;
    const std::size_t cap = t.exchange->maxBodyBytes;
    const std::size_t needed = body.size() + more;
    if (needed <= body.capacity()) {
        return;
    }
    std::size_t next = std::max(needed, std::max<std::size_t>(body.capacity() * 2, 16 * 1024));
    if (body.empty()) {
        curl_off_t announced = -1;
        if (curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
            announced > 0 && static_cast<std::uint64_t>(announced) >= needed) {
            next =
                static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(announced), cap));
        }
    }
    body.reserve(std::min(next, cap));
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (n > t->exchange->maxBodyBytes - t->response.body.size()) {
        t->overCap = true;
        return CURL_WRITEFUNC_ERROR;
    }
    try {
        Reserve(*t, n);
        auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
        t->response.body.insert(t->response.body.end(), bytes, bytes + n);
    } catch (...) {
        return CURL_WRITEFUNC_ERROR;
    }
    return n;
}

// The upload side of a PUT; the seek lets curl send the body again after a 307 or 308.
size_t OnUpload(char* buffer, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const auto& body = t->exchange->body;
    const size_t n = std::min(size * count, body.size() - t->uploadOffset);
    if (n > 0) {
        std::memcpy(buffer, body.data() + t->uploadOffset, n);
    }
    t->uploadOffset += n;
    return n;
}

int OnSeek(void* user, curl_off_t offset, int origin) {
    auto* t = static_cast<Transfer*>(user);
    if (origin != SEEK_SET || offset < 0 || static_cast<std::size_t>(offset) > t->exchange->body.size()) {
        return CURL_SEEKFUNC_FAIL;
    }
    t->uploadOffset = static_cast<std::size_t>(offset);
    return CURL_SEEKFUNC_OK;
}

// Runs in place of OpenSSL's chain verification: the standard verification first, unchanged,
// and the caller's check only on a chain that passed it. So the check can reject a peer but
// never accept one that the standard verification refused. The host name is checked by curl
// after the handshake, whatever the check says.
int VerifyChain(X509_STORE_CTX* store, void* user) {
    int ok = X509_verify_cert(store);
    if (ok <= 0) {
        return ok;
    }
    auto* t = static_cast<Transfer*>(user);
    bool accepted = false;
    try {
        WebPeerChain chain;
        STACK_OF(X509)* certs = X509_STORE_CTX_get0_chain(store);
        for (int i = 0; certs != nullptr && i < sk_X509_num(certs); ++i) {
            X509* cert = sk_X509_value(certs, i);
            int len = i2d_X509(cert, nullptr);
            if (len <= 0) {
                throw std::runtime_error("a certificate of the peer's chain cannot be encoded");
            }
            WebBytes der(static_cast<std::size_t>(len));
            unsigned char* out = der.data();
            i2d_X509(cert, &out);
            chain.certificates.push_back(std::move(der));
        }
        accepted = t->exchange->certificateCheck(chain);
    } catch (...) {
        Debug::LogException(Base::ExceptionInfo::From(std::current_exception()));
        accepted = false;
    }
    if (!accepted) {
        X509_STORE_CTX_set_error(store, X509_V_ERR_APPLICATION_VERIFICATION);
        return 0;
    }
    return 1;
}

CURLcode OnSslContext(CURL*, void* sslContext, void* user) {
    SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(sslContext), VerifyChain, user);
    return CURLE_OK;
}

bool HasHeader(const WebHeaders& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return Base::EqualsIgnoreCaseAscii(h.first, name); });
}

bool IsHttps(std::string_view url) {
    constexpr std::string_view kScheme = "https://";
    return url.size() >= kScheme.size() &&
           Base::EqualsIgnoreCaseAscii(url.substr(0, kScheme.size()), kScheme);
}

// Sets the options of one transfer; the first failing option ends the set-up.
[[nodiscard]] CURLcode Configure(Transfer& t, const WebCurlBackend::Options& options) {
    CURL* e = t.easy;
    const WebExchange& x = *t.exchange;
    CURLcode rc = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
        if (rc == CURLE_OK) {
            rc = curl_easy_setopt(e, option, value);
        }
    };

    set(CURLOPT_PRIVATE, static_cast<void*>(&t));
    set(CURLOPT_ERRORBUFFER, t.errorBuffer);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_URL, x.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    // A request made over https never steps down to plain http, where its headers and body
    // would go out in the clear.
    set(CURLOPT_REDIR_PROTOCOLS_STR, t.httpsOnly ? "https" : "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, WebCurlBackend::kMaxRedirects);
    // Refuses an announced body above the cap before it arrives; OnBody holds the others to it.
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(std::min<std::uint64_t>(
                                       x.maxBodyBytes, std::numeric_limits<curl_off_t>::max())));
    set(CURLOPT_TIMEOUT, static_cast<long>(x.timeoutSeconds));
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) {
        set(CURLOPT_CAINFO, options.caFile.c_str());
        set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
    set(CURLOPT_HEADERFUNCTION, OnHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(&t));
    set(CURLOPT_WRITEFUNCTION, OnBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&t));

    static const char kEmpty[] = "";
    switch (x.method) {
        case WebMethod::Get:
            set(CURLOPT_HTTPGET, 1L);
            break;
        case WebMethod::Post:
            set(CURLOPT_POST, 1L);
            set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(x.body.size()));
            set(CURLOPT_POSTFIELDS, x.body.empty() ? kEmpty : reinterpret_cast<const char*>(x.body.data()));
            break;
        case WebMethod::Put:
            set(CURLOPT_UPLOAD, 1L);
            set(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(x.body.size()));
            set(CURLOPT_READFUNCTION, OnUpload);
            set(CURLOPT_READDATA, static_cast<void*>(&t));
            set(CURLOPT_SEEKFUNCTION, OnSeek);
            set(CURLOPT_SEEKDATA, static_cast<void*>(&t));
            break;
    }

    if (x.certificateCheck) {
        // Every connection of this transfer is verified afresh, so the check sees each one:
        // no connection from the pool, none left for others, no resumed TLS session.
        set(CURLOPT_SSL_CTX_FUNCTION, OnSslContext);
        set(CURLOPT_SSL_CTX_DATA, static_cast<void*>(&t));
        set(CURLOPT_SSL_SESSIONID_CACHE, 0L);
        set(CURLOPT_FRESH_CONNECT, 1L);
        set(CURLOPT_FORBID_REUSE, 1L);
    }
    if (rc != CURLE_OK) {
        return rc;
    }

    // The caller's headers, then blanks that switch off the ones curl would add by itself.
    // "Name;" is curl's way to send a header with an empty value.
    auto append = [&](const std::string& line) -> bool {
        curl_slist* next = curl_slist_append(t.headers, line.c_str());
        if (next == nullptr) {
            return false;
        }
        t.headers = next;
        return true;
    };
    for (const auto& [name, value] : x.headers) {
        if (!append(value.empty() ? name + ";" : name + ": " + value)) {
            return CURLE_OUT_OF_MEMORY;
        }
    }
    for (const char* name : {"Accept", "Expect", "Content-Type"}) {
        if (!HasHeader(x.headers, name) && !append(std::string(name) + ":")) {
            return CURLE_OUT_OF_MEMORY;
        }
    }
    return curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
}

std::string ErrorText(const Transfer& t, CURLcode code) {
    std::string_view text = TrimLine(std::string_view(t.errorBuffer));
    return text.empty() ? std::string(curl_easy_strerror(code)) : std::string(text);
}

}  // namespace

WebCurlBackend::WebCurlBackend() : WebCurlBackend(Options{}) {}

WebCurlBackend::WebCurlBackend(Options options) : options_(std::move(options)) {
    GlobalInit();
    multi_ = curl_multi_init();
    if (multi_ == nullptr) {
        throw std::runtime_error("libcurl could not create a multi handle");
    }
}

WebCurlBackend::~WebCurlBackend() {
    for (auto& [key, transfer] : transfers_) {
        curl_multi_remove_handle(Multi(multi_), transfer->easy);
        transfer->exchange->completion = nullptr;
    }
    transfers_.clear();
    completed_.Clear();
    curl_multi_cleanup(Multi(multi_));
}

void WebCurlBackend::Start(const std::shared_ptr<WebExchange>& exchange) {
    auto t = std::make_unique<Transfer>();
    t->exchange = exchange;
    t->httpsOnly = IsHttps(exchange->url);
    t->easy = curl_easy_init();
    if (t->easy == nullptr) {
        completed_.Push(exchange, Failure(WebError::Other, "libcurl could not create a transfer"));
        return;
    }
    CURLcode rc = Configure(*t, options_);
    if (rc != CURLE_OK) {
        // An option this libcurl refuses; the certificate check among them fails closed.
        WebError kind = exchange->certificateCheck ? WebError::Tls : WebError::Other;
        completed_.Push(exchange, Failure(kind, ErrorText(*t, rc)));
        return;
    }
    if (CURLMcode mrc = curl_multi_add_handle(Multi(multi_), t->easy); mrc != CURLM_OK) {
        completed_.Push(exchange, Failure(WebError::Other, curl_multi_strerror(mrc)));
        return;
    }
    transfers_.emplace(exchange.get(), std::move(t));
}

void WebCurlBackend::Discard(WebExchange* key) {
    auto it = transfers_.find(key);
    if (it != transfers_.end()) {
        curl_multi_remove_handle(Multi(multi_), it->second->easy);
        transfers_.erase(it);
    }
}

void WebCurlBackend::Abort(const std::shared_ptr<WebExchange>& exchange) {
    auto it = transfers_.find(exchange.get());
    if (it == transfers_.end()) {
        // Neither running nor waiting: already delivered or unknown, so nothing to end.
        (void)completed_.MarkAborted(exchange.get());
        return;
    }
    WebResponse aborted = AbortedResponse();
    WebResponse& partial = it->second->response;
    aborted.statusLine = std::move(partial.statusLine);
    aborted.headers = std::move(partial.headers);
    aborted.body = std::move(partial.body);
    long status = 0;
    curl_easy_getinfo(it->second->easy, CURLINFO_RESPONSE_CODE, &status);
    aborted.statusCode = status;
    Discard(exchange.get());
    completed_.Push(exchange, std::move(aborted));
}

void WebCurlBackend::Finish(Transfer& t, int curlCode) {
    auto code = static_cast<CURLcode>(curlCode);
    WebResponse r = std::move(t.response);
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.statusCode = status;
    if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        FailForBodyCap(r, t.exchange->maxBodyBytes);
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL && t.httpsOnly) {
        // The request itself went out over https, so what was refused is where a redirect led.
        r.error = WebError::Other;
        r.errorText = kDowngradeRefused;
    } else if (code != CURLE_OK) {
        r.error = ErrorKind(code);
        r.errorText = ErrorText(t, code);
    }
    std::shared_ptr<WebExchange> exchange = t.exchange;
    Discard(exchange.get());
    completed_.Push(std::move(exchange), std::move(r));
}

void WebCurlBackend::Poll() {
    if (polling_) {
        return;
    }
    polling_ = true;
    struct Unset {
        bool& flag;
        ~Unset() { flag = false; }
    } unset{polling_};

    if (!transfers_.empty()) {
        int running = 0;
        curl_multi_perform(Multi(multi_), &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &left)) {
            if (msg->msg != CURLMSG_DONE) {
                continue;
            }
            CURL* easy = msg->easy_handle;
            CURLcode result = msg->data.result;
            char* priv = nullptr;
            curl_easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
            if (priv != nullptr) {
                Finish(*reinterpret_cast<Transfer*>(priv), result);
            }
        }
    }
    completed_.Deliver();
}

}  // namespace Engine
