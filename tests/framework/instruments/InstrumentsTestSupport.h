#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/WebBackend.h"
#include "engine/WebCurlBackend.h"
#include "engine/WebFakeBackend.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Scene/CoroutineController.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestSupport.h"

// Fixtures of the tests of the REST clients of the instruments, consent and sanctions services.
namespace ClientTest {

using Clock = std::chrono::steady_clock;

// A player of the test's own, the engine log captured, and every framework logger writing down
// to Debug. The web back end is the fake one, or libcurl with a loopback server.
class ClientFixture : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        SingletonTest::SetUp();
        capture.emplace();
        player.emplace();
        Corvane::Framework::Logging::Logger::Global().Level(Corvane::Framework::Logging::LogLevel::Debug);
    }
    void TearDown() override {
        player.reset();
        Engine::WebBackend::Install(nullptr);
        capture.reset();
        SingletonTest::TearDown();
    }

    void Frames(int n, float dt = 0.016f) {
        for (int i = 0; i < n; ++i) {
            player->Step(dt);
        }
    }
    // Steps 16 ms frames until the condition holds or the time runs out.
    void StepUntil(const std::function<bool()>& done, Clock::duration limit = std::chrono::seconds(30)) {
        const auto end = Clock::now() + limit;
        while (!done() && Clock::now() < end) {
            player->Step(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    Engine::CapturingLogSink& Log() { return capture->Sink(); }

    // Whether some captured line holds the text.
    bool Logged(std::string_view text) {
        for (const Engine::LogEntry& entry : Log().Entries()) {
            if (entry.text.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // Whether a line of a level above Debug (Info, Warn, Error, Fatal) holds the text.
    bool LoggedAboveDebug(std::string_view text) {
        for (const Engine::LogEntry& entry : Log().Entries()) {
            const bool belowInfo = entry.text.find("[DEBUG]") != std::string::npos ||
                                   entry.text.find("[TRACE]") != std::string::npos;
            if (!belowInfo && entry.text.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::optional<Engine::ScopedLogCapture> capture;
    std::optional<Engine::Player> player;
};

// Over the engine's fake web back end.
class FakeBackendFixture : public ClientFixture {
protected:
    void SetUp() override {
        ClientFixture::SetUp();
        fake = std::make_shared<Engine::WebFakeBackend>();
        Engine::WebBackend::Install(fake);
    }
    std::shared_ptr<Engine::WebFakeBackend> fake;
};

// Over libcurl against a loopback server that the test fills with routes and starts.
class LoopbackFixture : public ClientFixture {
protected:
    void SetUp() override {
        ClientFixture::SetUp();
        backend = std::make_shared<Engine::WebCurlBackend>();
        Engine::WebBackend::Install(backend);
    }
    void TearDown() override {
        server.Stop();
        ClientFixture::TearDown();
        backend.reset();
    }
    // The server's address for the base-address settings.
    std::string Base() const { return server.Url(""); }
    // An address nothing listens on.
    static std::string RefusedBase() {
        return "http://127.0.0.1:" + std::to_string(TestSupport::LoopbackServer::UnusedPort());
    }

    TestSupport::LoopbackServer server;
    std::shared_ptr<Engine::WebCurlBackend> backend;
};

// Routes of the bad answers every client meets: the path followed by one of these suffixes.
struct BadAnswer {
    const char* name;
    std::function<void(const httplib::Request&, httplib::Response&)> handler;
};

inline std::vector<BadAnswer> BadAnswers(TestSupport::LoopbackServer& server) {
    return {
        {"http 500 with a JSON error",
         [](const httplib::Request&, httplib::Response& res) {
             res.status = 500;
             res.set_content(R"({"status":"error","errorCode":10002,"errorMessage":"under maintenance"})",
                             "application/json");
         }},
        {"http 500 with garbage",
         [](const httplib::Request&, httplib::Response& res) {
             res.status = 500;
             res.set_content(std::string("\x00\xff<{[", 5), "application/json");
         }},
        {"http 404 with text",
         [](const httplib::Request&, httplib::Response& res) {
             res.status = 404;
             res.set_content("no such page", "text/plain");
         }},
        {"http 200 with text",
         [](const httplib::Request&, httplib::Response& res) {
             res.set_content("<html>hi</html>", "text/html");
         }},
        {"reset mid-body",
         [](const httplib::Request&, httplib::Response& res) {
             res.set_content_provider(1024 * 1024, "application/json",
                                      [](size_t offset, size_t, httplib::DataSink& sink) {
                                          if (offset >= 64 * 1024) {
                                              return false;  // the connection drops part way
                                          }
                                          std::string chunk(16 * 1024, ' ');
                                          sink.write(chunk.data(), chunk.size());
                                          return true;
                                      });
         }},
        {"stall past the time-out",
         [&server](const httplib::Request&, httplib::Response& res) {
             server.Hold(std::chrono::seconds(60));
             res.set_content("{}", "application/json");
         }},
    };
}

}  // namespace ClientTest
