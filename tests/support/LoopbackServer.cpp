/*
 * Runs a real HTTP or HTTPS server inside the test process and remembers what clients sent. Get,
 * Post and Put wrap the test's handlers with Recording, which stores the request under mutex_ and
 * then calls the handler on a server thread. Start binds before it starts thread_, so the port is
 * known when it returns; Stop wakes handlers in Hold before it joins, as a held one would delay
 * the join. StreamedBody makes large answers piece by piece, and TestCertificate writes the PEM
 * pair that switches the server to TLS.
 */
#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

namespace TestSupport {

namespace {

// Folds only A to Z, independent of the locale: "Content-Type" equals "content-type", while any
// other byte must match exactly.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using ExtPtr = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;

// Turns a failed OpenSSL or file step into an exception; the owning pointers of the caller free
// what was built so far.
void Require(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("test certificate: ") + what);
    }
}

// The certificate stands as both issuer and subject in the context, as it signs itself. Its public
// key must already be set, because the "hash" key identifier is computed from it. X509_add_ext
// stores a copy, so ext still frees its own.
void AddExtension(X509* cert, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    ExtPtr ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str()));
    Require(ext != nullptr, "extension");
    Require(X509_add_ext(cert, ext.get(), -1) == 1, "add extension");
}

void WritePem(const std::string& path, const std::function<int(FILE*)>& write) {
    FILE* f = std::fopen(path.c_str(), "wb");
    Require(f != nullptr, "open file");
    // The result is checked only after fclose, so a failed write does not leak the handle.
    int ok = write(f);
    std::fclose(f);
    Require(ok == 1, "write PEM");
}

}  // namespace

// The first match wins when a header is repeated. An empty result can also mean a header sent with
// an empty value; HasHeader tells the two apart.
std::string RecordedRequest::Header(std::string_view name) const {
    for (const auto& [n, v] : headers) {
        if (SameName(n, name)) {
            return v;
        }
    }
    return {};
}

bool RecordedRequest::HasHeader(std::string_view name) const {
    for (const auto& h : headers) {
        if (SameName(h.first, name)) {
            return true;
        }
    }
    return false;
}

