// Many processes start on one preferences file at the same moment, as a game and its helpers may:
// every one of them opens the database and every write it reports reads back.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/storage/sqlite/prefs/PrefsFixture.h"
#include "tests/storage/sqlite/prefs/WriterProcess.h"
#include "tests/storage/sqlite/prefs/helper/KillContent.h"

namespace PrefsTest {
namespace {

constexpr int kProcesses = 40;
constexpr int kWritesEach = 10;

class SqlitePrefsProcessesTest : public PrefsTestBase {
protected:
    // Starts every writer, lets them go at once and returns, per writer, the numbers of the writes
    // it reported; a writer that did not report "ready" and "done" fails the test.
    std::vector<std::vector<int>> RunAtOnce(int generation) {
        int gate[2];
        EXPECT_EQ(::pipe(gate), 0);
        const std::filesystem::path program = WriterProcess::Program();
        std::vector<WriterProcess::Writer> writers;
        for (int p = 0; p < kProcesses; ++p) {
            writers.push_back(WriterProcess::Start(program,
                                                   {Folder(), std::to_string(generation * 1000 + p),
                                                    std::to_string(kWritesEach), std::to_string(gate[0])},
                                                   {gate[1]}));
            EXPECT_GT(writers.back().pid, 0) << "writer " << p << " did not start";
        }
        ::close(gate[0]);
        ::close(gate[1]);  // the gate opens for all of them at once

        std::vector<std::vector<int>> reported(kProcesses);
        for (int p = 0; p < kProcesses; ++p) {
            std::string pending;
            std::vector<std::string> lines = WriterProcess::ReadLines(writers[p].out, pending, false);
            ::close(writers[p].out);
            int status = 0;
            EXPECT_EQ(::waitpid(writers[p].pid, &status, 0), writers[p].pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer " << p;
            EXPECT_FALSE(lines.empty()) << "writer " << p;
            if (lines.empty()) {
                continue;
            }
            EXPECT_EQ(lines.front(), "ready") << "writer " << p << " could not open the database";
            EXPECT_EQ(lines.back(), "done") << "writer " << p;
            for (std::size_t n = 1; n + 1 < lines.size(); ++n) {
                reported[p].push_back(std::stoi(lines[n]));
            }
        }
        return reported;
    }

    void ExpectReadBack(const std::vector<std::vector<int>>& reported, int generation) {
        auto adapter = Open();
        for (int p = 0; p < kProcesses; ++p) {
            const int round = generation * 1000 + p;
            // Waiting for the others' locks, every write gets through.
            EXPECT_EQ(reported[p].size(), static_cast<std::size_t>(kWritesEach)) << "writer " << p;
            for (int i : reported[p]) {
                const std::string key = KillContent::Key(round, i);
                if (KillContent::IsText(i)) {
                    EXPECT_EQ(adapter->GetString(key, "<missing>"), KillContent::Text(round, i)) << key;
                } else {
                    EXPECT_EQ(adapter->GetInt(key, -1), KillContent::Number(round, i)) << key;
                }
            }
        }
        EXPECT_EQ(Errors(), std::vector<std::string>());
    }
};

TEST_F(SqlitePrefsProcessesTest, AllStartAndWriteOnAFreshFileAndOnAnExistingOne) {
    ASSERT_FALSE(std::filesystem::exists(DbFile()));
    const auto fresh = RunAtOnce(0);
    ExpectReadBack(fresh, 0);

    ASSERT_TRUE(std::filesystem::exists(DbFile()));
    const auto existing = RunAtOnce(1);
    ExpectReadBack(existing, 1);
    EXPECT_EQ(RawDb(DbFile()).Count(), static_cast<std::size_t>(2 * kProcesses * kWritesEach));
}

}  // namespace
}  // namespace PrefsTest
