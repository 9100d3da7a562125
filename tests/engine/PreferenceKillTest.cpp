// A process saving the store is killed at random moments; every time, the file must hold one whole
// generation of content, never a torn, empty or unreadable one.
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

#include "engine/Debug.h"
#include "engine/PreferenceStore.h"
#include "tests/engine/helper/PrefsContent.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

fs::path WriterProgram() {
    if (const char* dir = std::getenv("TESSARA_TEST_BIN_DIR"); dir && *dir) {
        return fs::path(dir) / "tessara_engine_prefs_writer";
    }
    return fs::read_symlink("/proc/self/exe").parent_path() / "tessara_engine_prefs_writer";
}

// Starts the writer and waits until it has read the store and begins to save; -1 on failure.
pid_t StartWriter(const fs::path& program, const fs::path& file) {
    int ready[2];
    if (::pipe(ready) != 0) {
        return -1;
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
        ::dup2(ready[1], STDOUT_FILENO);
        ::close(ready[0]);
        ::close(ready[1]);
        ::execl(program.c_str(), program.c_str(), file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    char byte = 0;
    ssize_t n;
    do {
        n = ::read(ready[0], &byte, 1);
    } while (n < 0 && errno == EINTR);
    ::close(ready[0]);
    if (pid > 0 && n != 1) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

TEST(PreferenceKillTest, AKillAtAnyMomentLeavesTheOldOrTheNewContent) {
    const fs::path program = WriterProgram();
    ASSERT_TRUE(fs::exists(program)) << program;
    TestSupport::TempDir dir;
    const fs::path file = dir.Path() / "prefs.dat";
    Engine::ScopedLogCapture log;

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayMicros(0, 10000);
    std::int32_t last = 0;
    int changes = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int round = 0; round < 200; ++round) {
        pid_t pid = StartWriter(program, file);
        ASSERT_GT(pid, 0) << "the writer did not start";
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself with status " << WEXITSTATUS(status);

        Engine::PreferenceStore store(file);
        ASSERT_EQ(log->Count(Engine::LogType::Error), 0u)
            << "round " << round << ": " << log->Lines(Engine::LogType::Error)[0];
        const std::int32_t generation = store.GetInt("generation", 0);
        ASSERT_EQ(PrefsContent::Mismatch(store, generation), "") << "round " << round;
        ASSERT_GE(generation, last) << "round " << round;  // a later save never goes back in time
        changes += generation != last ? 1 : 0;
        last = generation;
    }
    EXPECT_GT(changes, 0);  // the writer got to save at all
    EXPECT_FALSE(fs::exists(file.string() + ".unreadable"));
    // Generous: 200 writer starts take over 20 s under the sanitizers on a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(120));
    RecordProperty("generations", last);
    RecordProperty("rounds_with_a_new_generation", changes);
}

}  // namespace
