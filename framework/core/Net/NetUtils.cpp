/*
 * Checks connectivity by opening a TCP connection to a configured address without blocking the
 * frame. ProbeAddress sets the target; CheckConnection then starts a TcpProbe, polls it once per
 * frame and ends at a connection, a failure or the time-out. Report logs the result, calls the
 * callback and stores the outcome in the process-wide state that the getters read. That state has
 * no lock, so setting, checking and reading belong on one thread.
 */
#include "framework/core/Net/NetUtils.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "base/Reset.h"
#include "framework/core/Chrono/DateTimeUtils.h"
#include "framework/core/Chrono/EngineTimeWrapper.h"
#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Core::Network {

namespace {

// Probe address and last result live together, so a reset replaces both at once.
struct State {
    bool initialized = false;
    bool connected = false;
    std::int64_t lastCheckTimestamp = 0;
    std::string probeHost;
    std::uint16_t probePort = 0;
};

// A function-local static is built on first use, so it does not depend on the order in which other
// files' globals are initialized.
State& Current() {
    static State state;
    return state;
}

// The constant exists for its initializer, which registers the reset. A reset clears the probe
// address too, and checks report disconnected until ProbeAddress is called again.
const bool kReset =
    Base::RegisterReset("Corvane.Framework.Core.Network.NetUtils", [] { Current() = State{}; });

Logging::Logger& Log() {
    static Logging::Logger& logger = Logging::Logger::Factory::Create<NetUtils>();
    return logger;
}

Chrono::IEngineTimeWrapper& TimeSource() {
    static Chrono::EngineTimeWrapper time;
    return time;
}

// One non-blocking connection attempt; the socket closes with the probe.
class TcpProbe {
public:
    enum class Status { Pending, Connected, Failed };

    // An early return leaves fd_ at -1 and status_ at Failed, so a bad address shows up as a
    // failed probe instead of an exception.
    TcpProbe(const std::string& host, std::uint16_t port) {
        if (host.empty() || port == 0) {
            return;
        }
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
        addrinfo* found = nullptr;
        if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 ||
            found == nullptr) {
            return;
        }
        fd_ =
            ::socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, found->ai_protocol);
        if (fd_ >= 0) {
            // A non-blocking connect normally returns EINPROGRESS and finishes later. Any other
            // error leaves status_ at Failed, and the destructor still closes the socket.
            if (::connect(fd_, found->ai_addr, found->ai_addrlen) == 0) {
                status_ = Status::Connected;
            } else if (errno == EINPROGRESS) {
                status_ = Status::Pending;
            }
        }
        ::freeaddrinfo(found);
    }
    ~TcpProbe() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // A copy would close the same descriptor a second time.
    TcpProbe(const TcpProbe&) = delete;
    TcpProbe& operator=(const TcpProbe&) = delete;

    // Looks without waiting.
    Status Poll() {
        if (status_ != Status::Pending) {
            return status_;
        }
        pollfd p{fd_, POLLOUT, 0};
        int ready = ::poll(&p, 1, 0);
        if (ready < 0) {
            // An interrupted poll says nothing about the connection, so the probe stays pending
            // and is looked at again next time.
            status_ = errno == EINTR ? Status::Pending : Status::Failed;
        } else if (ready > 0) {
            // A socket also becomes ready when the attempt fails, for example when it is refused,
            // so SO_ERROR has to be read to tell the two apart.
            int error = 0;
            socklen_t len = sizeof(error);
            bool ok = ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0 &&
                      (p.revents & (POLLERR | POLLHUP)) == 0;
            status_ = ok ? Status::Connected : Status::Failed;
        }
        return status_;
    }

private:
    int fd_ = -1;
    Status status_ = Status::Failed;
};

void Report(bool connected, const std::function<void(bool)>& statusCallback) {
    Log().Info(connected ? "Client connection status: CONNECTED!"
                         : "Client connection status: DISCONNECTED!");
    // Runs before the state is stored: inside the callback the argument is the new result, while
    // Connected() and LastCheckTimestamp() still give the previous one.
    if (statusCallback) {
        statusCallback(connected);
    }
    State& s = Current();
    s.initialized = true;
    s.connected = connected;
    s.lastCheckTimestamp = Chrono::DateTimeUtils::GetCurrentEpochSeconds();
}

}  // namespace

bool NetUtils::Initialized() {
    return Current().initialized;
}

bool NetUtils::Connected() {
    return Current().connected;
}

// Epoch seconds of the last finished check, or 0 before the first one and after a reset.
std::int64_t NetUtils::LastCheckTimestamp() {
    return Current().lastCheckTimestamp;
}

void NetUtils::ProbeAddress(std::string host, std::uint16_t port) {
    Current().probeHost = std::move(host);
    Current().probePort = port;
}

const std::string& NetUtils::ProbeHost() {
    return Current().probeHost;
}

std::uint16_t NetUtils::ProbePort() {
    return Current().probePort;
}

void NetUtils::CheckConnection(Scene::ICoroutineController& coroutineController,
                               std::function<void(bool)> statusCallback) {
    (void)coroutineController.Start(CheckConnection(std::move(statusCallback)));
}

Engine::Coroutine NetUtils::CheckConnection(std::function<void(bool)> statusCallback) {
    const float start = TimeSource().GetTimeSinceLevelLoad();
    // Reads the address once, so a later ProbeAddress affects only checks started after it. The
    // probe lives in the coroutine frame, and its socket closes when the routine ends.
    TcpProbe probe(Current().probeHost, Current().probePort);
    while (true) {
        // Waiting comes before the first look, so even a probe that failed on construction reports
        // in a later frame.
        co_await Engine::NextFrame{};
        TcpProbe::Status status = probe.Poll();
        if (status == TcpProbe::Status::Connected) {
            Report(true, statusCallback);
            co_return;
        }
        // Tested after success, so a connection found in the frame where the time runs out still
        // counts as connected.
        if (status == TcpProbe::Status::Failed ||
            TimeSource().GetTimeSinceLevelLoad() - start > CheckTimeoutSeconds) {
            Report(false, statusCallback);
            co_return;
        }
    }
}

}  // namespace Corvane::Framework::Core::Network
