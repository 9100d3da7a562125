/*
 * Checks a one-shot web request as its owner sees it: built, polled through a done flag, read, and
 * dropped. Requests go to the back end installed in the process-wide WebBackend slot. A scripted
 * fake stands there, except in the last test, which puts libcurl in its place and talks to a
 * loopback server. Progress comes from PollFrame, so a test has to call it before it can expect a
 * result.
 */
#include "engine/WebOneShotRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/WebBackend.h"
#include "engine/WebCurlBackend.h"
#include "engine/WebFakeBackend.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestSupport.h"

namespace {

using Engine::WebBytes;
using Engine::WebError;
using Engine::WebMethod;
using Engine::WebOneShotRequest;

class WebOneShotRequestTest : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        SingletonTest::SetUp();
        // The fixture keeps its own reference next to the installed one, so that tests can script
        // answers and inspect what was sent.
        fake_ = std::make_shared<Engine::WebFakeBackend>();
        Engine::WebBackend::Install(fake_);
    }
    std::shared_ptr<Engine::WebFakeBackend> fake_;
};

TEST_F(WebOneShotRequestTest, StartsAtOnceAsPostWhenItHasABodyAndGetOtherwise) {
    struct Case {
        std::optional<WebBytes> body;
        Engine::WebHeaders headers;
        WebMethod method;
    };
    const Case cases[] = {
        {std::nullopt, {}, WebMethod::Get},
        {WebBytes{}, {}, WebMethod::Post},  // an empty body is still a body
        {WebBytes{'h', 'i'}, {}, WebMethod::Post},
        {std::nullopt, {{"X-B", "2"}, {"X-A", "1"}}, WebMethod::Get},
        {WebBytes{'x'}, {{"Content-Type", "text/plain"}}, WebMethod::Post},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        WebOneShotRequest request("http://game.test/time", c.body, c.headers);
        // No PollFrame has run yet, so the constructor itself must have sent the request. After
        // case 0 the fake holds one request, after case 4 five.
        ASSERT_EQ(fake_->Sent().size(), i + 1);
        const auto& sent = fake_->Sent().back();
        EXPECT_EQ(sent.method, c.method) << i;
        EXPECT_EQ(sent.body, c.body.value_or(WebBytes{})) << i;
        EXPECT_EQ(sent.headers, c.headers) << i;
        EXPECT_EQ(sent.timeoutSeconds, 0) << i;
    }
}

TEST_F(WebOneShotRequestTest, DoneFlagAndErrorTextAsTheOwnerPollsThem) {
    // Answers are queued in the order in which the requests are built below. The 2 holds the first
    // one back to the second PollFrame, while the other two are done after the first.
    fake_->QueueResponse(200, "{\"now\":1}", {{"Date", "today"}}, 2);
    fake_->QueueResponse(503, "busy");
    fake_->QueueError(WebError::ConnectionFailed, "Couldn't connect to server");

    WebOneShotRequest ok("http://game.test/ok");
    WebOneShotRequest busy("http://game.test/busy", WebBytes{'x'});
    WebOneShotRequest down("http://game.test/down");
    EXPECT_FALSE(ok.IsDone());
    Engine::WebBackend::PollFrame();
    EXPECT_FALSE(ok.IsDone());
    EXPECT_TRUE(busy.IsDone());
    EXPECT_TRUE(down.IsDone());
    Engine::WebBackend::PollFrame();
    ASSERT_TRUE(ok.IsDone());

    EXPECT_EQ(ok.Error(), "");
    EXPECT_EQ(ok.Text(), "{\"now\":1}");
    EXPECT_EQ(ok.ResponseHeaders(), (Engine::WebHeaders{{"Date", "today"}}));
    // Error statuses and transport failures both show as an error text.
    EXPECT_EQ(busy.Error(), "HTTP/1.1 503");
    EXPECT_EQ(busy.Text(), "busy");
    EXPECT_EQ(down.Error(), "Couldn't connect to server");
}

TEST_F(WebOneShotRequestTest, DroppingItWhileItRunsAbandonsTheTransfer) {
    fake_->QueueStall();
    {
        WebOneShotRequest request("http://game.test/slow");
        Engine::WebBackend::PollFrame();
        EXPECT_EQ(fake_->InFlight(), 1u);
    }
    // The request is destroyed by now; after one more poll the fake must no longer count its
    // transfer.
    Engine::WebBackend::PollFrame();
    EXPECT_EQ(fake_->InFlight(), 0u);
}

TEST_F(WebOneShotRequestTest, RunsOverTheRealBackEnd) {
    TestSupport::LoopbackServer server;
    server.Post("/time", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("posted " + req.body, "text/plain");
    });
    server.Start();
    auto curl = std::make_shared<Engine::WebCurlBackend>();
    // Takes the place of the fake from SetUp. It has to happen before the request is built,
    // because the constructor sends at once.
    Engine::WebBackend::Install(curl);

    WebOneShotRequest request(server.Url("/time"), WebBytes{'a', 'b'}, {{"X-Game", "tessara"}});
    // The deadline keeps a transfer that does not end from hanging the run; the assert after the
    // loop then reports it.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!request.IsDone() && std::chrono::steady_clock::now() < end) {
        Engine::WebBackend::PollFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(request.IsDone());
    EXPECT_EQ(request.Error(), "");
    EXPECT_EQ(request.Text(), "posted ab");
    EXPECT_EQ(request.ResponseCode(), 200);
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].Header("X-Game"), "tessara");
    EXPECT_FALSE(server.Requests()[0].HasHeader("Content-Type"));
    Engine::WebBackend::Install(nullptr);
}

}  // namespace
