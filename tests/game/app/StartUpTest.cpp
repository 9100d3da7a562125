#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Services/Base/ServiceDependency.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/interfaces/Services/ABTest/IABTestService.h"
#include "framework/interfaces/Services/Analytics/IAnalyticsService.h"
#include "game/app/Services/GameServicesStartup.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/Services/GameServices.h"
#include "tests/game/support/GameFakes.h"
#include "tests/game/support/GameHarness.h"

namespace {

using namespace GameTestSupport;
using Corvane::Framework::Core::Context::Context;
using Corvane::Framework::Core::Services::Base::ServiceDependency;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using Request = GameTestSupport::GameHarness::MenuRequest;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
namespace Svc = Corvane::Framework::Services;

// Warnings and errors whose text contains the part.
std::size_t LinesWith(Engine::CapturingLogSink& log, const std::string& part) {
    std::size_t n = 0;
    for (const Engine::LogEntry& entry : log.Entries()) {
        if ((entry.type == Engine::LogType::Warning || entry.type == Engine::LogType::Error) &&
            entry.text.find(part) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

using StartUpTest = GameTest;

TEST_F(StartUpTest, RunsItsStepsInOrderOverTheFrames) {
    GameFakes fakes;
    fakes.FillAllSlots(game.slots());

    // Frame 0: Main is created and fills the settings; nothing starts yet.
    game.Boot();
    EXPECT_EQ(Main::Instance(), &game.main());
    EXPECT_TRUE(Context::GetInstance().HasContext("AudioService"));
    EXPECT_EQ(Engine::Application::targetFrameRate(), 60);
    EXPECT_FALSE(Engine::Application::multiTouchEnabled());
    EXPECT_THAT(game.MenuRequests(), IsEmpty());
    EXPECT_THAT(*fakes.journal, IsEmpty());
    EXPECT_EQ(game.FindObject("Game"), nullptr);

    // Frame 1: Main starts: the launch menu, then the framework's first tier. The core compliance
    // service signals that it is ready on the next frame, and the later tiers wait for it.
    game.Step();
    EXPECT_THAT(game.MenuRequests(), ElementsAre(Request{Request::Kind::Present, "LaunchMenu", false}));
    EXPECT_THAT(*fakes.journal, IsEmpty());
    EXPECT_FALSE(game.started());

    // Frame 2: the other tiers; the compliance service completes its boot checks (no dialog
    // without the compliance canvas) and reports it on the next frame.
    game.Step();
    EXPECT_THAT(*fakes.journal, IsEmpty());
    EXPECT_FALSE(game.started());

    // Frame 3: the last tier, then the game's batches in order, then the game.
    game.Step();
    EXPECT_THAT(*fakes.journal,
                ElementsAre("CrashReporter@3", "Attribution@3", "Audio@3", "DataProvider@3", "Time@3",
                            "ThemeData@3", "Advertising@3", "AdManager@3", "Tutorial@3", "SanctionsCheck@3"));
    EXPECT_TRUE(GameServices::Has<Svc::HapticService::HapticService>());
    EXPECT_THAT(fakes.attribution->sent, ElementsAre(AttributionEvent::SessionCount));
    // DataProvider loaded the configuration while it started.
    EXPECT_TRUE(ConfigManager::IsConfigEntityLoaded("board"));
    // StartGame: the ad pacing, the object "Game" with its controller, the camera entity.
    EXPECT_THAT(fakes.adManager->calls, ElementsAre("Initialize"));
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.FindObject("Game"), game.main().game());
    GameContext& context = game.contexts().game();
    ASSERT_TRUE(context.hasCamera());
    EXPECT_EQ(context.camera().transform.Get(), game.scene().camera->transform());
    EXPECT_EQ(context.cameraEntity()->position().value, Vector3(0.0f, 0.0f, -10.0f));
    // The controller starts on the next frame.
    EXPECT_THAT(game.AnalyticsCalls(), IsEmpty());

    // Frame 4: the tree's initialise pass (the player's start: no save, the main menu), then the
    // constant analytics payload.
    game.Step();
    EXPECT_THAT(game.AnalyticsCalls(), ElementsAre(AnalyticsGameUtils::Call{"InitializeConstantEvents", {}}));
    EXPECT_EQ(fakes.dataProvider->loads, 1);
    game.Step(5);
    EXPECT_EQ(game.AnalyticsCalls().size(), 1u);
    EXPECT_EQ(game.MenuRequests().size(), 2u);
    EXPECT_EQ(game.MenuRequests()[1].menu, "MainMenu");
}

TEST_F(StartUpTest, WithEverySlotOfLaterServicesEmptyTheGameStillStarts) {
    ASSERT_TRUE(game.BootAndStart(10));
    EXPECT_EQ(game.frame(), 3);
    EXPECT_TRUE(GameServices::Has<DataProvider>());
    EXPECT_TRUE(GameServices::Has<Svc::HapticService::HapticService>());
    EXPECT_TRUE(GameServices::Has<Svc::CrashReporter::ICrashReporterService>());
    // The ad pacing starts over the mediation ad service of the default slots.
    EXPECT_TRUE(GameServices::Has<AdManager>());
    EXPECT_TRUE(GameServices::Has<IAdvertisingService>());
    EXPECT_EQ(LinesWith(game.log(), "No ad service is registered"), 0u);
    // The game's attribution service counted this first launch; the SKAdNetwork provider sends
    // the first-install value itself.
    ASSERT_TRUE(GameServices::Has<IAttributionService>());
    EXPECT_EQ(game.db().GetInt("_AttributionSessionValue", -1), 0);
    EXPECT_EQ(LinesWith(game.log(), "Install attribution event already handled"), 1u);
    // The social-network service finds the compliance service it needs and starts.
    EXPECT_TRUE(GameServices::Has<Svc::SocialNetwork::Facebook::IFacebookService>());
    EXPECT_EQ(LinesWith(game.log(), "its initialisation is skipped"), 0u);
    EXPECT_EQ(LinesWith(game.log(), "FacebookService"), 0u);
    // Each call that needs an absent service is skipped with one line.
    EXPECT_EQ(LinesWith(game.log(), "the session-count event is skipped"), 0u);
    EXPECT_EQ(LinesWith(game.log(), "Initialize is skipped"), 0u);
    // The sanctions check needs the analytics service, which the framework's second tier registers.
    EXPECT_TRUE(GameServices::Has<Svc::Analytics::IAnalyticsService>());
    EXPECT_TRUE(GameServices::Has<Svc::OFAC::IOFACIntegrationService>());
    EXPECT_EQ(LinesWith(game.log(), "IOFACIntegrationService is left out: it needs"), 0u);
}

// Services that need another one.
class AdManagerNeedingABTests final : public FakeAdManager {
public:
    using FakeAdManager::FakeAdManager;
    ServiceDependency<Svc::ABTest::IABTestService> abTests{this};
};

class AttributionNeedingTutorial final : public FakeAttributionService {
public:
    using FakeAttributionService::FakeAttributionService;
    ServiceDependency<ITutorialService> tutorial{this};
};

struct SpoiltCase {
    const char* name;
    std::function<void(GameFakes&, GameServiceSlots&)> spoil;
    const char* line;  // part of the one line that reports it; none for a slot that makes nothing
};

std::ostream& operator<<(std::ostream& os, const SpoiltCase& c) {
    return os << c.name;
}

class SpoiltServiceTest : public GameTest, public ::testing::WithParamInterface<SpoiltCase> {};

TEST_P(SpoiltServiceTest, IsLeftOutWhileTheOthersAndTheCallbackGoOn) {
    GameFakes fakes;
    fakes.FillAllSlots(game.slots());
    GetParam().spoil(fakes, game.slots());
    ASSERT_TRUE(game.BootAndStart(10));

    EXPECT_FALSE(GameServices::Has<AdManager>());
    EXPECT_THAT(*fakes.journal, ::testing::IsSupersetOf({"CrashReporter@3", "Attribution@3", "Audio@3",
                                                         "DataProvider@3", "Time@3", "ThemeData@3",
                                                         "Advertising@3", "Tutorial@3", "SanctionsCheck@3"}));
    EXPECT_TRUE(GameServices::Has<ITutorialService>());
    EXPECT_TRUE(GameServices::Has<Svc::OFAC::IOFACIntegrationService>());
    EXPECT_THAT(fakes.attribution->sent, ElementsAre(AttributionEvent::SessionCount));
    if (GetParam().line) {
        EXPECT_EQ(LinesWith(game.log(), GetParam().line), 1u);
    }
    // The game's own call to the absent ad pacing is skipped with its line.
    EXPECT_EQ(LinesWith(game.log(), "Initialize is skipped"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpoiltServiceTest,
    ::testing::Values(
        SpoiltCase{"StartFails", [](GameFakes& f, GameServiceSlots&) { f.adManager->failStart = true; },
                   "Unable to initialize service GameTestSupport.FakeAdManager"},
        SpoiltCase{"SlotThrows",
                   [](GameFakes&, GameServiceSlots& s) {
                       s.AdManager = []() -> std::shared_ptr<AdManager> {
                           throw std::runtime_error("no ads here");
                       };
                   },
                   "Unable to make the service AdManager: no ads here"},
        SpoiltCase{"SlotMakesNothing",
                   [](GameFakes&, GameServiceSlots& s) { s.AdManager = [] { return nullptr; }; }, nullptr},
        SpoiltCase{"NeedsAServiceNobodyRegisters",
                   [](GameFakes& f, GameServiceSlots& s) {
                       s.AdManager = [j = f.journal] {
                           return std::make_shared<AdManagerNeedingABTests>(j, "x");
                       };
                   },
                   "The service AdManager is left out: it needs "
                   "Corvane.Framework.Services.ABTest.IABTestService"}),
    [](const ::testing::TestParamInfo<SpoiltCase>& info) { return std::string(info.param.name); });

TEST_F(StartUpTest, AServiceNeedingALaterOneOfItsBatchGetsItBroughtForward) {
    GameFakes fakes;
    fakes.FillAllSlots(game.slots());
    auto attribution = std::make_shared<AttributionNeedingTutorial>(fakes.journal, "Attribution");
    game.slots().Attribution = [attribution] { return attribution; };
    ASSERT_TRUE(game.BootAndStart(10));
    EXPECT_THAT(*fakes.journal,
                ElementsAre("CrashReporter@3", "Tutorial@3", "Attribution@3", "Audio@3", "DataProvider@3",
                            "Time@3", "ThemeData@3", "Advertising@3", "AdManager@3", "SanctionsCheck@3"));
    EXPECT_EQ(attribution->tutorial.Get(), fakes.tutorial);
    EXPECT_THAT(attribution->sent, ElementsAre(AttributionEvent::SessionCount));
}

TEST_F(StartUpTest, TheCallbackRunsOnce) {
    GameFakes fakes;
    fakes.FillAllSlots(game.slots());
    ASSERT_TRUE(game.BootAndStart(10));
    GameController* controller = game.gameController();
    const std::size_t started = fakes.journal->size();

    GameServicesStartup::InitZVAppCallback();
    game.Step(2);
    EXPECT_EQ(game.gameController(), controller);
    EXPECT_EQ(fakes.journal->size(), started);
    EXPECT_THAT(fakes.attribution->sent, ElementsAre(AttributionEvent::SessionCount));
    EXPECT_THAT(fakes.adManager->calls, ElementsAre("Initialize"));
}

}  // namespace
