#pragma once

// Shared by the web benchmarks: a small keep-alive HTTP server on 127.0.0.1, a run of the curl
// command-line tool in parallel mode against it, to set the engine's figures beside, and the loop
// that measures a client and the tool against each other; a server of long and endless bodies
// and the peak memory of a run in a child process of its own.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/Text.h"
#include "bench/BenchSummary.h"

extern char** environ;

namespace Bench {

// A socket listening on 127.0.0.1, on a port the system picks (given back in `port`), with the
// given listen backlog; throws when it cannot listen.
inline int ListenOnLoopback(int backlog, int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::listen(fd, backlog) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        throw std::runtime_error("bench server: cannot listen on 127.0.0.1");
    }
    port = ntohs(addr.sin_port);
    return fd;
}

// The value of a header line in a request head (names compared without case), if it has one.
inline std::optional<std::string_view> HeaderValue(std::string_view head, std::string_view name) {
    std::size_t at = head.find("\r\n");
    while (at != std::string_view::npos) {
        at += 2;
        const std::size_t end = head.find("\r\n", at);
        const std::string_view line = head.substr(at, end == std::string_view::npos ? end : end - at);
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos &&
            Base::EqualsIgnoreCaseAscii(Base::TrimAscii(line.substr(0, colon)), name)) {
            return Base::TrimAscii(line.substr(colon + 1));
        }
        at = end;
    }
    return std::nullopt;
}

// A whole answer: the status line ("200 OK"), the content type, its length and the body.
inline std::string HttpAnswer(std::string_view status, std::string_view contentType, std::string_view body) {
    std::string answer = "HTTP/1.1 ";
    answer += status;
    answer += "\r\nContent-Type: ";
    answer += contentType;
    answer += "\r\nContent-Length: ";
    answer += std::to_string(body.size());
    answer += "\r\n\r\n";
    answer += body;
    return answer;
}

// One request as the server read it: the head (request line and header lines, without the blank
// line that ends them) and the body its Content-Length announced.
struct HttpRequest {
    std::string_view head;
    std::string_view body;
};

// Writes the whole answer to a request (status line, headers, body) into `answer`, which comes in
// empty. Called on the connections' threads at once, so it must be safe to call concurrently.
using HttpHandler = std::function<void(const HttpRequest& request, std::string& answer)>;

// A minimal keep-alive HTTP/1.1 server on 127.0.0.1: a thread per connection, every request read
// to the end of its body (a client waiting on "Expect: 100-continue" is told to go on) and
// answered by the handler; without one, the same small JSON answer to every request. Buffers are
// kept per connection, so a fixed answer allocates nothing per request. Its listen backlog takes
// 64 parallel connections without stalling.
class TinyServer {
public:
    TinyServer()
        : TinyServer([](const HttpRequest&, std::string& answer) {
              static const std::string_view kAnswer =
                  "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 32\r\n\r\n"
                  "{\"ok\":true,\"item\":\"0123456789a\"}";
              answer.assign(kAnswer);
          }) {}
    explicit TinyServer(HttpHandler handler) : handler_(std::move(handler)) {
        listen_ = ListenOnLoopback(1024, port_);
        acceptor_ = std::thread([this] { Accept(); });
    }
    ~TinyServer() {
        stopping_ = true;
        ::shutdown(listen_, SHUT_RDWR);
        ::close(listen_);
        acceptor_.join();
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(mutex_);
            for (int fd : open_) {
                ::shutdown(fd, SHUT_RDWR);
            }
            workers.swap(workers_);
        }
        for (auto& t : workers) {
            t.join();
        }
    }
    TinyServer(const TinyServer&) = delete;
    TinyServer& operator=(const TinyServer&) = delete;

    int Port() const { return port_; }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string Url(int i) const { return Origin() + "/item/" + std::to_string(i); }
    // Requests answered and connections accepted so far.
    long long Requests() const { return requests_.load(); }
    long long Connections() const { return connections_.load(); }

