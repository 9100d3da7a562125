#pragma once

// Shared by the web benchmarks: a small keep-alive HTTP server on 127.0.0.1, a run of the curl
// command-line tool in parallel mode against it, to set the engine's figures beside, and the loop
// that measures a client and the tool against each other.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace Bench {

// A minimal keep-alive HTTP/1.1 server on 127.0.0.1: a thread per connection, the same small
// answer to every request, nothing allocated per request. Its listen backlog takes 64 parallel
// connections without stalling.
class TinyServer {
public:
    TinyServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(addr);
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
            ::listen(listen_, 1024) != 0 ||
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            throw std::runtime_error("bench server: cannot listen on 127.0.0.1");
        }
        port_ = ntohs(addr.sin_port);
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
    std::string Url(int i) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/item/" + std::to_string(i);
    }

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
            std::lock_guard lock(mutex_);
            open_.push_back(fd);
            workers_.emplace_back([this, fd] { Serve(fd); });
        }
    }
    void Serve(int fd) {
        static const char kAnswer[] =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 32\r\n\r\n"
            "{\"ok\":true,\"item\":\"0123456789a\"}";
        char buf[8192];
        std::size_t have = 0;
        while (true) {
            ssize_t n = ::recv(fd, buf + have, sizeof(buf) - have, 0);
            if (n <= 0) {
                break;
            }
            have += static_cast<std::size_t>(n);
            // answer every complete request head (GETs carry no body)
            std::size_t start = 0;
            while (true) {
                const char* end = static_cast<const char*>(memmem(buf + start, have - start, "\r\n\r\n", 4));
                if (end == nullptr) {
                    break;
                }
                start = static_cast<std::size_t>(end - buf) + 4;
                if (::send(fd, kAnswer, sizeof(kAnswer) - 1, MSG_NOSIGNAL) < 0) {
                    have = 0;
                    start = 0;
                    break;
                }
            }
            std::memmove(buf, buf + start, have - start);
            have -= start;
            if (have == sizeof(buf)) {
                break;
            }
        }
        ::close(fd);
        std::lock_guard lock(mutex_);
        open_.erase(std::remove(open_.begin(), open_.end(), fd), open_.end());
    }

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<int> open_;
    std::vector<std::thread> workers_;
};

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
    const std::string configArg = config.string();
    const std::string parallelArg = std::to_string(parallel);
    std::vector<const char*> argv = {
        "curl",     "--silent",        "--parallel", "--parallel-max", parallelArg.c_str(),
        "--config", configArg.c_str(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, "curl", &quiet, nullptr, const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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

// The counters a client's figures go under beside the tool's.
struct ClientCounters {
    const char* requestsPerSecond;  // e.g. "driver_req_per_s"
    const char* stepsPerRequest;    // e.g. "polls_per_req"
};

// Each iteration runs the client once (runClient() gives its ClientRun over the given number of
// requests, inFlight at a time), then the curl tool over the same URLs; the iteration's manual time
// is the client's. The tool's config file is a temporary named after configName and the process,
// removed at the end. Counters: the client's requests per second, curl_tool_req_per_s, ratio
// (client / tool), the client's steps per request, bytes_per_in_flight (the largest of the runs)
// and failed (requests not answered 200, over all runs).
inline void CompareWithCurlTool(benchmark::State& state, const TinyServer& server, int requests, int inFlight,
                                const std::string& configName, const ClientCounters& counters,
                                const std::function<ClientRun()>& runClient) {
    const auto config =
        std::filesystem::temp_directory_path() / (configName + "-" + std::to_string(::getpid()) + ".cfg");
    double clientSeconds = 0;
    double curlSeconds = 0;
    long long steps = 0;
    double bytesPerInFlight = 0;
    int failures = 0;
    for (auto _ : state) {
        ClientRun run = runClient();
        double tool = RunCurlTool(server, requests, inFlight, config);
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
    std::filesystem::remove(config);
    if (state.iterations() == 0 || clientSeconds <= 0) {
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
}

}  // namespace Bench
