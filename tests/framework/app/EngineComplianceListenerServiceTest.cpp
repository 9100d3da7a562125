/*
 * These tests check how the compliance listener turns the app tracking status into switches of the
 * engine's analytics. The real listener is booted through the service locator over a fake core
 * compliance service, whose status a test sets before booting or before raising a consent change.
 * Each switch the engine reports is appended to one list, so both the set of switches and their
 * order are compared, while a log capture supplies the listener's own messages. Tests that look at
 * a second step clear the list first.
 */
#include "framework/app/Services/Compliance/EngineComplianceListenerService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/EngineAnalytics.h"
#include "framework/core/Exceptions/ZVException.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "tests/framework/app/ZVAppFakes.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace ZVAppFakes;
using Corvane::Framework::Core::App::Services::Compliance::EngineComplianceListenerService;
using Corvane::Framework::Core::Exceptions::ZVException;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using Engine::EngineAnalytics;
using Engine::EngineAnalyticsSwitch;
using Status = Att::AppTrackingAuthorizationStatus;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The listener's logger category, used both to set its level and to pick its lines out of the
// captured log.
constexpr const char* kCategory =
    "Corvane.Framework.Core.App.Services.Compliance.EngineComplianceListenerService";

class EngineComplianceListenerTest : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        SingletonTest::SetUp();
        capture.emplace();
        // The level is lowered to Debug so that the messages read by DebugLines are let through.
        Corvane::Framework::Logging::Logger::Factory::Create(kCategory).Level(
            Corvane::Framework::Logging::LogLevel::Debug);
        // Switches are recorded as text in the order they are reported, for example
        // "LimitUserTracking on".
        EngineAnalytics::changed().Add([this](EngineAnalyticsSwitch which, bool value) {
            switches.push_back(Base::EnumName(which) + (value ? " on" : " off"));
        });
        core->readyFrames = {};
    }
    void TearDown() override {
        capture.reset();
        SingletonTest::TearDown();
    }

    // The listener booted over the fake core service.
    void Boot() {
        // The fake is registered under the interface type, because that is how the listener's
        // dependency is looked up.
        EXPECT_TRUE(
            ServiceLocator::Instance().LoadServices(ServiceBatch()
                                                        .Add<CoreCompliance::IQNDLCoreComplianceService>(core)
                                                        .Add<EngineComplianceListenerService>(listener)));
    }
    // Returns the listener's messages without their decoration: a line with the category, "] ",
    // "text" and a closing colour tag gives "text". Lines of other origin, such as the engine's
    // own report of each switch, are skipped, so a test can expect exactly one message.
    std::vector<std::string> DebugLines() {
        std::vector<std::string> out;
        for (const std::string& line : capture->Sink().Lines(Engine::LogType::Log)) {
            std::size_t at = line.find(std::string(kCategory) + "] ");
            if (at != std::string::npos) {
                // The 2 skips the "] " that was part of the search text.
                std::string message = line.substr(at + std::string(kCategory).size() + 2);
                if (message.ends_with("</color>")) {
                    // The closing tag is 8 characters long.
                    message.resize(message.size() - 8);
                }
                out.push_back(message);
            }
        }
        return out;
    }

    std::optional<Engine::ScopedLogCapture> capture;
    // Must stay declared before the core service, whose initializer takes it; members are
    // initialized in order of declaration.
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<FakeCoreComplianceService> core =
        std::make_shared<FakeCoreComplianceService>(journal, "Core");
    std::shared_ptr<EngineComplianceListenerService> listener =
        std::make_shared<EngineComplianceListenerService>();
    std::vector<std::string> switches;
};

// One status with the switches it must cause, in order, and the message logged with them.
struct SwitchCase {
    Status status;
    std::vector<std::string> switches;
    const char* line;
};

// Lets a failing parameterized test print the status by name instead of the raw bytes of the case.
std::ostream& operator<<(std::ostream& os, const SwitchCase& c) {
    return os << Base::EnumName(c.status);
}

// Under Restricted the limit comes before the resume, so the analytics never start without it.
// Denied turns three switches off and does not resume initialization at all.
const std::vector<SwitchCase> kSwitchCases{
    {Status::NotDetermined, {"ResumeInitialization on"}, "The engine's analytics are enabled."},
    {Status::Restricted,
     {"LimitUserTracking on", "ResumeInitialization on"},
     "App tracking is restricted: the engine's analytics run in limited-data mode."},
    {Status::Denied,
     {"Enabled off", "DeviceStats off", "PerformanceReporting off"},
     "App tracking is denied: the engine's analytics are switched off."},
    {Status::Authorized, {"ResumeInitialization on"}, "The engine's analytics are enabled."},
};

