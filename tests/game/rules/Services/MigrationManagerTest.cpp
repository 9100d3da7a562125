/*
 * Checks how MigrationManager carries saved data from its own version up through registered steps.
 * AddMigration takes a start version, a target version and a function, and refuses bad ones;
 * Execute then picks the steps by version and passes the data from one to the next. The fixture's
 * steps leave a trace in two places, the `ran` list and the data itself, so a test can compare
 * what was called with what was returned. Refusals and failures are counted through the captured
 * log. The last test covers the version comparison on which the choice of steps rests.
 */
#include "game/rules/Services/MigrationManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "tests/support/TestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MigrationManagerTest : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        SingletonTest::SetUp();
        // Opened after the base set-up and closed before the base tear-down, so the capture lies
        // wholly inside the life of the base fixture.
        capture.emplace();
    }
    void TearDown() override {
        capture.reset();
        SingletonTest::TearDown();
    }

    // A step that notes its name in the data's "steps" entry and in `ran`.
    MigrationBlock::Function Step(const std::string& name) {
        // The name is copied but the fixture is held by pointer, so a step may run only while its
        // test is alive. The data comes in by value and goes back with one entry more.
        return [this, name](SaveData::Data data) {
            ran.push_back(name);
            data.emplace_back("steps", name);
            return data;
        };
    }

    std::vector<std::string> ran;
    std::optional<Engine::ScopedLogCapture> capture;
};

// A version to start from and the steps expected to run, in order; an empty list means that the
// data is left as it is.
struct ChainCase {
    const char* name;
    const char* version;
    std::vector<std::string> expected;
};

class MigrationChainTest : public MigrationManagerTest, public ::testing::WithParamInterface<ChainCase> {};

// From 1.0 the nearest start is 1.0, which leads to 1.1. No step starts at 1.1, so the nearest
// above it, 1.2, is taken and leads to 2.0, where nothing is left to run.
TEST_P(MigrationChainTest, RunsTheNearestStepAtOrAboveTheVersionThenGoesOnFromItsTarget) {
    MigrationManager manager(GetParam().version, {{"player", "{}"}});
    // The later step is registered first, so running in order of registration would give the wrong
    // list.
    ASSERT_TRUE(manager.AddMigration("1.2", "2.0", Step("1.2->2.0")));
    ASSERT_TRUE(manager.AddMigration("1.0", "1.1", Step("1.0->1.1")));
    bool failed = false;
    const SaveData::Data data = manager.Execute([&] { failed = true; });
    EXPECT_EQ(ran, GetParam().expected);
    EXPECT_FALSE(failed);
    // One entry was there at the start and each step that ran added one.
    ASSERT_EQ(data.size(), 1 + GetParam().expected.size());
    EXPECT_EQ(data[0].first, "player");
}