private:
    void Accept() {
        while (!stopping_) {
            int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) {
                if (stopping_) {
                    return;
                }
                continue;
            }
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
            ++connections_;
            std::lock_guard lock(mutex_);
            open_.push_back(fd);
            workers_.emplace_back([this, fd] { Serve(fd); });
        }
    }
    static bool SendAll(int fd, std::string_view data) {
        while (!data.empty()) {
            const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }
    static std::size_t ContentLength(std::string_view head) {
        const auto value = HeaderValue(head, "Content-Length");
        const long long length = value ? Base::ParseInt64(*value).value_or(0) : 0;
        return length > 0 ? static_cast<std::size_t>(length) : 0;
    }
    void Serve(int fd) {
        std::string buffer;
        std::string answer;
        char chunk[16384];
        bool toldToContinue = false;
        for (;;) {
            const std::size_t headEnd = buffer.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                const std::string_view head(buffer.data(), headEnd);
                const std::size_t total = headEnd + 4 + ContentLength(head);
                if (buffer.size() >= total) {
                    answer.clear();
                    handler_(
                        HttpRequest{head, std::string_view(buffer).substr(headEnd + 4, total - headEnd - 4)},
                        answer);
                    buffer.erase(0, total);
                    toldToContinue = false;
                    ++requests_;
                    if (!SendAll(fd, answer)) {
                        break;
                    }
                    continue;
                }
                const auto expect = HeaderValue(head, "Expect");
                if (!toldToContinue && expect && Base::EqualsIgnoreCaseAscii(*expect, "100-continue")) {
                    toldToContinue = true;
                    if (!SendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n")) {
                        break;
                    }
                }
            }
            const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
            if (n <= 0) {
                break;
            }
            buffer.append(chunk, static_cast<std::size_t>(n));
        }
        {
            std::lock_guard lock(mutex_);
            open_.erase(std::remove(open_.begin(), open_.end(), fd), open_.end());
        }
        ::close(fd);
    }

    HttpHandler handler_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<long long> requests_{0};
    std::atomic<long long> connections_{0};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<int> open_;
    std::vector<std::thread> workers_;
};

// Answers every request on 127.0.0.1, one connection at a time, with a body made as it is sent:
// `length` bytes of ASCII text in 64 KiB pieces, announced with a Content-Length or in chunks.
// An endless body (kEndless) goes on until the client hangs up, or `limit` bytes went out, so
// that a client without a cap cannot exhaust the machine's memory.
class StreamServer {
public:
    static constexpr std::uint64_t kEndless = ~std::uint64_t{0};

    StreamServer(std::uint64_t length, bool announced, std::uint64_t limit)
        : length_(length), announced_(announced), limit_(limit) {
        listen_ = ListenOnLoopback(16, port_);
        thread_ = std::thread([this] { Accept(); });
    }
    ~StreamServer() {
        stopping_ = true;
        ::shutdown(listen_, SHUT_RDWR);
        ::close(listen_);
        thread_.join();
    }
    StreamServer(const StreamServer&) = delete;
    StreamServer& operator=(const StreamServer&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/body"; }

private:
    void Accept() {
        while (!stopping_) {
            int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) {
                continue;
            }
            Serve(fd);
            ::close(fd);
        }
    }
    static bool Send(int fd, const char* data, std::size_t size) {
        while (size > 0) {
            ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }
    void Serve(int fd) {
        char buf[8192];
        std::string head;
        while (head.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
            if (n <= 0) {
                return;
            }
            head.append(buf, static_cast<std::size_t>(n));
        }
        std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
        answer += announced_ ? "Content-Length: " + std::to_string(length_) + "\r\n\r\n"
                             : std::string("Transfer-Encoding: chunked\r\n\r\n");
        if (!Send(fd, answer.data(), answer.size())) {
            return;
        }
        std::string piece(64 * 1024, '\0');
        for (std::uint64_t offset = 0; offset < length_ && offset < limit_;) {
            const std::size_t n =
                static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), length_ - offset));
            for (std::size_t i = 0; i < n; ++i) {
                piece[i] = static_cast<char>('a' + (offset + i) % 26);
            }
            char size[32];
            std::snprintf(size, sizeof(size), "%zx\r\n", n);
            if ((!announced_ && !Send(fd, size, std::strlen(size))) || !Send(fd, piece.data(), n) ||
                (!announced_ && !Send(fd, "\r\n", 2))) {
                return;
            }
            offset += n;
        }
        if (!announced_ && length_ != kEndless) {
            (void)Send(fd, "0\r\n\r\n", 5);  // the client may have gone already; nothing to do then
        }
    }

    std::uint64_t length_;
    bool announced_;
    std::uint64_t limit_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// The peak of a run in a forked child, so that it is the run's alone: how far the child's resident
