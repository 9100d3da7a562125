#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace TestSupport {

// A request as the loopback server received it.
struct RecordedRequest {
    std::string method;
    // Path and query as sent.
    std::string target;
    // Every header line, names as received. The server keeps them sorted by name, so their
    // order is not the order on the wire.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The value of a header (name in any case), empty when absent.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
};

// A self-signed certificate (usable as its own authority) and its key, as PEM files.
struct TestCertificate {
    std::string certFile;
    std::string keyFile;

    // Writes "<stem>.crt" and "<stem>.key" into the folder; the certificate names the IP
    // addresses and DNS names given as subject alternative names.
    static TestCertificate Create(const std::filesystem::path& folder, const std::string& stem,
                                  const std::vector<std::string>& ipAddresses,
                                  const std::vector<std::string>& dnsNames);
};

// A long answer made as it is sent, for tests of large and endless bodies: `length` bytes of
// Byte(0), Byte(1), ... in 64 KiB pieces. Whatever the length, the server drops the connection
// once `limit` bytes went out, so that a client that never stops reading cannot run the test
// out of memory; ReachedLimit() tells that it came to that. Copies share the counters.
class StreamedBody {
public:
    // How the answer tells its length: a Content-Length, chunks, or the end of the connection.
    enum class Framing { Announced, Chunked, UntilClose };
    static constexpr std::uint64_t kEndless = std::numeric_limits<std::uint64_t>::max();

    StreamedBody(std::uint64_t length, Framing framing, std::uint64_t limit);

    // Answers with the stream; for a handler on any of the server's threads.
    void Serve(httplib::Response& res) const;
    std::uint64_t Sent() const;
    bool ReachedLimit() const;

    // Printable ASCII, so the body is also well-formed text.
    static char Byte(std::uint64_t i) { return static_cast<char>('a' + (i * 7 + i / 1000) % 26); }
    static std::string Expected(std::size_t length);

private:
    struct Counters {
        std::atomic<std::uint64_t> sent{0};
        std::atomic<bool> reachedLimit{false};
    };
    std::uint64_t length_;
    Framing framing_;
    std::uint64_t limit_;
    std::shared_ptr<Counters> counters_ = std::make_shared<Counters>();
};

// An HTTP (or, given a certificate, HTTPS) server on 127.0.0.1 at a free port, run on its own
// threads for one test. Register routes, Start, and Stop (or destroy) it in the test. Every
// request that reaches a route is recorded before its handler runs.
class LoopbackServer {
public:
    struct Options {
        // Both set: serve HTTPS with this certificate.
        std::string certFile;
        std::string keyFile;
        // One per connection that the client keeps open at once.
        std::size_t threads = 48;
    };

    LoopbackServer();
    explicit LoopbackServer(Options options);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    void Get(const std::string& pattern, httplib::Server::Handler handler);
    void Post(const std::string& pattern, httplib::Server::Handler handler);
    void Put(const std::string& pattern, httplib::Server::Handler handler);
    httplib::Server& Http() { return *server_; }

    // Binds 127.0.0.1 at a port the system picks and serves until Stop.
    void Start();
    // Releases handlers waiting in Hold, stops serving and joins the server's threads.
    void Stop();

    int Port() const { return port_; }
    // "http://127.0.0.1:<port>" (or https) followed by the path.
    std::string Url(std::string_view pathAndQuery) const;

    std::vector<RecordedRequest> Requests() const;
    std::size_t RequestCount() const;

    // For a handler that holds its answer back: waits until Stop begins or the time has
    // passed. True when the server is stopping.
    bool Hold(std::chrono::milliseconds maxWait);

    // A port on 127.0.0.1 that nothing listens on at the time of the call.
    static int UnusedPort();

private:
    httplib::Server::Handler Recording(httplib::Server::Handler handler);

    Options options_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    bool tls_ = false;

    mutable std::mutex mutex_;
    std::condition_variable stopping_cv_;
    bool stopping_ = false;
    std::vector<RecordedRequest> requests_;
};

}  // namespace TestSupport
