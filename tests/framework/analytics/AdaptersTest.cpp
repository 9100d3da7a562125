/*
 * Exercises the HTTP side of the analytics uploads and the scene object they run on. The first
 * test feeds header lists straight to the status parser; the others use a local server and a
 * stepped player from UploadFixture. Uploads and their callbacks make progress only while the
 * player is stepped, so the tests wait with StepUntil for something to happen and with Settle to
 * show that nothing more does.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/WebRequest.h"
#include "framework/analytics/Adapters/HttpAdapter.h"
#include "framework/analytics/Adapters/SceneAdapter.h"
#include "tests/framework/analytics/UploadFixture.h"

namespace {

using namespace AnalyticsTest;
using SDK::Adapters::HttpAdapter;
using SDK::Adapters::SceneAdapter;

TEST(HttpAdapterStatusTest, TheStatusCodeIsReadFromTheStatusLineEntry) {
    struct Case {
        const char* name;
        Engine::WebHeaders headers;
        int code;
    };
    // A status is read when a line of the first STATUS entry begins with "HTTP/", a version of two
    // dotted numbers, one blank and three digits; otherwise the result is 0. So "HTTP/1.1 2000"
    // gives 200, "HTTP/1.1 20" gives 0, and "HTTP/2 200" gives 0 for want of a minor version. A
    // garbage first entry gives 0 even if a good one follows.
    const std::vector<Case> cases = {
        {"HTTP/1.1 with 503", {{"STATUS", "HTTP/1.1 503 Service Unavailable"}, {"Server", "x"}}, 503},
        {"HTTP/1.0 with 200", {{"STATUS", "HTTP/1.0 200 OK"}}, 200},
        {"no reason phrase", {{"STATUS", "HTTP/1.1 204"}}, 204},
        {"longer version numbers", {{"STATUS", "HTTP/10.25 418 teapot"}}, 418},
        {"the first three digits of a longer number", {{"STATUS", "HTTP/1.1 2000"}}, 200},
        {"on a later line (multi-line anchors)", {{"STATUS", "junk\nHTTP/1.1 404 Not Found"}}, 404},
        {"no headers at all", {}, 0},
        {"no STATUS entry", {{"Content-Type", "text/plain"}}, 0},
        {"the entry's name is exact", {{"Status", "HTTP/1.1 200 OK"}}, 0},
        {"HTTP/2 has no minor version", {{"STATUS", "HTTP/2 200"}}, 0},
        {"lower-case protocol", {{"STATUS", "http/1.1 200 OK"}}, 0},
        {"not at a line start", {{"STATUS", " HTTP/1.1 200 OK"}}, 0},
        {"two digits", {{"STATUS", "HTTP/1.1 20"}}, 0},
        {"two blanks", {{"STATUS", "HTTP/1.1  200"}}, 0},
        {"empty", {{"STATUS", ""}}, 0},
        {"the first entry counts", {{"STATUS", "garbage"}, {"STATUS", "HTTP/1.1 200 OK"}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HttpAdapter::GetStatusCode(c.headers), c.code);
    }
}

class AdaptersTest : public UploadFixture {};

TEST_F(AdaptersTest, TheEngineRequestCarriesItsStatusLineAsTheStatusEntry) {
    Script({Answer::Status503});
    StartServer();
    Engine::WebRequest web = Engine::WebRequest::Post(server.Url("/"), Engine::WebBytes{'x'});
    web.Send();
    ASSERT_TRUE(StepUntil([&] { return web.IsDone(); }));
    const Engine::WebHeaders headers = web.GetResponseHeaders();
    // Guards the access to headers[0] below.
    ASSERT_FALSE(headers.empty());
    EXPECT_EQ(headers[0],
              (std::pair<std::string, std::string>("STATUS", "HTTP/1.1 503 Service Unavailable")));
    // GetResponseHeaders puts the STATUS entry in front of the headers that ResponseHeaders
    // returns, hence one more.
    EXPECT_EQ(headers.size(), web.ResponseHeaders().size() + 1);
    EXPECT_EQ(HttpAdapter::GetStatusCode(web), 503);

    // A request that was never sent has no entry at all, so its code is 0 like that of an
    // unreadable status line.
    Engine::WebRequest unsent = Engine::WebRequest::Post(server.Url("/"), {});
    EXPECT_TRUE(unsent.GetResponseHeaders().empty());
    EXPECT_EQ(HttpAdapter::GetStatusCode(unsent), 0);
}

TEST_F(AdaptersTest, EachUploadCallsOneCallbackOnceAndTheAttributionGoesToItsEndpoint) {
    Script({Answer::Ok, Answer::Garbage});
    StartServer();
    // Attributions have their own handler, so the two scripted answers are left for the two
    // events.
    server.Post("//id-mapping",
                [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    int successes = 0;
    int failures = 0;
    auto success = [&] { ++successes; };
    auto failure = [&] { ++failures; };
    HttpAdapter::SendEvent(adapter, *config, Record("a"), success, failure);
    HttpAdapter::SendEvent(adapter, *config, Record("b"), success, failure);
    HttpAdapter::SendAttribution(adapter, *config, Record("mapping"), success, failure);
    // Counts only the sum, so it does not matter which event gets which answer. The Ok answer and
    // the mapping make two successes, the garbage one failure.
    ASSERT_TRUE(StepUntil([&] { return successes + failures == 3; }));
    // Gives a wrong second callback the time to arrive before the counts are checked.
    Settle();
    EXPECT_EQ(successes, 2);
    EXPECT_EQ(failures, 1);
    bool mapped = false;
    for (const auto& request : server.Requests()) {
        if (request.target == "//id-mapping") {  // the base ends in "/"
            mapped = true;
            EXPECT_EQ(request.body, Record("mapping").ToJson());
        }
    }
    EXPECT_TRUE(mapped);
}

TEST_F(AdaptersTest, WithoutALiveAdapterNothingIsSentAndNoCallbackComes) {
    StartServer();
    int calls = 0;
    // The Ref follows the object's life: once the object is destroyed it reads as null, and
    // SendEvent below gets that null.
    Engine::Ref<SceneAdapter> ref(adapter);
    Engine::Scene::Destroy(adapter->gameObject());
    Settle();
    ASSERT_EQ(ref.Get(), nullptr);
    HttpAdapter::SendEvent(
        ref.Get(), *config, Record("a"), [&] { ++calls; }, [&] { ++calls; });
    // A stray request or callback would show up during these steps; without them the zero counts
    // would prove little.
    Settle();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_TRUE(Logged(Engine::LogType::Warning, "No scene adapter to send the event on"));
}

TEST_F(AdaptersTest, TheSceneAdapterSurvivesSceneLoadsAndRelaysPauseAndQuit) {
    Logger::Factory::Create<SceneAdapter>().Level(LogLevel::Debug);
    std::vector<std::string> calls;
    adapter->AddListeners([&](bool paused) { calls.push_back(paused ? "pause" : "resume"); },
                          [&] { calls.push_back("quit"); });
    EXPECT_TRUE(Logged(Engine::LogType::Log, "Added listeners."));

    Engine::Scene::LoadScene("Other");
    player->Step(0.016f);
    // The same pointer is found by the object's name after the scene has changed, so the object
    // was neither destroyed nor created again.
    ASSERT_EQ(Engine::Scene::Find<SceneAdapter>("_corvane_analytics"), adapter);

    player->Pause(true);
    player->Pause(false);
    EXPECT_TRUE(Logged(Engine::LogType::Log, "Pause Received: True"));
    EXPECT_TRUE(Logged(Engine::LogType::Log, "Pause Received: False"));

    adapter->RemoveListeners();
    EXPECT_TRUE(Logged(Engine::LogType::Log, "Removing listeners."));
    // Comes after RemoveListeners, so this pause must not appear in the list.
    player->Pause(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"pause", "resume"}));

    // Both quit listeners write the same word. If the removed one were still attached, "quit"
    // would appear twice at the end.
    adapter->AddListeners([&](bool) { calls.push_back("late pause"); }, [&] { calls.push_back("quit"); });
    player->Quit();
    EXPECT_TRUE(Logged(Engine::LogType::Log, "Quit Received."));
    EXPECT_EQ(calls, (std::vector<std::string>{"pause", "resume", "quit"}));
}

}  // namespace
