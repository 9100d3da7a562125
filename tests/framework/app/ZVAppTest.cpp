/*
 * Boots ZVApp against a set of fake services and checks when each service starts, what gets
 * logged, and which answers and errors callers see. A test sets the frames on which the fakes
 * raise their signals, calls Init, then steps an engine player; the fakes write entries such as
 * "User@0" to a journal that the expectations read. Tier 1 loads inside Init, tiers 2 and 3 follow
 * the core compliance service's ready signal, and tier 4 follows the compliance service's boot
 * signal. The context store, service locator and event dispatcher are process-wide, so their state
 * has to be prepared before Init, as do the fakes' frames.
 */
#include "framework/app/ZVApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/Reset.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/Time.h"
#include "framework/core/Context/Context.h"
#include "framework/core/EventSystem/EventDispatcher.h"
#include "framework/core/Exceptions/ZVErrorRepository.h"
#include "framework/core/Exceptions/ZVException.h"
#include "framework/core/Infra/ApplicationInfo.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Scene/ITaskSchedulerService.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/persistence/IPersistencyService.h"
#include "framework/persistence/PersistencyService.h"
#include "tests/framework/app/ZVAppFakes.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace ZVAppFakes;
using Corvane::Framework::Core::App::ZVApp;
using Corvane::Framework::Core::App::ZVAppConfig;
using Corvane::Framework::Core::Context::Context;
using Corvane::Framework::Core::EventSystem::EventDispatcher;
using Corvane::Framework::Core::EventSystem::EventPayload;
using Corvane::Framework::Core::Exceptions::ZVException;
using Corvane::Framework::Core::Infra::Mode;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using Corvane::Framework::Logging::LogLevel;
using Corvane::Framework::Services::Persistence::IPersistencyService;
using Status = Att::AppTrackingAuthorizationStatus;
using TextMap = Svc::Analytics::AnalyticsTextMap;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The trailing space belongs to the marker: AppLines cuts the message right behind it, so messages
// start with their first word.
constexpr const char* kCategory = "[Corvane.Framework.Core.App.ZVApp] ";

// The log capture and the player are optionals so that SetUp can create them after the base class
// has set up, and TearDown can destroy them before the base class tears down.
class ZVAppTest : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        SingletonTest::SetUp();
        // The capture opens before the player exists and closes after it is gone, so lines written
        // while the player starts or stops are captured too.
        capture.emplace();
        player.emplace();
        Engine::Application::SetDataPath(data.Path().string());
        // Several tests expect DEBUG lines from ZVApp, so its logger has to let that level
        // through.
        Corvane::Framework::Logging::Logger::Factory::Create<ZVApp>().Level(LogLevel::Debug);
        // The game's own fill of the configuration store comes before start-up.
        Context::GetInstance().CreateContext("AnalyticsService", false);
        // Records the frame of each completion, so one list shows both when start-up ended and how
        // often the event was raised. The handler captures the fixture and must not be called
        // after it is gone.
        ZVApp::AddOnInitCompleted([this] { initCompletedFrames.push_back(Engine::Time::frameCount()); });
    }
    void TearDown() override {
        player.reset();
        capture.reset();
        SingletonTest::TearDown();
    }

    // With false, the factory's slots stay empty and start-up goes on without those services. With
    // true, the services are the fixture's own fakes, which the test can steer before Init and
    // inspect afterwards.
    std::shared_ptr<ZVAppConfig> Config(bool withFakes = true) {
        auto config = std::make_shared<ZVAppConfig>("app-1");
        if (withFakes) {
            config->ServiceFactory = fakes.Factory();
        }
        return config;
    }
    // Init runs on frame 0, so Frames(n) straight after it ends on frame n. A signal raised by
    // hand after Frames(5) therefore counts as frame 5.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            player->Step(1.0f / 60.0f);
        }
    }

    // ZVApp's own lines as "LEVEL message", in the order written.
    std::vector<std::string> AppLines() {
        std::vector<std::string> out;
        for (const Engine::LogEntry& entry : capture->Sink().Entries()) {
            std::size_t at = entry.text.find(kCategory);
            std::size_t zv = entry.text.find("[ZV] [");
            // A line needs both the category and the logger's level marker; lines of other loggers
            // and of the engine are skipped, so they can't disturb tests that compare whole lists.
            if (at == std::string::npos || zv == std::string::npos) {
                continue;
            }
            // The marker "[ZV] [" is 6 characters long. With zv at 0, "[ZV] [INFO]" has its level
            // from position 6 up to the bracket at 10, which gives 10 - 0 - 6 = 4 characters,
            // "INFO".
            std::size_t levelEnd = entry.text.find(']', zv + 6);
            std::string message = entry.text.substr(at + std::string(kCategory).size());
            // A colored line ends in an 8-character closing tag; dropping it lets expectations
            // hold the plain message. The size check keeps the subtraction from wrapping around on
            // shorter messages.
            if (message.size() >= 8 && message.compare(message.size() - 8, 8, "</color>") == 0) {
                message.resize(message.size() - 8);
            }
            out.push_back(entry.text.substr(zv + 6, levelEnd - zv - 6) + " " + message);
        }
        return out;
    }

    // Declared before the other members, so it is destroyed after them.
    TestSupport::TempDir data;
    std::optional<Engine::ScopedLogCapture> capture;
    std::optional<Engine::Player> player;
    FakeSet fakes;
    // Stays empty as long as start-up has not completed; a second entry would mean the event was
    // raised twice.
    std::vector<int> initCompletedFrames;
};

