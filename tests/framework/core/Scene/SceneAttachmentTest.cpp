/*
 * Tests the scene hub, which runs coroutines and calls update and pause listeners while the test
 * steps a player by hand, 0.25 s a frame. Tasks and listeners report through pointers or
 * references to locals of the test, so no frame may be stepped once those locals are gone. After a
 * known number of frames the tests compare counters, call lists, the captured log and the player's
 * own counts of objects and running coroutines. The cases cover the hub's lifetime, the kinds of
 * wait, failures, changes to the listener lists and use from another thread.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "framework/core/Scene/CoroutineController.h"
#include "framework/core/Scene/SceneAttachment.h"
#include "tests/framework/core/PlayerFixture.h"

namespace {

using Corvane::Framework::Core::Scene::CoroutineController;
using Corvane::Framework::Core::Scene::SceneAttachment;
using Engine::LogType;

class SceneAttachmentTest : public CoreTest::PlayerFixture {};

// Counts the frames it runs on, for ever.
Engine::Coroutine CountFrames(int* count) {
    // The wait comes before the count, so attaching the task leaves the counter at 0 and n frames
    // bring it to n.
    while (true) {
        co_await Engine::NextFrame{};
        ++*count;
    }
}

enum class Wait { NextFrame, Scaled, Realtime, OtherTask };

Engine::Coroutine Sleep(float seconds) {
    co_await Engine::WaitForSeconds{seconds};
}

// Waits once and notes the frame on which it went on.
Engine::Coroutine WaitOnce(Wait wait, float seconds, int* doneAt) {
    // One branch waits and control then falls to the note below. A wait that does not end leaves
    // doneAt at the 0 its caller set.
    switch (wait) {
        case Wait::NextFrame:
            co_await Engine::NextFrame{};
            break;
        case Wait::Scaled:
            co_await Engine::WaitForSeconds{seconds};
            break;
        case Wait::Realtime:
            co_await Engine::WaitForSecondsRealtime{seconds};
            break;
        case Wait::OtherTask:
            // Awaiting the handle of a second attached task holds this one until Sleep has ended.
            co_await SceneAttachment::AttachCoroutine(Sleep(seconds));
            break;
    }
    *doneAt = Engine::Time::frameCount();
}

TEST_F(SceneAttachmentTest, HubIsOnePersistentObject) {
    SceneAttachment* hub = SceneAttachment::GetInstance();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(SceneAttachment::GetInstance(), hub);
    EXPECT_EQ(hub->gameObject()->name(), "_SceneAttachment");
    EXPECT_TRUE(hub->gameObject()->persistent());

    int frames = 0;
    SceneAttachment::AttachCoroutine(CountFrames(&frames));
    Frames(1);
    Engine::Scene::LoadScene("Level");
    Frames(2);
    EXPECT_EQ(SceneAttachment::GetInstance(), hub);
    // One frame before the scene load and two after it make 3, so the task lived through the load.
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(player->ObjectCount(), 1u);
}

TEST_F(SceneAttachmentTest, DestroyedHubIsReplacedWithoutItsTasks) {
    struct Case {
        const char* name;
        bool destroyObject;  // else only the component goes and its object is left behind
    };
    for (const Case& c : {Case{"object destroyed", true}, Case{"component destroyed", false}}) {
        SCOPED_TRACE(c.name);
        // A new player for each case drops the hub and the task left by the case before. That task
        // points to a counter which is already out of scope, so it must not be stepped again.
        player.emplace();
        int frames = 0;
        SceneAttachment* old = SceneAttachment::GetInstance();
        SceneAttachment::AttachCoroutine(CountFrames(&frames));
        Frames(1);
        if (c.destroyObject) {
            Engine::Scene::Destroy(old->gameObject());
        } else {
            Engine::Scene::Destroy(old);
        }
        Frames(1);  // the hub goes at the end of this frame
        // Destroy takes effect at the end of the frame, so the old task still runs in it: 1 + 1 =
        // 2. The same 2 after two more frames shows that it ended with its hub.
        EXPECT_EQ(frames, 2);

        SceneAttachment* fresh = SceneAttachment::GetInstance();
        int freshFrames = 0;
        SceneAttachment::AttachCoroutine(CountFrames(&freshFrames));
        Frames(2);
        EXPECT_EQ(frames, 2);
        EXPECT_EQ(freshFrames, 2);
        EXPECT_EQ(SceneAttachment::GetInstance(), fresh);
        // When only the component was destroyed, its empty object was still there. A count of 1
        // shows that it does not remain beside the new hub's object.
        EXPECT_EQ(player->ObjectCount(), 1u);
        EXPECT_EQ(player->Find("_SceneAttachment"), fresh->gameObject());
    }
}

struct WaitCase {
    const char* name;
    Wait wait;
    float seconds;
    float timeScale;
    int doneAt;  // frame, 0 for never
};
void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

class SceneAttachmentWaitTest : public SceneAttachmentTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(SceneAttachmentWaitTest, TaskGoesOnWhenItsWaitIsOver) {
    const WaitCase& c = GetParam();
    player->timeScale(c.timeScale);
    int doneAt = 0;
    SceneAttachment::AttachCoroutine(WaitOnce(c.wait, c.seconds, &doneAt));
    EXPECT_EQ(doneAt, 0);  // the first step runs at once, up to the wait
    // Twelve frames make 3 s of real time, well past the longest wait of 0.75 s, so a doneAt of 0
    // means a stuck task and not a short test.
    Frames(12);            // 0.25 s each
    EXPECT_EQ(doneAt, c.doneAt);
}

// The expected frame is the wait divided by the time a frame adds. 0.5 s at 0.25 s a frame ends on
// frame 2; at double speed a frame adds 0.5 s, so on frame 1. With a scale of 0 scaled time stands
// still and only the real-time wait ends. A scaled wait of zero seconds still ends on the next
// frame. In the last case the outer task goes on in the same frame, 3, in which the inner one
// ends.
INSTANTIATE_TEST_SUITE_P(
    Waits, SceneAttachmentWaitTest,
    ::testing::Values(WaitCase{"NextFrame", Wait::NextFrame, 0.0f, 1.0f, 1},
                      WaitCase{"ZeroSecondsIsNextFrame", Wait::Scaled, 0.0f, 1.0f, 1},
                      WaitCase{"ZeroSecondsWithTimeStopped", Wait::Scaled, 0.0f, 0.0f, 1},
                      WaitCase{"ScaledSeconds", Wait::Scaled, 0.5f, 1.0f, 2},
                      WaitCase{"ScaledSecondsAtDoubleSpeed", Wait::Scaled, 0.5f, 2.0f, 1},
                      WaitCase{"ScaledSecondsWithTimeStopped", Wait::Scaled, 0.5f, 0.0f, 0},
                      WaitCase{"RealSecondsWithTimeStopped", Wait::Realtime, 0.5f, 0.0f, 2},
                      WaitCase{"OtherTask", Wait::OtherTask, 0.75f, 1.0f, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The two waits put the throw inside a later frame, not inside the AttachCoroutine call.
Engine::Coroutine FailOnSecondFrame() {
    co_await Engine::NextFrame{};
    co_await Engine::NextFrame{};
    throw std::runtime_error("task broke");
}

TEST_F(SceneAttachmentTest, FailingTaskEndsAloneAndIsLogged) {
    int frames = 0;
    SceneAttachment::AttachCoroutine(CountFrames(&frames));
    SceneAttachment::AttachCoroutine(FailOnSecondFrame());
    Frames(4);
    EXPECT_EQ(frames, 4);
    EXPECT_TRUE(capture->Sink().Contains(LogType::Exception, "task broke"));
    // Only the counting task is left; the one that threw no longer counts as running.
    EXPECT_EQ(player->RunningCoroutines(), 1u);
}

TEST_F(SceneAttachmentTest, ControllerStartsAndStopsTasksOnTheHub) {
    CoroutineController controller;
    int frames = 0;
    Engine::TaskHandle task = controller.Start(CountFrames(&frames));
    Frames(2);
    EXPECT_EQ(player->RunningCoroutines(), 1u);
    controller.Stop(task);
    Frames(2);
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(player->RunningCoroutines(), 0u);

    // This task shares the counter, which stands at 2. It is killed before its first frame, so the
    // counter must stay there.
    task = SceneAttachment::AttachCoroutine(CountFrames(&frames));
    SceneAttachment::KillCoroutine(task);
    Frames(1);
    EXPECT_EQ(frames, 2);
}

TEST_F(SceneAttachmentTest, UpdateListenersRunEachFrameOnceEach) {
    std::vector<std::string> calls;
    // The listeners are kept in variables because removal needs the same listener that was added.
    SceneAttachment::UpdateListener a = [&] { calls.push_back("a"); };
    SceneAttachment::UpdateListener b = [&] { calls.push_back("b"); };
    SceneAttachment::UpdateListener c = [&] { calls.push_back("c"); };
    SceneAttachment::UpdateListener changer = [&] {
        calls.push_back("changer");
        SceneAttachment::RemoveUpdateListener(b);
        SceneAttachment::AddUpdateListener(c);
    };
    SceneAttachment::AddUpdateListener(a);
    // Adding a listener that is already in the list changes nothing: "a" is called once in the
    // frame.
    SceneAttachment::AddUpdateListener(a);
    SceneAttachment::AddUpdateListener(b);
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));

    calls.clear();
    // Taking a out and adding it again after changer gives the order b, changer, a. During the
    // next frame changer removes b and adds c, which shows only one frame later. By then changer
    // asks for both again, and neither request has an effect.
    SceneAttachment::RemoveUpdateListener(a);
    SceneAttachment::AddUpdateListener(changer);
    SceneAttachment::AddUpdateListener(a);
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "changer", "a"}));  // this frame's copy holds
    calls.clear();
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"changer", "a", "c"}));
}

TEST_F(SceneAttachmentTest, ThrowingListenerIsLoggedAndTheOthersRun) {
    std::vector<std::string> calls;
    // The throwing listeners are added first, so the calls recorded below prove that the ones
    // after them are still reached.
    SceneAttachment::AddUpdateListener([] { throw std::runtime_error("listener broke"); });
    SceneAttachment::AddUpdateListener([&] { calls.push_back("update"); });
    SceneAttachment::AddPauseListener([](bool) { throw std::runtime_error("pause listener broke"); });
    SceneAttachment::AddPauseListener([&](bool paused) { calls.push_back(paused ? "paused" : "resumed"); });
    Frames(3);
    // Pause calls its listeners at once; no further frame is stepped before the check.
    player->Pause(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"update", "update", "update", "paused"}));
    EXPECT_TRUE(capture->Sink().Contains(LogType::Exception, "listener broke"));
    EXPECT_TRUE(capture->Sink().Contains(LogType::Exception, "pause listener broke"));
}

TEST_F(SceneAttachmentTest, PauseListenersHearEachChange) {
    std::vector<bool> heard;
    std::vector<bool> other;
    SceneAttachment::PauseListener listener = [&](bool paused) { heard.push_back(paused); };
    SceneAttachment::PauseListener removed = [&](bool paused) { other.push_back(paused); };
    SceneAttachment::AddPauseListener(listener);
    SceneAttachment::AddPauseListener(listener);
    SceneAttachment::AddPauseListener(removed);
    SceneAttachment::RemovePauseListener(removed);
    // Removing a listener that is no longer in the list does nothing.
    SceneAttachment::RemovePauseListener(removed);

    player->Pause(true);
    player->Pause(false);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_TRUE(other.empty());
}

#ifndef NDEBUG
TEST_F(SceneAttachmentTest, UseFromAnotherThreadIsAProgrammerError) {
    // The threadsafe style runs the death test in a newly started process, which suits a statement
    // that starts a thread of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The hub is made on the main thread first, so the other thread meets an existing hub and
    // fails only for being the wrong thread.
    ASSERT_NE(SceneAttachment::GetInstance(), nullptr);
    EXPECT_DEATH(std::thread([] { SceneAttachment::AddUpdateListener([] {}); }).join(),
                 "the scene hub is used on the main thread only");
}
#endif

}  // namespace
