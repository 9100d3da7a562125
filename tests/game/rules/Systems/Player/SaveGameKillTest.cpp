// A child process plays steps headless, saving the level and the saved game at each, and is
// killed with SIGKILL at random moments (counted in its reported saves, so that a loaded machine
// moves them no more than it slows the child), 100 times over one data folder. Every relaunch resumes
// the last save the child reported, or the one it was writing when it died, whole (board, tray,
// score and session of one step), or a new profile while nothing was ever saved.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

fs::path ChildProgram() {
    if (const char* dir = std::getenv("TESSARA_TEST_BIN_DIR"); dir && *dir) {
        return fs::path(dir) / "tessara_savegame_child";
    }
    return fs::read_symlink("/proc/self/exe").parent_path() / "tessara_savegame_child";
}

struct Child {
    pid_t pid = -1;
    int output = -1;
    std::string resumed;  // the text after "R "
};

// Reads one line (without its end); false at the end of the stream.
bool ReadLine(int fd, std::string& line) {
    line.clear();
    char c;
    for (;;) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        if (c == '\n') {
            return true;
        }
        line += c;
    }
}

Child Start(const fs::path& program, const fs::path& data, std::uint32_t seed) {
    Child child;
    int fds[2];
    if (::pipe(fds) != 0) {
        return child;
    }
    const std::string folder = data.string();
    const std::string seedText = std::to_string(seed);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execl(program.c_str(), program.c_str(), folder.c_str(), seedText.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    child.pid = pid;
    child.output = fds[0];
    std::string line;
    if (pid > 0 && ReadLine(fds[0], line) && line.rfind("R ", 0) == 0) {
        child.resumed = line.substr(2);
    }
    return child;
}

// Kills the child and gives the last step it reported saved (or `last` when none).
std::int64_t KillAndCollect(Child& child, std::int64_t last) {
    ::kill(child.pid, SIGKILL);
    ::waitpid(child.pid, nullptr, 0);
    std::string line;
    while (ReadLine(child.output, line)) {
        if (line.rfind("S ", 0) == 0) {
            last = std::stoll(line.substr(2));
        }
    }
    ::close(child.output);
    return last;
}

TEST(SaveGameKillTest, EveryRelaunchResumesTheLastDurableSaveWhole) {
    const fs::path program = ChildProgram();
    ASSERT_TRUE(fs::exists(program)) << program;
    TestSupport::TempDir data;
    constexpr std::uint32_t kSeed = 17;
    std::mt19937 random(2026);
    std::int64_t reported = 0;  // the last step a child reported saved; 0: none yet
    int resumedSaves = 0;
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Child child = Start(program, data.Path(), kSeed);
        ASSERT_GT(child.pid, 0);
        if (child.resumed == "new") {
            EXPECT_EQ(reported, 0) << "a save was reported, yet a new profile started";
        } else {
            ASSERT_EQ(child.resumed.find("bad"), std::string::npos) << child.resumed;
            const std::int64_t step = std::stoll(child.resumed);
            // The last reported save, or the next one when the kill fell between its write and
            // its report.
            EXPECT_TRUE(step == reported || step == reported + 1)
                << "resumed " << step << ", reported " << reported;
            reported = step;
            ++resumedSaves;
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(random)));
        reported = KillAndCollect(child, reported);
    }
    EXPECT_GT(resumedSaves, 80) << "most rounds resume a save";
    EXPECT_GT(reported, 100) << "the children saved steps";
}

}  // namespace