// The journal of a full boot: tier 1 on frame 0, tiers 2 and 3 on tier2, tier 4 on tier4.
std::vector<std::string> FullBoot(int tier2, int tier4) {
    auto at = [](const char* name, int frame) { return std::string(name) + "@" + std::to_string(frame); };
    // The order within a frame is part of the expectation. FullBoot(1, 3) gives "User@0",
    // "CoreCompliance@0", five entries ending in "@1", then "ABTest@3". The tier 4 entry stands
    // last, and one test relies on that to cut it off.
    return {at("User", 0),           at("CoreCompliance", 0),  at("Analytics", tier2),
            at("Listener", tier2),   at("Attribution", tier2), at("Instruments", tier2),
            at("Compliance", tier2), at("ABTest", tier4)};
}

struct ScheduleCase {
    const char* name;
    std::vector<int> readyFrames;  // of the core compliance service; 0: while tier 1 loads
    std::vector<int> bootFrames;   // of the compliance service; up to its start: while tier 3 loads
    // The expected frames. Tier 2 comes on the first ready frame; tier 4 comes on the first boot
    // frame, but not before tier 2, as the boot signal can't come before its service has started.
    int tier2;
    int tier4;
};

// GoogleTest uses this to print the parameter in failure messages, so a failing case shows its
// name instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const ScheduleCase& c) {
    return os << c.name;
}

class ZVAppScheduleTest : public ZVAppTest, public ::testing::WithParamInterface<ScheduleCase> {};

TEST_P(ZVAppScheduleTest, TiersLoadOnceOnTheFramesOfTheirSignals) {
    const ScheduleCase& c = GetParam();
    fakes.coreCompliance->readyFrames = c.readyFrames;
    fakes.bootFrames = c.bootFrames;

    ZVApp::Init(Config());
    // Right after Init, start-up is complete just in the cases where both signals came while their
    // tiers were loading, which are those with tier 4 on frame 0.
    EXPECT_EQ(ZVApp::Initialized(), c.tier4 == 0);
    // The latest signal in the cases comes on frame 5, so seven frames also cover the repeated
    // signals, and a second load would show up in the journal.
    Frames(7);

    EXPECT_THAT(*fakes.journal, ElementsAreArray(FullBoot(c.tier2, c.tier4)));
    EXPECT_TRUE(ZVApp::Initialized());
    // A single element also proves that repeated signals do not raise the completion event again.
    EXPECT_THAT(initCompletedFrames, ElementsAre(c.tier4));
    ServiceLocator& locator = ServiceLocator::Instance();
    EXPECT_TRUE(locator.HasService<IPersistencyService>());
    EXPECT_TRUE(locator.HasService<Corvane::Framework::Core::Scene::ITaskSchedulerService>());
    EXPECT_TRUE(locator.HasService<Svc::ABTest::IABTestService>());
    // Tier 2 adds the forwarding listener. Two of them would send each analytics event twice.
    EXPECT_EQ(EventDispatcher::EventListenerCountByType("analytics_event_track"), 1);
    // A second load of a tier would fail inside the signal's handler, and the engine would log it.
    EXPECT_EQ(capture->Sink().Count(Engine::LogType::Exception), 0u);
    EXPECT_EQ(capture->Sink().Count(Engine::LogType::Error), 0u);
}

