/*
 * Exercises ThreadUtils::RunOnThread through the std::jthread it returns: the callback runs off
 * the calling thread, the handle's owner waits for it, and an exception it throws goes to the log
 * instead of ending the process. Outcomes come back through captured atomics or a log capture, and
 * are read only after the thread has been joined.
 */
#include "framework/core/Threading/ThreadUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/Debug.h"

namespace {

using Corvane::Framework::Core::Threading::ThreadUtils;

TEST(ThreadUtilsTest, RunsTheCallbackOnANewThreadAtOnce) {
    std::atomic<std::thread::id> ranOn{};
    std::jthread thread = ThreadUtils::RunOnThread([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_TRUE(thread.joinable());
    thread.join();
    EXPECT_NE(ranOn.load(), std::thread::id{});
    EXPECT_NE(ranOn.load(), std::this_thread::get_id());
}

TEST(ThreadUtilsTest, ThreadLeftToItsOwnerIsJoinedWhenDestroyed) {
    std::atomic<bool> finished{false};
    {
        std::jthread thread = ThreadUtils::RunOnThread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            finished = true;
        });
    }  // destroyed while still running: must wait, not terminate the process
    EXPECT_TRUE(finished.load());
}

TEST(ThreadUtilsTest, AnExceptionEndsTheThreadAloneAndIsLogged) {
    // Has to exist before the thread starts, otherwise the entry could be logged outside the
    // capture.
    Engine::ScopedLogCapture capture;
    ThreadUtils::RunOnThread([] { throw std::runtime_error("worker failed"); }).join();
    EXPECT_TRUE(capture->Count(Engine::LogType::Exception) == 1u);
    ASSERT_FALSE(capture->Entries().empty());
    EXPECT_NE(capture->Entries().back().text.find("worker failed"), std::string::npos);
}

}  // namespace