// From 1.5 nothing runs although 1.2->2.0 spans it: the start of a step counts, and 1.2 is below
// 1.5. From 0.9.9 both run, as 1.0 is the nearest start above it.
INSTANTIATE_TEST_SUITE_P(Cases, MigrationChainTest,
                         ::testing::Values(ChainCase{"From1_0", "1.0", {"1.0->1.1", "1.2->2.0"}},
                                           ChainCase{"From1_1", "1.1", {"1.2->2.0"}},
                                           ChainCase{"From1_5", "1.5", {}},
                                           ChainCase{"From0_9_9", "0.9.9", {"1.0->1.1", "1.2->2.0"}},
                                           ChainCase{"From2_0", "2.0", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MigrationManagerTest, OfStepsWithTheSameStartTheFirstRegisteredRuns) {
    MigrationManager manager("1.0", {});
    ASSERT_TRUE(manager.AddMigration("1.0", "1.5", Step("first")));
    // After the first step the data stands at 1.5, above this step's start, so it is passed over.
    ASSERT_TRUE(manager.AddMigration("1.0", "3.0", Step("second")));
    (void)manager.Execute(nullptr);
    EXPECT_THAT(ran, ElementsAre("first"));
}

TEST_F(MigrationManagerTest, AFailingStepStopsTheChainWithTheDataOfTheLastGoodStep) {
    MigrationManager manager("1.0", {{"player", "{}"}});
    ASSERT_TRUE(manager.AddMigration("1.0", "1.1", Step("good")));
    ASSERT_TRUE(manager.AddMigration(
        "1.1", "1.2", [](SaveData::Data) -> SaveData::Data { throw std::runtime_error("bad step"); }));
    ASSERT_TRUE(manager.AddMigration("1.2", "1.3", Step("never")));
    int fails = 0;
    const SaveData::Data data = manager.Execute([&] { ++fails; });
    EXPECT_EQ(fails, 1);
    EXPECT_THAT(ran, ElementsAre("good"));
    // The original entry and that of the good step: the data handed to the throwing step comes
    // back without loss.
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[1].second, "good");
    EXPECT_EQ(capture->Sink().Count(Engine::LogType::Error), 1u);
}

TEST_F(MigrationManagerTest, StepsThatDoNotGoForwardOrNameNoVersionAreRefused) {
    MigrationManager manager("1.0", {});
    EXPECT_FALSE(manager.AddMigration("1.1", "1.1", Step("still")));
    EXPECT_FALSE(manager.AddMigration("2.0", "1.9", Step("back")));
    // A version has at most four parts, so the target is refused for its form before any question
    // of order.
    EXPECT_FALSE(manager.AddMigration("1.2", "1.2.0.0.1", Step("five parts")));
    EXPECT_FALSE(manager.AddMigration("v1", "2.0", Step("text")));
    EXPECT_FALSE(manager.AddMigration("1.0", "2.0", nullptr));
    EXPECT_THAT(manager.migrations(), IsEmpty());
    // One error for each of the five refusals above.
    EXPECT_EQ(capture->Sink().Count(Engine::LogType::Error), 5u);
    // 1.2 is below 1.2.0: such a step goes forward.
    EXPECT_TRUE(manager.AddMigration("1.2", "1.2.0", Step("part added")));
}

TEST_F(MigrationManagerTest, DataOfAVersionThatIsNotDottedNumericRunsNoStep) {
    for (const char* version : {"", "1", "1.x", "beta", "1..2", "1.2.3.4.5", "1.2 "}) {
        SCOPED_TRACE(version);
        // The list and the log are shared by all turns of the loop, so both are emptied to count
        // each version alone.
        ran.clear();
        capture->Sink().Clear();
        MigrationManager manager(version, {{"player", "{}"}});
        ASSERT_TRUE(manager.AddMigration("0.0", "9.0", Step("any")));
        const SaveData::Data data = manager.Execute(nullptr);
        EXPECT_THAT(ran, IsEmpty());
        EXPECT_EQ(data.size(), 1u);
        EXPECT_EQ(capture->Sink().Count(Engine::LogType::Warning), 1u);
    }
}

TEST(DataVersionTest, PartsCompareInTurnAMissingPartBeforeZero) {
    // Dereferences the parse result unchecked, so it is for well-formed text alone; malformed text
    // is compared with nullopt below.
    const auto v = [](const char* text) { return *DataVersion::Parse(text); };
    EXPECT_LT(v("1.2"), v("1.2.0"));
    EXPECT_LT(v("1.2.0"), v("1.2.0.1"));
    // Parts compare as numbers, 9 before 10; compared as text, "1.10" would come first.
    EXPECT_LT(v("1.9"), v("1.10"));
    EXPECT_LT(v("1.2.3.4"), v("2.0"));
    EXPECT_EQ(v("01.2"), v("1.2"));
    EXPECT_EQ(DataVersion::Parse("1.2.3.4")->parts, (std::array<long long, 4>{1, 2, 3, 4}));
    EXPECT_EQ(DataVersion::Parse("-1.2"), std::nullopt);
    EXPECT_EQ(DataVersion::Parse("1.2."), std::nullopt);
}

}  // namespace
