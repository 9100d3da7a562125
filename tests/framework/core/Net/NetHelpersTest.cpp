/*
 * Checks the small networking helpers: query strings, back-off intervals, a configurable time-out
 * and the connection probe. The first two are plain calls on values. The time-out is read before
 * and after a context entry is written. The probe runs against real loopback sockets while the
 * scene's frames are stepped by hand and the wall clock is fixed, so the deadline and the recorded
 * timestamp can be checked exactly.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Net/ExponentialBackOff.h"
#include "framework/core/Net/Http/HttpAdapterConsts.h"
#include "framework/core/Net/NetExtensions.h"
#include "framework/core/Net/NetUtils.h"
#include "tests/framework/core/Net/NetTestSupport.h"
#include "tests/support/LoopbackServer.h"

namespace {

using Corvane::Framework::Core::Network::ExponentialBackOff;
using Corvane::Framework::Core::Network::NetExtensions;
using Corvane::Framework::Core::Network::NetUtils;
using Params = Base::OrderedMap<std::string, std::string>;

TEST(NetExtensionsTest, AppendQueryParams) {
    struct Case {
        const char* url;
        // The map is ordered and the parameters must come out in insertion order: the row with v
        // before t would fail under alphabetical sorting.
        Params params;
        const char* expected;
    };
    // Trailing ampersands go even when there is nothing to append. Letters, digits and - _ . ~
    // stay as they are; everything else is escaped byte by byte, so a space becomes %20 rather
    // than a plus sign and the two UTF-8 bytes of one letter become %C3%BC.
    const std::vector<Case> cases = {
        {"https://api.test/v2/x", {}, "https://api.test/v2/x"},
        {"https://api.test/v2/x&&", {}, "https://api.test/v2/x"},
        {"https://api.test/x", {{"a", "1"}, {"b", "x y"}}, "https://api.test/x?a=1&b=x%20y"},
        {"https://api.test/x", {{"v", "4.0.0"}, {"t", "Ab-_c~9"}}, "https://api.test/x?v=4.0.0&t=Ab-_c~9"},
        {"https://api.test/x",
         {{"k&=?", "a+b/c="}, {"\xc3\xbc", ""}},
         "https://api.test/x?k%26%3D%3F=a%2Bb%2Fc%3D&%C3%BC="},
        // a URL that already has a query gets the parameters joined on
        {"https://api.test/x?s=1", {{"a", "1"}}, "https://api.test/x?s=1&a=1"},
        {"https://api.test/x?", {{"a", "1"}}, "https://api.test/x?a=1"},
        {"https://api.test/x?s=1&", {{"a", "1"}}, "https://api.test/x?s=1&a=1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NetExtensions::AppendQueryParams(c.url, c.params), c.expected) << c.url;
    }
}

TEST(ExponentialBackOffTest, GrowsByTheFactorUpToTheCeiling) {
    ExponentialBackOff defaults;
    std::vector<std::int32_t> got;
    for (int i = 0; i < 9; ++i) {
        got.push_back(defaults.Next());
    }
    // Next returns the current interval and then multiplies it, here by 4. After 2048000 the
    // product would be 8192000, so the ceiling of 3600000 applies and repeats from then on.
    EXPECT_EQ(got,
              (std::vector<std::int32_t>{500, 2000, 8000, 32000, 128000, 512000, 2048000, 3600000, 3600000}));

    ExponentialBackOff custom(100, 1000, 2.5f);
    got.clear();
    for (int i = 0; i < 5; ++i) {
        got.push_back(custom.Next());
    }
    // With a factor of 2.5 the steps are 100, 250 and 625; the next would be 1562.5 and is held at
    // 1000.
    EXPECT_EQ(got, (std::vector<std::int32_t>{100, 250, 625, 1000, 1000}));

    // IncrementInterval advances without returning; a ceiling at the top of the range holds.
    ExponentialBackOff wide(1 << 30, 2147483647, 4.0f);
    // 2^30 times 4 is 4294967296, which does not fit a 32-bit signed integer, so the product has
    // to be limited before it is narrowed. Otherwise the interval could wrap to a wrong or
    // negative value.
    wide.IncrementInterval();
    EXPECT_EQ(wide.Next(), 2147483647);
}

class HttpClientTimeoutsTest : public TestSupport::SingletonTest {};

TEST_F(HttpClientTimeoutsTest, ABServiceTimeOutCanBeConfigured) {
    using Corvane::Framework::Core::Context::Context;
    using Corvane::Framework::Core::Network::Http::HttpClientTimeouts;
    // 15 seconds is the fallback while the context has no entry. The second read below sees the
    // new value, so the result must not be cached after the first call.
    EXPECT_EQ(HttpClientTimeouts::ABTestApiTimeout(), 15.0f);
    Context::GetInstance().CreateContext("ctx/abservice", false);
    ASSERT_TRUE(Context::GetInstance().PutData("ctx/abservice", "abservicetimeoutvalue", 7.5f, true));
    EXPECT_EQ(HttpClientTimeouts::ABTestApiTimeout(), 7.5f);
}

// A listening socket whose accept queue is full, so that a further connection attempt stays
// pending: the probe never gets through.
class FullListener {
public:
    // Port 0 in the zeroed address lets the kernel choose a free port, which getsockname then
    // writes back into addr for the filler to connect to. With a backlog of 0, Linux still queues
    // one completed connection. The filler takes that place and is not accepted, so the next
    // attempt gets no answer.
    FullListener() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(addr);
        EXPECT_EQ(::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        EXPECT_EQ(::listen(listen_, 0), 0);
        EXPECT_EQ(::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len), 0);
        port_ = ntohs(addr.sin_port);
        filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_EQ(::connect(filler_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    }
    // The filler stays open until here, as its queued connection is what keeps the listener full.
    ~FullListener() {
        ::close(filler_);
        ::close(listen_);
    }
    std::uint16_t Port() const { return port_; }

private:
    int listen_ = -1;
    int filler_ = -1;
    std::uint16_t port_ = 0;
};

class NetUtilsTest : public NetTest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // The extra 123 ms show that the recorded check time is cut to whole seconds:
        // 1700000000123 becomes 1700000000.
        Base::Clock::SetOverride([] { return std::int64_t{1700000000123}; });
        Corvane::Framework::Logging::Logger::Factory::Create<NetUtils>().Level(
            Corvane::Framework::Logging::LogLevel::Info);
    }
    // Runs a check, stepping frames until it reports or the frames run out.
    std::optional<bool> Check(int maxFrames, float dt = 0.25f) {
        auto outcome = std::make_shared<std::vector<bool>>();
        NetUtils::CheckConnection(*controller, [outcome](bool connected) { outcome->push_back(connected); });
        for (int i = 0; i < maxFrames && outcome->empty(); ++i) {
            Frames(1, dt);
            if (outcome->empty()) {
                // The probe is a real connection attempt, so it needs real time to progress, not
                // just scene time.
                usleep(1000);
            }
        }
        EXPECT_LE(outcome->size(), 1u);
        // Empty means that nothing was reported within the given frames, which the callers can
        // tell apart from a reported false.
        return outcome->empty() ? std::nullopt : std::optional<bool>(outcome->front());
    }
};

TEST_F(NetUtilsTest, ReportsConnectedOnlyWhenTheProbeGotThrough) {
    EXPECT_FALSE(NetUtils::Initialized());
    TestSupport::LoopbackServer server;
    server.Start();
    NetUtils::ProbeAddress("127.0.0.1", static_cast<std::uint16_t>(server.Port()));
    // 2000 frames of 1 ms add up to 2 s of scene time, well under the ten-second deadline, so a
    // result here comes from the connection attempt itself.
    EXPECT_EQ(Check(2000, 0.001f), true);
    EXPECT_TRUE(NetUtils::Initialized());
    EXPECT_TRUE(NetUtils::Connected());
    EXPECT_EQ(NetUtils::LastCheckTimestamp(), 1700000000);
    EXPECT_TRUE(Log().Contains(Engine::LogType::Log, "Client connection status: CONNECTED!"));

    // Refused, unset, or a name (never resolved): disconnected at once.
    for (auto [host, port] :
         {std::pair<std::string, int>{"127.0.0.1", TestSupport::LoopbackServer::UnusedPort()},
          {"", 0},
          {"localhost", server.Port()}}) {
        SCOPED_TRACE(host);
        NetUtils::ProbeAddress(host, static_cast<std::uint16_t>(port));
        // Comparing the optional with false also fails when no result came, so these cases must
        // report, and not merely stay silent.
        EXPECT_EQ(Check(2000, 0.001f), false);
        EXPECT_TRUE(NetUtils::Initialized());
        EXPECT_FALSE(NetUtils::Connected());
    }
    EXPECT_TRUE(Log().Contains(Engine::LogType::Log, "Client connection status: DISCONNECTED!"));
}

TEST_F(NetUtilsTest, APendingProbeCountsAsDisconnectedAfterTenSecondsOfSceneTime) {
    FullListener listener;
    NetUtils::ProbeAddress("127.0.0.1", listener.Port());
    auto outcome = std::make_shared<std::vector<bool>>();
    // Called directly rather than through Check, because this test has to look at the state after
    // an exact number of frames.
    NetUtils::CheckConnection(*controller, [outcome](bool connected) { outcome->push_back(connected); });
    Frames(40, 0.25f);  // exactly 10 s: not yet past
    EXPECT_TRUE(outcome->empty());
    EXPECT_FALSE(NetUtils::Initialized());
    // The 41st frame brings the total to 10.25 s. A step of 0.25 is exact in binary, so rounding
    // cannot move the limit by a frame.
    Frames(1, 0.25f);
    ASSERT_EQ(outcome->size(), 1u);
    EXPECT_FALSE(outcome->front());
    EXPECT_TRUE(NetUtils::Initialized());
    EXPECT_FALSE(NetUtils::Connected());
    EXPECT_EQ(NetUtils::LastCheckTimestamp(), 1700000000);
}

}  // namespace
