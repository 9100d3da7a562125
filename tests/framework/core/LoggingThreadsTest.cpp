/*
 * Starts four threads that make and write to loggers at once, then joins them and checks the
 * logger tree and the captured log. The capture is set up before any thread exists, so it covers
 * all the lines they write. The threads themselves only record pointers and write lines; nearly
 * all checks wait for the joins.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/Debug.h"
#include "framework/core/Logging/Logger.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace Corvane::Framework::Logging;

class LoggingThreadsTest : public TestSupport::SingletonTest {};

// Services make their loggers on first use, from whatever thread they run on: the tree must
// hand out one logger per name, and every line must reach the engine's log whole.
TEST_F(LoggingThreadsTest, LoggersMadeAndUsedOnManyThreadsFormOneTreeAndLoseNoLine) {
    constexpr int kThreads = 4;
    constexpr int kLines = 100;
    constexpr int kShared = 5;
    Engine::ScopedLogCapture capture;
    // Sized in full before the threads start, so each thread appends only to its own inner vector
    // and no lock is needed.
    std::vector<std::vector<const Logger*>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &seen] {
            Logger& own = Logger::Factory::Create("Threads.Own" + std::to_string(t));
            for (int i = 0; i < kLines; ++i) {
                // Each thread asks for each of the five names 20 times; i = 7 and i = 12 both give
                // Leaf2.
                Logger& shared = Logger::Factory::Create("Threads.Shared.Leaf" + std::to_string(i % kShared));
                seen[static_cast<std::size_t>(t)].push_back(&shared);
                shared.Error("shared {0} {1}", t, i);
                if (own.IsLoggable(LogLevel::Warn)) {
                    own.Warn("own {0}", i);
                }
                EXPECT_EQ(Logger::Global().Level(), Logger::DefaultLogLevel);  // read while loggers are added
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }

    // Entry i came from the same name on every thread, so the pointers must match.
    for (int i = 0; i < kLines; ++i) {
        const Logger* first = seen[0][static_cast<std::size_t>(i)];
        for (int t = 1; t < kThreads; ++t) {
            EXPECT_EQ(seen[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)], first) << "line " << i;
        }
    }
    EXPECT_EQ(Logger::Factory::Create("Threads.Shared").Children().size(), static_cast<std::size_t>(kShared));

    const std::vector<std::string> errors = capture->Lines(Engine::LogType::Error);
    EXPECT_EQ(errors.size(), static_cast<std::size_t>(kThreads * kLines));
    EXPECT_EQ(capture->Lines(Engine::LogType::Warning).size(), static_cast<std::size_t>(kThreads * kLines));
    std::set<std::string> distinct;
    for (const std::string& line : errors) {
        const std::size_t at = line.find("shared ");
        ASSERT_NE(at, std::string::npos) << line;
        // Cutting at "shared " drops any prefix and leaves "shared t i", which is unique for each
        // of the 400 pairs.
        distinct.insert(line.substr(at));
    }
    EXPECT_EQ(distinct.size(), errors.size()) << "a line was lost or written twice";
}

}  // namespace
