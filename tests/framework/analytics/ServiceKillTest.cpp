// A child process is one launch of the analytics service and its client (tessara_analytics_service_child),
// killed at a random moment of its start or of its uploads, against a server here that accepts most uploads
// and refuses the rest. After every kill, the install, login and post_login records of every launch that
// finished its start are at the server or in the buffer file, and the install record reaches the server a
// second time only when a kill fell between its buffering and the store's "installSent".
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/analytics/Event.h"
#include "framework/analytics/Libraries/File/DictionaryFile.h"
#include "tests/framework/analytics/AnalyticsTestSupport.h"
#include "tests/support/LoopbackServer.h"

namespace {

using namespace AnalyticsTest;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Record = std::pair<std::string, std::string>;  // the kind ("c:<name>" for a custom one) and the user

fs::path ChildProgram() {
    if (const char* dir = std::getenv("TESSARA_TEST_BIN_DIR"); dir && *dir) {
        return fs::path(dir) / "tessara_analytics_service_child";
    }
    return fs::read_symlink("/proc/self/exe").parent_path() / "tessara_analytics_service_child";
}

Record RecordOf(const SDK::Event& ev) {
    const auto* name = ev.d.get("ev");
    return {ev.e == "c" && name ? "c:" + name->value_or("") : ev.e, ev.u.value_or("")};
}

// Runs the child until it is killed after lifeMillis; whether it finished its start ("B").
struct RunResult {
    bool started = false;
    bool booted = false;
    bool killed = false;
};

RunResult RunChild(const fs::path& program, const std::vector<std::string>& environment, int round,
                   int lifeMillis) {
    RunResult result;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return result;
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
        ::execle(program.c_str(), program.c_str(), roundText.c_str(), static_cast<char*>(nullptr),
                 envp.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    char ready = 0;
    ssize_t n;
    do {
        n = ::read(pipeFds[0], &ready, 1);
    } while (n < 0 && errno == EINTR);
    result.started = pid > 0 && n == 1 && ready == 'R';
    if (pid > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(lifeMillis));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        result.killed = WIFSIGNALED(status);
    }
    std::string rest;
    char chunk[256];
    while ((n = ::read(pipeFds[0], chunk, sizeof(chunk))) != 0) {
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            break;
        }
        rest.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    result.booted = rest.find('B') != std::string::npos;
    return result;
}

class ServiceKillTest : public AnalyticsFixture {};

TEST_F(ServiceKillTest, AKillAtAnyMomentLosesNoStartRecordAndRepeatsTheInstallOnlyInsideItsWindow) {
    const fs::path program = ChildProgram();
    ASSERT_TRUE(fs::exists(program)) << program;

    std::mutex mutex;
    std::mt19937 answers(77);
    std::set<Record> accepted;
    std::set<std::string> acceptedInstalls;
    TestSupport::LoopbackServer server;
    server.Post("/", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        if (answers() % 100 >= 75) {
            res.status = 500;
            return;
        }
        try {
            const Record record = RecordOf(SDK::Event::FromJson(req.body));
            accepted.insert(record);
            if (record.first == "i") {
                acceptedInstalls.insert(record.second);
            }
        } catch (const std::exception&) {
            res.status = 400;
            return;
        }
        res.set_content("ok", "text/plain");
    });
    server.Post("//id-mapping",
                [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    server.Http().set_tcp_nodelay(true);
    server.Start();

    const std::vector<std::string> environment = {
        "TESSARA_DATA_DIR=" + dir.Path().string(),
        "TESSARA_ANALYTICS_KEY=" + key,
        "TESSARA_ANALYTICS_IV=" + HexOf(iv),
        "TESSARA_ANALYTICS_SALT_SEED=" + SDK::AnalyticsSettings::SaltSeed(),
        "TESSARA_ANALYTICS_URL_PROD=" + server.Url("/"),
        "TESSARA_ANALYTICS_UPLOAD_TIMEOUT=2",
    };

    std::mt19937 random(4242);
    std::uniform_int_distribution<int> earlyMillis(0, 4);  // inside the start, where the install goes out
    std::uniform_int_distribution<int> lateMillis(0, 60);
    int booted = 0;
    int windowHitsInAll = 0;
    constexpr int kInstallations = 5;
    constexpr int kRounds = 10;
    for (int installation = 0; installation < kInstallations; ++installation) {
        // A new installation: an empty data folder.
        for (const auto& entry : fs::directory_iterator(dir.Path())) {
            fs::remove_all(entry.path());
        }
        std::vector<int> bootedRounds;
        std::set<std::string> installsInFiles;
        int windowHits = 0;
        for (int i = 0; i < kRounds; ++i) {
            const int r = installation * kRounds + i;
            const int life = i < kRounds / 2 ? earlyMillis(random) : lateMillis(random);
            const RunResult run = RunChild(program, environment, r, life);
            ASSERT_TRUE(run.started) << "the child did not start in round " << r;
            ASSERT_TRUE(run.killed) << "round " << r;
            if (run.booted) {
                bootedRounds.push_back(r);
                ++booted;
            }

            std::set<Record> inFile;
            if (fs::exists(
                    DataFile("corvane_analytics_buffer"))) {  // a kill before the first record leaves none
                for (const std::string& line : ReadLines(DataFile("corvane_analytics_buffer"))) {
                    inFile.insert(RecordOf(SDK::Event::FromJson(line)));
                }
            }
            bool installSent = false;
            {
                SDK::Libraries::File::DictionaryFile store("corvane_analytics_store", "", "");
                installSent = store.HasKey("installSent");
            }
            std::lock_guard lock(mutex);
            const std::string user = "user-" + std::to_string(r);
            for (const Record& record : inFile) {
                if (record.first == "i") {
                    installsInFiles.insert(record.second);
                }
            }
            const bool thisInstallOut = installsInFiles.count(user) == 1 || acceptedInstalls.count(user) == 1;
            if (thisInstallOut && !installSent) {
                ++windowHits;  // this launch's install is out, its flag is not: the next launch sends another
            }
            for (int b : bootedRounds) {
                const std::string bootedUser = "user-" + std::to_string(b);
                for (const char* kind : {"l", "c:post_login"}) {
                    const Record record{kind, bootedUser};
                    ASSERT_TRUE(accepted.count(record) == 1 || inFile.count(record) == 1)
                        << "round " << r << ": the " << kind << " record of round " << b << " is lost";
                }
            }
            // Once a launch finished its start, an install of this installation is out.
            if (!bootedRounds.empty()) {
                std::size_t out = 0;
                for (int k = installation * kRounds; k <= r; ++k) {
                    const std::string u = "user-" + std::to_string(k);
                    out += installsInFiles.count(u) + acceptedInstalls.count(u) > 0 ? 1 : 0;
                }
                ASSERT_GE(out, 1u) << "round " << r << ": the install record is lost";
            }
        }
        std::size_t installs = 0;
        for (int k = installation * kRounds; k < (installation + 1) * kRounds; ++k) {
            const std::string u = "user-" + std::to_string(k);
            std::lock_guard lock(mutex);
            installs += installsInFiles.count(u) + acceptedInstalls.count(u) > 0 ? 1 : 0;
        }
        EXPECT_LE(installs, 1u + static_cast<std::size_t>(windowHits)) << "installation " << installation;
        windowHitsInAll += windowHits;
    }
    server.Stop();

    EXPECT_GT(booted, kInstallations * kRounds / 4);  // the children got through their start
    RecordProperty("booted_rounds", booted);
    RecordProperty("window_hits", windowHitsInAll);
}

}  // namespace
