#pragma once

// The upload tests' world: a player of the test's own with the libcurl back end, the client's
// scene adapter, a configuration, and a cpp-httplib server on 127.0.0.1 whose answers the test
// scripts one request at a time.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Player.h"
#include "engine/Scene.h"
#include "engine/WebBackend.h"
#include "engine/WebCurlBackend.h"
#include "framework/analytics/Adapters/SceneAdapter.h"
#include "framework/analytics/Event.h"
#include "framework/analytics/ZVAConfig.h"
#include "tests/framework/analytics/AnalyticsTestSupport.h"
#include "tests/support/LoopbackServer.h"

namespace AnalyticsTest {

using namespace std::chrono_literals;

// What the server answers to one upload.
enum class Answer {
    Ok,            // 200 "ok"
    Status500,     // 500 with the body "ok"
    Status503,     // 503 "unavailable"
    UpperCase,     // 200 "OK"
    LineBreak,     // 200 "ok\n"
    Garbage,       // 200 with bytes that are no text
    ResetMidBody,  // 200, a body of 100 bytes announced, the connection dropped after "ok"
    Stall,         // nothing until the server stops, then 500
    Held,          // waits until Release(), then 200 "ok"
    HeldFailing,   // waits until Release(), then 500
};

class UploadFixture : public AnalyticsFixture {
protected:
    void SetUp() override {
        AnalyticsFixture::SetUp();
        player.emplace();
        backend = std::make_shared<Engine::WebCurlBackend>();
        Engine::WebBackend::Install(backend);
        adapter = NewAdapter();
        config = std::make_shared<SDK::ZVAConfig>(true);
        config->SetApplicationId("com.corvane.tessara").SetUserId("user-1").SetApplicationVersion("1.4.0");
        server.Post("/", [this](const httplib::Request&, httplib::Response& res) { Serve(res); });
        // An answer's head and body go out at once, not the body after the client's delayed
        // acknowledgement of the head (tens of milliseconds an upload on loopback).
        server.Http().set_tcp_nodelay(true);
    }
    void TearDown() override {
        Release();
        server.Stop();
        player.reset();
        Engine::WebBackend::Install(nullptr);
        backend.reset();
        AnalyticsFixture::TearDown();
    }

    SDK::Adapters::SceneAdapter* NewAdapter() {
        return Engine::Scene::Create<SDK::Adapters::SceneAdapter>("_corvane_analytics");
    }

    void StartServer() {
        server.Start();
        SDK::AnalyticsSettings::AnalyticsUrlProd(server.Url("/"));
    }

    // The next uploads get these answers, in order; after them every upload gets "ok".
    void Script(std::vector<Answer> answers) {
        std::lock_guard lock(mutex_);
        script_.insert(script_.end(), answers.begin(), answers.end());
    }
    // Lets the uploads held by Answer::Held be answered.
    void Release() { released_ = true; }
    // The next uploads answered Held or HeldFailing wait again, until the next Release().
    void Rearm() { released_ = false; }

    // Called by the server on its own thread for each upload, after it was recorded.
    std::function<void()> onRequest;

    // Steps frames of a millisecond (dt) until the condition holds or 30 s of real time passed.
    bool StepUntil(const std::function<bool()>& done, float dt = 0.001f) {
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            player->Step(dt);
            std::this_thread::sleep_for(200us);
        }
        return true;
    }
    // A few frames with real pauses, to show that nothing more happens.
    void Settle(int frames = 20) {
        for (int i = 0; i < frames; ++i) {
            player->Step(0.001f);
            std::this_thread::sleep_for(1ms);
        }
    }
    std::size_t Warnings() { return Log().Count(Engine::LogType::Warning); }

    // A custom record with the payload entry "id".
    static SDK::Event Record(const std::string& id, std::int64_t t = 1700000000) {
        SDK::Event ev;
        ev.t = t;
        ev.u = "user-1";
        ev.a = "com.corvane.tessara";
        ev.e = "c";
        ev.s = SDK::TextMap{{"i", "1"}, {"st", "0"}};
        ev.d = SDK::TextMap{{"ev", "test_event"}, {"app_version", "1.4.0"}};
        ev.p = SDK::TextMap{{"id", id}, {"o", "1"}, {"t", "0"}};
        return ev;
    }
    static std::string IdOf(const SDK::Event& ev) {
        if (ev.p) {
            if (const auto* id = ev.p->get("id")) {
                return id->value_or("");
            }
        }
        return "<" + ev.e + ">";
    }
    // The ids of the uploads the server received, in order.
    std::vector<std::string> ServerIds() const {
        std::vector<std::string> ids;
        for (const auto& request : server.Requests()) {
            ids.push_back(IdOf(SDK::Event::FromJson(request.body)));
        }
        return ids;
    }
    std::vector<SDK::Event> FileRecords(const std::string& name = "buffer") const {
        std::vector<SDK::Event> records;
        for (const std::string& line : ReadLines(DataFile(name))) {
            records.push_back(SDK::Event::FromJson(line));
        }
        return records;
    }
    std::vector<std::string> FileIds(const std::string& name = "buffer") const {
        std::vector<std::string> ids;
        for (const SDK::Event& ev : FileRecords(name)) {
            ids.push_back(IdOf(ev));
        }
        return ids;
    }

    std::optional<Engine::Player> player;
    std::shared_ptr<Engine::WebCurlBackend> backend;
    SDK::Adapters::SceneAdapter* adapter = nullptr;
    std::shared_ptr<SDK::ZVAConfig> config;
    TestSupport::LoopbackServer server;

private:
    void Serve(httplib::Response& res) {
        if (onRequest) {
            onRequest();
        }
        Answer answer = Answer::Ok;
        {
            std::lock_guard lock(mutex_);
            if (!script_.empty()) {
                answer = script_.front();
                script_.pop_front();
            }
        }
        switch (answer) {
            case Answer::Ok:
                res.set_content("ok", "text/plain");
                return;
            case Answer::Status500:
                res.status = 500;
                res.set_content("ok", "text/plain");
                return;
            case Answer::Status503:
                res.status = 503;
                res.set_content("unavailable", "text/plain");
                return;
            case Answer::UpperCase:
                res.set_content("OK", "text/plain");
                return;
            case Answer::LineBreak:
                res.set_content("ok\n", "text/plain");
                return;
            case Answer::Garbage:
                res.set_content(std::string("\x00\xff<{[", 5), "application/octet-stream");
                return;
            case Answer::ResetMidBody:
                res.set_content_provider(100, "text/plain",
                                         [](size_t offset, size_t, httplib::DataSink& sink) {
                                             if (offset > 0) {
                                                 return false;  // the connection drops part way
                                             }
                                             sink.write("ok", 2);
                                             return true;
                                         });
                return;
            case Answer::Stall:
                server.Hold(60s);
                res.status = 500;
                return;
            case Answer::Held:
            case Answer::HeldFailing:
                while (!released_ && !server.Hold(5ms)) {
                }
                if (answer == Answer::HeldFailing) {
                    res.status = 500;
                }
                res.set_content("ok", "text/plain");
                return;
        }
    }

    std::mutex mutex_;
    std::deque<Answer> script_;
    std::atomic<bool> released_{false};
};

}  // namespace AnalyticsTest
