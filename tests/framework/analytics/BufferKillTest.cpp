// A child process hands records to a buffer (each of the three kinds in turn) against a server
// here that accepts, refuses, answers garbage or stalls at random, and is killed at random moments. After
// every kill the store and the buffer over the same folder load whole, every record the child handed over is
// at the server or in the file, none is twice in the file, and a record reaches the server a second time only
// when the kill fell inside its upload.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/ScopeGuard.h"
#include "engine/Player.h"
#include "engine/Scene.h"
#include "engine/WebBackend.h"
#include "engine/WebFakeBackend.h"
#include "framework/analytics/Adapters/SceneAdapter.h"
#include "framework/analytics/BufferSync.h"
#include "framework/analytics/Event.h"
#include "framework/analytics/Libraries/File/DictionaryFile.h"
#include "framework/analytics/Session.h"
#include "tests/framework/analytics/AnalyticsTestSupport.h"
#include "tests/support/LoopbackServer.h"

namespace {

using namespace AnalyticsTest;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

fs::path ChildProgram() {
    if (const char* dir = std::getenv("TESSARA_TEST_BIN_DIR"); dir && *dir) {
        return fs::path(dir) / "tessara_analytics_buffer_child";
    }
    return fs::read_symlink("/proc/self/exe").parent_path() / "tessara_analytics_buffer_child";
}

struct Child {
    pid_t pid = -1;
    int output = -1;  // the read end of its standard output
};

// Starts the child with the settings in its environment and waits until it is ready.
Child StartChild(const fs::path& program, const std::vector<std::string>& environment, int round,
                 const std::string& kind) {
    Child child;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return child;
    }
    std::vector<char*> envp;
    for (const std::string& entry : environment) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);
    const std::string roundText = std::to_string(round);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::execle(program.c_str(), program.c_str(), roundText.c_str(), kind.c_str(),
                 static_cast<char*>(nullptr), envp.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    char ready[2] = {};
    ssize_t n;
    do {
        n = ::read(pipeFds[0], ready, 2);
    } while (n < 0 && errno == EINTR);
    if (pid < 0 || n != 2 || ready[0] != 'R') {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        ::close(pipeFds[0]);
        return child;
    }
    child.pid = pid;
    child.output = pipeFds[0];
    return child;
}

// Everything the dead child wrote after it was ready: the ids it handed over.
std::vector<std::string> HandedOver(int fd) {
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof(chunk));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        text.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    std::vector<std::string> ids;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("H ", 0) == 0) {
            ids.push_back(line.substr(2));
        }
    }
    return ids;
}

// The buffer kind as the child takes it.
class BufferKillTest : public AnalyticsFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(BufferKillTest, AKillAtAnyMomentLosesNothingAndDuplicatesOnlyTheUploadItCut) {
    const fs::path program = ChildProgram();
    ASSERT_TRUE(fs::exists(program)) << program;

