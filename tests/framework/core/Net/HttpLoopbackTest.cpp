#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/WebCurlBackend.h"
#include "framework/core/Net/Http/EngineWebRequestHttpAdapter.h"
#include "framework/core/Net/Http/WWWHttpAdapter.h"
#include "framework/core/Net/Rest/AbstractApiAdapter.h"
#include "tests/framework/core/Net/NetTestSupport.h"
#include "tests/framework/core/Net/RestTestRecords.h"
#include "tests/support/LoopbackServer.h"

namespace HttpLoopbackTests {

using namespace std::chrono_literals;
using namespace Corvane::Framework::Core::Network;
using Clock = std::chrono::steady_clock;
using Http::HttpError;
using Http::ResponseData;
using NetTest::Responses;
using TestSupport::LoopbackServer;

// The adapters over the libcurl back end against a loopback server, frames stepped in real time.
class HttpLoopbackTest : public NetTest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        backend = std::make_shared<Engine::WebCurlBackend>();
        Engine::WebBackend::Install(backend);
    }
    void TearDown() override {
        server.Stop();
        FrameTest::TearDown();
        backend.reset();
    }
    // Steps 16 ms frames until the condition holds; returns the longest frame.
    Clock::duration StepUntil(const std::function<bool()>& done, Clock::duration limit = 30s) {
        Clock::duration longest{};
        const auto end = Clock::now() + limit;
        while (!done() && Clock::now() < end) {
            const auto before = Clock::now();
            player->Step(0.016f);
            longest = std::max(longest, Clock::now() - before);
            std::this_thread::sleep_for(1ms);
        }
        return longest;
    }
    // Steps a few frames more, to show that nothing else arrives.
    void Settle() { Frames(5, 0.016f); }

    LoopbackServer server;
    std::shared_ptr<Engine::WebCurlBackend> backend;
};

std::string Letters(std::size_t size) {
    std::string out(size, 'a');
    for (std::size_t i = 0; i < size; ++i) {
        out[i] = static_cast<char>('a' + (i * 7 + i / 1000) % 26);
    }
    return out;
}

TEST_F(HttpLoopbackTest, EachOutcomeGetsOneCallbackWithItsError) {
    server.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(1024 * 1024, "application/octet-stream",
                                 [](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset >= 64 * 1024) {
                                         return false;  // the connection drops part way
                                     }
                                     std::string chunk(16 * 1024, 'x');
                                     sink.write(chunk.data(), chunk.size());
                                     return true;
                                 });
    });
    server.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("{\"errorCode\":10002}", "application/json");
    });
    server.Get("/garbage", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string("\x00\xff<{[", 5), "application/json");
    });
    server.Start();

    struct Case {
        const char* name;
        std::string url;
        HttpError error;
        std::int64_t status;
    };
    const std::vector<Case> cases = {
        {"refused", "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/",
         HttpError::Network, 0},
        {"reset mid-body", server.Url("/cut"), HttpError::Network, 200},
        {"http 500", server.Url("/fail"), HttpError::Client, 500},
        {"garbage body", server.Url("/garbage"), HttpError::None, 200},
    };
    Http::EngineWebRequestHttpAdapter adapter(controller, 5.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Responses got;
        adapter.Get(c.url, got.Handler(), false, true);
        StepUntil([&] { return got.Count() > 0; });
        Settle();
        ASSERT_EQ(got.Count(), 1u);
        EXPECT_EQ(got[0].ErrorType(), c.error);
        EXPECT_EQ(got[0].StatusCode(), c.status);
        EXPECT_EQ(got[0].ErrorMessage().has_value(), c.error != HttpError::None);
    }
    EXPECT_EQ(backend->InFlight(), 0u);
}

TEST_F(HttpLoopbackTest, AStallEndsAtTheTimeOutWhileFramesKeepTheirPace) {
    server.Get("/stall", [&](const httplib::Request&, httplib::Response& res) {
        server.Hold(20s);
        res.set_content("late", "text/plain");
    });
    server.Start();

    Http::EngineWebRequestHttpAdapter engine(controller, 0.6f);  // one whole second
    Http::WWWHttpAdapter legacy(controller, 0.5f);               // half a second of frame time
    Responses engineGot;
    Responses legacyGot;
    const auto start = Clock::now();
    const std::int64_t firstFrame = player->time().frameCount;
    engine.Get(server.Url("/stall"), engineGot.Handler(), false, false);
    legacy.Get(server.Url("/stall"), legacyGot.Handler(), false, false);
    const auto longest = StepUntil([&] { return engineGot.Count() > 0 && legacyGot.Count() > 0; });
    const auto elapsed = Clock::now() - start;
    Settle();

    ASSERT_EQ(engineGot.Count(), 1u);
    EXPECT_EQ(engineGot[0].ErrorType(), HttpError::Network);
    ASSERT_EQ(legacyGot.Count(), 1u);
    EXPECT_EQ(legacyGot[0].ErrorType(), HttpError::Timeout);
    // The legacy timer counts frame time: 0.5 s in 16 ms frames is past on the 33rd frame.
    EXPECT_EQ(legacyGot.FrameOf(0) - firstFrame, 33);
    EXPECT_GE(elapsed, 900ms);
    EXPECT_LT(elapsed, 10s);
    // No frame waited on the network.
    EXPECT_LT(longest, 50ms);
    EXPECT_EQ(backend->InFlight(), 0u);  // the abandoned transfer went too
}

