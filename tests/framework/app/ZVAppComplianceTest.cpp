// Start-up on the real core compliance service and engine compliance listener, with stand-ins for
// the services of the other subsystems.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/EngineAnalytics.h"
#include "engine/Player.h"
#include "engine/Time.h"
#include "framework/app/Services/Compliance/EngineComplianceListenerService.h"
#include "framework/app/ZVApp.h"
#include "framework/compliance/Core/Compliance/QNDLCoreComplianceService.h"
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/IQNDLPersonalDataAccessService.h"
#include "framework/core/Context/ContextBuilder.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "tests/framework/app/ZVAppFakes.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace ZVAppFakes;
using Corvane::Framework::Core::App::ZVApp;
using Corvane::Framework::Core::App::ZVAppConfig;
using Corvane::Framework::Core::App::Services::Compliance::EngineComplianceListenerService;
using Corvane::Framework::Core::Compliance::QNDLCoreComplianceService;
using Corvane::Framework::Core::Compliance::Services::PersonalDataAccess::IQNDLPersonalDataAccessService;
using Corvane::Framework::Core::Context::ContextBuilder;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using Engine::EngineAnalytics;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ZVAppComplianceTest : public TestSupport::SingletonTest {
protected:
    // The completion handler is added before any test calls Init, so the frame of completion
    // cannot be missed. Switch changes are recorded as text with the frame, for example
    // "ResumeInitialization on@1".
    void SetUp() override {
        SingletonTest::SetUp();
        capture.emplace();
        player.emplace();
        Engine::Application::SetDataPath(data.Path().string());
        EngineAnalytics::changed().Add([this](Engine::EngineAnalyticsSwitch which, bool value) {
            switches.push_back(Base::EnumName(which) + (value ? " on" : " off") + "@" +
                               std::to_string(Engine::Time::frameCount()));
        });
        ZVApp::AddOnInitCompleted([this] { initCompletedFrames.push_back(Engine::Time::frameCount()); });
    }
    void TearDown() override {
        player.reset();
        capture.reset();
        SingletonTest::TearDown();
    }

    // The game's fill of the configuration store.
    void FillContext() {
        // The core compliance service needs its context to exist: without it the service logs an
        // error and start-up stops at tier 1, as the second test shows. The context for analytics
        // is opened last and left without data.
        ContextBuilder::Create()
            .BeginContext("QNDLCoreComplianceService")
            .PutData("disable-compliance-gdpr", false, false)
            .PutData("disable-compliance-ccpa", false, false)
            .PutData("disable-compliance-appleatt", false, false)
            .EndContext()
            .BeginContext("AnalyticsService");
    }
    std::shared_ptr<ZVAppConfig> Config() {
        auto config = std::make_shared<ZVAppConfig>("app-1");
        config->ServiceFactory = fakes.Factory();
        // The service is made only when start-up calls the slot. Until then core is null, which is
        // why the tests check the pointer before using it.
        config->ServiceFactory.CoreComplianceService = [this] {
            core = std::make_shared<QNDLCoreComplianceService>();
            return core;
        };
        // Replaces the listener fake that the factory put in this slot, so no "Listener" entry
        // appears in the journal.
        config->ServiceFactory.EngineComplianceListenerService =
            Corvane::Framework::Core::App::ZVAppServiceFactory::UnderOwnClass<
                EngineComplianceListenerService>();
        return config;
    }
    // Each step advances the engine by one frame of a sixtieth of a second. The tests count in
    // frames, not in time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            player->Step(1.0f / 60.0f);
        }
    }

    // A plain member, so the directory outlives TearDown and goes only with the fixture itself.
    TestSupport::TempDir data;
    std::optional<Engine::ScopedLogCapture> capture;
    std::optional<Engine::Player> player;
    FakeSet fakes;
    std::shared_ptr<QNDLCoreComplianceService> core;
    std::vector<std::string> switches;
    std::vector<int> initCompletedFrames;
};

