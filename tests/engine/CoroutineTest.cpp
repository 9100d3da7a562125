/*
 * Exercises coroutines hosted by behaviours: when each kind of wait resumes, how awaited routines
 * and task handles chain, and how tasks end by finishing, throwing, being stopped or losing their
 * behaviour. StartCoroutine runs a routine at once up to its first wait, so a task's first step
 * happens before any further frame; stepping the player then resumes those whose wait is over.
 * Results come out through pointers and shared counters that the routines write, often as frame
 * numbers. With the default step of 0.25 s, waiting times turn into exact frame counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Coroutine.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using Engine::Coroutine;
using Engine::LogType;
using Engine::NextFrame;
using Engine::Scene;
using Engine::TaskHandle;
using Engine::Time;
using Engine::WaitForSeconds;
using Engine::WaitForSecondsRealtime;
using EngineTest::PlayerTest;

// A behaviour that hosts tasks and can start one from its Update on a given frame.
class Host : public Engine::Behaviour {
public:
    std::function<void()> onUpdate;

protected:
    void Update() override {
        if (onUpdate) {
            onUpdate();
        }
    }
};

// Sets a flag when the routine's frame is destroyed, however the routine ended. The flag is shared:
// tasks still running when a test ends are destroyed with the player, after the test's locals.
using Flag = std::shared_ptr<bool>;
Flag NewFlag() {
    return std::make_shared<bool>(false);
}
struct Sentinel {
    Flag destroyed;
    ~Sentinel() { *destroyed = true; }
};

class CoroutineTest : public PlayerTest {
protected:
    // Made while the fixture is constructed: the base class's player already exists and is
    // current, but log capture starts later, in SetUp.
    Host* host = Scene::Create<Host>("host");
};

Coroutine RecordAfter(int which, std::vector<int>* frames) {
    switch (which) {
        case 0:
            co_await NextFrame{};
            break;
        case 1:
            co_await WaitForSeconds{0.0f};
            break;
        case 2:
            co_await WaitForSecondsRealtime{0.0f};
            break;
        default:
            co_await WaitForSeconds{-1.0f};
            break;
    }
    frames->push_back(Time::frameCount());
}

TEST_F(CoroutineTest, ZeroWaitsResumeOnTheNextFrameNeverTheSame) {
    for (int which = 0; which < 4; ++which) {
        SCOPED_TRACE(which);
        std::vector<int> frames;
        // Each pass steps three frames, so base is 0, 3, 6 and 9. The start between frames resumes
        // in base + 1, and the one made inside that frame resumes in base + 2, not in the same
        // frame again.
        const int base = Time::frameCount();
        host->StartCoroutine(RecordAfter(which, &frames));  // between frames: resumes in the next one
        host->onUpdate = [&] {
            if (Time::frameCount() == base + 1) {
                host->StartCoroutine(RecordAfter(which, &frames));  // inside a frame: resumes in the next one
            }
        };
        Frames(3);
        // The callback refers to this pass's base and frames, so it goes before they do.
        host->onUpdate = nullptr;
        EXPECT_EQ(frames, (std::vector<int>{base + 1, base + 2}));
    }
}

// The scaled wait begins when the realtime one has ended, so its time is measured from that later
// frame.
Coroutine WaitScaledThenRealtime(float seconds, int* scaledFrame, int* realFrame) {
    co_await WaitForSecondsRealtime{seconds};
    *realFrame = Time::frameCount();
    co_await WaitForSeconds{seconds};
    *scaledFrame = Time::frameCount();
}

Coroutine WaitScaled(float seconds, int* frame) {
    co_await WaitForSeconds{seconds};
    *frame = Time::frameCount();
}

TEST_F(CoroutineTest, ScaledWaitsStandStillAtTimeScaleZeroRealtimeWaitsDoNot) {
    int scaled = 0;
    int real = 0;
    int scaledOnly = 0;
    Time::timeScale(0.0f);
    host->StartCoroutine(WaitScaledThenRealtime(0.5f, &scaled, &real));
    host->StartCoroutine(WaitScaled(0.5f, &scaledOnly));
    Frames(40);
    EXPECT_EQ(real, 2);  // 0.5 s of real time after two frames of 0.25 s
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(scaledOnly, 0);

    Time::timeScale(2.0f);  // 0.5 s of game time per frame from now on
    Frames(1);
    // One frame of 0.25 s at scale 2 gives the 0.5 s both tasks lack. No game time passed in the
    // 40 frames before, so both end in frame 41 although they began to wait in different frames.
    EXPECT_EQ(scaledOnly, 41);
    EXPECT_EQ(scaled, 41);
}

TEST_F(CoroutineTest, TimedWaitsEndAtTheFirstFrameTheirTimeHasCome) {
    // Many tasks with shuffled deadlines: each resumes at the first frame whose time reaches its deadline.
    std::vector<int> frames(300, 0);
    std::vector<int> order(300);
    for (int i = 0; i < 300; ++i) {
        order[i] = i;
    }
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (int i : order) {
        host->StartCoroutine(WaitScaled(0.125f * static_cast<float>(i), &frames[i]));
    }
    Frames(80);  // 20 s of game time at 0.25 s a frame
    for (int i = 0; i < 300; ++i) {
        const double deadline = 0.125 * i;
        // Task 3 waits 0.375 s: 0.375 / 0.25 = 1.5, so it resumes in frame 2, at 0.5 s. Task 0 has
        // no time to wait but still resumes in frame 1, not at once. The times here are exact
        // binary fractions, so no rounding shifts a frame.
        const int expected = i == 0 ? 1 : static_cast<int>(std::ceil(deadline / 0.25));
        EXPECT_EQ(frames[i], expected <= 80 ? expected : 0) << "task " << i;
    }
    // Frame 80 is at 20 s, which is task 160's deadline, so tasks 0 to 160 have ended: 161 of
    // them, with 139 still waiting.
    EXPECT_EQ(player.RunningCoroutines(), 300u - 161u);
}

Coroutine Child(int frames, std::vector<std::string>* log) {
    log->push_back("child begins");
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame{};
    }
    log->push_back("child ends in frame " + std::to_string(Time::frameCount()));
}

Coroutine Parent(int childFrames, std::vector<std::string>* log) {
    log->push_back("parent begins");
    co_await Child(childFrames, log);
    log->push_back("parent goes on in frame " + std::to_string(Time::frameCount()));
}

TEST_F(CoroutineTest, AwaitingARoutineWaitsUntilItEnds) {
    std::vector<std::string> log;
    host->StartCoroutine(Parent(2, &log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "child begins"}));
    Frames(3);
    // The child's second wait ends in frame 2 and the parent goes on in that same frame, with no
    // extra frame for the hand-over.
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "child begins", "child ends in frame 2",
                                             "parent goes on in frame 2"}));

    // A child that never waits: the parent goes straight on.
    log.clear();
    host->StartCoroutine(Parent(0, &log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "child begins", "child ends in frame 3",
                                             "parent goes on in frame 3"}));
    EXPECT_EQ(player.RunningCoroutines(), 0u);
}

// Counts its steps into a shared counter.
using Counter = std::shared_ptr<int>;
Counter NewCounter() {
    return std::make_shared<int>(0);
}

// Counts before it waits, so n frames after the start the counter stands at n + 1. The parameters
// are shared pointers copied into the routine's frame, so they stay valid however long the task
// lives.
Coroutine Forever(Counter steps, Flag destroyed) {
    Sentinel sentinel{destroyed};
    for (;;) {
        ++*steps;
        co_await NextFrame{};
    }
}

Coroutine AwaitTask(TaskHandle task, std::vector<int>* frames) {
    co_await task;
    frames->push_back(Time::frameCount());
}

TEST_F(CoroutineTest, AwaitingAHandleWaitsUntilThatTaskEndsHoweverItEnds) {
    Counter steps = NewCounter();
    Flag destroyed = NewFlag();
    TaskHandle forever = host->StartCoroutine(Forever(steps, destroyed));
    std::vector<int> frames;
    host->StartCoroutine(AwaitTask(forever, &frames));
    host->onUpdate = [&] {
        if (Time::frameCount() == 3) {
            // Update comes before the task's own resumption in the frame, so frame 3 adds no step;
            // the awaiting task still resumes in that frame.
            host->StopCoroutine(forever);
        }
    };
    Frames(5);
    EXPECT_TRUE(*destroyed);
    EXPECT_EQ(*steps, 3);  // started, frames 1 and 2
    EXPECT_EQ(frames, (std::vector<int>{3}));

    // A handle of an ended task (or an empty one) does not wait.
    host->StartCoroutine(AwaitTask(forever, &frames));
    host->StartCoroutine(AwaitTask(TaskHandle{}, &frames));
    EXPECT_EQ(frames, (std::vector<int>{3, 5, 5}));
}

Coroutine ThrowAt(int frame, int* steps) {
    for (;;) {
        ++*steps;
        if (Time::frameCount() == frame) {
            throw std::runtime_error("task failed");
        }
        co_await NextFrame{};
    }
}

TEST_F(CoroutineTest, AThrowingTaskEndsAloneAndTheFrameGoesOn) {
    Counter before = NewCounter();
    int thrower = 0;
    Counter after = NewCounter();
    int updates = 0;
    host->onUpdate = [&] { ++updates; };
    host->StartCoroutine(Forever(before, NewFlag()));
    host->StartCoroutine(ThrowAt(2, &thrower));
    host->StartCoroutine(Forever(after, NewFlag()));
    std::vector<std::string> log;
    host->StartCoroutine(Parent(0, &log));  // unrelated task, finished at once

    Frames(4);
    EXPECT_EQ(thrower, 3);  // its first run, frame 1, and frame 2 where it threw
    EXPECT_EQ(*before, 5);
    EXPECT_EQ(*after, 5);
    EXPECT_EQ(updates, 4);
    host->onUpdate = nullptr;
    EXPECT_EQ(player.RunningCoroutines(), 2u);
    EXPECT_EQ(Log().Count(LogType::Exception), 1u);
    EXPECT_TRUE(Log().Contains(LogType::Exception, "task failed"));
    EXPECT_TRUE(Log().Contains(LogType::Error, "Exception in coroutine of Host on 'host'"));
}

Coroutine ThrowingChild() {
    co_await NextFrame{};
    throw std::runtime_error("child failed");
}

Coroutine ParentOfThrowingChild(int* frame) {
    // The child's exception goes to the log and not through this await, so the parent carries on
    // as if the child had returned.
    co_await ThrowingChild();
    *frame = Time::frameCount();
}

TEST_F(CoroutineTest, AParentGoesOnWhenItsChildThrows) {
    int frame = 0;
    host->StartCoroutine(ParentOfThrowingChild(&frame));
    Frames(2);
    EXPECT_EQ(frame, 1);
    EXPECT_TRUE(Log().Contains(LogType::Exception, "child failed"));
}

// The handle comes through a pointer because StartCoroutine returns it after the routine's first
// stretch has run. The wait at the top puts the stop into a later frame, when the handle has been
// stored.
Coroutine StopsItself(Host* host, TaskHandle* self, std::vector<std::string>* log) {
    co_await NextFrame{};
    // Stopping the running task does not cut it short: it goes on to its next wait and is not
    // resumed from there.
    host->StopCoroutine(*self);
    log->push_back("runs on to its next wait");
    co_await NextFrame{};
    log->push_back("never");
}

TEST_F(CoroutineTest, StoppingEndsTheTaskAndDestroysItsFrame) {
    std::vector<std::string> log;
    TaskHandle self;
    self = host->StartCoroutine(StopsItself(host, &self, &log));
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"runs on to its next wait"}));
    EXPECT_EQ(player.RunningCoroutines(), 0u);

    // Another behaviour's handle is ignored.
    Flag destroyed = NewFlag();
    TaskHandle task = host->StartCoroutine(Forever(NewCounter(), destroyed));
    auto* other = Scene::Create<Host>("other");
    other->StopCoroutine(task);
    Frames(1);
    EXPECT_FALSE(*destroyed);
    // The routine's frame is destroyed inside this call, with no player frame stepped in between.
    host->StopAllCoroutines();
    EXPECT_TRUE(*destroyed);
}

TEST_F(CoroutineTest, TasksEndWithTheirBehaviour) {
    Counter steps = NewCounter();
    Flag destroyed = NewFlag();
    Counter otherSteps = NewCounter();
    Flag otherDestroyed = NewFlag();
    auto* other = Scene::Create<Host>("other");
    host->StartCoroutine(Forever(steps, destroyed));
    other->StartCoroutine(Forever(otherSteps, otherDestroyed));
    Frames(1);
    Scene::Destroy(host->gameObject());
    Frames(1);  // the task still runs in this frame; the object goes at its end
    EXPECT_TRUE(*destroyed);
    // One step at the start and one in each of the two frames, the second after Destroy was
    // called.
    EXPECT_EQ(*steps, 3);
    Frames(2);
    EXPECT_EQ(*steps, 3);
    EXPECT_FALSE(*otherDestroyed);
    EXPECT_EQ(*otherSteps, 5);

    // A scene load ends the tasks of the objects it destroys.
    Scene::LoadScene("next");
    Frames(1);
    EXPECT_TRUE(*otherDestroyed);
    EXPECT_EQ(player.RunningCoroutines(), 0u);
}

struct StartsInOnDestroy : Engine::Behaviour {
    TaskHandle* handle;
    bool* ran;
    StartsInOnDestroy(TaskHandle* h, bool* r) : handle(h), ran(r) {}
    static Coroutine Body(bool* ran) {
        *ran = true;
        co_return;
    }
    void OnDestroy() override { *handle = StartCoroutine(Body(ran)); }
};

TEST_F(CoroutineTest, ABehaviourBeingDestroyedStartsNoTask) {
    // Filled with nonzero values, so an empty handle at the end must come from the assignment in
    // OnDestroy.
    TaskHandle handle{1, 1};
    bool ran = false;
    Scene::Destroy(Scene::Create<StartsInOnDestroy>("b", &handle, &ran));
    Frames(1);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(Log().Contains(LogType::Warning, "a coroutine cannot start"));
    EXPECT_EQ(player.RunningCoroutines(), 0u);
}

TEST_F(CoroutineTest, StoppedTimedWaitsLeaveTheLiveOnesIntact) {
    // Each round leaves 500 stopped timed waits behind next to live ones; the live ones still end on time.
    int unused = 0;
    std::vector<std::pair<int, int>> live;  // expected frame, actual frame
    // The tasks hold pointers into this vector. Five rounds of ten entries make 50, so the reserve
    // keeps emplace_back from moving them.
    live.reserve(50);
    for (int round = 0; round < 5; ++round) {
        std::vector<TaskHandle> stopped;
        for (int i = 0; i < 500; ++i) {
            // At 0.25 s a frame, 1000 s would take 4000 frames, so these cannot end by themselves
            // within the test.
            stopped.push_back(host->StartCoroutine(WaitScaled(1000.0f, &unused)));
        }
        for (int j = 0; j < 10; ++j) {
            live.emplace_back(Time::frameCount() + j + 1, 0);
            host->StartCoroutine(WaitScaled(0.25f * static_cast<float>(j + 1), &live.back().second));
        }
        for (TaskHandle t : stopped) {
            host->StopCoroutine(t);
        }
        Frames(1);
    }
    // The last round starts at frame 4 and its longest wait ends in frame 14; the five rounds and
    // these twelve frames reach frame 17.
    Frames(12);
    for (auto& [expected, actual] : live) {
        EXPECT_EQ(actual, expected);
    }
    EXPECT_EQ(player.RunningCoroutines(), 0u);
}

}  // namespace