TEST_F(HttpLoopbackTest, TenMebibytesBothWays) {
    const std::string payload = Letters(10 * 1024 * 1024);
    server.Get("/big", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(payload, "application/octet-stream");
    });
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.body, "application/octet-stream");
    });
    server.Start();

    Http::EngineWebRequestHttpAdapter adapter(controller, 60.0f);
    Responses down;
    Responses up;
    adapter.Get(server.Url("/big"), down.Handler(), false, false);
    adapter.Post(server.Url("/echo"), Engine::WebBytes(payload.begin(), payload.end()), up.Handler(), false);
    StepUntil([&] { return down.Count() > 0 && up.Count() > 0; }, 60s);
    Settle();
    ASSERT_EQ(down.Count(), 1u);
    ASSERT_EQ(up.Count(), 1u);
    for (const Responses* r : {&down, &up}) {
        EXPECT_EQ((*r)[0].ErrorType(), HttpError::None);
        EXPECT_TRUE((*r)[0].Body() == payload);
        ASSERT_TRUE((*r)[0].RawBody().has_value());
        EXPECT_EQ((*r)[0].RawBody()->size(), payload.size());
    }
}

class LoopbackIpApi final : public Rest::AbstractApiAdapter {
public:
    LoopbackIpApi(std::shared_ptr<Corvane::Framework::Core::Scene::ICoroutineController> controller,
                  const std::string& baseUrl)
        : AbstractApiAdapter(
              Rest::RestAdapterData("INSTRUMENTS-API", "4.0.0", RestTest::kSecret,
                                    {{Corvane::Framework::Core::Infra::Environment::Production, baseUrl}},
                                    false),
              typeid(LoopbackIpApi)) {
        httpAdapter = std::make_shared<Http::EngineWebRequestHttpAdapter>(std::move(controller), 5.0f);
    }
    using AbstractApiAdapter::Get;
};

TEST_F(HttpLoopbackTest, RestCallsGetOneHandlerEach) {
    server.Get("/maintenance", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("{\"status\":\"error\",\"errorCode\":10002,\"errorMessage\":\"under maintenance\"}",
                        "application/json");
    });
    server.Get("/crash", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("Internal error", "text/plain");
    });
    server.Get("/garbage", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"ipAddress\":", "application/json");
    });
    server.Get("/ip", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("{\"ipAddress\":\"" + req.get_param_value("echo") + "\"}", "application/json");
    });
    server.Start();

    struct Case {
        const char* path;
        bool ok;
        std::int32_t code;
        std::string message;
        HttpError type;
    };
    const std::vector<Case> cases = {
        {"/maintenance", false, 10002, "under maintenance", HttpError::Client},
        {"/crash", false, 10000, "HTTP/1.1 500 Internal Server Error", HttpError::Unknown},
        {"/garbage", false, 10000, "response validation has failed", HttpError::Unknown},
        {"/ip", true, 0, "", HttpError::None},
    };
    LoopbackIpApi api(controller, server.Url(""));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto ok = std::make_shared<std::vector<RestTest::IpResponse>>();
        auto errors = std::make_shared<std::vector<Rest::Response::RestErrorResponse>>();
        api.Get<RestTest::IpResponse>(
            c.path, {{"echo", "203.0.113.7"}}, [ok](const RestTest::IpResponse& r) { ok->push_back(r); },
            [errors](const Rest::Response::RestErrorResponse& e) { errors->push_back(e); }, true);
        StepUntil([&] { return ok->size() + errors->size() > 0; });
        Settle();
        ASSERT_EQ(ok->size() + errors->size(), 1u);
        if (c.ok) {
            ASSERT_EQ(ok->size(), 1u);
            EXPECT_EQ(ok->front().ipAddress, "203.0.113.7");
        } else {
            ASSERT_EQ(errors->size(), 1u);
            EXPECT_EQ(errors->front().errorCode, c.code);
            EXPECT_EQ(errors->front().errorMessage, c.message);
            EXPECT_EQ(errors->front().errorType, c.type);
        }
    }
}

}  // namespace HttpLoopbackTests
