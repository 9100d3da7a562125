// The child process of the buffer kill test. With the client's settings and the data folder from
// its environment, it opens the store and a session, loads the buffer and then, frame after
// frame, builds records and hands them to the buffer, and now and then ends the session and opens
// the next one (its clock jumps past the session gap), until it is killed (or, as a safety net,
// its parent is gone or a minute has passed). It writes "R\n" to its standard output when it is
// ready, and "H <id>\n" after each record's Send has returned: with the synchronous buffer at once,
// with a threaded one (named by the second argument, "async" or "optimized") once it has seen the
// record in the file, which it looks at after every frame.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/DateTime.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/Scene.h"
#include "engine/WebBackend.h"
#include "engine/WebCurlBackend.h"
#include "framework/analytics/Adapters/SceneAdapter.h"
#include "framework/analytics/AnalyticsSettings.h"
#include "framework/analytics/BufferAsync.h"
#include "framework/analytics/BufferAsyncThreadOptimized.h"
#include "framework/analytics/BufferSync.h"
#include "framework/analytics/EventFactory.h"
#include "framework/analytics/Libraries/File/DictionaryFile.h"
#include "framework/analytics/Session.h"
#include "framework/analytics/ZVAConfig.h"
#include "framework/core/Crypto/RijndaelConverter.h"

namespace SDK = Corvane::Framework::Services::Analytics::SDK;

namespace {

bool Say(const std::string& line) {
    const std::string text = line + "\n";
    return ::write(STDOUT_FILENO, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// The ids of the last `count` records of the buffer file; none when it cannot be read.
std::set<std::string> IdsAtTheEnd(const std::string& path, std::size_t count) {
    std::set<std::string> ids;
    try {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty()) {
                lines.push_back(std::move(line));
            }
        }
        Corvane::Framework::Core::Crypto::RijndaelConverter converter(SDK::AnalyticsSettings::EncryptionKey(),
                                                                      SDK::AnalyticsSettings::EncryptionIV());
        for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i) {
            const SDK::Event ev = SDK::Event::FromJson(converter.Decrypt(lines[i]));
            if (ev.p && ev.p->get("id")) {
                ids.insert(ev.p->get("id")->value_or(""));
            }
        }
    } catch (const std::exception&) {
    }
    return ids;
}

std::unique_ptr<SDK::IBuffer> NewBuffer(const std::string& kind, std::shared_ptr<SDK::ZVAConfig> config,
                                        SDK::Adapters::SceneAdapter* adapter) {
    const std::string file = "corvane_analytics_buffer";
    if (kind == "async") {
        return std::make_unique<SDK::BufferAsync>(file, std::move(config), adapter);
    }
    if (kind == "optimized") {
        return std::make_unique<SDK::BufferAsyncThreadOptimized>(file, std::move(config), adapter);
    }
    return std::make_unique<SDK::BufferSync>(file, std::move(config), adapter);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <round> [sync|async|optimized]\n", argv[0]);
        return 2;
    }
    const std::string round = argv[1];
    const std::string kind = argc == 3 ? argv[2] : "sync";
    const bool threaded = kind != "sync";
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
    std::unique_ptr<SDK::IBuffer> buffer = NewBuffer(kind, config, adapter);
    buffer->KickQueue();  // as the client does after making its buffer
    const std::string path = Engine::Application::persistentDataPath() + "/corvane_analytics_buffer";
    if (!Say("R")) {
        return 3;
    }

    std::mt19937 random(static_cast<unsigned>(::getpid()));
    std::uniform_int_distribution<int> pauseMicros(50, 400);
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    // One frame; false when it is time to stop.
    auto step = [&] {
        const auto frameStart = std::chrono::steady_clock::now();
        if (frameStart - start > std::chrono::minutes(1) || ::getppid() != parent) {
            return false;
        }
        player.Step(std::chrono::duration<float>(frameStart - last).count());
        last = frameStart;
        return true;
    };
    int made = 0;
    // A threaded buffer's records not seen in the file yet: until then they are its worker's
    // alone. A record stays in the file until an upload of it was accepted, which takes a frame
    // to start and at least one more to answer, so looking after every frame cannot miss it.
    std::vector<std::string> unseen;
    for (int frame = 0;; ++frame) {
        if (!step()) {
            return 0;
        }
        if (!unseen.empty()) {
            // Records are appended in the order they were handed over, so the unseen ones that
            // reached the file are its last lines.
            const std::set<std::string> inFile = IdsAtTheEnd(path, unseen.size());
            for (auto it = unseen.begin(); it != unseen.end();) {
                if (inFile.count(*it) == 0) {
                    ++it;
                    continue;
                }
                if (!Say("H " + *it)) {
                    return 4;
                }
                it = unseen.erase(it);
            }
        }
        if (random() % 4 == 0) {
            const std::string id = round + "-" + std::to_string(made++);
            buffer->Send(SDK::EventFactory::CreateEvent(*session, SDK::Enums::EventType::Event,
                                                        SDK::TextMap{{"id", id}}, "kill_test", 0, *config));
            if (threaded) {
                unseen.push_back(id);
            } else if (!Say("H " + id)) {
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
