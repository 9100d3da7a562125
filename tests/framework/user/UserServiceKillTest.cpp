// A process running the user service's first start is killed at random moments. Every time, the
// next start must find either no id (a first install again) or a complete id, never an empty or a
// partial one, and then keep what it found.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/Debug.h"
#include "tests/framework/user/UserTestSupport.h"
#include "tests/support/TestSupport.h"

namespace UserTest {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path ChildProgram() {
    if (const char* dir = std::getenv("TESSARA_TEST_BIN_DIR"); dir && *dir) {
        return fs::path(dir) / "tessara_framework_user_first_start";
    }
    return fs::read_symlink("/proc/self/exe").parent_path() / "tessara_framework_user_first_start";
}

// Reads one byte from fd; 0 at the end of the stream or on error.
char ReadByte(int fd) {
    char byte = 0;
    ssize_t n;
    do {
        n = ::read(fd, &byte, 1);
    } while (n < 0 && errno == EINTR);
    return n == 1 ? byte : '\0';
}

struct Child {
    pid_t pid = -1;
    int out = -1;  // the child's standard output
};

// Starts the child on the file and waits until it is about to open it.
Child StartChild(const fs::path& program, const fs::path& file) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::execl(program.c_str(), program.c_str(), file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    Child child{pid, pipeFds[0]};
    if (pid > 0 && ReadByte(child.out) != 'r') {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(child.out);
        return {};
    }
    return child;
}

// Kills the child; true when it was still running (it never ends by itself before).
bool Kill(Child& child) {
    ::kill(child.pid, SIGKILL);
    int status = 0;
    const bool reaped = ::waitpid(child.pid, &status, 0) == child.pid;
    ::close(child.out);
    return reaped && WIFSIGNALED(status);
}

void RemoveStore(const fs::path& file) {
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        fs::remove_all(entry.path());
    }
}

TEST(UserServiceKillTest, AKilledFirstStartLeavesNoIdOrACompleteOne) {
    const fs::path program = ChildProgram();
    ASSERT_TRUE(fs::exists(program)) << program;
    TestSupport::TempDir dir;
    const fs::path file = dir.Path() / "prefs.dat";
    Engine::ScopedLogCapture log;

    // How long a whole first start takes here, from the child's "r" to its "d".
    std::vector<double> micros;
    for (int i = 0; i < 5; ++i) {
        RemoveStore(file);
        Child child = StartChild(program, file);
        ASSERT_GT(child.pid, 0) << "the child did not start";
        const auto from = Clock::now();
        ASSERT_EQ(ReadByte(child.out), 'd') << "the child's start failed";
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - from).count());
        ASSERT_TRUE(Kill(child));
    }
    std::sort(micros.begin(), micros.end());
    // Kills spread over the start and somewhat past it, so both outcomes come up.
    const int spanMicros = static_cast<int>(micros[micros.size() / 2] * 1.5) + 100;

    std::mt19937 random(4242);
    std::uniform_int_distribution<int> delayMicros(0, spanMicros);
    int withId = 0;
    int withoutId = 0;
    const auto started = Clock::now();
    for (int round = 0; round < 100; ++round) {
        RemoveStore(file);
        Child child = StartChild(program, file);
        ASSERT_GT(child.pid, 0) << "round " << round << ": the child did not start";
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ASSERT_TRUE(Kill(child)) << "round " << round << ": the child ended by itself";

        std::string found;
        bool hadId = false;
        {
            Launch next(file.string());
            ASSERT_EQ(log->Count(Engine::LogType::Error), 0u)
                << "round " << round << ": " << log->Lines(Engine::LogType::Error)[0];
            hadId = next.persistence->HasKey(kUserIdKey);
            if (hadId) {
                found = next.persistence->GetString(kUserIdKey, "");
                ASSERT_TRUE(IsUserId(found)) << "round " << round << ": stored id \"" << found << "\"";
            }
            auto user = next.StartUser();
            EXPECT_EQ(user->IsFirstInstall(), !hadId) << "round " << round;
            if (hadId) {
                EXPECT_EQ(user->GetUserId(), found) << "round " << round;
            } else {
                found = user->GetUserId();
            }
        }
        // And the start after that keeps it.
        Launch again(file.string());
        auto user = again.StartUser();
        EXPECT_FALSE(user->IsFirstInstall()) << "round " << round;
        EXPECT_EQ(user->GetUserId(), found) << "round " << round;
        (hadId ? withId : withoutId) += 1;
    }
    EXPECT_GT(withId, 0);  // the child got to store its id at all
    // Only a bound against a hang: 100 rounds take seconds even on a loaded machine.
    EXPECT_LT(Clock::now() - started, std::chrono::minutes(4));
    RecordProperty("start_micros_median", static_cast<int>(micros[micros.size() / 2]));
    RecordProperty("rounds_with_an_id", withId);
    RecordProperty("rounds_without_an_id", withoutId);
}

}  // namespace
}  // namespace UserTest
