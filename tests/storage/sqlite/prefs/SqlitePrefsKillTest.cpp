// A process writing preferences is killed at random moments; every time, each write it had seen
// return must read back and the database must be whole.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/storage/sqlite/prefs/PrefsFixture.h"
#include "tests/storage/sqlite/prefs/helper/KillContent.h"

namespace PrefsTest {
namespace {

namespace fs = std::filesystem;

fs::path WriterProgram() {
    if (const char* dir = std::getenv("TESSARA_TEST_BIN_DIR"); dir && *dir) {
        return fs::path(dir) / "tessara_storage_sqlite_prefs_writer";
    }
    return fs::read_symlink("/proc/self/exe").parent_path() / "tessara_storage_sqlite_prefs_writer";
}

// A started writer: its process and the read end of its standard output.
struct Writer {
    pid_t pid = -1;
    int out = -1;
};

Writer StartWriter(const fs::path& program, const std::string& folder, int round) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return {};
    }
    const std::string roundText = std::to_string(round);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        ::execl(program.c_str(), program.c_str(), folder.c_str(), roundText.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    if (pid < 0) {
        ::close(pipeEnds[0]);
        return {};
    }
    return Writer{pid, pipeEnds[0]};
}

// Reads whole lines from the descriptor until one is found (stop after it) or the end is reached.
std::vector<std::string> ReadLines(int fd, std::string& pending, bool untilFirst) {
    std::vector<std::string> lines;
    char buf[4096];
    for (;;) {
        std::size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            lines.push_back(pending.substr(0, nl));
            pending.erase(0, nl + 1);
            if (untilFirst) {
                return lines;
            }
        }
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return lines;
        }
        pending.append(buf, static_cast<std::size_t>(n));
    }
}

class SqlitePrefsKillTest : public PrefsTestBase {};

TEST_F(SqlitePrefsKillTest, EveryReportedWriteSurvivesAKill) {
    const fs::path program = WriterProgram();
    ASSERT_TRUE(fs::exists(program)) << program;
    std::mt19937 random(20240309);
    std::uniform_int_distribution<int> delayMicros(0, 8000);
    const auto started = std::chrono::steady_clock::now();
    constexpr int kRounds = 100;
    std::vector<int> reported(kRounds, 0);  // writes each round saw return

    auto check = [&](SqlitePrefsAdapter& adapter, int round) {
        for (int i = 0; i < reported[round]; ++i) {
            const std::string key = KillContent::Key(round, i);
            if (KillContent::IsText(i)) {
                ASSERT_EQ(adapter.GetString(key, "<missing>"), KillContent::Text(round, i)) << key;
            } else {
                ASSERT_EQ(adapter.GetInt(key, -1), KillContent::Number(round, i)) << key;
            }
        }
    };

    for (int round = 0; round < kRounds; ++round) {
        Writer writer = StartWriter(program, Folder(), round);
        ASSERT_GT(writer.pid, 0) << "the writer did not start";
        std::string pending;
        std::vector<std::string> first = ReadLines(writer.out, pending, true);
        if (first.empty() || first[0] != "ready") {
            ::kill(writer.pid, SIGKILL);
            ::waitpid(writer.pid, nullptr, 0);
            ::close(writer.out);
            FAIL() << "round " << round << ": the writer did not get ready";
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ASSERT_EQ(::kill(writer.pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(writer.pid, &status, 0), writer.pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself with status " << WEXITSTATUS(status);
        // What the writer had reported before it died is still in the pipe.
        std::vector<std::string> lines = ReadLines(writer.out, pending, false);
        ::close(writer.out);
        for (std::size_t n = 0; n < lines.size(); ++n) {
            ASSERT_EQ(lines[n], std::to_string(n)) << "round " << round;
        }
        reported[round] = static_cast<int>(lines.size());

        {
            RawDb raw(DbFile());
            ASSERT_EQ(raw.Rows("PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"t:ok"}}))
                << "round " << round;
        }
        auto adapter = Open();
        check(*adapter, round);
        ASSERT_EQ(Errors(), std::vector<std::string>()) << "round " << round;
    }

    // Nothing of an earlier round was lost later on.
    auto adapter = Open();
    int total = 0;
    for (int round = 0; round < kRounds; ++round) {
        check(*adapter, round);
        total += reported[round];
    }
    // A write may have committed in the instant before it was reported.
    const std::size_t rows = RawDb(DbFile()).Count();
    EXPECT_GE(rows, static_cast<std::size_t>(total));
    EXPECT_LE(rows, static_cast<std::size_t>(total + kRounds));
    EXPECT_GT(total, kRounds);  // the writer got to write at all
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    RecordProperty("reported_writes", total);
}

}  // namespace
}  // namespace PrefsTest