// Take "BootWhileTier3Loads": the ready signal on frame 2 loads tiers 2 and 3, the compliance
// service raises its boot signal while tier 3 is still loading, and tier 4 must follow on that
// same frame. The signal would be missed if ZVApp subscribed to it after the load.
INSTANTIATE_TEST_SUITE_P(Signals, ZVAppScheduleTest,
                         ::testing::Values(ScheduleCase{"ReadyAndBootOnLaterFrames", {1}, {3}, 1, 3},
                                           ScheduleCase{"ReadyWhileTier1Loads", {0}, {2}, 0, 2},
                                           ScheduleCase{"BootWhileTier3Loads", {2}, {0}, 2, 2},
                                           ScheduleCase{"BothDuringTheirLoads", {0}, {0}, 0, 0},
                                           ScheduleCase{"EachSignalTwice", {1, 2}, {3, 5}, 1, 3},
                                           ScheduleCase{
                                               "SignalsDuringAndAfterTheirLoads", {0, 1}, {0, 4}, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZVAppTest, StartUpStaysAtATierWhoseSignalNeverComes) {
    // Empty lists mean that the fakes never raise their signals by themselves, so the test can
    // raise ready by hand.
    fakes.coreCompliance->readyFrames = {};
    fakes.bootFrames = {};
    ZVApp::Init(Config());
    Frames(5);
    EXPECT_THAT(*fakes.journal, ElementsAre("User@0", "CoreCompliance@0"));
    // The forwarding of analytics events starts with tier 2, so at this point nothing may listen
    // yet.
    EXPECT_EQ(EventDispatcher::EventListenerCountByType("analytics_event_track"), 0);

    // Ready at last, but the boot checks never complete.
    fakes.coreCompliance->ready.Raise();
    Frames(5);
    std::vector<std::string> tiers1To3 = FullBoot(5, 5);
    // Cuts off "ABTest@5", the one tier 4 entry, because the boot signal is still missing.
    tiers1To3.pop_back();
    EXPECT_THAT(*fakes.journal, ElementsAreArray(tiers1To3));
    // One subscriber is left on the boot signal, so tier 4 is still waiting for it and has not
    // been given up.
    EXPECT_EQ(fakes.compliance->bootChecksCompleted.Count(), 1u);
    EXPECT_FALSE(ZVApp::Initialized());
    EXPECT_THAT(initCompletedFrames, IsEmpty());
}

TEST_F(ZVAppTest, LaterBootSignalsAfterInitLeaveTier4Alone) {
    fakes.coreCompliance->readyFrames = {0};
    fakes.bootFrames = {0};
    ZVApp::Init(Config());
    ASSERT_TRUE(ZVApp::Initialized());

    // The privacy settings' dialogs end with the boot signal again, twice.
    for (int i = 0; i < 2; ++i) {
        fakes.compliance->bootChecksCompleted.Raise(
            *fakes.compliance,
            Svc::Compliance::ComplianceEventArgs(Svc::Compliance::ConsentStatus::Deny, "4.0.0"));
        fakes.coreCompliance->ready.Raise();
    }
    // No frame has been stepped, so a second load of tier 4 would also be written as "ABTest@0"
    // and raise this count to 2.
    EXPECT_EQ(std::count(fakes.journal->begin(), fakes.journal->end(), "ABTest@0"), 1);
    // Eight is the length of a full boot's journal; a repeated ready signal that loaded tiers 2
    // and 3 again would make it longer.
    EXPECT_EQ(fakes.journal->size(), 8u);
    EXPECT_EQ(initCompletedFrames.size(), 1u);
}

TEST_F(ZVAppTest, WritesItsLinesInBootOrder) {
    fakes.coreCompliance->readyFrames = {1};
    fakes.bootFrames = {2};
    // The arguments are positional. After the id and the run mode come the four A/B test callbacks
    // (success, failure, exit, boot flow), the delete-data callback, a flag, and then the culture
    // option, which is the one set here.
    auto config = std::make_shared<ZVAppConfig>("app-1", std::nullopt, nullptr, nullptr, nullptr, nullptr,
                                                nullptr, false, "Invariant");
    config->ServiceFactory = fakes.Factory();
    ZVApp::Init(config);
    Frames(3);

    // The whole list is compared, so adding, dropping or moving a log line in ZVApp fails here.
    // The tier 2 check is logged twice: after tier 1 with the second flag False, where it stops,
    // and after the ready signal with both True, where it goes on. The line about waiting for the
    // boot event comes before tier 3 is completed, because that signal may already arrive during
    // the load.
    EXPECT_THAT(
        AppLines(),
        ElementsAre(
            "DEBUG Starting initialization Corvane Core App "
            "=================================================",
            "DEBUG Current Culture = ", "DEBUG Culture info overwriting for current thread to Invariant",
            "DEBUG Current Culture After Modification = Invariant Language (Invariant Country)",
            "INFO Starting ZVErrorRepository...", "INFO Creating CoreApp context.",
            "INFO Starting core frameworks... [True]", "INFO Loading Tier 1 core services...",
            "INFO Completed loading Tier 1 core services...",
            "INFO === CheckAndContinueLoadingTier2Services: "
            "[_flagTier1ServiceLoadCompleted:True][_coreComplianceServiceLoadCompleted:False]",
            "INFO === QNDLCoreComplianceService.OnInitialized received... call ContinueWithTier2",
            "INFO === CheckAndContinueLoadingTier2Services: "
            "[_flagTier1ServiceLoadCompleted:True][_coreComplianceServiceLoadCompleted:True]",
            "INFO Loading Tier 2 core services...", "INFO Completed starting Tier 2 core services...",
            "INFO Loading Tier 3 core services...",
            "DEBUG Waiting loading Tier 3 core services for Compliance boot event...",
            "INFO Game running on a non-iOS Device. Do not check if Apple AppTracking supported on current "
            "device, "
            "continue execution.",
            "INFO Completed starting Tier 3 core services...",
            "DEBUG Compliance Service boot complete event received... Continuing to initialize...",
            "INFO Loading Tier 4 core services...", "INFO Completed starting Tier 4 core services...",
            "DEBUG Starting initialization Corvane Core App ended successfully! "
            "============================="));
}

struct CultureCase {
    const char* option;
    std::vector<std::string> lines;  // the culture lines between the first line and the repository's
};

class ZVAppCultureTest : public ZVAppTest, public ::testing::WithParamInterface<CultureCase> {};

TEST_P(ZVAppCultureTest, CultureOptionOnlyLogs) {
    const CultureCase& c = GetParam();
    auto config = std::make_shared<ZVAppConfig>("app-1", std::nullopt, nullptr, nullptr, nullptr, nullptr,
                                                nullptr, false, c.option);
    // This configuration has no service factory, so both gates pass and the whole start-up ends
    // inside Init without stepping a frame.
    ZVApp::Init(config);

    std::vector<std::string> lines = AppLines();
    // Guards the index arithmetic below. With 3 culture lines at least 5 lines are needed: the
    // first line at index 0, the culture lines at 1 to 3 and the repository line at 4.
    ASSERT_GE(lines.size(), 2u + c.lines.size());
    EXPECT_EQ(
        std::vector<std::string>(lines.begin() + 1, lines.begin() + 1 + static_cast<long>(c.lines.size())),
        c.lines);
    EXPECT_EQ(lines[1 + c.lines.size()], "INFO Starting ZVErrorRepository...");
    EXPECT_TRUE(ZVApp::Initialized());
    // An empty option leaves the culture unset rather than set to an empty text.
    EXPECT_EQ(config->ForceCultureThreadInfo().has_value(), !std::string(c.option).empty());
}

// "INVARIANT" gets the same wording as "Invariant" in the boot order test, so letter case does not
// matter. "fr-FR" is named in the log, yet the culture reported afterwards stays the invariant
// one.
INSTANTIATE_TEST_SUITE_P(
    Options, ZVAppCultureTest,
    ::testing::Values(
        CultureCase{"", {}},
        CultureCase{
            "INVARIANT",
            {"DEBUG Current Culture = ", "DEBUG Culture info overwriting for current thread to Invariant",
             "DEBUG Current Culture After Modification = Invariant Language (Invariant Country)"}},
        CultureCase{"fr-FR",
                    {"DEBUG Current Culture = ", "DEBUG Culture info overwriting for current thread: fr-FR",
                     "DEBUG Current Culture After Modification = Invariant Language (Invariant Country)"}}));

TEST_F(ZVAppTest, MissingSettingsStopStartUpWith60400005) {
    // Both settings run in one test, so the second Init also starts from whatever the first failed
    // one left behind.
    for (std::shared_ptr<ZVAppConfig> config :
         {std::shared_ptr<ZVAppConfig>(), std::make_shared<ZVAppConfig>("")}) {
        SCOPED_TRACE(config ? "empty id" : "no configuration");
        if (config) {
            config->ServiceFactory = fakes.Factory();
            EXPECT_FALSE(config->Validate());
        }
        try {
            ZVApp::Init(config);
            // Without this, an Init that does not throw would skip the catch block and its checks
            // unnoticed.
            ADD_FAILURE() << "Init accepted the settings";
        } catch (const ZVException& e) {
            EXPECT_EQ(e.ErrorCode(), 60400005);
            EXPECT_STREQ(
                e.what(),
                "[60400005] Service SDK \"Corvane.Framework.Core.App.ZVApp\" is not properly configured. "
                "Breaking the service initialization. [source:Corvane.Framework.Core.App.ZVApp]");
        }
        // The error repository starts before the settings are checked, while contexts and services
        // come after. A refused Init therefore leaves the repository running and nothing else from
        // this list.
        EXPECT_TRUE(Corvane::Framework::Core::Exceptions::ZVErrorRepository::IsStarted());
        EXPECT_FALSE(Context::GetInstance().HasContext("ctx/common"));
        EXPECT_FALSE(Context::GetInstance().HasContext("ctx/coreapp"));
        EXPECT_FALSE(ServiceLocator::Instance().HasService<IPersistencyService>());
        EXPECT_THAT(*fakes.journal, IsEmpty());
        EXPECT_FALSE(ZVApp::Initialized());
    }
    // The counterpart to the empty id: an id alone is enough for a valid configuration.
    EXPECT_TRUE(ZVAppConfig("app-1").Validate());
}

TEST_F(ZVAppTest, CoreContextsKeepWhatTheGameFilledIn) {
    Context& store = Context::GetInstance();
    store.CreateContext("ctx/common", false);
    ASSERT_TRUE(store.PutData("ctx/common", "appid", "from-game", false));
    ZVApp::Init(Config(false));

    // Init adds its own values to the contexts without replacing those already there. The
    // configured id "app-1" still reaches ZVApp through its separate "zvappid" key.
    EXPECT_EQ(store.GetData("ctx/common", "appid").ToString(), "from-game");
    EXPECT_EQ(store.GetData("ctx/coreapp", "zvappid").ToString(), "app-1");
    EXPECT_EQ(ZVApp::AppId(), std::optional<std::string>("app-1"));
    EXPECT_EQ(ZVApp::RunMode(), Corvane::Framework::Core::Infra::ApplicationInfo::RunMode());

    // Values the getters do not take: an id that is no text, a mode of another type.
    ASSERT_TRUE(store.PutData("ctx/coreapp", "zvappid", 42, true));
    ASSERT_TRUE(store.PutData("ctx/coreapp", "apprunmode", 1, true));
    // An unusable value is not an error here, unlike a missing context, which throws. The id
    // becomes empty, and the run mode falls back to Debug both for a value of the wrong type and
    // for a missing one.
    EXPECT_EQ(ZVApp::AppId(), std::nullopt);
    EXPECT_EQ(ZVApp::RunMode(), Mode::Debug);
    store.RemoveData("ctx/coreapp", "apprunmode");
    EXPECT_EQ(ZVApp::RunMode(), Mode::Debug);
}

TEST_F(ZVAppTest, AppIdAndRunModeNeedTheCoreContexts) {
    // Takes the getter as a generic parameter because the two lambdas passed in have different
    // types.
    auto expectNotConfigured = [](auto get, const char* key) {
        try {
            get();
            ADD_FAILURE() << "no error for " << key;
        } catch (const ZVException& e) {
            EXPECT_EQ(e.ErrorCode(), 60400002);
            // The message carries the name of the key's constant, not the stored key such as
            // "zvappid".
            EXPECT_EQ(std::string(e.what()),
                      std::string("[60400002] Context parameters are not configured properly "
                                  "for service \"") +
                          key + "\". [source:Corvane.Framework.Core.App.ZVApp]");
        }
    };
    expectNotConfigured([] { ZVApp::AppId(); }, "CoreAppConsts.Context.KEY__ZV_APP_ID");
    expectNotConfigured([] { ZVApp::RunMode(); }, "CoreAppConsts.Context.KEY__APP_RUN_MODE");

    // Without the game's "AnalyticsService" context start-up boots but does not count the
    // contexts as found.
    Context::Destroy();
    // Destroying the store also drops the "AnalyticsService" context that SetUp created.
    ZVApp::Init(Config(false));
    EXPECT_TRUE(ZVApp::Initialized());
    EXPECT_THAT(AppLines(), ::testing::Contains("INFO Starting core frameworks... [False]"));
    // A completed start-up is not enough for this getter: it still throws while the core contexts
    // do not count as configured.
    expectNotConfigured([] { ZVApp::AppId(); }, "CoreAppConsts.Context.KEY__ZV_APP_ID");
}

TEST_F(ZVAppTest, ServiceFailingToStartIsLeftOut) {
    fakes.analytics->failStart = true;
    fakes.abTest->failStart = true;
    ZVApp::Init(Config());
    Frames(3);

    // A fake that fails to start still writes its journal entry, so the journal looks like a full
    // boot and just the service locator tells which services were left out. Neither failure holds
    // back the tiers after it.
    EXPECT_THAT(*fakes.journal, ElementsAreArray(FullBoot(1, 2)));
    EXPECT_FALSE(ServiceLocator::Instance().HasService<Svc::Analytics::IAnalyticsService>());
    EXPECT_FALSE(ServiceLocator::Instance().HasService<Svc::ABTest::IABTestService>());
    EXPECT_TRUE(ServiceLocator::Instance().HasService<Svc::Compliance::IComplianceService>());
    EXPECT_TRUE(capture->Sink().Contains(Engine::LogType::Error, "Unable to initialize service"));
    EXPECT_TRUE(ZVApp::Initialized());
    EXPECT_THAT(initCompletedFrames, ElementsAre(2));
}

TEST_F(ZVAppTest, BrokenBatchEndsTheCallThatLoadsIt) {
    // Tier 1 inside Init: the persistence service is registered already.
    EXPECT_TRUE(ServiceLocator::Instance().LoadServices(
        Corvane::Framework::Core::Services::Base::ServiceBatch().Add<IPersistencyService>(
            std::make_shared<Corvane::Framework::Services::Persistence::PersistencyService>(
                std::vector<Corvane::Framework::Services::Persistence::PersistencyService::AdapterPtr>{}))));
    // The second registration of the persistence service makes the tier 1 batch throw. Tier 1
    // loads on Init's own call stack, so the exception reaches the caller.
    EXPECT_THROW(ZVApp::Init(Config()), std::invalid_argument);
    EXPECT_FALSE(ZVApp::Initialized());
}

TEST_F(ZVAppTest, BrokenBatchEndsTheSignalHandlerThatLoadsIt) {
    // Tier 3 inside the ready handler: the compliance service depends on a service nobody declares.
    fakes.complianceBrokenDependency = true;
    ZVApp::Init(Config());
    Frames(4);

    // Here the load runs inside a signal handler during a frame, so the error doesn't reach the
    // test as an exception; the engine logs it and the frames go on.
    EXPECT_TRUE(capture->Sink().Contains(Engine::LogType::Exception, "60400004"));
    EXPECT_THAT(*fakes.journal, ElementsAre("User@0", "CoreCompliance@0", "Analytics@1", "Listener@1",
                                            "Attribution@1", "Instruments@1"));
    // A repeated ready signal does not try the tiers again.
    EXPECT_NO_THROW(fakes.coreCompliance->ready.Raise());
    // Six entries are a full boot's eight without Compliance and ABTest. The load counts as done
    // although it failed, which is why the repeated signal changes nothing.
    EXPECT_EQ(fakes.journal->size(), 6u);
    EXPECT_FALSE(ZVApp::Initialized());
    EXPECT_THAT(initCompletedFrames, IsEmpty());
}

TEST_F(ZVAppTest, EmptySlotsAreLeftOutAndTheirGatesPass) {
    ZVApp::Init(Config(false));

    EXPECT_TRUE(ZVApp::Initialized());
    EXPECT_THAT(initCompletedFrames, ElementsAre(0));
    EXPECT_TRUE(ServiceLocator::Instance().HasService<IPersistencyService>());
    EXPECT_TRUE(
        ServiceLocator::Instance().HasService<Corvane::Framework::Core::Scene::ITaskSchedulerService>());
    auto warn = [](const char* name) {
        return std::string("WARN The application provides no ") + name + "; start-up goes on without it.";
    };
    std::vector<std::string> warnings;
    for (const std::string& line : AppLines()) {
        // Searching backwards from position 0 can match just at the start, so this tests whether
        // the line begins with "WARN ".
        if (line.rfind("WARN ", 0) == 0) {
            warnings.push_back(line);
        }
    }
    // One warning for each empty slot, in the order in which the slots are asked. That is not the
    // start order: core compliance stands before user here, while a full boot starts User first.
    EXPECT_THAT(
        warnings,
        ElementsAre(warn("Corvane.Framework.Core.Compliance.IQNDLCoreComplianceService"),
                    warn("Corvane.Framework.Services.User.IUserService"),
                    warn("Corvane.Framework.Services.Analytics.IAnalyticsService"),
                    warn("Corvane.Framework.Core.App.Services.Compliance.EngineComplianceListenerService"),
                    warn("Corvane.Framework.Services.Compliance.IComplianceService"),
                    warn("Corvane.Framework.Services.Attribution.IQNDLAttributionService"),
                    warn("Corvane.Framework.Services.Instruments.IInstrumentsService"),
                    warn("Corvane.Framework.Services.ABTest.IABTestService")));

    // Forwarding without an analytics service, and the queries without their services.
    EventDispatcher::DispatchEvent("analytics_event_track", EventPayload{{"event_name", "x"}});
    EXPECT_FALSE(ZVApp::IsFirstInstallSession());
    // -1 stands for an unknown timestamp when no attribution service can answer.
    EXPECT_EQ(ZVApp::GetFirstInstallTimestamp(), -1);
    EXPECT_FALSE(ZVApp::ShouldShowAppleAppTrackingTransparencyPopup());
}

TEST_F(ZVAppTest, SlotsThatMakeNothingCountAsEmpty) {
    auto config = Config();
    // A slot that is filled but returns null must be treated like an empty one. These two services
    // raise the signals the later tiers wait for, so waiting for a service that was not made would
    // stop start-up for good.
    config->ServiceFactory.CoreComplianceService = [] { return nullptr; };
    config->ServiceFactory.ComplianceService = [](auto) { return nullptr; };
    ZVApp::Init(config);

    // Both gates pass at once: every tier loads inside Init.
    EXPECT_THAT(*fakes.journal, ElementsAre("User@0", "Analytics@0", "Listener@0", "Attribution@0",
                                            "Instruments@0", "ABTest@0"));
    EXPECT_TRUE(ZVApp::Initialized());
}

TEST_F(ZVAppTest, ComplianceGetsTheDeleteDataCallback) {
    int deleted = 0;
    auto config = std::make_shared<ZVAppConfig>("app-1", Mode::Production, nullptr, nullptr, nullptr, nullptr,
                                                [&deleted] { ++deleted; });
    config->ServiceFactory = fakes.Factory();
    // Ready while tier 1 loads means tier 3 loads inside Init, so the compliance fake has its
    // callback without stepping a frame.
    fakes.coreCompliance->readyFrames = {0};
    ZVApp::Init(config);
    // Stops the test here if the service is missing, before the lines below use the pointer.
    ASSERT_TRUE(fakes.compliance);
    ASSERT_TRUE(fakes.compliance->onDeleteDataFromDevice);
    fakes.compliance->onDeleteDataFromDevice();
    EXPECT_EQ(deleted, 1);
}

TEST_F(ZVAppTest, ABTestCallbacksAreSubscribedBeforeItLoads) {
    std::vector<std::string> calls;
    auto config = std::make_shared<ZVAppConfig>(
        "app-1", std::nullopt,
        [&calls](Svc::ABTest::IABTestService&, const Svc::ABTest::ABTestEventArgs&) {
            calls.push_back("success");
        },
        [&calls](Svc::ABTest::IABTestService&, const Svc::ABTest::ABTestErrorArgs& e) {
            calls.push_back("fail " + std::to_string(e.ErrorCode()) + " " + e.ErrorMessage());
        },
        [&calls](Svc::ABTest::IABTestService&, const Svc::ABTest::ABTestEventArgs&) {
            calls.push_back("exit");
        },
        [&calls](Svc::ABTest::IABTestService&) { calls.push_back("boot flow"); });
    config->ServiceFactory = fakes.Factory();
    fakes.coreCompliance->readyFrames = {0};
    fakes.bootFrames = {0};
    // The fake raises its four events while it starts. Callbacks subscribed after the load would
    // miss them, and the list of calls would stay empty.
    fakes.abTest->raiseAllAtStart = true;
    ZVApp::Init(config);

    // The four counts stand for success, failure, exit and boot flow, taken by the fake at its
    // start.
    EXPECT_THAT(fakes.abTest->subscribersAtStart, ElementsAre(1u, 1u, 1u, 1u));
    EXPECT_THAT(calls, ElementsAre("success", "fail 904 INVALID_JSON", "exit", "boot flow"));
}

TEST_F(ZVAppTest, NullABTestCallbacksSubscribeNothing) {
    // Just the fourth callback, the boot flow one, is set, so the expected counts are 0, 0, 0 and
    // 1. An empty function that was subscribed anyway would fail when its event is raised.
    auto config = std::make_shared<ZVAppConfig>("app-1", std::nullopt, nullptr, nullptr, nullptr,
                                                [](Svc::ABTest::IABTestService&) {});
    config->ServiceFactory = fakes.Factory();
    fakes.coreCompliance->readyFrames = {0};
    fakes.bootFrames = {0};
    ZVApp::Init(config);
    EXPECT_THAT(fakes.abTest->subscribersAtStart, ElementsAre(0u, 0u, 0u, 1u));
}

TEST_F(ZVAppTest, ConsentChangeIsTakenOnceAndTier4StillWaitsForTheBootChecks) {
    fakes.bootFrames = {3};
    ZVApp::Init(Config());
    // After two frames tiers 2 and 3 are loaded and the boot signal of frame 3 is still to come,
    // so start-up is held at the last gate.
    Frames(2);
    ASSERT_EQ(fakes.coreCompliance->consentChanged.Count(), 1u);

    fakes.coreCompliance->RaiseConsentChanged(Status::Denied);
    // The handler unsubscribes itself on the first change, so a later change is not handled again.
    EXPECT_EQ(fakes.coreCompliance->consentChanged.Count(), 0u);
    EXPECT_THAT(AppLines(),
                ::testing::Contains("INFO === ZVApp received AppTrackingAuthorizationStatus change "
                                    "signal -- Denied"));
    // The consent answer must not open the gate to tier 4; the boot signal on the next frame does.
    EXPECT_FALSE(ZVApp::Initialized());
    Frames(1);
    EXPECT_THAT(initCompletedFrames, ElementsAre(3));
}

TEST_F(ZVAppTest, SecondInitOnlyLogs) {
    fakes.coreCompliance->readyFrames = {0};
    fakes.bootFrames = {0};
    ZVApp::Init(Config());
    ASSERT_TRUE(ZVApp::Initialized());
    std::size_t lines = AppLines().size();

    EXPECT_NO_THROW(ZVApp::Init(Config()));
    // A null configuration throws on a first Init. It passes here because the check for a finished
    // start-up comes before the check of the settings.
    EXPECT_NO_THROW(ZVApp::Init(nullptr));
    std::vector<std::string> after = AppLines();
    // Each of the two repeated calls adds one line.
    EXPECT_EQ(after.size(), lines + 2);
    EXPECT_EQ(after.back(), "DEBUG Corvane Core App already initialized, skipping init this request!!!");
    EXPECT_EQ(fakes.journal->size(), 8u);
    EXPECT_EQ(initCompletedFrames.size(), 1u);
}

TEST_F(ZVAppTest, AttributionAnswersFromTier3On) {
    fakes.coreCompliance->readyFrames = {1};
    ZVApp::Init(Config());
    // The core compliance service is not ready until frame 1, so the attribution service is not
    // loaded yet and the answers are the fallbacks.
    EXPECT_FALSE(ZVApp::IsFirstInstallSession());
    EXPECT_EQ(ZVApp::GetFirstInstallTimestamp(), -1);
    Frames(1);
    // One frame loads tiers 2 and 3, which is enough for the attribution answers; tier 4 is not
    // needed.
    EXPECT_TRUE(ZVApp::IsFirstInstallSession());
    EXPECT_EQ(ZVApp::GetFirstInstallTimestamp(), 1700000000);
}

// ---- forwarding of "analytics_event_track"

class ZVAppForwardingTest : public ZVAppTest {
protected:
    // Both signals are set to frame 1, so a test starts with just tier 1 loaded and completes
    // start-up by stepping one frame.
    void SetUp() override {
        ZVAppTest::SetUp();
        fakes.coreCompliance->readyFrames = {1};
        fakes.bootFrames = {1};
        ZVApp::Init(Config());
    }
};

TEST_F(ZVAppForwardingTest, EveryEntryGoesAlongAndOnlyTextsKeepTheirValue) {
    // Before tier 2 nothing listens.
    EventDispatcher::DispatchEvent("analytics_event_track", EventPayload{{"event_name", "early"}});
    Frames(1);
    ASSERT_TRUE(ZVApp::Initialized());

    // Mixes the kinds of value that matter: texts, an empty text, a number and a boolean. "score"
    // and "first" keep their keys but lose their values, while the empty text stays a text.
    EventDispatcher::DispatchEvent("analytics_event_track", EventPayload{{"level", "default"},
                                                                         {"event_name", "level_start"},
                                                                         {"score", 42},
                                                                         {"first", true},
                                                                         {"empty", ""}});
    // Exactly one event also shows that the early one was dropped, not held back until the
    // listener existed.
    ASSERT_EQ(fakes.analytics->tracked.size(), 1u);
    const auto& tracked = fakes.analytics->tracked[0];
    EXPECT_EQ(tracked.name, "level_start");
    ASSERT_TRUE(tracked.data);
    TextMap expected{{"level", "default"},
                     {"event_name", "level_start"},
                     {"score", std::nullopt},
                     {"first", std::nullopt},
                     {"empty", ""}};
    EXPECT_TRUE(*tracked.data == expected);
}

TEST_F(ZVAppForwardingTest, NoEventNameNoEvent) {
    // The listener must exist before the events are sent; otherwise the empty result would prove
    // nothing.
    Frames(1);
    // The ways to have no usable name: missing beside other entries, empty, a number, null, and a
    // payload with no entries.
    const EventPayload payloads[] = {
        EventPayload{{"level", "default"}},
        EventPayload{{"event_name", ""}, {"level", "default"}},
        EventPayload{{"event_name", 7}},
        EventPayload{{"event_name", nullptr}},
        EventPayload{},
    };
    for (EventPayload payload : payloads) {
        EventDispatcher::DispatchEvent("analytics_event_track", payload);
    }
    EXPECT_THAT(fakes.analytics->tracked, IsEmpty());
}

// ---- the start-up query of the app-tracking consent request

struct PopupCase {
    const char* name;
    // These flags are given to the fake separately from the status, so a case can combine them
    // freely.
    bool supported, authorized, deniedOrRestricted;
    Status status;
    // Whether an onboarding view controller is configured, whether onboarding was shown before,
    // and whether it may be shown on each start. An earlier showing does not matter without a
    // controller, as the "Undetermined" case shows.
    bool onboarding, shownBefore, eachStart;
    bool shouldShow;
    const char* reason;  // of the "not shown" step, when there is one
};

std::ostream& operator<<(std::ostream& os, const PopupCase& c) {
    return os << c.name;
}

class ZVAppPopupTest : public ZVAppTest, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(ZVAppPopupTest, AnswersAndReportsToTheFunnel) {
    const PopupCase& c = GetParam();
    FakeCoreComplianceService& core = *fakes.coreCompliance;
    // Both signals come during their loads, so the analytics fake is in place when the query is
    // made right after Init.
    core.readyFrames = {0};
    core.supported = c.supported;
    core.authorized = c.authorized;
    core.deniedOrRestricted = c.deniedOrRestricted;
    core.status = c.status;
    core.onboardingShownBefore = c.shownBefore;
    fakes.bootFrames = {0};
    auto config = std::make_shared<ZVAppConfig>(
        "app-1", std::nullopt, nullptr, nullptr, nullptr, nullptr, nullptr, false, "",
        c.onboarding ? std::make_shared<FakeOnboardingViewController>() : nullptr, c.eachStart);
    config->ServiceFactory = fakes.Factory();
    ZVApp::Init(config);

    // Asking has a side effect: each query sends funnel events. It is called once so that the
    // counts below hold.
    EXPECT_EQ(ZVApp::ShouldShowAppleAppTrackingTransparencyPopup(), c.shouldShow);

    auto text = [](bool b) -> std::optional<std::string> { return b ? "true" : "false"; };
    std::vector<FakeAnalyticsService::Tracked>& tracked = fakes.analytics->tracked;
    // The query step is sent in every case; the second event follows just when the popup is held
    // back for a reason.
    ASSERT_EQ(tracked.size(), c.reason ? 2u : 1u);
    EXPECT_EQ(tracked[0].name, "att_funnel");
    // "is_enabled" carries the same value as "is_supported" and does not depend on the consent
    // given.
    TextMap query{{"event_name", "att_funnel"},
                  {"step", "att_popup_query"},
                  {"is_authorized", text(c.authorized)},
                  {"is_supported", text(c.supported)},
                  {"is_enabled", text(c.supported)}};
    EXPECT_TRUE(tracked[0].data == query);
    if (c.reason) {
        // The funnel reports the status in lower case, so Denied becomes "denied".
        std::string status = Base::EnumName(c.status);
        std::transform(status.begin(), status.end(), status.begin(),
                       [](char ch) { return static_cast<char>(std::tolower(ch)); });
        TextMap notShown{{"event_name", "att_funnel"}, {"step", "att_popup_show"}, {"status", "not_shown"},
                         {"reason", c.reason},         {"att_status", status},     {"source", "app_start"}};
        EXPECT_TRUE(tracked[1].data == notShown);
    }
}

// The cases fix the order of the checks. "Unsupported" is also authorized, yet its reason is
// "not_supported", so support is checked first, then an earlier answer, then onboarding.
// "OnboardingShownOnEachStart" has the status Restricted but its flag is false, and the popup
// shows: the decision rests on the flags, while the status is just reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZVAppPopupTest,
    ::testing::Values(PopupCase{"Unsupported", false, true, false, Status::NotDetermined, true, true, true,
                                false, "not_supported"},
                      PopupCase{"Authorized", true, true, false, Status::Authorized, false, false, false,
                                false, "responded_before"},
                      PopupCase{"Denied", true, false, true, Status::Denied, true, false, true, false,
                                "responded_before"},
                      PopupCase{"Undetermined", true, false, false, Status::NotDetermined, false, true, false,
                                true, nullptr},
                      PopupCase{"OnboardingNotShownBefore", true, false, false, Status::NotDetermined, true,
                                false, false, true, nullptr},
                      PopupCase{"OnboardingShownOnlyOnce", true, false, false, Status::NotDetermined, true,
                                true, false, false, "unknown"},
                      PopupCase{"OnboardingShownOnEachStart", true, false, false, Status::Restricted, true,
                                true, true, true, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZVAppTest, PopupQueryLogsItsParameters) {
    fakes.coreCompliance->readyFrames = {0};
    fakes.coreCompliance->supported = true;
    fakes.coreCompliance->authorized = false;
    ZVApp::Init(Config());
    ZVApp::ShouldShowAppleAppTrackingTransparencyPopup();
    // The query writes one log entry with line breaks inside it, so the last element holds the
    // whole text. True follows from supported, not authorized and neither denied nor restricted.
    EXPECT_EQ(AppLines().back(),
              "INFO === Checking parameters for ShouldShowAppleAppTrackingTransparencyPopup call "
              "(shouldShow: True)\n"
              "|--- IsAppleAppTrackingSupportedOnCurrentDevice(True)\n"
              "|--- IsAppleAppTrackingTransparencyConsentAuthorized(False)\n"
              "|--- IsAppleAppTrackingTransparencyConsentDeniedOrRestricted(False)\n");
}

// ---- OnInitCompleted

TEST_F(ZVAppTest, InitCompletedSubscriptionsFromManyThreads) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&calls] {
            // Each thread keeps the handlers it added, because removing one needs that same
            // handler again.
            std::vector<ZVApp::InitCompletedHandler> mine;
            for (int i = 0; i < kPerThread; ++i) {
                mine.emplace_back([&calls] { ++calls; });
                ZVApp::AddOnInitCompleted(mine.back());
            }
            // Removes the even positions 0 to 198, which is 100 of the 200 handlers of each
            // thread.
            for (int i = 0; i < kPerThread; i += 2) {
                ZVApp::RemoveOnInitCompleted(mine[static_cast<std::size_t>(i)]);
            }
        });
    }
    // The additions and removals have to be finished before Init raises the event, or the expected
    // count would not be fixed.
    for (std::thread& thread : threads) {
        thread.join();
    }
    ZVApp::InitCompletedHandler twice([&calls] { calls += 1000; });
    ZVApp::AddOnInitCompleted(twice);
    // Adding a handler twice and removing it once leaves one subscription, so it must contribute
    // 1000, not 2000 or 0.
    ZVApp::AddOnInitCompleted(twice);
    ZVApp::RemoveOnInitCompleted(twice);
    // A null handler must be ignored; if it were kept, raising the event would have to call an
    // empty function.
    ZVApp::AddOnInitCompleted(nullptr);

    ZVApp::Init(Config(false));
    // 4 * 200 / 2 + 1000 = 1400. The threads' handlers can add at most 800, so a wrong count for
    // the doubled handler can't be hidden by them.
    EXPECT_EQ(calls.load(), kThreads * kPerThread / 2 + 1000);
    EXPECT_THAT(initCompletedFrames, ElementsAre(0));
}

