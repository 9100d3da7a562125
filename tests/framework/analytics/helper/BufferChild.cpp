// The child process of the buffer kill test. With the client's settings and the data folder from
// its environment, it opens the store and a session, loads the buffer and then, frame after
// frame, builds records and hands them to the buffer, and now and then ends the session and opens
// the next one (its clock jumps past the session gap), until it is killed (or, as a safety net,
// its parent is gone or a minute has passed). It writes "R\n" to its standard output when it is
// ready, and "H <id>\n" after each record's Send has returned.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "base/DateTime.h"
#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/Scene.h"
#include "engine/WebBackend.h"
#include "engine/WebCurlBackend.h"
#include "framework/analytics/Adapters/SceneAdapter.h"
#include "framework/analytics/BufferSync.h"
#include "framework/analytics/EventFactory.h"
#include "framework/analytics/Libraries/File/DictionaryFile.h"
#include "framework/analytics/Session.h"
#include "framework/analytics/ZVAConfig.h"

namespace SDK = Corvane::Framework::Services::Analytics::SDK;

namespace {

bool Say(const std::string& line) {
    const std::string text = line + "\n";
    return ::write(STDOUT_FILENO, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <round>\n", argv[0]);
        return 2;
    }
    const std::string round = argv[1];
    const pid_t parent = ::getppid();
    Engine::Debug::SetConsoleEnabled(false);
    Engine::Player player;
    Engine::WebBackend::Install(std::make_shared<Engine::WebCurlBackend>());

    auto store = std::make_shared<SDK::Libraries::File::DictionaryFile>("corvane_analytics_store", "", "");
    // A clock of its own that starts past the last session's end, so each session is a new one.
    std::int64_t now = std::max<std::int64_t>(Base::Clock::UnixMillisecondsNow() / 1000,
                                              store->GetLong(SDK::Session::LastSessionEndTime, 0) + 301);
    Base::Clock::SetOverride([&now] { return now * 1000; });
    std::optional<SDK::Session> session;
    session.emplace(store);

    auto* adapter = Engine::Scene::Create<SDK::Adapters::SceneAdapter>("_corvane_analytics");
    auto config = std::make_shared<SDK::ZVAConfig>(true);
    config->SetApplicationId("com.corvane.tessara").SetUserId("kill-test").SetApplicationVersion("1.0");
    SDK::BufferSync buffer("corvane_analytics_buffer", config, adapter);
    if (!Say("R")) {
        return 3;
    }

    std::mt19937 random(static_cast<unsigned>(::getpid()));
    std::uniform_int_distribution<int> pauseMicros(50, 400);
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    int made = 0;
    for (int frame = 0;; ++frame) {
        const auto frameStart = std::chrono::steady_clock::now();
        if (frameStart - start > std::chrono::minutes(1) || ::getppid() != parent) {
            return 0;
        }
        player.Step(std::chrono::duration<float>(frameStart - last).count());
        last = frameStart;
        if (random() % 4 == 0) {
            const std::string id = round + "-" + std::to_string(made++);
            buffer.Send(SDK::EventFactory::CreateEvent(*session, SDK::Enums::EventType::Event,
                                                       SDK::TextMap{{"id", id}}, "kill_test", 0, *config));
            if (!Say("H " + id)) {
                return 4;
            }
        }
        if (frame % 10 == 9) {
            session->EndSession();
            now += 301;
            session.emplace(store);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros(random)));
    }
}
