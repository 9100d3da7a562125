/*
 * Runs TimeService through real HTTP requests to a local server and checks what reaches its two
 * handlers. Each test sets a route, starts the server, builds the service on its address and calls
 * Ask, which steps the engine's frames until one handler has stored its value in `reply` or
 * `error`. Frame time and real time are separate here: the transfer needs real time, while the
 * service's time limit is counted in frames.
 */
#include "game/rules/Services/TimeService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/WebBackend.h"
#include "engine/WebCurlBackend.h"
#include "framework/core/Net/Http/HttpError.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace std::chrono_literals;
using Corvane::Framework::Core::Network::Http::HttpError;
using Corvane::Framework::Core::Network::Rest::Response::RestErrorResponse;
using TestSupport::LoopbackServer;

// The time service over the engine's real web back end against a server on 127.0.0.1.
class TimeServiceTest : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        SingletonTest::SetUp();
        capture.emplace();
        player.emplace();
        Engine::WebBackend::Install(std::make_shared<Engine::WebCurlBackend>());
    }
    void TearDown() override {
        server.Stop();
        // The player goes before the log capture, so anything logged while it closes is still
        // caught.
        player.reset();
        capture.reset();
        SingletonTest::TearDown();
    }

    // Asks the time and steps frames of `frameSeconds` until an answer came (at most 30 s of
    // real time).
    void Ask(TimeService& service, float frameSeconds) {
        service.GetCurrentServerUTC(
            "unused", [this](const GetUTCTimeAPIResponse& r) { reply = r; },
            [this](const RestErrorResponse& e) { error = e; });
        // Bounds the wait in real time. If it runs out, both optionals stay empty and the caller's
        // has_value check reports it.
        const auto end = std::chrono::steady_clock::now() + 30s;
        // An answer given inside the request call itself ends the loop before its first frame.
        while (!reply && !error && std::chrono::steady_clock::now() < end) {
            player->Step(frameSeconds);
            // Gives the transfer some real time between frames, which would otherwise be used up
            // far faster than the server can answer.
            std::this_thread::sleep_for(1ms);
        }
    }

    std::optional<Engine::ScopedLogCapture> capture;
    std::optional<Engine::Player> player;
    LoopbackServer server;
    std::optional<GetUTCTimeAPIResponse> reply;
    std::optional<RestErrorResponse> error;
};

TEST_F(TimeServiceTest, AReplyIsParsedWithItsBodyKept) {
    const std::string body = R"({"responseTimestamp":1700000000,"status":"ok"})";
    // The body is sent as plain text, so the parsing does not depend on the content type.
    server.Get("/utc",
               [&](const httplib::Request&, httplib::Response& res) { res.set_content(body, "text/plain"); });
    server.Start();
    TimeService service(server.Url("/utc"));
    Ask(service, 0.016f);
    ASSERT_TRUE(reply.has_value());
    EXPECT_FALSE(error.has_value());
    EXPECT_EQ(reply->responseTimestamp, 1700000000);
    EXPECT_EQ(reply->status, "ok");
    // The text is kept exactly as received, next to the parsed fields.
    EXPECT_EQ(reply->rawResponse, body);
    EXPECT_EQ(reply->CreateValidationString("secret"), "");
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "GET");
    EXPECT_EQ(server.Requests()[0].target, "/utc") << "no path or query of its own";
}

TEST_F(TimeServiceTest, AnErrorStatusGoesToTheErrorHandlerWithTheBackendsRecord) {
    server.Get("/utc", [](const httplib::Request&, httplib::Response& res) {
        res.status = 503;
        res.set_content(R"({"status":"error","errorCode":42,"errorMessage":"down"})", "application/json");
    });
    server.Start();
    TimeService service(server.Url("/utc"));
    Ask(service, 0.016f);
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(reply.has_value());
    EXPECT_EQ(error->errorType, HttpError::Client);
    // The code comes from the body's errorCode, not from the HTTP status 503.
    EXPECT_EQ(error->errorCode, 42);
}

TEST_F(TimeServiceTest, ABodyThatIsNotTheReplyIsAParseError) {
    server.Get("/utc", [](const httplib::Request&, httplib::Response& res) {
        // The request itself succeeds; it is the reading of the body that fails, and that too goes
        // to the error handler.
        res.set_content("<html>", "text/html");
    });
    server.Start();
    TimeService service(server.Url("/utc"));
    Ask(service, 0.016f);
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(reply.has_value());
    EXPECT_EQ(error->errorCode, 10000);
}

TEST_F(TimeServiceTest, AStalledRequestTimesOutAfterFifteenSecondsOfFrames) {
    server.Get("/utc", [this](const httplib::Request&, httplib::Response& res) {
        // Keeps the reply back for longer than the test waits, so the time limit is what ends the
        // request.
        server.Hold(60s);
        res.set_content("late", "text/plain");
    });
    server.Start();
    TimeService service(server.Url("/utc"));
    const std::int64_t first = player->time().frameCount;
    Ask(service, 1.0f);  // one second of frame time per frame
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->errorMessage, "Timeout") << "the time-out's body is no error record: the generic error";
    // Fifteen frames of one second reach the limit; up to two more are allowed for starting the
    // request and delivering the error. With a millisecond of sleep per frame this takes little
    // real time.
    EXPECT_GE(player->time().frameCount - first, 15);
    EXPECT_LE(player->time().frameCount - first, 17);
}

TEST_F(TimeServiceTest, NoEndpointIsAnErrorAtOnce) {
    // Braces are needed: with round brackets the line would declare a function instead of a
    // variable.
    TimeService service{std::string()};
    Ask(service, 0.016f);
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(reply.has_value());
    EXPECT_EQ(capture->Sink().Count(Engine::LogType::Error), 1u);
}

}  // namespace
