/*
 * Checks the tween system: easing curves, value and object tweens, delays, cancelling, the limit
 * on running tweens, and callbacks that throw or start other tweens. A tween is registered when it
 * is created and its options are chained on the returned handle; work happens only as the player
 * steps. Tests therefore step fixed frames, 0.25 s each here, and read values after each stretch.
 * That step and the durations are exact in binary, so many results can be compared for equality.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Text.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Tween/BezierPath.h"
#include "engine/Tween/Ease.h"
#include "engine/Tween/Tween.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/RectTransform.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using Engine::Ease;
using Engine::GameObject;
using Engine::LogType;
using Engine::Scene;
using Engine::Tween;
using Engine::TweenHandle;
using Engine::Vector3;
using EngineTest::PlayerTest;

using TweenTest = PlayerTest;

// Needs no player: the curves are plain functions of a time share. The table holds values rounded
// to seven decimals, which the tolerance of 2e-6 covers. For InQuad 0.25 * 0.25 = 0.0625, and
// OutQuad mirrors it: 1 - 0.75 * 0.75 = 0.4375. The Back and Elastic rows leave the range 0 to 1,
// so a setter may get values beyond both ends of its tween.
TEST(EaseTest, CurvesAtSamplePoints) {
    struct Case {
        const char* name;
        Ease ease;
        float at25, at50, at75;
    };
    const Case cases[] = {
        {"Linear", Ease::Linear, 0.25f, 0.5f, 0.75f},
        {"InQuad", Ease::InQuad, 0.0625000f, 0.2500000f, 0.5625000f},
        {"OutQuad", Ease::OutQuad, 0.4375000f, 0.7500000f, 0.9375000f},
        {"InOutQuad", Ease::InOutQuad, 0.1250000f, 0.5000000f, 0.8750000f},
        {"InCubic", Ease::InCubic, 0.0156250f, 0.1250000f, 0.4218750f},
        {"OutCubic", Ease::OutCubic, 0.5781250f, 0.8750000f, 0.9843750f},
        {"InOutCubic", Ease::InOutCubic, 0.0625000f, 0.5000000f, 0.9375000f},
        {"InQuart", Ease::InQuart, 0.0039062f, 0.0625000f, 0.3164062f},
        {"OutQuart", Ease::OutQuart, 0.6835938f, 0.9375000f, 0.9960938f},
        {"InOutQuart", Ease::InOutQuart, 0.0312500f, 0.5000000f, 0.9687500f},
        {"InQuint", Ease::InQuint, 0.0009766f, 0.0312500f, 0.2373047f},
        {"OutQuint", Ease::OutQuint, 0.7626953f, 0.9687500f, 0.9990234f},
        {"InOutQuint", Ease::InOutQuint, 0.0156250f, 0.5000000f, 0.9843750f},
        {"InSine", Ease::InSine, 0.0761205f, 0.2928932f, 0.6173166f},
        {"OutSine", Ease::OutSine, 0.3826834f, 0.7071068f, 0.9238795f},
        {"InOutSine", Ease::InOutSine, 0.1464466f, 0.5000000f, 0.8535534f},
        {"InExpo", Ease::InExpo, 0.0055243f, 0.0312500f, 0.1767767f},
        {"OutExpo", Ease::OutExpo, 0.8232233f, 0.9687500f, 0.9944757f},
        {"InOutExpo", Ease::InOutExpo, 0.0156250f, 0.5000000f, 0.9843750f},
        {"InCirc", Ease::InCirc, 0.0317542f, 0.1339746f, 0.3385622f},
        {"OutCirc", Ease::OutCirc, 0.6614378f, 0.8660254f, 0.9682458f},
        {"InOutCirc", Ease::InOutCirc, 0.0669873f, 0.5000000f, 0.9330127f},
        {"InBack", Ease::InBack, -0.0641366f, -0.0876975f, 0.1825903f},
        {"OutBack", Ease::OutBack, 0.8174097f, 1.0876975f, 1.0641366f},
        {"InOutBack", Ease::InOutBack, -0.0996818f, 0.5000000f, 1.0996818f},
        {"InElastic", Ease::InElastic, -0.0055243f, -0.0156250f, 0.0883883f},
        {"OutElastic", Ease::OutElastic, 0.9116117f, 1.0156250f, 1.0055243f},
        {"InOutElastic", Ease::InOutElastic, 0.0119694f, 0.5000000f, 0.9880306f},
        {"InBounce", Ease::InBounce, 0.0273438f, 0.2343750f, 0.5273438f},
        {"OutBounce", Ease::OutBounce, 0.4726562f, 0.7656250f, 0.9726562f},
        {"InOutBounce", Ease::InOutBounce, 0.1171875f, 0.5000000f, 0.8828125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Engine::EaseCurve(c.ease, 0.25f), c.at25, 2e-6f);
        EXPECT_NEAR(Engine::EaseCurve(c.ease, 0.5f), c.at50, 2e-6f);
        EXPECT_NEAR(Engine::EaseCurve(c.ease, 0.75f), c.at75, 2e-6f);
        // The ends are exact, whatever the formula's rounding gives there.
        EXPECT_EQ(Engine::EaseCurve(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(Engine::EaseCurve(c.ease, 1.0f), 1.0f);
    }
    // A value outside the enum falls back to linear, so the input comes back unchanged.
    EXPECT_EQ(Engine::EaseCurve(static_cast<Ease>(200), 0.3f), 0.3f);
    EXPECT_EQ(Engine::EaseCurve(Ease::InQuad, 2.0f), 4.0f);  // not clamped
}

// Each frame's setter values and completion: "2.5 5 7.5 10*" ('*' where it completed, '-' for a
// frame in which nothing happened).
class FrameRecorder {
public:
    // Several values in one frame are joined by commas, which would expose a setter called twice
    // in a step. The returned function holds this, so the recorder must outlive the tweens that
    // use it.
    std::function<void(float)> Setter() {
        return [this](float v) { current_ += (current_.empty() ? "" : ",") + Base::FloatText(v); };
    }
    std::function<void()> Done() {
        return [this] { current_ += "*"; };
    }
    // Closes the frame: appends its text, or "-" if nothing was noted, and empties it for the next
    // one. Call it once after each step, or two frames run together in one entry.
    void EndFrame() {
        frames_ += (frames_.empty() ? "" : " ") + (current_.empty() ? std::string("-") : current_);
        current_.clear();
    }
    const std::string& frames() const { return frames_; }

private:
    std::string current_;
    std::string frames_;
};

// Each case starts one tween and steps frames at the listed time scales. A step moves the tween on
// by 0.25 s times the scale, unless the tween ignores the scale.
TEST_F(TweenTest, ValueTweensStepWithTheFrames) {
    struct Case {
        const char* name;
        std::function<void(FrameRecorder&)> start;
        std::vector<float> timeScales;  // one per frame of 0.25 s
        std::string expected;
    };
    // A second takes four frames; the fifth shows that a finished tween stays silent.
    const std::vector<float> five(5, 1.0f);
    const Case cases[] = {
        {"linear over a second",
         [](FrameRecorder& r) { Tween::Value(nullptr, 0, 10, 1, r.Setter()).SetOnComplete(r.Done()); }, five,
         "2.5 5 7.5 10* -"},
        {"the ease shapes every step, the last one lands on the end exactly",
         [](FrameRecorder& r) {
             // InQuad at a quarter of the time is 0.0625, times 10 is 0.625.
             Tween::Value(nullptr, 0, 10, 1, r.Setter()).SetEase(Ease::InQuad).SetOnComplete(r.Done());
         },
         five, "0.625 2.5 5.625 10* -"},
        {"the frame a delay runs out starts the tween with the rest of its time",
         [](FrameRecorder& r) {
             // The first frame uses 0.25 s of the delay and the second the remaining 0.125 s,
             // leaving 0.125 s for the tween: 1.25. Steps of 2.5 follow, and the last one, which
             // would reach 11.25, is held at 10.
             Tween::Value(nullptr, 0, 10, 1, r.Setter()).SetDelay(0.375f).SetOnComplete(r.Done());
         },
         std::vector<float>(7, 1.0f), "- 1.25 3.75 6.25 8.75 10* -"},
        {"a delay that runs out exactly starts at the start value",
         [](FrameRecorder& r) { Tween::Value(nullptr, 0, 10, 0.5f, r.Setter()).SetDelay(0.5f); }, five,
         "- 0 5 10 -"},
        {"a duration of 0 completes in the first frame",
         [](FrameRecorder& r) { Tween::Value(nullptr, 3, 7, 0, r.Setter()).SetOnComplete(r.Done()); },
         std::vector<float>(2, 1.0f), "7* -"},
        {"scaled time stops at time scale 0",
         [](FrameRecorder& r) { Tween::Value(nullptr, 0, 1, 0.5f, r.Setter()).SetOnComplete(r.Done()); },
         {0, 0, 1, 0, 1},
         "0 0 0.5 0.5 1*"},
        {"unscaled time goes on at time scale 0",
         [](FrameRecorder& r) {
             // At time scale 0 this tween advances by the full 0.25 s each frame. The scaled tween
             // in the case above it still calls its setter then, with an unchanged value.
             Tween::Value(nullptr, 0, 1, 0.5f, r.Setter()).SetIgnoreTimeScale(true).SetOnComplete(r.Done());
         },
         {0, 0, 1},
         "0.5 1* -"},
        {"half the time scale, half the pace",
         [](FrameRecorder& r) { Tween::Value(nullptr, 0, 1, 0.25f, r.Setter()); },
         {0.5f, 0.5f, 0.5f},
         "0.5 1 -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Player inner;
        FrameRecorder recorder;
        c.start(recorder);
        for (float scale : c.timeScales) {
            // Set before the step, because it governs the time of that very step.
            inner.timeScale(scale);
            inner.Step(0.25f);
            recorder.EndFrame();
        }
        EXPECT_EQ(recorder.frames(), c.expected);
        // Checked for every case: a tween must leave the running count when it finishes, with or
        // without a completion callback.
        EXPECT_EQ(Tween::tweensRunning(), 0);
    }
}

// One object serves all cases. Its parent has scale 2 and sits at x = 10, so local and world
// values differ and a tween working in the wrong space would give wrong numbers.
TEST_F(TweenTest, TargetTweensMoveTheirTargetFromWhereItIsWhenTheyStart) {
    GameObject* parent = Scene::CreateObject("Parent");
    parent->transform()->localScale({2, 2, 1});
    parent->transform()->localPosition({10, 0, 0});
    GameObject* o = Scene::CreateObject("O");
    o->transform()->SetParent(parent->transform(), false);

    // start and read are functions, so that the tween is made only after the object has been reset
    // and the value is read when it is needed. Values that are not vectors are packed into one to
    // share the same checks.
    struct Case {
        const char* name;
        std::function<TweenHandle()> start;
        std::function<Vector3()> read;
        Vector3 half;  // after half the duration (linear)
        Vector3 end;
    };
    // Made before the table, because its functions capture both pointers.
    auto* group = o->AddComponent<Engine::CanvasGroup>();
    auto* rect = Engine::RectTransform::Require(*o);
    const Case cases[] = {
        {"scale",
         [&] {
             return Tween::Scale(o, {3, 3, 3}, 1);
         },
         [&] { return o->transform()->localScale(); },
         {2, 2, 2},
         {3, 3, 3}},
        {"world move under a scaled parent",
         [&] {
             // The object starts at world (10, 0), the parent's origin, so half way to (14, 4) is
             // (12, 2).
             return Tween::Move(o, {14, 4, 0}, 1);
         },
         [&] { return o->transform()->position(); },
         {12, 2, 0},
         {14, 4, 0}},
        {"local move",
         [&] {
             return Tween::MoveLocal(o, {2, 4, 0}, 1);
         },
         [&] { return o->transform()->localPosition(); },
         {1, 2, 0},
         {2, 4, 0}},
        {"local y only",
         [&] { return Tween::MoveLocalY(o, 8, 1); },
         [&] { return o->transform()->localPosition(); },
         {0, 4, 0},
         {0, 8, 0}},
        {"anchored position",
         [&] {
             return Tween::Move(rect, Vector3{20, -20, 5}, 1);
         },
         [&] { return rect->anchoredPosition3D(); },
         {10, -10, 2.5f},
         {20, -20, 5}},
        {"canvas group alpha",
         [&] { return Tween::Alpha(group, 0, 1); },
         [&] { return Vector3(group->alpha(), 0, 0); },
         {0.5f, 0, 0},
         {0, 0, 0}},
        {"along a path",
         [&] {
             // At half time a cubic segment weighs its points 1, 3, 3, 1 over 8: x = (10 + 30 + 30
             // + 14) / 8 = 10.5 and y = (12 + 12) / 8 = 3.
             return Tween::Move(o, Engine::BezierPath({{10, 0, 0}, {10, 4, 0}, {10, 4, 0}, {14, 0, 0}}), 1);
         },
         [&] { return o->transform()->position(); },
         {10.5f, 3, 0},
         {14, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the previous case. A tween takes its start value from the object, so leftovers
        // would shift the half-way values.
        o->transform()->localPosition({0, 0, 0});
        o->transform()->localScale({1, 1, 1});
        group->alpha(1);
        bool done = false;
        TweenHandle h = c.start().SetOnComplete([&] { done = true; });
        EXPECT_TRUE(h.running());
        Frames(2);  // 0.5 s
        const Vector3 half = c.read();
        EXPECT_NEAR(half.x, c.half.x, 1e-4f);
        EXPECT_NEAR(half.y, c.half.y, 1e-4f);
        EXPECT_NEAR(half.z, c.half.z, 1e-4f);
        Frames(2);
        // Compared exactly, unlike the half-way values: the last step must land on the given end
        // without rounding errors.
        EXPECT_EQ(c.read(), c.end);
        EXPECT_TRUE(done);
        EXPECT_FALSE(h.running());
    }
}

// The start value is read when the delay ends, not when the tween is created.
TEST_F(TweenTest, ADelayedTweenStartsFromTheValueItFindsWhenTheDelayEnds) {
    GameObject* o = Scene::CreateObject("O");
    Tween::Scale(o, {3, 3, 3}, 1).SetDelay(0.5f);
    Frames(1);
    o->transform()->localScale({2, 2, 2});  // during the delay
    Frames(1);                              // the delay ends: the tween starts here
    EXPECT_EQ(o->transform()->localScale(), Vector3(2, 2, 2));
    Frames(2);
    // Half way from 2 to 3. Had the scale of 1 been stored at creation, it would be 1 + 2 * 0.5 =
    // 2 here.
    EXPECT_EQ(o->transform()->localScale(), Vector3(2.5f, 2.5f, 2.5f));
}

TEST_F(TweenTest, PathsAreCubicSegmentsOfEqualShare) {
    // The half-way point is x = 2 / 8 = 0.25 and y = (3 * 2 + 3 * 2) / 8 = 1.5.
    const Engine::BezierPath one({{0, 0, 0}, {0, 2, 0}, {0, 2, 0}, {2, 0, 0}});
    EXPECT_TRUE(one.valid());
    EXPECT_EQ(one.Point(0), Vector3(0, 0, 0));
    EXPECT_EQ(one.Point(0.5f), Vector3(0.25f, 1.5f, 0));
    EXPECT_EQ(one.Point(1), Vector3(2, 0, 0));
    EXPECT_EQ(one.Point(7), Vector3(2, 0, 0));  // clamped

    // Seven points make two segments that share the fourth point. Each covers half of the range,
    // so 0.5 is the joint and 0.75 the middle of the second segment.
    const Engine::BezierPath two(
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {3, 2, 0}, {3, 3, 0}});
    EXPECT_EQ(two.segments(), 2u);
    EXPECT_EQ(two.Point(0.5f), Vector3(3, 0, 0));
    EXPECT_EQ(two.Point(0.75f), Vector3(3, 1.5f, 0));

    // Two and five points do not fit a whole number of segments. A single point fits 3n + 1 with n
    // = 0 but has no segment to move along; the move below refuses it with a handle of id 0 and an
    // error in the log.
    EXPECT_FALSE(Engine::BezierPath({{0, 0, 0}, {1, 1, 1}}).valid());
    EXPECT_FALSE(Engine::BezierPath({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}}).valid());
    GameObject* o = Scene::CreateObject("O");
    EXPECT_EQ(Tween::Move(o, Engine::BezierPath({{0, 0, 0}}), 1).id(), 0);
    EXPECT_TRUE(Log().Contains(LogType::Error, "3n + 1 points"));
}

// Five tweens run: one without an object, three on A and one on B. One done callback counts for
// all, so a wrong completion anywhere shows in the total.
TEST_F(TweenTest, CancellingByHandleOrObjectEndsTweensWithoutCompleting) {
    GameObject* a = Scene::CreateObject("A");
    GameObject* b = Scene::CreateObject("B");
    int completions = 0;
    std::vector<float> values;
    auto done = [&] { ++completions; };
    TweenHandle byHandle =
        Tween::Value(nullptr, 0, 1, 1, [&](float v) { values.push_back(v); }).SetOnComplete(done);
    TweenHandle aScale = Tween::Scale(a, {2, 2, 2}, 1).SetOnComplete(done);
    TweenHandle aValue = Tween::Value(a, 0, 1, 1, [](float) {}).SetOnComplete(done);
    TweenHandle aCall = Tween::DelayedCall(a, 0.5f, done);
    TweenHandle bScale = Tween::Scale(b, {2, 2, 2}, 1).SetOnComplete(done);
    EXPECT_EQ(Tween::tweensRunning(), 5);
    EXPECT_NE(byHandle.id(), aScale.id());

    Frames(1);
    Tween::Cancel(byHandle);
    EXPECT_FALSE(byHandle.running());
    EXPECT_TRUE(Tween::IsTweening(a));
    // The delayed call counts among the object's tweens, so three end here. The tween with no
    // object is out of reach of this call.
    EXPECT_EQ(Tween::Cancel(a), 3);
    EXPECT_FALSE(Tween::IsTweening(a));
    EXPECT_FALSE(aScale.running() || aValue.running() || aCall.running());
    EXPECT_EQ(Tween::tweensRunning(), 1);
    Tween::Cancel(byHandle);  // again: nothing
    // A default handle refers to no tween, and cancelling it must not disturb B's.
    Tween::Cancel(TweenHandle());
    EXPECT_EQ(Tween::Cancel(a), 0);

    // More than enough to finish all of them: a second takes four frames and one has passed.
    Frames(4);
    EXPECT_EQ(values, std::vector<float>{0.25f});
    // One frame of the way from 1 to 2; cancelling neither restores the start nor jumps to the
    // end.
    EXPECT_EQ(a->transform()->localScale(), Vector3(1.25f, 1.25f, 1.25f));  // stays where it was stopped
    EXPECT_EQ(b->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(completions, 1);  // b's alone
    EXPECT_FALSE(bScale.running());
}

// Destroying the object must end its tweens without running their callbacks and without an error
// in the log.
TEST_F(TweenTest, ATweenEndsSilentlyWithItsTarget) {
    GameObject* o = Scene::CreateObject("O");
    bool done = false;
    bool called = false;
    TweenHandle scale = Tween::Scale(o, {2, 2, 2}, 1).SetOnComplete([&] { done = true; });
    TweenHandle call = Tween::DelayedCall(o, 1, [&] { called = true; });
    Frames(1);
    Scene::Destroy(o);  // at the end of the next frame
    // Long enough for both to have completed if they had lived on: with the first frame, 1.25 s
    // against the 1 s they need.
    Frames(4);
    EXPECT_FALSE(done || called);
    EXPECT_FALSE(scale.running() || call.running());
    EXPECT_EQ(Tween::tweensRunning(), 0);
    EXPECT_EQ(Log().Count(LogType::Error), 0u);
}

// Four calls that differ in delay, clock and cancellation. The order in which they note their
// names is the result.
TEST_F(TweenTest, DelayedCallsRunOnceOnScaledOrUnscaledTime) {
    std::vector<std::string> calls;
    Tween::DelayedCall(0.5f, [&] { calls.push_back("scaled"); });
    Tween::DelayedCall(0.5f, [&] { calls.push_back("unscaled"); }).SetIgnoreTimeScale(true);
    TweenHandle cancelled = Tween::DelayedCall(0.25f, [&] { calls.push_back("cancelled"); });
    Tween::DelayedCall(0, [&] { calls.push_back("next frame"); });
    EXPECT_TRUE(calls.empty());  // not at once, even without a delay
    Tween::Cancel(cancelled);

    // Pausing stops the scaled clock only. A call without a delay has no time to wait for, so it
    // runs in the first frame even now, and the unscaled one follows after two frames.
    player.timeScale(0);
    Frames(1);
    EXPECT_EQ(calls, std::vector<std::string>{"next frame"});
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"next frame", "unscaled"}));
    Frames(10);
    EXPECT_EQ(calls.size(), 2u);  // the scaled call waits while the game is paused
    player.timeScale(1);
    // The scaled call has gathered no time during the pause and needs its full 0.5 s.
    Frames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"next frame", "unscaled", "scaled"}));
    Frames(4);
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_EQ(Tween::tweensRunning(), 0);
}

// The limit is checked when a tween is created: one too many is refused with an error, and the
// running ones are untouched.
TEST_F(TweenTest, TheRunningCountIsHeldToTheMaximum) {
    EXPECT_EQ(Tween::maxSimultaneousTweens(), Tween::kDefaultMaxSimultaneousTweens);
    Tween::maxSimultaneousTweens(3);
    // A null setter is allowed; such a tween only takes up time and a place in the count.
    TweenHandle first = Tween::Value(nullptr, 0, 1, 0.25f, nullptr);
    Tween::Value(nullptr, 0, 1, 1, nullptr);
    Tween::DelayedCall(1, [] {});  // delayed calls count
    EXPECT_EQ(Tween::tweensRunning(), 3);

    bool called = false;
    TweenHandle refused = Tween::Value(nullptr, 0, 1, 1, [&](float) { called = true; });
    EXPECT_EQ(refused.id(), 0);
    EXPECT_FALSE(refused.running());
    // A refused handle accepts the same chain of options, so callers need not test it first.
    refused.SetDelay(1).SetEase(Ease::OutBack).SetOnComplete([&] { called = true; });  // do nothing
    EXPECT_TRUE(Log().Contains(LogType::Error, "3 tweens are running"));
    EXPECT_EQ(Tween::tweensRunning(), 3);

    Frames(1);  // the first completes
    EXPECT_FALSE(first.running());
    EXPECT_EQ(Tween::tweensRunning(), 2);
    // The place freed by the finished tween can be used at once.
    EXPECT_NE(Tween::Value(nullptr, 0, 1, 1, nullptr).id(), 0);
    // Two seconds, past the delay of 1 s set on the refused tween, so its callbacks would have
    // been heard by now.
    Frames(8);
    EXPECT_FALSE(called);

    // A limit below 1 is turned down with a warning and the previous one stays.
    Tween::maxSimultaneousTweens(0);
    EXPECT_EQ(Tween::maxSimultaneousTweens(), 3);
    EXPECT_TRUE(Log().Contains(LogType::Warning, "at least 1"));
}

// Throws from each kind of callback: setter, completion and delayed call. Each leaves two log
// entries, the exception itself and an error naming the kind of callback.
TEST_F(TweenTest, ThrowingCallbacksAreLoggedAndTheFrameGoesOn) {
    int setterCalls = 0;
    bool later = false;
    Tween::Value(nullptr, 0, 1, 1, [&](float) {
        ++setterCalls;
        throw std::runtime_error("setter broke");
    });
    Tween::Value(nullptr, 0, 1, 0.25f, nullptr).SetOnComplete([] {
        throw std::runtime_error("completion broke");
    });
    Tween::DelayedCall(0, [] { throw std::runtime_error("call broke"); });
    // Due in the first frame, like the throwing ones, but made after them.
    Tween::DelayedCall(0.25f, [&] { later = true; });
    Frames(3);
    // Without the exception the setter would have been called in each of the three frames.
    EXPECT_EQ(setterCalls, 1);  // a throwing setter ends its tween
    EXPECT_TRUE(later);
    EXPECT_EQ(Log().Count(LogType::Exception), 3u);
    EXPECT_TRUE(Log().Contains(LogType::Error, "a tween's setter"));
    EXPECT_TRUE(Log().Contains(LogType::Error, "a tween's completion"));
    EXPECT_TRUE(Log().Contains(LogType::Error, "a delayed call"));
    EXPECT_EQ(Tween::tweensRunning(), 0);
}

// Callbacks change the set of tweens while the frame is still going through it, by adding one and
// by removing one that has not had its turn.
TEST_F(TweenTest, CallbacksMayStartAndCancelTweens) {
    GameObject* o = Scene::CreateObject("O");
    std::vector<std::string> log;
    // Declared before the setter that captures it by reference and filled in afterwards; the
    // setter first reads it when a frame runs.
    TweenHandle victim;
    // A completion that chains the next tween: it starts in the next frame.
    Tween::Scale(o, {2, 2, 2}, 0.25f).SetOnComplete([&] {
        Tween::Scale(o, {4, 4, 4}, 0.5f).SetOnComplete([&] { log.push_back("chained"); });
    });
    // A setter that cancels a tween made after it, before that one's turn in the frame.
    Tween::Value(nullptr, 0, 1, 0.25f, [&](float) { Tween::Cancel(victim); });
    victim = Tween::Value(nullptr, 0, 1, 0.25f, [&](float) { log.push_back("victim"); });
    Frames(1);
    // Still 2: the chained tween was created in this frame but has not moved yet. The next frame
    // takes it half way from 2 to 4, and the third ends it.
    EXPECT_EQ(o->transform()->localScale(), Vector3(2, 2, 2));
    Frames(1);
    EXPECT_EQ(o->transform()->localScale(), Vector3(3, 3, 3));
    Frames(1);
    // Holds the chained completion alone, which shows that the victim's setter was not called even
    // once.
    EXPECT_EQ(log, std::vector<std::string>{"chained"});
    EXPECT_EQ(Tween::tweensRunning(), 0);
}

}  // namespace
