/*
 * Checks the utility functions against known answers: hex text to and from colours, the clock in
 * seconds, random picks, free disk space and delayed calls. The conversions are plain tables,
 * while the random tests seed the engine's generator first so that their draws repeat. The delay
 * tests own a player and step it by hand; their actions note the frame they ran on, and the list
 * of frames is compared with the expected one. The tests that touch the clock, the generator or
 * the player build on a shared singleton fixture, because that state is global to the process.
 */
#include "game/rules/Util.h"

#include <gtest/gtest.h>

#include <chrono>

#include <cerrno>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "base/DateTime.h"
#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "framework/core/Scene/SceneAttachment.h"
#include "tests/support/TestSupport.h"

namespace {

using Corvane::Framework::Core::Scene::SceneAttachment;

TEST(UtilTest, HexToColorReadsSixOrEightDigits) {
    struct Case {
        const char* hex;
        Engine::Color expected;
    };
    // Two digits make one byte, which is divided by 255: the 80 at the end of 00FF0080 is 128, so
    // alpha is 128/255. Six digits give alpha 1.
    const Case cases[] = {
        {"FF0000", {1.0f, 0.0f, 0.0f, 1.0f}},
        {"00FF0080", {0.0f, 1.0f, 0.0f, 128.0f / 255.0f}},
        {"ff8000", {1.0f, 128.0f / 255.0f, 0.0f, 1.0f}},
        {"0a0B0c", {10.0f / 255.0f, 11.0f / 255.0f, 12.0f / 255.0f, 1.0f}},
        {"00000000", {0.0f, 0.0f, 0.0f, 0.0f}},
        // Only a text of exactly eight characters has alpha; anything else after six is ignored.
        {"FF00007", {1.0f, 0.0f, 0.0f, 1.0f}},
        {"FF0000Z", {1.0f, 0.0f, 0.0f, 1.0f}},
        {"FF000080FF", {1.0f, 0.0f, 0.0f, 1.0f}},
        {"FF0000 trailing", {1.0f, 0.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Util::HexToColor(c.hex), c.expected) << c.hex;
    }
}

TEST(UtilTest, HexToColorRefusesTextItCannotRead) {
    // The space and the plus sign are here because common number parsers accept them, yet neither
    // is a hex digit. The last text is split in two literals since a hex escape would otherwise
    // swallow the 0 after it; joined, it has eight characters, so its bad byte sits in the alpha
    // pair.
    for (const char* hex :
         {"", "FF00", "FF000", "#FF0000", "GG0000", "FF00ZZ", "FF0000G0", " F0000", "+1FF00",
          "FF0000\xff"
          "0"}) {
        EXPECT_THROW((void)Util::HexToColor(hex), HexColorFormatError) << hex;
    }
    // The level editor catches it as the usual error of a bad argument.
    try {
        (void)Util::HexToColor("12345");
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        // The message has to quote the refused text, so that whoever catches it can show what was
        // wrong.
        EXPECT_NE(std::string(e.what()).find("12345"), std::string::npos) << e.what();
    }
}

TEST(UtilTest, ColorToHexWritesEightUpperCaseDigits) {
    struct Case {
        Engine::Color32 color;
        const char* expected;
    };
    const Case cases[] = {
        {{255, 128, 0, 255}, "FF8000FF"},
        {{0, 0, 0, 0}, "00000000"},
        {{1, 2, 171, 205}, "0102ABCD"},
        {{15, 16, 254, 9}, "0F10FE09"},
    };
    // The way back goes through floats, so a byte divided by 255 must come out as the same byte.
    // The half-valued green further down is 127.5 as a byte and is expected as 7F, that is 127,
    // not rounded up.
    for (const Case& c : cases) {
        EXPECT_EQ(Util::ColorToHex(c.color), c.expected);
        // And back again.
        EXPECT_EQ(Engine::Color32(Util::HexToColor(c.expected)), c.color) << c.expected;
    }
    // A float colour is taken through its bytes.
    EXPECT_EQ(Util::ColorToHex(Engine::Color(1.0f, 0.5f, 0.0f, 1.0f)), "FF7F00FF");
}

class UtilClockTest : public TestSupport::SingletonTest {};

TEST_F(UtilClockTest, EpochNowIsSecondsWithTheirFraction) {
    // The override supplies milliseconds: 1710003902123 becomes 1710003902.123. The next test sets
    // no override and so depends on this one being gone by then.
    Base::Clock::SetOverride([] { return std::int64_t{1710003902123}; });
    EXPECT_DOUBLE_EQ(Util::EpochNow(), 1710003902.123);
    Base::Clock::SetOverride([] { return std::int64_t{0}; });
    EXPECT_EQ(Util::EpochNow(), 0.0);
}

TEST_F(UtilClockTest, EpochNowFollowsTheSystemClock) {
    // The same clock as the system's own, read at millisecond resolution. (std::time reads a coarse
    // clock that can lag the precise one by a tick, so it cannot bracket a precise reading.)
    using namespace std::chrono;
    // The cast drops everything below a millisecond. If EpochNow kept finer digits, it could
    // exceed the later reading taken within the same millisecond.
    const auto millis = [] {
        return static_cast<double>(
            duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    };
    const double before = millis() / 1000.0;
    const double now = Util::EpochNow();
    const double after = millis() / 1000.0;
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

class UtilRandomTest : public TestSupport::SingletonTest {};

TEST_F(UtilRandomTest, RandomFromArrayDrawsTheIndexFromTheEngineRange) {
    const std::vector<std::string> names{"a", "b", "c", "d", "e"};
    Engine::Random::InitState(77);
    std::vector<int> indices;
    for (int i = 0; i < 200; ++i) {
        indices.push_back(Engine::Random::Range(0, 5));
    }
    // The same seed replays the same sequence. The picks match the recorded indices as long as one
    // pick costs exactly one draw from 0 to the list's size, the upper end excluded; a second draw
    // would shift all that follow.
    Engine::Random::InitState(77);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(Util::RandomFromArray(names), names[static_cast<std::size_t>(indices[i])]) << "draw " << i;
    }
    EXPECT_EQ(Util::RandomFromArray(std::vector<int>{42}), 42);
}

TEST_F(UtilRandomTest, RandomFromArrayRefusesAnEmptyList) {
    EXPECT_THROW((void)Util::RandomFromArray(std::vector<int>{}), std::out_of_range);
}

TEST_F(UtilRandomTest, RandomSignIsMinusOneOrOneWithEqualChance) {
    Engine::Random::InitState(2024);
    int minus = 0;
    int plus = 0;
    for (int i = 0; i < 10000; ++i) {
        const int sign = Util::RandomSign();
        ASSERT_TRUE(sign == -1 || sign == 1) << sign;
        (sign < 0 ? minus : plus) += 1;
    }
    // A fixed seed: the counts are what they are; the bound only says they are close to even.
    EXPECT_NEAR(minus, 5000, 300);
    // The two counts add up to 10000, so this bound mirrors the one above. For fair draws the
    // standard deviation is 50, which makes 300 six of them.
    EXPECT_NEAR(plus, 5000, 300);
}

TEST(UtilTest, GetAvailableBytesAsksTheFileSystemOfThePath) {
    TestSupport::TempDir dir;
    const std::filesystem::space_info space = std::filesystem::space(dir.Path());
    const std::int64_t bytes = Util::GetAvailableBytes(dir.Path().string());
    EXPECT_GT(bytes, 0);
    // Compared with the capacity, not the free space, because other processes may write between
    // the two queries. A negative result would become a huge unsigned number and fail here too.
    EXPECT_LE(static_cast<std::uintmax_t>(bytes), space.capacity);
    try {
        (void)Util::GetAvailableBytes((dir.Path() / "missing" / "folder").string());
        FAIL() << "no error for a missing path";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
    }
}

// The delayed calls on a player of the test's own, stepping frames of 0.25 s.
class UtilDelayTest : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        SingletonTest::SetUp();
        capture.emplace();
        player.emplace();
    }
    void TearDown() override {
        // The reverse of the set-up: the player goes first, with the routines still waiting on it,
        // while the log capture and the singletons are there.
        player.reset();
        capture.reset();
        SingletonTest::TearDown();
    }
    // A quarter second is exact in binary, so four frames add up to exactly 1 s and the expected
    // frames don't depend on rounding.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            player->Step(0.25f);
        }
    }
    // An action that records the frame it ran on.
    Util::Action Record() {
        // The action holds a pointer to the fixture, so it must not run after the test; the player
        // is gone by the end of TearDown.
        return [this] { calledAt.push_back(Engine::Time::frameCount()); };
    }

    std::optional<Engine::ScopedLogCapture> capture;
    std::optional<Engine::Player> player;
    std::vector<int> calledAt;
};