TestCertificate TestCertificate::Create(const std::filesystem::path& folder, const std::string& stem,
                                        const std::vector<std::string>& ipAddresses,
                                        const std::vector<std::string>& dnsNames) {
    KeyPtr key(EVP_EC_gen("P-256"));
    Require(key != nullptr, "key");
    CertPtr cert(X509_new());
    Require(cert != nullptr, "certificate");
    // The version field counts from zero: 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(cert.get(), 2);
    static long serial = 1;
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
    // A start one hour back keeps the certificate valid for a peer whose clock runs slightly
    // behind.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    Require(X509_set_pubkey(cert.get(), key.get()) == 1, "public key");
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Tessara loopback test"), -1, -1, 0);
    // Issuer equal to subject is what makes the certificate self-issued. The name belongs to the
    // certificate and is copied here, so it is not freed.
    X509_set_issuer_name(cert.get(), name);

    std::string san;
    for (const auto& ip : ipAddresses) {
        san += (san.empty() ? "IP:" : ",IP:") + ip;
    }
    for (const auto& dns : dnsNames) {
        san += (san.empty() ? "DNS:" : ",DNS:") + dns;
    }
    if (!san.empty()) {
        AddExtension(cert.get(), NID_subject_alt_name, san);
    }
    // CA:TRUE and keyCertSign let a client load this certificate as its own authority;
    // digitalSignature covers its use in the TLS handshake.
    AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    AddExtension(cert.get(), NID_subject_key_identifier, "hash");
    // Signing comes last because the signature covers every field and extension set above.
    // X509_sign returns the signature's size, hence the test for more than zero.
    Require(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "sign");

    TestCertificate out{(folder / (stem + ".crt")).string(), (folder / (stem + ".key")).string()};
    WritePem(out.certFile, [&](FILE* f) { return PEM_write_X509(f, cert.get()); });
    // Without a cipher the key is written unencrypted, so the server can load it without a
    // passphrase.
    WritePem(out.keyFile, [&](FILE* f) {
        return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    return out;
}

StreamedBody::StreamedBody(std::uint64_t length, Framing framing, std::uint64_t limit)
    : length_(length), framing_(framing), limit_(limit) {}

void StreamedBody::Serve(httplib::Response& res) const {
    // httplib calls the provider after Serve has returned, when this object may be gone. The
    // lambda therefore holds the shared counters and copies of the numbers, not this.
    auto counters = counters_;
    const std::uint64_t length = length_;
    const std::uint64_t limit = limit_;
    // An announced length ends by itself; the other framings end by the sink's done.
    const bool ends = framing_ != Framing::Announced;
    // One piece from the offset on; false drops the connection.
    auto piece = [counters, length, limit, ends](std::uint64_t offset, httplib::DataSink& sink) {
        // Checked before a piece is made, so the flag is set only when more is asked for after the
        // limit. A body whose length equals the limit finishes normally.
        if (offset >= limit) {
            counters->reachedLimit = true;
            return false;
        }
        // With length 150000 and limit 100000 the pieces are 65536 and 34464 bytes; the next call,
        // at offset 100000, drops the connection.
        const std::uint64_t n = std::min<std::uint64_t>({64 * 1024, length - offset, limit - offset});
        std::string chunk(static_cast<std::size_t>(n), '\0');
        for (std::size_t i = 0; i < chunk.size(); ++i) {
            // The byte depends only on its absolute offset, so Expected rebuilds the same body
            // however it was cut into pieces.
            chunk[i] = Byte(offset + i);
        }
        if (!sink.write(chunk.data(), chunk.size())) {
            return false;
        }
        // Counted only after the sink took the piece, so a failed write adds nothing to Sent.
        counters->sent += n;
        if (ends && offset + n == length) {
            sink.done();
        }
        return true;
    };
    const char* type = "application/octet-stream";
    switch (framing_) {
        case Framing::Announced:
            res.set_content_provider(static_cast<std::size_t>(length), type,
                                     [piece](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         return piece(offset, sink);
                                     });
            break;
        case Framing::Chunked:
            res.set_chunked_content_provider(
                type, [piece](std::size_t offset, httplib::DataSink& sink) { return piece(offset, sink); });
            break;
        // This overload gets neither a length nor chunk framing, so the client sees the end of the
        // body when the connection closes.
        case Framing::UntilClose:
            res.set_content_provider(
                type, [piece](std::size_t offset, httplib::DataSink& sink) { return piece(offset, sink); });
            break;
    }
}

std::uint64_t StreamedBody::Sent() const {
    return counters_->sent;
}

bool StreamedBody::ReachedLimit() const {
    return counters_->reachedLimit;
}

std::string StreamedBody::Expected(std::size_t length) {
    std::string out(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        out[i] = Byte(i);
    }
    return out;
}

LoopbackServer::LoopbackServer() : LoopbackServer(Options{}) {}

LoopbackServer::LoopbackServer(Options options) : options_(std::move(options)) {
    // With only one of the two files set, the server speaks plain HTTP.
    tls_ = !options_.certFile.empty() && !options_.keyFile.empty();
    if (tls_) {
        server_ = std::make_unique<httplib::SSLServer>(options_.certFile.c_str(), options_.keyFile.c_str());
        // SSLServer reports files it cannot load through is_valid, not by throwing.
        if (!server_->is_valid()) {
            throw std::runtime_error("loopback server: the certificate or key cannot be loaded");
        }
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    std::size_t threads = options_.threads;
    // httplib takes ownership of the pool it gets from this factory. A kept-open connection
    // occupies a pool thread, so requests on further connections wait once all threads are taken.
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // Short, so that Stop does not wait long for connections that the client keeps open.
    server_->set_keep_alive_timeout(1);
}

// Harmless after an explicit Stop or without a Start: thread_ is then not joinable, and nothing is
// stopped or joined.
LoopbackServer::~LoopbackServer() {
    Stop();
}

// The request is stored before the handler runs, so a test that has its answer also finds the
// request in Requests. The wrapper keeps this, so the routes must not outlive the object.
httplib::Server::Handler LoopbackServer::Recording(httplib::Server::Handler handler) {
    return [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
        RecordedRequest r;
        r.method = req.method;
        r.target = req.target;
        for (const auto& [name, value] : req.headers) {
            // the server's own notes on the connection, not sent by the client
            if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
                name == "LOCAL_PORT") {
                continue;
            }
            r.headers.emplace_back(name, value);
        }
        r.body = req.body;
        {
            // The lock ends before the handler is called: a handler may call Hold or Requests,
            // which take the same non-recursive mutex.
            std::lock_guard lock(mutex_);
            requests_.push_back(std::move(r));
        }
        handler(req, res);
    };
}

void LoopbackServer::Get(const std::string& pattern, httplib::Server::Handler handler) {
    server_->Get(pattern, Recording(std::move(handler)));
}

void LoopbackServer::Post(const std::string& pattern, httplib::Server::Handler handler) {
    server_->Post(pattern, Recording(std::move(handler)));
}

void LoopbackServer::Put(const std::string& pattern, httplib::Server::Handler handler) {
    server_->Put(pattern, Recording(std::move(handler)));
}

void LoopbackServer::Start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        throw std::runtime_error("loopback server: cannot bind 127.0.0.1");
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Waits up to about a second (500 times 2 ms) for the server to run, because httplib's stop
    // acts on a running server and an immediate Stop depends on that.
    for (int i = 0; i < 500 && !server_->is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void LoopbackServer::Stop() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that a handler in Hold cannot check the flag, miss the
        // notification and then sleep out its whole wait.
        stopping_ = true;
    }
    stopping_cv_.notify_all();
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

std::string LoopbackServer::Url(std::string_view pathAndQuery) const {
    return (tls_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) +
           std::string(pathAndQuery);
}

std::vector<RecordedRequest> LoopbackServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t LoopbackServer::RequestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

bool LoopbackServer::Hold(std::chrono::milliseconds maxWait) {
    std::unique_lock lock(mutex_);
    // The predicate covers spurious wakeups and a Stop that came before the call; on a timeout the
    // flag's current value is returned.
    return stopping_cv_.wait_for(lock, maxWait, [this] { return stopping_; });
}

int LoopbackServer::UnusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        throw std::runtime_error("loopback server: no socket");
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; bind does not write the choice back, so
    // getsockname reads it.
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    ::close(fd);
    if (port == 0) {
        throw std::runtime_error("loopback server: no free port");
    }
    return port;
}

}  // namespace TestSupport
