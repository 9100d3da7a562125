// 1,000 GET requests, 64 in flight, through the engine's web driver with frames polled back to
// back, beside the same 1,000 made by the curl command-line tool in parallel mode, both
// against one loopback server in this process.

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
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Debug.h"
#include "engine/WebBackend.h"
#include "engine/WebCurlBackend.h"
#include "engine/WebRequest.h"

extern char** environ;

namespace {

constexpr int kRequests = 1000;
constexpr int kInFlight = 64;

// A minimal keep-alive HTTP/1.1 server on 127.0.0.1: a thread per connection, the same small
// answer to every request, nothing allocated per request.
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

struct DriverRun {
    double seconds = 0;
    long long polls = 0;
    int ok = 0;
    double bytesPerInFlight = 0;
};

DriverRun RunDriver(const TinyServer& server) {
    DriverRun run;
    auto backend = std::make_shared<Engine::WebCurlBackend>();
    Engine::WebBackend::Install(backend);
    std::vector<std::unique_ptr<Engine::WebRequest>> requests(kRequests);
    int started = 0;
    int finished = 0;
    std::size_t baseline = mallinfo2().uordblks;
    std::size_t peak = baseline;

    auto start = std::chrono::steady_clock::now();
    std::function<void()> startOne = [&] {
        int i = started++;
        requests[i] = std::make_unique<Engine::WebRequest>(Engine::WebRequest::Get(server.Url(i)));
        requests[i]->Send([&, i](const Engine::WebResponse& r) {
            ++finished;
            if (r.error == Engine::WebError::None && r.statusCode == 200) {
                ++run.ok;
            }
            requests[i].reset();
            if (started < kRequests) {
                startOne();
            }
        });
    };
    while (started < kInFlight) {
        startOne();
    }
    while (finished < kRequests) {
        backend->Poll();
        ++run.polls;
        if (started - finished == kInFlight) {
            peak = std::max(peak, mallinfo2().uordblks);
        }
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.bytesPerInFlight = static_cast<double>(peak - baseline) / kInFlight;
    Engine::WebBackend::Install(nullptr);
    return run;
}

// Seconds the curl tool takes for the 1,000 URLs, or a negative value when it cannot run.
double RunCurlTool(const TinyServer& server, const std::filesystem::path& config) {
    {
        std::ofstream out(config);
        for (int i = 0; i < kRequests; ++i) {
            out << "url = \"" << server.Url(i) << "\"\noutput = \"/dev/null\"\n";
        }
    }
    std::string configArg = config.string();
    std::vector<const char*> argv = {"curl", "--silent", "--parallel",      "--parallel-max",
                                     "64",   "--config", configArg.c_str(), nullptr};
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

void BM_WebDriver1000Gets64InFlight(benchmark::State& state) {
    Engine::Debug::SetConsoleEnabled(false);
    TinyServer server;
    auto config = std::filesystem::temp_directory_path() /
                  ("tessara-bench-curl-" + std::to_string(::getpid()) + ".cfg");
    double driverSeconds = 0;
    double curlSeconds = 0;
    long long polls = 0;
    double bytesPerInFlight = 0;
    int failures = 0;
    for (auto _ : state) {
        DriverRun run = RunDriver(server);
        double tool = RunCurlTool(server, config);
        if (tool < 0) {
            state.SkipWithError("the curl tool did not run");
            break;
        }
        failures += kRequests - run.ok;
        driverSeconds += run.seconds;
        curlSeconds += tool;
        polls += run.polls;
        bytesPerInFlight = std::max(bytesPerInFlight, run.bytesPerInFlight);
        state.SetIterationTime(run.seconds);
    }
    std::filesystem::remove(config);
    Engine::Debug::SetConsoleEnabled(true);
    if (state.iterations() == 0 || driverSeconds <= 0) {
        return;
    }
    const double n = static_cast<double>(state.iterations()) * kRequests;
    const double driverRps = n / driverSeconds;
    const double curlRps = n / curlSeconds;
    state.counters["driver_req_per_s"] = driverRps;
    state.counters["curl_tool_req_per_s"] = curlRps;
    state.counters["ratio"] = driverRps / curlRps;
    state.counters["polls_per_req"] = static_cast<double>(polls) / n;
    state.counters["bytes_per_in_flight"] = bytesPerInFlight;
    state.counters["failed"] = failures;
}
BENCHMARK(BM_WebDriver1000Gets64InFlight)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