    // The server: accepts about two thirds of the uploads, refuses, garbles, cuts or stalls the rest.
    std::mutex mutex;
    std::mt19937 answers(2024);
    std::map<std::string, std::vector<int>> acceptedInRound;
    int round = 0;
    TestSupport::LoopbackServer server;
    // Handlers at work, a held one left out (it answers 500 and accepts nothing).
    std::atomic<int> working{0};
    server.Post("/", [&](const httplib::Request& req, httplib::Response& res) {
        ++working;
        auto done = Base::ScopeGuard([&working] { --working; });
        std::string id;
        try {
            const SDK::Event ev = SDK::Event::FromJson(req.body);
            id = ev.p ? ev.p->get("id")->value_or("") : "";
        } catch (const std::exception&) {
            res.status = 400;
            return;
        }
        unsigned roll;
        {
            std::lock_guard lock(mutex);
            roll = answers() % 100;
        }
        if (roll < 65) {
            std::lock_guard lock(mutex);
            acceptedInRound[id].push_back(round);
            res.set_content("ok", "text/plain");
        } else if (roll < 75) {
            res.status = 500;
        } else if (roll < 85) {
            res.set_content("OK\n", "text/plain");
        } else if (roll < 95) {
            res.set_content_provider(64, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) {
                    return false;
                }
                sink.write("ok", 2);
                return true;
            });
        } else {
            --working;
            done.Dismiss();
            server.Hold(3s);  // past the child's time-out of 2 s
            res.status = 500;
        }
    });
    server.Http().set_tcp_nodelay(true);  // an answer goes out whole, not waiting for an acknowledgement
    server.Start();

    const std::vector<std::string> environment = {
        "TESSARA_DATA_DIR=" + dir.Path().string(),
        "TESSARA_ANALYTICS_KEY=" + key,
        "TESSARA_ANALYTICS_IV=" + HexOf(iv),
        "TESSARA_ANALYTICS_SALT_SEED=" + SDK::AnalyticsSettings::SaltSeed(),
        "TESSARA_ANALYTICS_URL_PROD=" + server.Url("/"),
        "TESSARA_ANALYTICS_UPLOAD_TIMEOUT=2",
    };

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> lifeMillis(0, 100);
    std::set<std::string> handed;
    std::vector<std::set<std::string>> fileAfterRound;
    std::int64_t lastIndex = 0;
    std::size_t filled = 0;
    const auto started = std::chrono::steady_clock::now();
    constexpr int kRounds = 100;
    for (int r = 0; r < kRounds; ++r) {
        {
            std::lock_guard lock(mutex);
            round = r;
        }
        Child child = StartChild(program, environment, r, GetParam());
        ASSERT_GT(child.pid, 0) << "the child did not start in round " << r;
        std::this_thread::sleep_for(std::chrono::milliseconds(lifeMillis(random)));
        ASSERT_EQ(::kill(child.pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with status " << WEXITSTATUS(status);
        // Uploads the dead child sent may still be on their way to a handler on a loaded machine:
        // let them land in this round before the next child starts, or an upload of this child
        // accepted late would count as the next one's.
        {
            const auto began = std::chrono::steady_clock::now();
            auto quietSince = began;
            std::size_t seen = server.RequestCount();
            for (;;) {
                std::this_thread::sleep_for(5ms);
                const auto now = std::chrono::steady_clock::now();
                const std::size_t count = server.RequestCount();
                if (working.load() != 0 || count != seen) {
                    seen = count;
                    quietSince = now;
                } else if (now - quietSince >= 50ms) {
                    break;
                }
                if (now - began >= 5s) {
                    break;
                }
            }
        }
        for (const std::string& id : HandedOver(child.output)) {
            handed.insert(id);
        }

        Log().Clear();
        // The store holds its old or its new content: it loads, and its session index never goes back.
        {
            SDK::Libraries::File::DictionaryFile store("corvane_analytics_store", "", "");
            ASSERT_EQ(Log().Count(Engine::LogType::Error), 0u)
                << "round " << r << ": " << Log().Lines(Engine::LogType::Error)[0];
            const std::int64_t index = store.GetLong(SDK::Session::SessionIndexKey, 0);
            ASSERT_GE(index, lastIndex) << "round " << r;
            ASSERT_GE(index, 1) << "round " << r;
            lastIndex = index;
        }
        // A new buffer over the same folder loads every line (every kind keeps the same file).
        {
            Engine::Player player;
            Engine::WebBackend::Install(std::make_shared<Engine::WebFakeBackend>());
            auto* adapter = Engine::Scene::Create<SDK::Adapters::SceneAdapter>("_corvane_analytics");
            auto config = std::make_shared<SDK::ZVAConfig>(true);
            SDK::BufferSync buffer("corvane_analytics_buffer", config, adapter);
            ASSERT_FALSE(Logged(Engine::LogType::Error, "Skipped line")) << "round " << r;
            Engine::WebBackend::Install(nullptr);
        }
        std::set<std::string> inFile;
        for (const std::string& line : ReadLines(DataFile("corvane_analytics_buffer"))) {
            const SDK::Event ev = SDK::Event::FromJson(line);
            const std::string id = ev.p->get("id")->value_or("");
            ASSERT_TRUE(inFile.insert(id).second) << "round " << r << ": " << id << " is twice in the file";
        }
        filled = std::max(filled, inFile.size());
        {
            std::lock_guard lock(mutex);
            for (const std::string& id : handed) {
                ASSERT_TRUE(inFile.count(id) == 1 || acceptedInRound.count(id) == 1)
                    << "round " << r << ": " << id << " was handed over and is lost";
            }
        }
        fileAfterRound.push_back(std::move(inFile));
    }
    const std::size_t requests = server.RequestCount();
    server.Stop();

    // A second acceptance only after a kill that cut the first one short: the record was still
    // in the file after the round of every acceptance but its last.
    std::size_t twice = 0;
    std::size_t accepted = 0;
    for (const auto& [id, rounds] : acceptedInRound) {
        ++accepted;
        for (std::size_t k = 0; k + 1 < rounds.size(); ++k) {
            ++twice;
            EXPECT_LT(rounds[k], rounds[k + 1]) << id << " was accepted twice by one process";
            EXPECT_EQ(fileAfterRound.at(static_cast<std::size_t>(rounds[k])).count(id), 1u)
                << id << " was sent again though its upload had completed";
        }
    }
    EXPECT_GT(handed.size(), 50u);  // the children got to work
    EXPECT_GT(accepted, 10u);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 240s);
    RecordProperty("uploads", static_cast<int>(requests));
    RecordProperty("records_handed_over", static_cast<int>(handed.size()));
    RecordProperty("records_accepted", static_cast<int>(accepted));
    RecordProperty("second_acceptances", static_cast<int>(twice));
    RecordProperty("largest_file", static_cast<int>(filled));
    RecordProperty("last_session_index", static_cast<int>(lastIndex));
}

INSTANTIATE_TEST_SUITE_P(Kinds, BufferKillTest, ::testing::Values("sync", "async", "optimized"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