enum class Call { Time, RealTime, Frame };

struct DelayCase {
    const char* name;
    Call call;
    float delay;  // seconds, or frames for Call::Frame
    float timeScale;
    int startFrames;  // frames stepped before the call
    // The frames the action is expected on, counted from the player's start; empty if it must not
    // run at all.
    std::vector<int> calledAt;
};
// GoogleTest finds this by argument lookup and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const DelayCase& c, std::ostream* os) {
    *os << c.name;
}

class UtilDelayTimingTest : public UtilDelayTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(UtilDelayTimingTest, CallsOnceWhenTheDelayIsOver) {
    const DelayCase& c = GetParam();
    player->timeScale(c.timeScale);
    Frames(c.startFrames);
    switch (c.call) {
        case Call::Time:
            Util::CallTimeDelayed(c.delay, Record());
            break;
        case Call::RealTime:
            (void)Util::CallRealTimeDelayed(c.delay, Record());
            break;
        case Call::Frame:
            Util::CallFrameDelayed(static_cast<int>(c.delay), Record());
            break;
    }
    // The longest wait that ends takes 8 frames, so the rest of the 20 would reveal a second call.
    Frames(20);
    EXPECT_EQ(calledAt, c.calledAt);
    // At time scale zero the game-time routine is still waiting; in the other cases it must have
    // finished.
    EXPECT_EQ(player->RunningCoroutines(), c.calledAt.empty() ? 1u : 0u);
}