TEST_F(ZVAppTest, ResetReturnsToTheFirstUseState) {
    fakes.coreCompliance->readyFrames = {0};
    fakes.bootFrames = {0};
    ZVApp::Init(Config());
    ASSERT_TRUE(ZVApp::Initialized());

    // Clears the process-wide state while the first set of fakes is still alive, which makes it
    // possible to raise its old signals later.
    Base::ResetAllSingletons();
    EXPECT_FALSE(ZVApp::Initialized());
    EXPECT_THROW(ZVApp::AppId(), ZVException);
    EXPECT_EQ(ZVApp::GetFirstInstallTimestamp(), -1);

    // A fresh start-up; the handlers of the first one, still held by its services, do nothing now.
    Engine::Application::SetDataPath(data.Path().string());
    // The reset also dropped what SetUp had put into the store, so the game's context has to be
    // created again.
    Context::GetInstance().CreateContext("AnalyticsService", false);
    // A second set has its own journal, so starts caused by the new start-up cannot be mixed up
    // with those of the first.
    FakeSet second;
    second.coreCompliance->readyFrames = {2};
    auto config = std::make_shared<ZVAppConfig>("app-2");
    config->ServiceFactory = second.Factory();
    ZVApp::Init(config);
    EXPECT_EQ(ZVApp::AppId(), std::optional<std::string>("app-2"));
    fakes.coreCompliance->ready.Raise();
    fakes.compliance->bootChecksCompleted.Raise(
        *fakes.compliance,
        Svc::Compliance::ComplianceEventArgs(Svc::Compliance::ConsentStatus::Accept, "4.0.0"));
    // The new start-up is waiting for its own ready signal on frame 2. If the old handlers still
    // worked, the signals just raised would have loaded tier 2 on frame 0.
    EXPECT_THAT(*second.journal, ElementsAre("User@0", "CoreCompliance@0"));

    Frames(3);
    EXPECT_THAT(*second.journal, ElementsAreArray(FullBoot(2, 2)));
    EXPECT_TRUE(ZVApp::Initialized());
    // The fixture's handler went with the reset.
    EXPECT_THAT(initCompletedFrames, ElementsAre(0));
}

}  // namespace
