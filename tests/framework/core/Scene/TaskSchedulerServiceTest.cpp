/*
 * Tests callbacks that are scheduled to run once after a delay, in scaled or in real time. Each
 * test schedules through the service, steps frames of 0.1 s and then checks how often, and in one
 * test on which frame, the callback ran. Scheduling returns a function that cancels the call. The
 * last test boots the service through the locator, while the others use a plain member that is not
 * booted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/Time.h"
#include "framework/core/Scene/TaskSchedulerService.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "tests/framework/core/PlayerFixture.h"

namespace {

using Corvane::Framework::Core::Scene::ITaskSchedulerService;
using Corvane::Framework::Core::Scene::TaskSchedulerService;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using Corvane::Framework::Core::Services::Base::ServiceStatus;

class TaskSchedulerServiceTest : public CoreTest::PlayerFixture {
protected:
    // Steps frames of 0.1 s.
    void Frames(int n) { PlayerFixture::Frames(n, 0.1f); }
    // As a member it is made before SetUp resets the singletons and creates the player, so it must
    // not be used to schedule anything before SetUp has run.
    TaskSchedulerService scheduler;
};

struct TimingCase {
    const char* name;
    bool realtime;
    // The delay is in milliseconds, while the frames are stepped in seconds.
    float delayMs;
    float timeScale;
    int calledAt;  // frame, 0 for never
};
void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << c.name;
}

class TaskSchedulerTimingTest : public TaskSchedulerServiceTest,
                                public ::testing::WithParamInterface<TimingCase> {};

TEST_P(TaskSchedulerTimingTest, CallsOnceWhenTheDelayIsOver) {
    const TimingCase& c = GetParam();
    player->timeScale(c.timeScale);
    int calls = 0;
    int calledAt = 0;
    auto task = [&] {
        ++calls;
        calledAt = Engine::Time::frameCount();
    };
    if (c.realtime) {
        scheduler.ScheduleTaskRealtime(c.delayMs, task);
    } else {
        scheduler.ScheduleTask(c.delayMs, task);
    }
    // Thirty frames are 3 s of real time, far beyond the 500 ms delay, so a second call would show
    // as well.
    Frames(30);
    EXPECT_EQ(calledAt, c.calledAt);
    EXPECT_EQ(calls, c.calledAt ? 1 : 0);
}

// 500 ms at 0.1 s a frame is over on frame 5. At half speed a frame adds only 0.05 s, so it takes
// 10, and with time stopped just the real-time delay ends. A delay of zero still waits for the
// next frame and does not call from inside ScheduleTask.
INSTANTIATE_TEST_SUITE_P(Delays, TaskSchedulerTimingTest,
                         ::testing::Values(TimingCase{"Scaled", false, 500.0f, 1.0f, 5},
                                           TimingCase{"ScaledAtHalfSpeed", false, 500.0f, 0.5f, 10},
                                           TimingCase{"ScaledWithTimeStopped", false, 500.0f, 0.0f, 0},
                                           TimingCase{"Realtime", true, 500.0f, 1.0f, 5},
                                           TimingCase{"RealtimeWithTimeStopped", true, 500.0f, 0.0f, 5},
                                           TimingCase{"NoDelayIsNextFrame", false, 0.0f, 1.0f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaskSchedulerServiceTest, CancelBeforeTheDelayPreventsTheCall) {
    int scaled = 0;
    int realtime = 0;
    auto cancelScaled = scheduler.ScheduleTask(500.0f, [&] { ++scaled; });
    auto cancelRealtime = scheduler.ScheduleTaskRealtime(500.0f, [&] { ++realtime; });
    // After 0.3 s both delays of 0.5 s are still running. The ten frames after the cancel go to
    // 1.3 s, past the time at which the calls were due.
    Frames(3);
    cancelScaled();
    cancelRealtime();
    Frames(10);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(realtime, 0);
    EXPECT_EQ(player->RunningCoroutines(), 0u);  // the routines ended their wait and skipped the call
}

TEST_F(TaskSchedulerServiceTest, CancelAfterTheCallOrTwiceDoesNothing) {
    int calls = 0;
    auto cancel = scheduler.ScheduleTask(100.0f, [&] { ++calls; });
    // Two frames cover the 100 ms delay with one to spare, so the callback has run before the
    // first cancel.
    Frames(2);
    cancel();
    cancel();
    Frames(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(TaskSchedulerServiceTest, FailingCallbackIsLoggedAndOthersStillRun) {
    int calls = 0;
    // The failing callback is scheduled first with the same delay, so the count of 1 shows that
    // its exception did not stop the one after it.
    scheduler.ScheduleTask(100.0f, [] { throw std::runtime_error("scheduled task broke"); });
    scheduler.ScheduleTask(100.0f, [&] { ++calls; });
    Frames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(capture->Sink().Contains(Engine::LogType::Exception, "scheduled task broke"));
}

TEST_F(TaskSchedulerServiceTest, BootsAsAServiceAndSchedulesThroughItsInterface) {
    EXPECT_TRUE(ServiceLocator::Instance().LoadServices(
        ServiceBatch().Add<ITaskSchedulerService>(std::make_shared<TaskSchedulerService>())));
    EXPECT_EQ(ServiceLocator::Instance().GetServiceStatus(typeid(ITaskSchedulerService)),
              ServiceStatus::Started);
    int calls = 0;
    // 200 ms are two frames of 0.1 s, so the call is due on the last frame stepped.
    ServiceLocator::Instance().GetService<ITaskSchedulerService>()->ScheduleTask(200.0f, [&] { ++calls; });
    Frames(2);
    EXPECT_EQ(calls, 1);
}

}  // namespace
