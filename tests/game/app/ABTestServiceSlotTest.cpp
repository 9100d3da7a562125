/*
 * These tests cover the default A/B slots: the one that makes the service from the deployment's
 * addresses and the one that turns an event's variant into texts. Deploy writes a settings file
 * and makes it the current deployment, which has to happen before the slot is called or the game
 * boots. A missing or plain HTTP address yields no service and the game starts without it, while
 * an HTTPS address yields one that runs its flow even if the server cannot be reached.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "framework/abtest/ABTestInstanceData.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/interfaces/Services/ABTest/IABTestService.h"
#include "game/app/Services/GameServiceSlots.h"
#include "game/app/Settings/ServiceSettings.h"
#include "tests/game/support/GameHarness.h"
#include "tests/support/LoopbackServer.h"

namespace {

using namespace GameTestSupport;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using Corvane::Framework::Services::ABTest::ABTestEventArgs;
using Corvane::Framework::Services::ABTest::ABTestInstanceData;
using Corvane::Framework::Services::ABTest::IABTestService;

class ABTestServiceSlotTest : public GameTest {
protected:
    // The deployment's settings with these A/B addresses.
    void Deploy(const std::string& sandbox, const std::string& production) {
        // Each call overwrites the same file. The addresses go into the JSON unescaped, so they
        // must not contain quotes or backslashes.
        const std::string file = settingsDir.File("deployment.json");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before UseDeployment is given its path.
        std::ofstream(file) << R"({"ABTestApi":{"SandboxUrl":")" << sandbox << R"(","ProductionUrl":")"
                            << production << R"("}})";
        ServiceSettings::UseDeployment(ServiceSettings::Deployment{file, false});
    }
    TestSupport::TempDir settingsDir;
};

TEST_F(ABTestServiceSlotTest, WithoutAnAddressTheServiceIsLeftOutAndStartUpGoesOn) {
    for (const char* production : {"", "http://127.0.0.1:9"}) {
        SCOPED_TRACE(production);
        Deploy(production, production);
        // Fetched again in each round, after Deploy. The slot itself is filled in both cases; it
        // is the call that returns null.
        auto slot = GameServiceSlots::Default().Framework.ABTestService;
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot(), nullptr);
    }
    EXPECT_THAT(game.log().Lines(Engine::LogType::Warning),
                ::testing::Contains(::testing::HasSubstr("is not an HTTPS address")));
    // The deployment of the last round, the plain HTTP address, is still in force for this boot.
    ASSERT_TRUE(game.BootAndStart());
    EXPECT_FALSE(ServiceLocator::Instance().HasService<IABTestService>());
}

TEST_F(ABTestServiceSlotTest, WithAnAddressTheServiceRunsItsFlowAtTheLastTier) {
    const std::string address =
        "https://127.0.0.1:" + std::to_string(TestSupport::LoopbackServer::UnusedPort());
    Deploy(address, address);
    ASSERT_TRUE(game.BootAndStart());
    ASSERT_TRUE(ServiceLocator::Instance().HasService<IABTestService>());
    auto service = ServiceLocator::Instance().GetService<IABTestService>();
    // Nothing listens there: the register call fails and the flow ends.
    EXPECT_TRUE(game.StepUntil(
        [&] {
            // The connection fails in real time, not in game frames. The pause stretches the 4000
            // steps to at least 20 seconds, where bare steps could run out first.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return service->IsABTestLoaded();
        },
        4000));
    // Loaded means that the flow has ended, not that the player joined a test.
    EXPECT_FALSE(service->IsInABTest());
    // The config is stored although the register call failed.
    EXPECT_NE(game.db().GetString("sttg/abservice/config", ""), "");
}

TEST_F(ABTestServiceSlotTest, TheVariantReachesTheGameAsTexts) {
    const auto read = GameServiceSlots::Default().VariantDataOf;
    ASSERT_TRUE(read);
    auto instance = std::make_shared<ABTestInstanceData>();
    // Three inputs give no data: an instance without a variant, a null instance and, below, a JSON
    // array, which has no keys to write.
    EXPECT_EQ(read(ABTestEventArgs(instance)), std::nullopt);
    EXPECT_EQ(read(ABTestEventArgs(nullptr)), std::nullopt);
    instance->variantData = ABTestInstanceData::Variant(nlohmann::ordered_json::parse("[1]"));
    EXPECT_EQ(read(ABTestEventArgs(instance)), std::nullopt);

    // The ordered JSON type keeps the keys as written, which the check of keys() relies on.
    instance->variantData = ABTestInstanceData::Variant(nlohmann::ordered_json::parse(
        R"({"theme":"dusk","rows":8,"ratio":0.25,"hard":true,"nested":{"a":[1]},"none":null})"));
    const std::optional<GameServiceSlots::VariantData> data = read(ABTestEventArgs(instance));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->keys(), (std::vector<std::string>{"theme", "rows", "ratio", "hard", "nested", "none"}));
    EXPECT_EQ(data->at("theme").Get<std::string>(), "dusk");
    EXPECT_EQ(data->at("rows").Get<std::string>(), "8");
    EXPECT_EQ(data->at("ratio").Get<std::string>(), "0.25");
    // Booleans become capitalised words, unlike the JSON spelling, while nested objects stay
    // compact JSON.
    EXPECT_EQ(data->at("hard").Get<std::string>(), "True");
    EXPECT_EQ(data->at("nested").Get<std::string>(), R"({"a":[1]})");
    // A null is passed on as a null Value under its key, neither dropped nor turned into a text.
    EXPECT_TRUE(data->at("none").IsNull());
}

}  // namespace