class EngineComplianceListenerSwitchTest : public EngineComplianceListenerTest,
                                           public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(EngineComplianceListenerSwitchTest, StartSetsTheSwitchesOfTheAnswer) {
    const SwitchCase& c = GetParam();
    // The status has to be in place before the boot, since the listener asks for it while
    // starting.
    core->status = c.status;
    Boot();
    EXPECT_THAT(switches, ElementsAreArray(c.switches));
    EXPECT_THAT(DebugLines(), ElementsAre(c.line));
    // Only Denied moves the three enabling switches and holds back initialization; under the other
    // statuses they keep their initial on state.
    const bool denied = c.status == Status::Denied;
    EXPECT_EQ(EngineAnalytics::enabled(), !denied);
    EXPECT_EQ(EngineAnalytics::deviceStatsEnabled(), !denied);
    EXPECT_EQ(EngineAnalytics::performanceReportingEnabled(), !denied);
    EXPECT_EQ(EngineAnalytics::limitUserTracking(), c.status == Status::Restricted);
    EXPECT_EQ(EngineAnalytics::initializationResumed(), !denied);
}

// A change must apply the whole set again, even where nothing differs: from Authorized to
// Authorized, "ResumeInitialization on" is still reported a second time.
TEST_P(EngineComplianceListenerSwitchTest, EveryConsentChangeSetsThemAgain) {
    const SwitchCase& c = GetParam();
    core->status = Status::Authorized;
    Boot();
    switches.clear();
    // The handler reads the service's answer, not the event's.
    core->status = c.status;
    // The event carries NotDetermined in every case, so for Restricted and Denied a handler that
    // used the event's value would give the wrong switches.
    core->RaiseConsentChanged(Status::NotDetermined);
    EXPECT_THAT(switches, ElementsAreArray(c.switches));
}

// The status name becomes part of the test name, which must be unique and may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Statuses, EngineComplianceListenerSwitchTest, ::testing::ValuesIn(kSwitchCases),
                         [](const auto& info) { return Base::EnumName(info.param.status); });

// The handler count goes from 0 to 1 with the boot and back to 0 with Destroy. The raised change
// then shows that a destroyed listener no longer touches the switches.
TEST_F(EngineComplianceListenerTest, SubscribedFromAwakeUntilDestroy) {
    EXPECT_EQ(core->consentChanged.Count(), 0u);
    Boot();
    EXPECT_EQ(core->consentChanged.Count(), 1u);
    ServiceLocator::Instance().Destroy();
    EXPECT_EQ(core->consentChanged.Count(), 0u);
    // The boot itself reported a switch, which would otherwise hide whether the event below did.
    switches.clear();
    core->RaiseConsentChanged(Status::Denied);
    EXPECT_THAT(switches, IsEmpty());
}

TEST_F(EngineComplianceListenerTest, TheCoreServiceIsADependency) {
    // Without it the batch breaks; registered under the class itself it is no dependency.
    try {
        EXPECT_TRUE(ServiceLocator::Instance().LoadServices(
            ServiceBatch().Add<EngineComplianceListenerService>(listener)));
        // Unlike FAIL this does not leave the test, so the check after the catch still runs.
        ADD_FAILURE() << "booted without the core compliance service";
    } catch (const ZVException& e) {
        EXPECT_EQ(e.ErrorCode(), 60400004);
    }
    // The broken batch must not leave the listener registered.
    EXPECT_FALSE(ServiceLocator::Instance().HasService<EngineComplianceListenerService>());
}

// The calls go straight to a listener that was never booted, so they need no core service. The
// argument asks for limited data: true puts "LimitUserTracking on" before the resume, while false
// leaves that switch alone and reports no "off" for it.
TEST_F(EngineComplianceListenerTest, EnableAndDisableAnalytics) {
    listener->EnableAnalytics(false);
    EXPECT_THAT(switches, ElementsAre("ResumeInitialization on"));
    switches.clear();
    listener->EnableAnalytics(true);
    EXPECT_THAT(switches, ElementsAre("LimitUserTracking on", "ResumeInitialization on"));
    switches.clear();
    listener->DisableAnalytics();
    EXPECT_THAT(switches, ElementsAre("Enabled off", "DeviceStats off", "PerformanceReporting off"));
}

// The call is static and works before any service exists. It moves the startup switch alone, which
// is on by default.
TEST_F(EngineComplianceListenerTest, AutoInitializationIsSwitchedOffBeforeTheFirstScene) {
    EXPECT_TRUE(EngineAnalytics::initializeOnStartup());
    EngineComplianceListenerService::DisableAutoInitialization();
    EXPECT_FALSE(EngineAnalytics::initializeOnStartup());
    EXPECT_THAT(switches, ElementsAre("InitializeOnStartup off"));
    EXPECT_TRUE(capture->Sink().Contains(Engine::LogType::Log,
                                         "Disabling the engine's analytics before the first scene loads."));
    // Nothing else moved: the analytics wait for the second tier.
    EXPECT_TRUE(EngineAnalytics::enabled());
    EXPECT_FALSE(EngineAnalytics::initializationResumed());
    // The desktop engine reports each switch on its plain log.
    EXPECT_TRUE(capture->Sink().Contains(Engine::LogType::Log, "Engine analytics: InitializeOnStartup off"));
}

}  // namespace