// At half speed a frame adds 0.125 s of game time, so 1 s takes 8 frames. A wait of 0.5 s begun at
// frame 3 ends at frame 5. Zero or negative frame counts run inside the call itself and record the
// frame already reached.
INSTANTIATE_TEST_SUITE_P(
    Delays, UtilDelayTimingTest,
    ::testing::Values(DelayCase{"GameTime", Call::Time, 1.0f, 1.0f, 0, {4}},
                      DelayCase{"GameTimeAtHalfSpeed", Call::Time, 1.0f, 0.5f, 0, {8}},
                      DelayCase{"GameTimeStandsStillAtScaleZero", Call::Time, 1.0f, 0.0f, 0, {}},
                      DelayCase{"GameTimeAfterSomeFrames", Call::Time, 0.5f, 1.0f, 3, {5}},
                      DelayCase{"RealTime", Call::RealTime, 1.0f, 1.0f, 0, {4}},
                      DelayCase{"RealTimeGoesOnAtScaleZero", Call::RealTime, 1.0f, 0.0f, 0, {4}},
                      DelayCase{"OneFrameIsTheNextFrame", Call::Frame, 1, 1.0f, 2, {3}},
                      DelayCase{"ThreeFrames", Call::Frame, 3, 1.0f, 0, {3}},
                      DelayCase{"FramesAtScaleZero", Call::Frame, 3, 0.0f, 1, {4}},
                      DelayCase{"ZeroFramesIsAtOnce", Call::Frame, 0, 1.0f, 2, {2}},
                      DelayCase{"NegativeFramesIsAtOnce", Call::Frame, -5, 0.0f, 1, {1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UtilDelayTest, TheRealTimeHandleStopsTheCall) {
    const Engine::TaskHandle handle = Util::CallRealTimeDelayed(1.0f, Record());
    ASSERT_TRUE(handle);
    // Half of the delay has passed, so the routine is stopped while it waits; the ten frames after
    // it go well beyond the due time.
    Frames(2);
    SceneAttachment::KillCoroutine(handle);
    Frames(10);
    EXPECT_TRUE(calledAt.empty());
    EXPECT_EQ(player->RunningCoroutines(), 0u);
}

TEST_F(UtilDelayTest, CallsSurviveASceneLoad) {
    Util::CallTimeDelayed(1.0f, Record());
    Util::CallFrameDelayed(2, Record());
    player->LoadScene("Other");
    Frames(6);
    // The list is in the order of running, not of starting: the two-frame call comes at frame 2,
    // the one-second call at frame 4.
    EXPECT_EQ(calledAt, (std::vector<int>{2, 4}));
}

TEST_F(UtilDelayTest, AFailingActionIsLoggedAndTheOthersStillRun) {
    // Started before the recording action and due on the same frame, so an exception that escaped
    // would keep the other from running.
    Util::CallFrameDelayed(1, [] { throw std::runtime_error("delayed action broke"); });
    Util::CallFrameDelayed(1, Record());
    Frames(2);
    EXPECT_EQ(calledAt, (std::vector<int>{1}));
    EXPECT_TRUE(capture->Sink().Contains(Engine::LogType::Exception, "delayed action broke"));
}

TEST_F(UtilDelayTest, TheRoutinesCanBeStartedDirectly) {
    // The routines themselves, started directly on the scene hub.
    SceneAttachment::AttachCoroutine(Util::WaitOnAction(0.5f, Record()));
    SceneAttachment::AttachCoroutine(Util::WaitRealTimeOnAction(0.75f, Record()));
    SceneAttachment::AttachCoroutine(Util::PerformAfterFrame(1, Record()));
    Frames(4);
    // Started in the order 0.5 s, 0.75 s, one frame, they come due at frames 2, 3 and 1.
    EXPECT_EQ(calledAt, (std::vector<int>{1, 2, 3}));
}

}  // namespace
