#pragma once

// Shared by the web benchmarks: a small keep-alive HTTP server on 127.0.0.1 and a run of the curl
// command-line tool in parallel mode against it, to set the engine's figures beside.

#include <arpa/inet.h>
#include <fcntl.h>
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

}  // namespace Bench