TEST_F(ZVAppComplianceTest, TiersOneAndTwoBootOnTheRealServices) {
    FillContext();
    // Set before Init because the compliance slot copies the list when it makes the service.
    // Completion then falls on frame 3 instead of the default 2.
    fakes.bootFrames = {3};
    // The program's first act, before any scene.
    EngineComplianceListenerService::DisableAutoInitialization();
    ZVApp::Init(Config());

    ASSERT_TRUE(core);
    EXPECT_TRUE(core->Initialized());
    // The real core service does not write to the journal, so only the user service shows for tier
    // 1.
    EXPECT_THAT(*fakes.journal, ElementsAre("User@0"));
    Frames(1);
    // Ready on the first frame after its Start: tier 2 with the listener, then tier 3.
    EXPECT_THAT(*fakes.journal,
                ElementsAre("User@0", "Analytics@1", "Attribution@1", "Instruments@1", "Compliance@1"));
    EXPECT_TRUE(ServiceLocator::Instance().HasService<EngineComplianceListenerService>());
    EXPECT_TRUE(ServiceLocator::Instance().HasService<IQNDLPersonalDataAccessService>());
    // No app-tracking on the desktop: the engine's analytics go ahead when the listener starts.
    EXPECT_THAT(switches, ElementsAre("InitializeOnStartup off@0", "ResumeInitialization on@1"));
    // The boot checks complete on frame 3, so two tiers up on frame 1 is not yet a finished
    // start-up.
    EXPECT_FALSE(ZVApp::Initialized());

    // Runs frames 2 to 4, one more than completion needs, so a second completion call on frame 4
    // would show in the list.
    Frames(3);
    EXPECT_THAT(initCompletedFrames, ElementsAre(3));
    EXPECT_EQ(capture->Sink().Count(Engine::LogType::Error), 0u);
    EXPECT_EQ(capture->Sink().Count(Engine::LogType::Exception), 0u);

    // The start-up query answers for a device without app-tracking support, through the analytics.
    fakes.analytics->tracked.clear();
    EXPECT_FALSE(ZVApp::ShouldShowAppleAppTrackingTransparencyPopup());
    // The list was emptied just before, so both events come from this one query. The assertion
    // also protects the access to index 1 below.
    ASSERT_EQ(fakes.analytics->tracked.size(), 2u);
    ASSERT_TRUE(fakes.analytics->tracked[1].data);
    EXPECT_EQ(*fakes.analytics->tracked[1].data->get("reason"), std::optional<std::string>("not_supported"));
    EXPECT_EQ(*fakes.analytics->tracked[1].data->get("att_status"),
              std::optional<std::string>("notdetermined"));
}

TEST_F(ZVAppComplianceTest, WithoutTheSettingsStartUpStaysAtTierOne) {
    // Only the analytics context is made, leaving out the one the core compliance service reads.
    ContextBuilder::Create().BeginContext("AnalyticsService");
    ZVApp::Init(Config());
    // Far more frames than the successful boot needs, so a start-up that was merely late would be
    // caught too.
    Frames(10);
    ASSERT_TRUE(core);
    EXPECT_FALSE(core->Initialized());
    // The user service still starts in tier 1, but nothing of the later tiers follows it.
    EXPECT_THAT(*fakes.journal, ElementsAre("User@0"));
    // The listener belongs to tier 2, which is not reached, and this test does not switch off
    // auto-initialization itself, so no switch changes.
    EXPECT_THAT(switches, IsEmpty());
    EXPECT_FALSE(ZVApp::Initialized());
    // The adjacent literals join into one message, so the spaces at their ends are part of the
    // text compared.
    EXPECT_TRUE(capture->Sink().Contains(Engine::LogType::Error,
                                         "The context 'QNDLCoreComplianceService' is not defined. "
                                         "QNDLCoreCompliance will not be initialized."));
}

}  // namespace
