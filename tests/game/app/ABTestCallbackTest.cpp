/*
 * These tests follow the variant data of an A/B test into the game's persisted keys. The first
 * fixture boots the game in SetUp and hands data straight to WriteVariantData, then reads the key
 * store and the warning log to see which entries were written and which were refused. The start-up
 * tests use the bare harness fixture instead, because they must put a fake A/B service and a
 * variant reader into the slots before the game boots. There the data takes the whole path: the
 * service's event, the reader, then the store.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/interfaces/Services/ABTest/ABTestEventArgs.h"
#include "game/app/Services/GameServicesStartup.h"
#include "tests/framework/app/ZVAppFakes.h"
#include "tests/game/support/GameHarness.h"

namespace {

using namespace GameTestSupport;
using Corvane::Framework::Services::ABTest::ABTestEventArgs;
using Corvane::Framework::Services::ABTest::IABTestService;
using VariantData = GameServicesStartup::VariantData;

class ABTestCallbackTest : public GameTest {
protected:
    void SetUp() override { ASSERT_TRUE(game.BootAndStart()); }
    // Counts log lines, not occurrences: a line holding the text twice still adds one.
    std::size_t Warnings(const std::string& part) {
        std::size_t n = 0;
        for (const std::string& line : game.log().Lines(Engine::LogType::Warning)) {
            n += line.find(part) != std::string::npos ? 1 : 0;
        }
        return n;
    }
};

TEST_F(ABTestCallbackTest, VariantTextsBecomePersistedKeysInOrder) {
    VariantData data;
    data.insert_or_assign("tutorial", Base::Value(std::string("enabled")));
    data.insert_or_assign("difficulty", Base::Value(std::string("hard")));
    std::vector<std::string> written;
    // The listener runs as a key is written, so this list records the order of the writes and not
    // just their result.
    const auto note = [&written](const std::string& key, const Base::Value&) { written.push_back(key); };
    game.db().AddListener("tutorial", note);
    game.db().AddListener("difficulty", note);
    // Drops whatever start-up logged, so that the zero warnings expected below speak for this
    // write alone.
    game.log().Clear();
    GameServicesStartup::WriteVariantData(data);
    // Insertion order must survive: a container sorted by key would put difficulty before
    // tutorial.
    EXPECT_EQ(written, (std::vector<std::string>{"tutorial", "difficulty"}));
    EXPECT_EQ(game.db().GetString("tutorial", ""), "enabled");
    EXPECT_EQ(game.db().GetString("difficulty", ""), "hard");
    EXPECT_EQ(game.log().Count(Engine::LogType::Warning), 0u);
}

TEST_F(ABTestCallbackTest, VariantDataNeverOverwritesTheGamesOrTheFrameworksStorage) {
    // Three of the protected keys hold known values beforehand, so an overwrite would show as a
    // changed value below.
    game.db().SetString("savegame", "{\"the\":\"save\"}", true);
    game.db().SetString("userService_UserId", "0123456789abcdef0123456789abcdef", true);
    game.db().SetInt("data_policy_consent_status", 1, true);
    struct Case {
        const char* key;
        Base::Value value;
        const char* warning;
    };
    // The first six rows carry texts, so only their keys can get them refused. The last two have
    // ordinary keys and are refused for their values, a number and an empty Value.
    const Case cases[] = {
        {"savegame", Base::Value(std::string("{}")), "may not write the key savegame"},
        {"userService_UserId", Base::Value(std::string("x")), "may not write the key userService_UserId"},
        {"data_policy_consent_status", Base::Value(std::string("2")), "data_policy_consent_status"},
        {"ccpa_status", Base::Value(std::string("1")), "may not write the key ccpa_status"},
        {"sttg/abservice/test", Base::Value(std::string("x")), "sttg/abservice/test"},
        {"qndl-attribution-first", Base::Value(std::string("x")), "qndl-attribution-first"},
        {"level", Base::Value(3), "value of level is not text"},
        {"empty", Base::Value(), "value of empty is not text"},
    };
    VariantData data;
    for (const Case& c : cases) {
        data.insert_or_assign(c.key, c.value);
    }
    // The one acceptable entry goes in last, behind eight refused ones: its arrival shows that a
    // refusal skips a single entry and does not end the writing.
    data.insert_or_assign("theme", Base::Value(std::string("dark")));
    GameServicesStartup::WriteVariantData(data);

    for (const Case& c : cases) {
        // The log is not cleared after the boot here, so a count of one also requires that
        // start-up warned of nothing with the same text.
        EXPECT_EQ(Warnings(c.warning), 1u) << c.key;
    }
    EXPECT_EQ(game.db().GetString("savegame", ""), "{\"the\":\"save\"}");
    EXPECT_EQ(game.db().GetString("userService_UserId", ""), "0123456789abcdef0123456789abcdef");
    // The fallback 0 differs from the stored 1, so a removed key fails here just as an overwritten
    // one does.
    EXPECT_EQ(game.db().GetInt("data_policy_consent_status", 0), 1);
    EXPECT_FALSE(game.db().HasKey("ccpa_status"));
    EXPECT_FALSE(game.db().HasKey("level"));
    EXPECT_EQ(game.db().GetString("theme", ""), "dark");
    // Keys that merely contain the prefixes are the game's.
    EXPECT_FALSE(GameServicesStartup::IsProtectedKey("my-sttg/key"));
    // The save's key is protected as a whole name, not as a prefix.
    EXPECT_FALSE(GameServicesStartup::IsProtectedKey("savegame2"));
}

using ABTestStartUpTest = GameTest;

TEST_F(ABTestStartUpTest, ARegisteredTestsVariantReachesThePersistedKeys) {
    auto journal = std::make_shared<ZVAppFakes::Journal>();
    auto abTest = std::make_shared<ZVAppFakes::FakeABTestService>(journal, "ABTest");
    abTest->raiseAllAtStart = true;
    // The slot hands out this one instance, so the test can inspect the very service the game
    // started.
    game.slots().Framework.ABTestService = [abTest] { return abTest; };
    game.slots().VariantDataOf = [](const ABTestEventArgs&) {
        VariantData data;
        data.insert_or_assign("tutorial", Base::Value(std::string("enabled")));
        return std::optional<VariantData>(data);
    };
    ASSERT_TRUE(game.BootAndStart());
    // A subscriber has to be in place in all four counts when the service starts, since events
    // raised during the start would otherwise go unheard.
    EXPECT_EQ(abTest->subscribersAtStart, (std::vector<std::size_t>{1, 1, 1, 1}));
    EXPECT_EQ(game.db().GetString("tutorial", ""), "enabled");
    EXPECT_EQ(game.log().Count(Engine::LogType::Exception), 0u);
}

TEST_F(ABTestStartUpTest, WithoutAReaderOfVariantDataNothingIsWritten) {
    auto journal = std::make_shared<ZVAppFakes::Journal>();
    auto abTest = std::make_shared<ZVAppFakes::FakeABTestService>(journal, "ABTest");
    abTest->raiseAllAtStart = true;
    game.slots().Framework.ABTestService = [abTest] { return abTest; };
    // With no reader the event still arrives, but start-up only warns and carries on.
    game.slots().VariantDataOf = nullptr;
    ASSERT_TRUE(game.BootAndStart());
    EXPECT_TRUE(game.log().Contains(Engine::LogType::Warning, "variant data cannot be read"));
    EXPECT_FALSE(game.db().HasKey("tutorial"));
}

}  // namespace
