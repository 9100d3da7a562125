/*
 * Fixes the order of work within one player step and the rules around it. A step counts the frame,
 * runs the frame hooks, then the behaviours, then the destruction due at the end of the frame, and
 * after that the late hooks. Exceptions from hooks and pause handlers are logged and do not stop
 * the rest. Clocks, hooks and the Application switches belong to the current player, which the
 * static calls look up. Many of the tests compare a list of names written by recorders and hooks,
 * and clear it after setting up so that the creation callbacks stay out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Player.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using Engine::LogType;
using Engine::Time;
using EngineTest::PlayerTest;
using EngineTest::Recorder;

using FrameLoopTest = PlayerTest;

TEST_F(FrameLoopTest, ClocksAdvanceByTheSteppedFrameTimes) {
    struct Case {
        float scale;
        std::vector<float> frames;
        float delta, unscaledDelta, time, unscaled;  // after the last frame
    };
    // Delta and time follow the scale while the unscaled clocks do not. Second case: three frames
    // of 0.25 s at scale 2 give a delta of 0.5 and a time of 3 x 0.5 = 1.5, with 0.75 s unscaled.
    const Case cases[] = {
        {1.0f, {0.25f, 0.5f}, 0.5f, 0.5f, 0.75f, 0.75f},
        {2.0f, {0.25f, 0.25f, 0.25f}, 0.5f, 0.25f, 1.5f, 0.75f},
        {0.5f, {0.5f, 1.0f}, 0.5f, 1.0f, 0.75f, 1.5f},
        {0.0f, {0.25f, 0.25f}, 0.0f, 0.25f, 0.0f, 0.5f},
        // A negative or non-finite frame time counts as an empty frame.
        {1.0f, {0.25f, -1.0f}, 0.0f, 0.0f, 0.25f, 0.25f},
        {1.0f, {0.25f, std::numeric_limits<float>::quiet_NaN()}, 0.0f, 0.0f, 0.25f, 0.25f},
    };
    for (const Case& c : cases) {
        // A new player starts its clocks and frame count at zero, so the cases do not add to each
        // other.
        Engine::Player p;  // the current player from here on
        Time::timeScale(c.scale);
        for (float dt : c.frames) {
            p.Step(dt);
        }
        SCOPED_TRACE(c.scale);
        // Empty frames count as well: a negative or NaN time still raises the frame count by one.
        EXPECT_EQ(Time::frameCount(), static_cast<int>(c.frames.size()));
        EXPECT_FLOAT_EQ(Time::deltaTime(), c.delta);
        EXPECT_FLOAT_EQ(Time::time(), c.time);
        EXPECT_FLOAT_EQ(Time::timeSinceLevelLoad(), c.time);
        EXPECT_FLOAT_EQ(Time::unscaledTime(), c.unscaled);
        EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), c.unscaled);
        EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), c.unscaledDelta);
    }
}

TEST_F(FrameLoopTest, RefusesAnInvalidTimeScale) {
    Time::timeScale(0.5f);
    for (float bad :
         {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        Time::timeScale(bad);
        EXPECT_EQ(Time::timeScale(), 0.5f);
    }
    EXPECT_EQ(Log().Count(LogType::Warning), 3u);
}

TEST_F(FrameLoopTest, ConstructedPlayerIsCurrentUntilItGoes) {
    EXPECT_EQ(&Engine::Player::Current(), &player);
    {
        Engine::Player inner;
        EXPECT_EQ(&Engine::Player::Current(), &inner);
        // Stepping another player makes it current while it steps.
        int seen = 0;
        player.AddFrameHook([&] { seen = Time::frameCount(); });  // added to the current one: inner
        player.Step(0.25f);
        // The outer player ran a frame without the hook, so seen keeps its first value; inner's
        // own first step then sets it to 1.
        EXPECT_EQ(seen, 0);
        inner.Step(0.25f);
        EXPECT_EQ(seen, 1);
    }
    EXPECT_EQ(&Engine::Player::Current(), &player);
}

TEST_F(FrameLoopTest, FrameHooksRunInOrderBeforeBehavioursAndCanBeRemoved) {
    std::vector<std::string> log;
    Engine::Scene::Create<Recorder>("r", log, "r");
    log.clear();
    Base::HandlerId second = 0;
    Engine::Player::AddFrameHook([&] { log.push_back("hook1"); });
    second = Engine::Player::AddFrameHook([&] {
        log.push_back("hook2");
        // Added while the hooks run: first runs on the next frame.
        if (Time::frameCount() == 1) {
            Engine::Player::AddFrameHook([&] { log.push_back("hook3"); });
        }
    });
    player.Step(0.25f);
    // Start comes in the recorder's first frame, just before its first Update, so it is missing
    // from the second list below.
    EXPECT_EQ(log, (std::vector<std::string>{"hook1", "hook2", "r.Start", "r.Update"}));

    log.clear();
    EXPECT_TRUE(Engine::Player::RemoveFrameHook(second));
    EXPECT_FALSE(Engine::Player::RemoveFrameHook(second));
    player.Step(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"hook1", "hook3", "r.Update"}));
}

TEST_F(FrameLoopTest, LateHooksRunAfterTheEndOfFrameOverTheSceneItLeft) {
    std::vector<std::string> log;
    auto* r = Engine::Scene::Create<Recorder>("r", log, "r");
    log.clear();
    Engine::Player::AddFrameHook([&] { log.push_back("early"); });
    Base::HandlerId late = Engine::Player::AddLateFrameHook(
        [&] { log.push_back(Engine::Scene::Find("r") ? "late:r" : "late:none"); });
    // Sits between two other late hooks to show that a failure does not keep the next one from
    // running.
    Engine::Player::AddLateFrameHook([&] { throw std::runtime_error("late hook failed"); });
    Engine::Player::AddLateFrameHook([&] { log.push_back("late2"); });
    player.Step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"early", "r.Start", "r.Update", "late:r", "late2"}));

    // An object destroyed during the frame is gone before the late hooks see the scene.
    log.clear();
    Engine::Scene::Destroy(r->gameObject());
    player.Step(0.1f);
    // The object was marked before the step, so it gets no Update in this frame, just its two
    // closing callbacks.
    EXPECT_EQ(log, (std::vector<std::string>{"early", "r.OnDisable", "r.OnDestroy", "late:none", "late2"}));
    // One for each of the two steps so far, since a hook that throws stays registered.
    EXPECT_EQ(Log().Count(LogType::Exception), 2u);
    EXPECT_TRUE(Log().Contains(LogType::Error, "Exception in late frame hook: "));

    log.clear();
    EXPECT_TRUE(Engine::Player::RemoveLateFrameHook(late));
    EXPECT_FALSE(Engine::Player::RemoveLateFrameHook(late));
    player.Step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"early", "late2"}));
}

TEST_F(FrameLoopTest, ThrowingFrameHookIsLoggedAndTheFrameGoesOn) {
    int later = 0;
    int frames = 0;
    // Added first, so the two hooks below have to run after its failure. It throws in each of the
    // three frames, which gives three logged exceptions.
    Engine::Player::AddFrameHook([] { throw std::runtime_error("hook failed"); });
    Engine::Player::AddFrameHook([&] { ++later; });
    std::vector<std::string> log;
    Engine::Scene::Create<Recorder>("r", log, "r");
    Engine::Player::AddFrameHook([&] { ++frames; });
    Frames(3);
    EXPECT_EQ(later, 3);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "r.Update"), 3);
    EXPECT_EQ(Log().Count(LogType::Exception), 3u);
    EXPECT_TRUE(Log().Contains(LogType::Exception, "hook failed"));
    EXPECT_TRUE(Log().Contains(LogType::Error, "Exception in frame hook: "));
}

TEST_F(FrameLoopTest, PauseReachesBehavioursAndHandlersOnChangeOnly) {
    std::vector<std::string> log;
    Engine::Scene::Create<Recorder>("a", log, "a");
    auto* off = Engine::Scene::Create<Recorder>("b", log, "b");
    off->enabled(false);
    // This handler throws ahead of the recording one, which must still hear of each change.
    Engine::Application::pauseChanged().Add([](bool) { throw std::logic_error("handler failed"); });
    Engine::Application::pauseChanged().Add(
        [&](bool paused) { log.push_back(paused ? "h(true)" : "h(false)"); });
    log.clear();

    player.Pause(true);
    player.Pause(true);
    player.Pause(false);
    EXPECT_EQ(log, (std::vector<std::string>{"a.Pause(true)", "h(true)", "a.Pause(false)", "h(false)"}));
    EXPECT_TRUE(Log().Contains(LogType::Error, "Exception in application pause handler"));
    EXPECT_FALSE(player.isPaused());
}

TEST_F(FrameLoopTest, QuitNotifiesDestroysEverythingAndStopsTheLoop) {
    std::vector<std::string> log;
    auto* keep = Engine::Scene::Create<Recorder>("keep", log, "keep");
    // Being kept across scene loads does not keep an object from the quit: it is destroyed like
    // the other one.
    Engine::Scene::DontDestroyOnLoad(keep);
    Engine::Scene::Create<Recorder>("other", log, "other");
    Engine::Ref<Recorder> ref(keep);
    Engine::Application::quitting().Add([&] { log.push_back("quitting"); });
    player.Step(0.25f);
    log.clear();

    Engine::Application::Quit();
    // Both recorders hear of the quit first, then the quitting handler runs, and after that the
    // objects go one at a time in the order they were made. Code in the first two stages can still
    // reach both objects.
    EXPECT_EQ(log, (std::vector<std::string>{"keep.OnApplicationQuit", "other.OnApplicationQuit", "quitting",
                                             "keep.OnDisable", "keep.OnDestroy", "other.OnDisable",
                                             "other.OnDestroy"}));
    EXPECT_FALSE(Engine::Application::isPlaying());
    EXPECT_EQ(ref, nullptr);
    log.clear();
    // Stepping after a quit does nothing: the frame count stays at the 1 reached before it.
    player.Step(0.25f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Time::frameCount(), 1);
}

// Quits from its Update on a given frame.
class Quitter : public Engine::Behaviour {
public:
    explicit Quitter(int frame) : frame_(frame) {}

protected:
    void Update() override {
        if (Time::frameCount() == frame_) {
            Engine::Application::Quit();
        }
    }

private:
    int frame_;
};

TEST_F(FrameLoopTest, QuitFromAFrameTakesEffectAtItsEnd) {
    std::vector<std::string> log;
    // The quitter is made first, yet the recorder still gets its Start and Update; the quit
    // callbacks follow when the frame is over. The log is not cleared here, so it opens with the
    // creation callbacks.
    Engine::Scene::Create<Quitter>("q", 1);
    Engine::Scene::Create<Recorder>("after", log, "after");
    player.Step(0.25f);
    EXPECT_EQ(log,
              (std::vector<std::string>{"after.Awake", "after.OnEnable", "after.Start", "after.Update",
                                        "after.OnApplicationQuit", "after.OnDisable", "after.OnDestroy"}));
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(FrameLoopTest, RunPacesFramesToTheTargetRateUntilQuit) {
    // A fake wall clock: each frame's work takes 4 ms, sleeping advances the clock.
    double now = 100.0;
    std::vector<double> sleeps;
    std::vector<float> deltas;
    struct Worker : Engine::Behaviour {
        double* now;
        std::vector<float>* deltas;
        Worker(double* n, std::vector<float>* d) : now(n), deltas(d) {}
        void Update() override {
            *now += 0.004;
            deltas->push_back(Time::unscaledDeltaTime());
            if (Time::frameCount() == 5) {
                Engine::Application::Quit();
            }
        }
    };
    // 25 frames a second leave 40 ms for each. With 4 ms of work the loop has to sleep the other
    // 36 ms, and the fake clock advances by just those two amounts.
    Engine::Application::targetFrameRate(25);
    Engine::Scene::Create<Worker>("w", &now, &deltas);
    // Run reads the time and sleeps through these two functions, so the test waits for no real
    // time and its numbers repeat.
    player.Run([&] { return now; },
               [&](double s) {
                   sleeps.push_back(s);
                   now += s;
               });
    EXPECT_FALSE(player.isPlaying());
    ASSERT_EQ(Time::frameCount(), 5);
    ASSERT_EQ(sleeps.size(), 4u);  // no sleep after the quitting frame
    for (double s : sleeps) {
        EXPECT_NEAR(s, 0.036, 1e-9);
    }
    // The first frame follows the start at once; later frames are 40 ms apart.
    for (std::size_t i = 1; i < deltas.size(); ++i) {
        EXPECT_NEAR(deltas[i], 0.04f, 1e-5f);
    }
}

TEST_F(FrameLoopTest, ApplicationSwitchesBelongToTheCurrentPlayer) {
    EXPECT_EQ(Engine::Application::targetFrameRate(), -1);
    EXPECT_TRUE(Engine::Application::multiTouchEnabled());
    Engine::Application::targetFrameRate(60);
    Engine::Application::multiTouchEnabled(false);
    // Read back from the player itself: the Application setters write to whichever player is
    // current.
    EXPECT_EQ(player.targetFrameRate(), 60);
    EXPECT_FALSE(player.multiTouchEnabled());
    EXPECT_TRUE(Engine::Application::isPlaying());
}

}  // namespace
