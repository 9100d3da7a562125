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
#include "tests/storage/sqlite/prefs/WriterProcess.h"
#include "tests/storage/sqlite/prefs/helper/KillContent.h"

namespace PrefsTest {
namespace {

namespace fs = std::filesystem;
using WriterProcess::ReadLines;

class SqlitePrefsKillTest : public PrefsTestBase {};

TEST_F(SqlitePrefsKillTest, EveryReportedWriteSurvivesAKill) {
    const fs::path program = WriterProcess::Program();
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
        WriterProcess::Writer writer = WriterProcess::Start(program, {Folder(), std::to_string(round)});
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
    // Only a bound against a hang: 100 rounds take a few seconds even on a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::minutes(4));
    RecordProperty("reported_writes", total);
}

}  // namespace
}  // namespace PrefsTest