// set grew above what it was at the start (from getrusage), in bytes; negative when the child
// failed or run() returned false.
template <class Run>
long long PeakGrowthInChild(Run&& run) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        long long before = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            long long size = 0;
            if (std::fscanf(statm, "%lld %lld", &size, &before) != 2) {
                before = 0;
            }
            std::fclose(statm);
        }
        before *= ::sysconf(_SC_PAGESIZE);
        const bool ok = run();
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const long long growth = ok ? static_cast<long long>(usage.ru_maxrss) * 1024 - before : -1;
        const bool sent = ::write(fds[1], &growth, sizeof(growth)) == static_cast<ssize_t>(sizeof(growth));
        ::_exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    long long growth = -1;
    if (pid < 0 || ::read(fds[0], &growth, sizeof(growth)) != static_cast<ssize_t>(sizeof(growth))) {
        growth = -1;
    }
    ::close(fds[0]);
    int status = 0;
    if (pid > 0 && (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
        growth = -1;
    }
    return growth;
}

// Seconds the curl tool takes over the transfers of a config file, `parallel` at once in its
// parallel mode (parallel > 0), or one after another over one kept-alive connection (0); a
// negative value when it cannot run or fails.
inline double RunCurlConfig(const std::filesystem::path& config, int parallel) {
    const std::string configArg = config.string();
    const std::string parallelArg = std::to_string(parallel);
    std::vector<const char*> argv = {"curl", "--silent"};
    if (parallel > 0) {
        argv.insert(argv.end(), {"--parallel", "--parallel-max", parallelArg.c_str()});
    }
    argv.insert(argv.end(), {"--config", configArg.c_str(), nullptr});
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned =
        posix_spawnp(&pid, "curl", &quiet, nullptr, const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A text in double quotes as the curl tool's config file reads it.
inline std::string CurlConfigQuoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// Writes a config file for the curl tool that posts each of the bodies to the URL, the answers
// thrown away; with failOnHttpError, an answer of 400 or more fails the run.
inline void WriteCurlPostConfig(const std::filesystem::path& config, const std::string& url,
                                const std::vector<std::string>& bodies, bool failOnHttpError) {
    std::ofstream out(config);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (i > 0) {
            out << "next\n";
        }
        out << "url = " << CurlConfigQuoted(url) << "\ndata-binary = " << CurlConfigQuoted(bodies[i])
            << "\noutput = \"/dev/null\"\n";
        if (failOnHttpError) {
            out << "fail\n";
        }
    }
}

// Seconds the curl tool takes for the URLs 0 .. requests-1 of the server with the given number
// in parallel, or a negative value when it cannot run. The config file is written at the path.
inline double RunCurlTool(const TinyServer& server, int requests, int parallel,
                          const std::filesystem::path& config) {
    {
        std::ofstream out(config);
        for (int i = 0; i < requests; ++i) {
            out << "url = \"" << server.Url(i) << "\"\noutput = \"/dev/null\"\n";
        }
    }
    return RunCurlConfig(config, parallel);
}

// One run of a client through its requests: the wall time, the times it was stepped (frames or
// polls), the requests answered 200, and the heap grown per request in flight at the peak.
struct ClientRun {
    double seconds = 0;
    long long steps = 0;
    int ok = 0;
    double bytesPerInFlight = 0;
};

// Keeps inFlight of the requests going, the next one started as each ends, until all have ended.
// send(i, done) starts request i and calls done(answered) when it ends, answered being whether it
// came back 200; step() advances the client once. The heap is measured from the call on, and
// sampled after every step that leaves the full number in flight.
template <class Send, class Step>
ClientRun KeepInFlight(int requests, int inFlight, Send&& send, Step&& step) {
    ClientRun run;
    int started = 0;
    int finished = 0;
    const std::size_t baseline = mallinfo2().uordblks;
    std::size_t peak = baseline;

    const auto start = std::chrono::steady_clock::now();
    std::function<void()> startOne = [&] {
        const int i = started++;
        send(i, [&](bool answered) {
            ++finished;
            if (answered) {
                ++run.ok;
            }
            if (started < requests) {
                startOne();
            }
        });
    };
    while (started < inFlight) {
        startOne();
    }
    while (finished < requests) {
        step();
        ++run.steps;
        if (started - finished == inFlight) {
            peak = std::max(peak, mallinfo2().uordblks);
        }
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.bytesPerInFlight = static_cast<double>(peak - baseline) / inFlight;
    return run;
}

// The counters a client's figures go under beside the tool's, and the name of its figure in the
// summary.
struct ClientCounters {
    const char* figure;                  // e.g. "web: driver GETs, 64 in flight"
    const char* requestsPerSecond;       // e.g. "driver_req_per_s"
    const char* stepsPerRequest;         // e.g. "polls_per_req"
    Target ratioTarget = Target::Any();  // of the client's rate over the tool's
};

// Each iteration runs the client once (runClient() gives its ClientRun over the given number of
// requests), then the curl tool over the same requests (runTool() gives its seconds, negative when
// it did not run); the iteration's manual time is the client's. Counters: the client's requests
// per second, curl_tool_req_per_s, ratio (client / tool), the client's steps per request,
// bytes_per_in_flight (the largest of the runs) and failed (requests not answered 200, over all
// runs); the requests per second and the ratio also go into the summary under the figure's name.
inline void CompareWithCurlTool(benchmark::State& state, int requests, const ClientCounters& counters,
                                const std::function<ClientRun()>& runClient,
                                const std::function<double()>& runTool) {
    double clientSeconds = 0;
    double curlSeconds = 0;
    long long steps = 0;
    double bytesPerInFlight = 0;
    int failures = 0;
    for (auto _ : state) {
        ClientRun run = runClient();
        double tool = runTool();
        if (tool < 0) {
            state.SkipWithError("the curl tool did not run");
            break;
        }
        failures += requests - run.ok;
        clientSeconds += run.seconds;
        curlSeconds += tool;
        steps += run.steps;
        bytesPerInFlight = std::max(bytesPerInFlight, run.bytesPerInFlight);
        state.SetIterationTime(run.seconds);
    }
    if (state.iterations() == 0 || clientSeconds <= 0 || curlSeconds <= 0) {
        return;
    }
    const double n = static_cast<double>(state.iterations()) * requests;
    const double clientRps = n / clientSeconds;
    const double curlRps = n / curlSeconds;
    state.counters[counters.requestsPerSecond] = clientRps;
    state.counters["curl_tool_req_per_s"] = curlRps;
    state.counters["ratio"] = clientRps / curlRps;
    state.counters[counters.stepsPerRequest] = static_cast<double>(steps) / n;
    state.counters["bytes_per_in_flight"] = bytesPerInFlight;
    state.counters["failed"] = failures;
    Report({counters.figure, clientRps, "req/s", Target::Any(), "curl tool", clientRps / curlRps,
            counters.ratioTarget});
}

// The same over GETs of the server's URLs 0 .. requests-1, inFlight at a time on both sides. The
// tool's config file is a temporary named after configName and the process, removed at the end.
inline void CompareWithCurlTool(benchmark::State& state, const TinyServer& server, int requests, int inFlight,
                                const std::string& configName, const ClientCounters& counters,
                                const std::function<ClientRun()>& runClient) {
    const auto config =
        std::filesystem::temp_directory_path() / (configName + "-" + std::to_string(::getpid()) + ".cfg");
    CompareWithCurlTool(state, requests, counters, runClient,
                        [&] { return RunCurlTool(server, requests, inFlight, config); });
    std::filesystem::remove(config);
}

}  // namespace Bench
