/*
 * Drives the core compliance service through start-up, its consent queries, the tracking
 * onboarding, and pause and resume. A test creates the service, boots it through the
 * ServiceLocator and advances frames; it then plays the user by completing a recording screen,
 * answering the system request or pausing the player. Screens and the recording app-tracking
 * service write to one shared journal, while consent changes, analytics events and log lines are
 * gathered separately, so both order and absence can be checked. Settings must be in the global
 * Context before boot, and the recording service exists only once the core service has started.
 * Many tests end by running one more onboarding, which proves that the single onboarding slot was
 * released.
 */
#include "framework/compliance/Core/Compliance/QNDLCoreComplianceService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "framework/compliance/Core/Compliance/ComplianceServiceNames.h"
#include "framework/compliance/Core/Compliance/QNDLCoreComplianceServiceConts.h"
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/IQNDLPersonalDataAccessService.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Exceptions/ZVException.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/persistence/PersistencyService.h"
#include "tests/framework/compliance/ComplianceFixture.h"

namespace {

using namespace ComplianceTest;
using Corvane::Framework::Core::Compliance::ComplianceServiceNames;
using Corvane::Framework::Core::Compliance::QNDLCoreComplianceService;
using Corvane::Framework::Core::Compliance::QNDLCoreComplianceServiceConts;
using Corvane::Framework::Core::Compliance::Services::AppleAppTracking::
    IQNDLAppleAppTrackingComplianceService;
using Corvane::Framework::Core::Compliance::Services::PersonalDataAccess::IQNDLPersonalDataAccessService;
using Corvane::Framework::Core::Context::Context;
using Corvane::Framework::Core::Exceptions::ZVException;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using Corvane::Framework::Services::Persistence::IPersistencyService;
using Corvane::Framework::Services::Persistence::PersistencyService;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Filters the captured log down to the lines of the service under test.
constexpr const char* kCategory = "Corvane.Framework.Core.Compliance.QNDLCoreComplianceService";
// Key of the persisted flag. It has to match the service's own key letter for letter, odd spelling
// included, or the tests would look at an entry that the service neither reads nor writes.
constexpr const char* kFlag = "qndl-compiance-att-onboarding-displayed-app-boot";

class CoreComplianceTest : public ComplianceFixture {
protected:
    void SetUp() override {
        ComplianceFixture::SetUp();
        // Leaves an empty context after the base set-up. Tests add their settings to it before
        // booting, or destroy it to see the service without one.
        Context::GetInstance().CreateContext(QNDLCoreComplianceServiceConts::Context::Name, false);
    }

    // The service over the recording app-tracking service (made at its Start) or the framework's own.
    void Make(bool recordingSubService = true) {
        // Stays empty when the framework's own app-tracking service is wanted; the core service
        // then makes that one itself.
        QNDLCoreComplianceService::AppleAppTrackingServiceFactory factory;
        if (recordingSubService) {
            // Runs only when the core service starts, so recording is null until then, and stays
            // null if the settings are missing.
            factory = [this](bool enabled) {
                recording = std::make_shared<RecordingAppTrackingService>(enabled, journal);
                return recording;
            };
        }
        core = std::make_shared<QNDLCoreComplianceService>(nullptr, std::move(factory));
        // Subscribed before boot so that no change is missed. Each change is kept as a name, and
        // the sender has to be the core service itself.
        core->AddOnAppleAppTrackingTransparencyConsentChanged(
            [this](IQNDLCoreComplianceService& sender, Status status) {
                EXPECT_EQ(&sender, static_cast<IQNDLCoreComplianceService*>(core.get()));
                consent.push_back(Base::EnumName(status));
            });
    }
    void Boot() {
        // Persistence is in the same batch, ahead of the core service, because the onboarding flag
        // is read from it during the start.
        EXPECT_TRUE(ServiceLocator::Instance().LoadServices(
            ServiceBatch().Add<IPersistencyService>(persistence).Add<IQNDLCoreComplianceService>(core)));
    }
    // Made, booted and ready.
    void Ready(bool recordingSubService = true) {
        Make(recordingSubService);
        Boot();
        // One frame lets the ready handlers run and the app-start status be taken. Without it,
        // later changes to the recorded status could end up as the app-start value.
        Frames(1);
        ASSERT_TRUE(core->Initialized());
    }
    std::shared_ptr<RecordingScreen> Screen(const std::string& name) {
        // Each screen shares the journal with the app-tracking service, so one list shows whether
        // a screen closed before or after a system request.
        return std::make_shared<RecordingScreen>(journal, name);
    }
    // The default is false, so a flag that was never written reads the same as one that was not
    // set.
    bool FlagWritten() { return persistence->GetBool(kFlag, false); }
    // The steps of the "att_funnel" events sent so far.
    std::vector<std::string> FunnelSteps() const {
        std::vector<std::string> steps;
        for (const PayloadTexts& e : events) {
            // Relies on payload order: entry 0 is the event name and entry 1 the step. Onboarding
            // popup events carry another name and are left out.
            if (!e.empty() && e[0].second == "att_funnel") {
                steps.push_back(e[1].second);
            }
        }
        return steps;
    }
    bool ErrorLogged(const std::string& text) {
        for (const std::string& line : Lines(kCategory)) {
            // Matches only the start of the line, since the service may append the details of an
            // exception to its own text.
            if (line.rfind("ERROR " + text, 0) == 0) {
                return true;
            }
        }
        return false;
    }
    // A new onboarding can start: the slot is free.
    void ExpectSlotFree() {
        // With Denied, a later request shows its screen instead of finishing at once. It would
        // throw if another onboarding still held the slot. Cancelling the probe frees the slot
        // again, but it adds journal and consent entries, so call this after those lists have been
        // checked.
        recording->status = Status::Denied;
        auto probe = Screen("Probe");
        EXPECT_NO_THROW(core->RequestUserConsentForAppleAppTrackingTransparency(probe));
        EXPECT_EQ(journal->back(), "Probe show");
        probe->Complete(QNDLAppleTrackingOnboardingStatus::Cancel);
    }

    // Has no adapters, yet values set through this object can be read back from it, which is all
    // these tests need.
    std::shared_ptr<PersistencyService> persistence =
        std::make_shared<PersistencyService>(std::vector<PersistencyService::AdapterPtr>{});
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    // The fixture shares ownership, so the recorder can still be examined after the core service
    // is gone.
    std::shared_ptr<RecordingAppTrackingService> recording;
    std::shared_ptr<QNDLCoreComplianceService> core;
    // Names of the reported statuses, in the order in which the handler received them.
    std::vector<std::string> consent;
};

// ---- configuration

struct ConfigCase {
    // Becomes the last part of the test name, so it may hold only letters and digits.
    const char* name;
    bool context;
    // Values keep their types, which lets a case store a text or a number where the service wants
    // a boolean.
    std::vector<std::pair<const char*, Base::Value>> entries;
    bool booted;                       // registered under its interface
    std::optional<bool> appleEnabled;  // of the app-tracking service, when there is one
};

// Lets the test framework print a failing case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const ConfigCase& c) {
    return os << c.name;
}

class CoreComplianceConfigTest : public CoreComplianceTest,
                                 public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(CoreComplianceConfigTest, SettingsDecideTheSubServices) {
    const ConfigCase& c = GetParam();
    if (!c.context) {
        // Removes the context made by SetUp. The one case without a context has no entries, so
        // nothing is put into it afterwards.
        Context::Destroy();
    }
    for (const auto& [key, value] : c.entries) {
        EXPECT_TRUE(Context::GetInstance().PutData("QNDLCoreComplianceService", key, value, true));
    }
    int ready = 0;
    // Uses the framework's own app-tracking service, so the enabled state checked below comes from
    // the real one.
    Make(false);
    core->AddOnServiceInitialized([&] { ++ready; });
    Boot();
    // More frames than needed, so a ready handler that ran again on a later frame would push the
    // count past one.
    Frames(3);

    ServiceLocator& locator = ServiceLocator::Instance();
    // The two kinds of failure differ. Without a context the service stays registered but never
    // becomes initialized; with a setting of the wrong type it is not registered at all. Neither
    // leaves any sub-service behind.
    EXPECT_EQ(locator.HasService<IQNDLCoreComplianceService>(), c.booted);
    EXPECT_EQ(core->Initialized(), c.appleEnabled.has_value());
    EXPECT_EQ(ready, c.appleEnabled ? 1 : 0);
    EXPECT_EQ(locator.HasService<IQNDLAppleAppTrackingComplianceService>(), c.appleEnabled.has_value());
    EXPECT_EQ(locator.HasService<IQNDLPersonalDataAccessService>(), c.appleEnabled.has_value());
    EXPECT_EQ(core->PersonalDataAccessService() != nullptr, c.appleEnabled.has_value());
    if (c.appleEnabled) {
        // An app-tracking service that is switched off is still registered. Only its enabled state
        // changes, so callers can look it up in both cases.
        EXPECT_EQ(locator.GetService<IQNDLAppleAppTrackingComplianceService>()->IsEnabled(), *c.appleEnabled);
        // The accessor and the locator must give the same object, or providers added through one
        // would be missing from the other.
        EXPECT_EQ(core->PersonalDataAccessService(), locator.GetService<IQNDLPersonalDataAccessService>());
        EXPECT_THAT(Lines(kCategory), ElementsAre("INFO Loading core-compliance core services...",
                                                  "INFO Completed loading core-compliance core services.."));
    }
    // A missing context is reported as fatal; a setting of the wrong type is not, and shows up as
    // the locator's start failure instead.
    EXPECT_EQ(capture->Sink().Contains(Engine::LogType::Error, "[FATAL]"), !c.context);
    if (!c.context) {
        EXPECT_THAT(Lines(kCategory),
                    ElementsAre("FATAL The context 'QNDLCoreComplianceService' is not defined. "
                                "QNDLCoreCompliance will not be initialized."));
    }
    if (!c.booted) {
        EXPECT_TRUE(capture->Sink().Contains(
            Engine::LogType::Error,
            "Unable to initialize service Corvane.Framework.Core.Compliance.QNDLCoreComplianceService"));
    }
}

// Only the "appleatt" switch changes the expected enabled state; the GDPR and CCPA switches leave
// it on. All three must still be real booleans: the text "true", the number 1 and 0.5 each stop
// the service from booting. The shorter key "disable-compliance" is no master switch and changes
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoreComplianceConfigTest,
    ::testing::Values(
        ConfigCase{"NoContext", false, {}, true, std::nullopt},
        ConfigCase{"EmptyContext", true, {}, true, true},
        ConfigCase{"GDPRSwitchedOff", true, {{"disable-compliance-gdpr", true}}, true, true},
        ConfigCase{"CCPASwitchedOff", true, {{"disable-compliance-ccpa", true}}, true, true},
        ConfigCase{"AppleATTSwitchedOff", true, {{"disable-compliance-appleatt", true}}, true, false},
        ConfigCase{"AppleATTLeftOn", true, {{"disable-compliance-appleatt", false}}, true, true},
        ConfigCase{"AllSwitchedOff",
                   true,
                   {{"disable-compliance-gdpr", true},
                    {"disable-compliance-ccpa", true},
                    {"disable-compliance-appleatt", true}},
                   true,
                   false},
        ConfigCase{"OtherKeysIgnored", true, {{"disable-compliance", true}}, true, true},
        ConfigCase{
            "GDPRNotABoolean", true, {{"disable-compliance-gdpr", std::string("true")}}, false, std::nullopt},
        ConfigCase{"CCPANotABoolean", true, {{"disable-compliance-ccpa", 1}}, false, std::nullopt},
        ConfigCase{"AppleATTNotABoolean", true, {{"disable-compliance-appleatt", 0.5}}, false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreComplianceTest, PersistedOnboardingFlagIsReadOnceAtStart) {
    // Written before the service starts, as if an earlier run had left it behind.
    persistence->SetBool(kFlag, true, true);
    Ready();
    EXPECT_TRUE(core->IsAppleAppTrackingTransparencyOnBoardingDisplayedOnAppStartBefore());
    persistence->SetBool(kFlag, false, true);
    // Still true after the stored value went to false, so the answer comes from the copy taken at
    // start.
    EXPECT_TRUE(core->IsAppleAppTrackingTransparencyOnBoardingDisplayedOnAppStartBefore());
}

// ---- readiness

TEST_F(CoreComplianceTest, ReadyOnTheFrameAfterStartOnceStartHasReturned) {
    // Moves the frame count away from zero: the start happens at frame 3, so the handler is due at
    // frame 4.
    Frames(3);
    Make(false);
    std::vector<std::string> seen;
    // Records frame, readiness and registration together, to show what a handler can rely on when
    // it runs.
    core->AddOnServiceInitialized([&] {
        seen.push_back(
            "frame " + std::to_string(Engine::Time::frameCount()) + ", initialized " +
            std::string(Base::BoolText(core->Initialized())) + ", booted " +
            std::string(Base::BoolText(ServiceLocator::Instance().HasService<IQNDLCoreComplianceService>())));
    });
    Boot();
    // Initialized is already true when boot returns, but the handlers wait for the next frame,
    // when the service can also be found in the locator.
    EXPECT_TRUE(core->Initialized());
    EXPECT_THAT(seen, IsEmpty());
    // Five frames pass and the list still has one entry, so the event is raised once and not on
    // every frame.
    Frames(5);
    EXPECT_THAT(seen, ElementsAre("frame 4, initialized True, booted True"));
}

TEST_F(CoreComplianceTest, AppStartStatusIsTakenAfterTheReadyHandlers) {
    Make();
    // The handler changes the status within the very frame in which the service takes it as the
    // app-start value.
    core->AddOnServiceInitialized([this] { recording->status = Status::Restricted; });
    Boot();
    // If the value were taken before the handlers ran, the event below would say "denied". It says
    // "restricted", so the handlers come first.
    recording->status = Status::Denied;
    Frames(1);

    // The system is asked only from NotDetermined. By now the app-start value is fixed, so this
    // change does not reach it.
    recording->status = Status::NotDetermined;
    core->ShowAppleAppTrackingTransparencyPopup(nullptr);
    recording->Answer(Status::Authorized);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), (PayloadTexts{{"event_name", "att_funnel"},
                                           {"step", "att_popup_result"},
                                           {"att_status_new", "authorized"},
                                           {"att_status_appstart", "restricted"}}));
}

TEST_F(CoreComplianceTest, AThrowingReadyHandlerIsLoggedAndTheOthersStillRun) {
    Make();
    std::vector<int> calls;
    core->AddOnServiceInitialized([&] { calls.push_back(1); });
    // Sits between two working handlers, to show that the one after it still gets its turn.
    core->AddOnServiceInitialized([] { throw std::runtime_error("tier 2 broke"); });
    core->AddOnServiceInitialized([&] { calls.push_back(3); });
    Boot();
    Frames(2);
    EXPECT_THAT(calls, ElementsAre(1, 3));
    EXPECT_TRUE(ErrorLogged("A handler of OnServiceInitialized threw an exception."));
    // The exception is caught and logged as an error by the service, so it does not reach the
    // engine as an unhandled one.
    EXPECT_EQ(capture->Sink().Count(Engine::LogType::Exception), 0u);
}

// ---- queries

struct QueryCase {
    const char* name;
    // What the app-tracking service is set to: switched on by the settings, supported by the
    // device, and its raw status.
    bool appleEnabled, supported;
    Status status;
    // What the core service must answer from it. The raw status and the reported one may differ.
    bool supportedOnDevice, authorized, deniedOrRestricted;
    Status userStatus;
};

std::ostream& operator<<(std::ostream& os, const QueryCase& c) {
    return os << c.name;
}

class CoreComplianceQueryTest : public CoreComplianceTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(CoreComplianceQueryTest, AnswersFollowTheSubService) {
    const QueryCase& c = GetParam();
    // The setting switches the feature off, so the wanted state is negated. It must be stored
    // before the boot inside Ready.
    EXPECT_TRUE(Context::GetInstance().PutData("QNDLCoreComplianceService", "disable-compliance-appleatt",
                                               !c.appleEnabled, true));
    Ready();
    // Can be set only now, because the recording service did not exist before the start.
    recording->supported = c.supported;
    recording->status = c.status;

    EXPECT_EQ(core->IsAppleAppTrackingSupportedOnCurrentDevice(), c.supportedOnDevice);
    EXPECT_EQ(core->IsAppleAppTrackingTransparencyConsentAuthorized(), c.authorized);
    // Loading the analytics SDK follows the consent answer in every case, so both use the same
    // expected value.
    EXPECT_EQ(core->IsAnalyticsMMPSDKLoadAuthorized(), c.authorized);
    EXPECT_EQ(core->IsAppleAppTrackingTransparencyConsentDeniedOrRestricted(), c.deniedOrRestricted);
    EXPECT_EQ(core->AppleAppTrackingTransparencyUserConsentStatus(), c.userStatus);
    // True even with Denied: this asks whether the advertising-id provider allows access, not what
    // the user answered.
    EXPECT_TRUE(core->IsIDFAAccessAuthorized());

    // Where tracking is supported, the settings open and one funnel event is sent. Elsewhere the
    // call does neither.
    core->OpenAppleAppTrackingTransparencyPreferencesInSettings();
    if (c.supportedOnDevice) {
        EXPECT_THAT(*journal, ElementsAre("open settings"));
        EXPECT_THAT(FunnelSteps(), ElementsAre("att_settings_open"));
    } else {
        EXPECT_THAT(*journal, IsEmpty());
        EXPECT_THAT(events, IsEmpty());
    }
}

// NotDetermined gives two answers: on a supported device it is not authorised, otherwise it is.
// Support therefore has to be checked before the status. In the last two cases the raw status is
// Denied and must not show through.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoreComplianceQueryTest,
    ::testing::Values(
        QueryCase{"NotDetermined", true, true, Status::NotDetermined, true, false, false,
                  Status::NotDetermined},
        QueryCase{"Restricted", true, true, Status::Restricted, true, false, true, Status::Restricted},
        QueryCase{"Denied", true, true, Status::Denied, true, false, true, Status::Denied},
        QueryCase{"Authorized", true, true, Status::Authorized, true, true, false, Status::Authorized},
        // Switched off or unsupported, the service reports NotDetermined: authorised and not denied.
        QueryCase{"Disabled", false, true, Status::Denied, false, true, false, Status::NotDetermined},
        QueryCase{"Unsupported", true, false, Status::Denied, false, true, false, Status::NotDetermined}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreComplianceTest, OnTheDesktopConsentCountsAsAuthorisedAndNotDenied) {
    // Uses the framework's own app-tracking service, which reports no support here, so these
    // answers come without a recorder.
    Ready(false);
    EXPECT_FALSE(core->IsAppleAppTrackingSupportedOnCurrentDevice());
    EXPECT_TRUE(core->IsAppleAppTrackingTransparencyConsentAuthorized());
    EXPECT_TRUE(core->IsAnalyticsMMPSDKLoadAuthorized());
    EXPECT_FALSE(core->IsAppleAppTrackingTransparencyConsentDeniedOrRestricted());
    EXPECT_EQ(core->AppleAppTrackingTransparencyUserConsentStatus(), Status::NotDetermined);
    EXPECT_TRUE(core->IsIDFAAccessAuthorized());

    // Every request returns at once, without a screen call or an event.
    auto screen = Screen("A");
    core->ShowAppleAppTrackingTransparencyPopup(screen);
    core->ShowAppleAppTrackingTransparencyPopup(nullptr);
    core->RequestUserConsentForAppleAppTrackingTransparency(screen);
    core->RequestUserConsentForAppleAppTrackingTransparency(nullptr);
    core->OpenAppleAppTrackingTransparencyPreferencesInSettings();
    EXPECT_THAT(*journal, IsEmpty());
    EXPECT_THAT(consent, IsEmpty());
    EXPECT_THAT(events, IsEmpty());
    // No request got as far as setting up the pause listener, so its object is not in the scene.
    EXPECT_EQ(Engine::Scene::Find("ComplianceApplicationPauseNotifier"), nullptr);
}

TEST_F(CoreComplianceTest, WithoutTheSettingsTheQueriesReadNoSubService) {
    // Without a context the start makes no sub-services, and each query below has to cope with
    // their absence.
    Context::Destroy();
    Make();
    Boot();
    Frames(2);
    ASSERT_FALSE(core->Initialized());
    EXPECT_EQ(recording, nullptr);
    EXPECT_EQ(core->PersonalDataAccessService(), nullptr);
    // Without a personal-data service access is refused, although consent below counts as
    // authorised. The two defaults point in opposite directions.
    EXPECT_FALSE(core->IsIDFAAccessAuthorized());
    EXPECT_FALSE(core->IsAppleAppTrackingTransparencyConsentDeniedOrRestricted());
    EXPECT_FALSE(core->IsAppleAppTrackingSupportedOnCurrentDevice());
    EXPECT_TRUE(core->IsAppleAppTrackingTransparencyConsentAuthorized());
    EXPECT_EQ(core->AppleAppTrackingTransparencyUserConsentStatus(), Status::NotDetermined);
    core->ShowAppleAppTrackingTransparencyPopup(Screen("A"));
    EXPECT_THAT(*journal, IsEmpty());
}

TEST_F(CoreComplianceTest, IdfaAccessNeedsTheAdvertisingIdProvider) {
    Ready();
    // Nothing but the provider is removed, so the changed answer must come from its absence.
    core->PersonalDataAccessService()->RemoveDataAccessProvider("platform-advertising-id");
    EXPECT_FALSE(core->IsIDFAAccessAuthorized());
}

// ---- the consent request flow

enum class Entry { StartUp, Later };

// One onboarding from request to end. Steps without a value are skipped, and the others run in the
// order of the fields: status change, screen answer, system answer, trip to the settings.
struct FlowCase {
    const char* name;
    // StartUp goes through the call made at app start, which passes over the screen if the user
    // has answered before. Later goes through the explicit request, which shows the screen for a
    // refused status too.
    Entry entry;
    Status start;                                             // the status when the request is made
    std::optional<Status> atCompletion;                       // changed before the screen completes
    std::optional<QNDLAppleTrackingOnboardingStatus> answer;  // the screen's answer
    std::optional<Status> systemAnswer;                       // the answer to the system prompt
    std::optional<Status> fromSettings;                       // the status after a trip to the settings
    // Expected calls in order. The dispose entry tells whether the system was asked and with which
    // status the onboarding ended.
    std::vector<std::string> journal;
    // Empty when there is no change to report: the settings were left alone, or tracking was
    // authorised before a later request.
    std::vector<std::string> consent;
    // A case that asks the system sends the show and result steps. One that goes to the settings
    // from the onboarding sends none, unlike opening them directly.
    std::vector<std::string> funnel;
    bool flagWritten;
};

std::ostream& operator<<(std::ostream& os, const FlowCase& c) {
    return os << c.name;
}

class CoreComplianceFlowTest : public CoreComplianceTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(CoreComplianceFlowTest, RunsTheOnboardingToItsEnd) {
    const FlowCase& c = GetParam();
    Ready();
    recording->status = c.start;
    auto screen = Screen("A");
    if (c.entry == Entry::StartUp) {
        core->ShowAppleAppTrackingTransparencyPopup(screen);
    } else {
        core->RequestUserConsentForAppleAppTrackingTransparency(screen);
    }
    if (c.atCompletion) {
        // Changed between showing and completing the screen, so the service has to read the status
        // again instead of using the one from the request.
        recording->status = *c.atCompletion;
    }
    if (c.answer) {
        screen->Complete(*c.answer);
    }
    if (c.systemAnswer) {
        recording->Answer(*c.systemAnswer);
    }
    if (c.fromSettings) {
        // The pause comes first because it caches the old status; the resume then compares the new
        // one with it.
        player->Pause(true);
        recording->status = *c.fromSettings;
        player->Pause(false);
    }

    EXPECT_THAT(*journal, ElementsAreArray(c.journal));
    EXPECT_THAT(consent, ElementsAreArray(c.consent));
    EXPECT_THAT(FunnelSteps(), ElementsAreArray(c.funnel));
    EXPECT_EQ(FlagWritten(), c.flagWritten);
    // False even when the flag has just been written: the answer is about earlier runs and is not
    // updated during this one.
    EXPECT_FALSE(core->IsAppleAppTrackingTransparencyOnBoardingDisplayedOnAppStartBefore());
    EXPECT_EQ(screen->onComplete.Count(), 0u) << "the service let go of the screen";
    EXPECT_EQ(recording->pendingRequest, nullptr);
    // Has to follow the journal and consent checks above, since the probe adds to both lists.
    ExpectSlotFree();
    EXPECT_EQ(capture->Sink().Count(Engine::LogType::Error), 0u);
    EXPECT_EQ(capture->Sink().Count(Engine::LogType::Exception), 0u);
}

using Q = QNDLAppleTrackingOnboardingStatus;
// In this table the flag is written exactly when the request found NotDetermined, whatever the
// screen answered. "LaterOkAfterAReset" shows that the request counts and not the completion: it
// starts as Denied, is NotDetermined on Ok, asks the system, and still leaves the flag alone.
// "LaterAuthorizedBefore" disposes a screen that was never shown, so a screen passed to a later
// request is closed even when it is not needed.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoreComplianceFlowTest,
    ::testing::Values(FlowCase{"StartUpOkAsksTheSystem",
                               Entry::StartUp,
                               Status::NotDetermined,
                               std::nullopt,
                               Q::Ok,
                               Status::Authorized,
                               std::nullopt,
                               {"A show", "request", "A dispose requested Authorized"},
                               {"Authorized"},
                               {"att_popup_show", "att_popup_result"},
                               true},
                      FlowCase{"StartUpCancel",
                               Entry::StartUp,
                               Status::NotDetermined,
                               std::nullopt,
                               Q::Cancel,
                               std::nullopt,
                               std::nullopt,
                               {"A show", "A dispose not requested NotDetermined"},
                               {"NotDetermined"},
                               {},
                               true},
                      FlowCase{"StartUpOkAfterAnAnswerElsewhere",
                               Entry::StartUp,
                               Status::NotDetermined,
                               Status::Denied,
                               Q::Ok,
                               std::nullopt,
                               std::nullopt,
                               {"A show", "A dispose not requested Denied"},
                               {"Denied"},
                               {},
                               true},
                      FlowCase{"StartUpAnsweredBefore",
                               Entry::StartUp,
                               Status::Denied,
                               std::nullopt,
                               std::nullopt,
                               std::nullopt,
                               std::nullopt,
                               {},
                               {"Denied"},
                               {},
                               false},
                      FlowCase{"LaterOkAsksTheSystem",
                               Entry::Later,
                               Status::NotDetermined,
                               std::nullopt,
                               Q::Ok,
                               Status::Denied,
                               std::nullopt,
                               {"A show", "request", "A dispose requested Denied"},
                               {"Denied"},
                               {"att_popup_show", "att_popup_result"},
                               true},
                      FlowCase{"LaterCancel",
                               Entry::Later,
                               Status::Denied,
                               std::nullopt,
                               Q::Cancel,
                               std::nullopt,
                               std::nullopt,
                               {"A show", "A dispose not requested Denied"},
                               {"Denied"},
                               {},
                               false},
                      FlowCase{"LaterOkOpensTheSettings",
                               Entry::Later,
                               Status::Denied,
                               std::nullopt,
                               Q::Ok,
                               std::nullopt,
                               Status::Authorized,
                               {"A show", "open settings", "A dispose not requested Authorized"},
                               {"Authorized"},
                               {},
                               false},
                      FlowCase{"LaterSettingsLeftAsTheyWere",
                               Entry::Later,
                               Status::Restricted,
                               std::nullopt,
                               Q::Ok,
                               std::nullopt,
                               Status::Restricted,
                               {"A show", "open settings", "A dispose not requested Restricted"},
                               {},
                               {},
                               false},
                      FlowCase{"LaterOkAfterAReset",
                               Entry::Later,
                               Status::Denied,
                               Status::NotDetermined,
                               Q::Ok,
                               Status::Authorized,
                               std::nullopt,
                               {"A show", "request", "A dispose requested Authorized"},
                               {"Authorized"},
                               {"att_popup_show", "att_popup_result"},
                               false},
                      FlowCase{"LaterAuthorizedBefore",
                               Entry::Later,
                               Status::Authorized,
                               std::nullopt,
                               std::nullopt,
                               std::nullopt,
                               std::nullopt,
                               {"A dispose not requested Authorized"},
                               {},
                               {},
                               false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreComplianceTest, StartUpRequestWithoutAScreenAsksTheSystem) {
    Ready();
    // Without a screen there is nothing to explain first, so the request goes straight to the
    // system.
    core->ShowAppleAppTrackingTransparencyPopup(nullptr);
    EXPECT_THAT(*journal, ElementsAre("request"));
    // Checked before the answer arrives, because the answer adds the result event and that would
    // then be the last.
    EXPECT_EQ(events.back(), (PayloadTexts{{"event_name", "att_funnel"},
                                           {"step", "att_popup_show"},
                                           {"status", "shown"},
                                           {"att_status", "notdetermined"},
                                           {"source", "app_start"}}));
    recording->Answer(Status::Denied);
    EXPECT_THAT(consent, ElementsAre("Denied"));
    // No onboarding screen appeared, so the flag for a displayed onboarding stays unwritten.
    EXPECT_FALSE(FlagWritten());
}

TEST_F(CoreComplianceTest, OneOnboardingAtATime) {
    Ready();
    auto first = Screen("A");
    core->ShowAppleAppTrackingTransparencyPopup(first);
    // Makes the second request one that would show its screen if the slot were free.
    recording->status = Status::Denied;
    try {
        core->RequestUserConsentForAppleAppTrackingTransparency(Screen("B"));
        ADD_FAILURE() << "a second onboarding started";
    } catch (const ZVException& e) {
        // Both codes are zero, so callers can tell this error only by its message.
        EXPECT_EQ(e.ErrorCode(), 0);
        EXPECT_EQ(e.Error().SubErrorCode, 0);
        EXPECT_STREQ(e.what(),
                     "There is already Apple Tracking Onboarding in progress. Wait for it to finish.");
    }
    // A missing screen is an argument error even while another onboarding runs, so that check
    // comes before the one for the slot.
    EXPECT_THROW(core->RequestUserConsentForAppleAppTrackingTransparency(nullptr), std::invalid_argument);
    // The running one is untouched and ends as usual.
    first->Complete(QNDLAppleTrackingOnboardingStatus::Cancel);
    // Screen B left no trace, neither shown nor disposed. The running onboarding ends with Denied,
    // the status at its completion.
    EXPECT_THAT(*journal, ElementsAre("A show", "A dispose not requested Denied"));
    ExpectSlotFree();
}

// ---- pause and resume

TEST_F(CoreComplianceTest, PauseCachesTheAnswerAndResumeReportsAChange) {
    Ready();
    // Set up while paused: the first resume has nothing cached.
    player->Pause(true);
    recording->status = Status::Denied;
    // The user has already answered, so the flow completes at once and sets up the pause listener.
    // The pause before it went unseen.
    core->ShowAppleAppTrackingTransparencyPopup(nullptr);
    EXPECT_THAT(consent, ElementsAre("Denied"));
    // With nothing cached there is nothing to compare, so no change is reported; the log treats it
    // as equal values.
    player->Pause(false);
    EXPECT_THAT(consent, ElementsAre("Denied"));

    // Changed while away.
    recording->status = Status::NotDetermined;
    // Caches NotDetermined. The resume finds Authorized, and the difference is reported once.
    player->Pause(true);
    recording->status = Status::Authorized;
    player->Pause(false);
    EXPECT_THAT(consent, ElementsAre("Denied", "Authorized"));

    // Unchanged.
    player->Pause(true);
    // Authorized went out and came back, so no handler is called.
    player->Pause(false);
    EXPECT_THAT(consent, ElementsAre("Denied", "Authorized"));

    // A second completed flow sets nothing up again.
    recording->status = Status::Restricted;
    core->ShowAppleAppTrackingTransparencyPopup(nullptr);
    EXPECT_THAT(consent, ElementsAre("Denied", "Authorized", "Restricted"));

    std::vector<std::string> lines = Lines(kCategory);
    // Drops the two INFO lines written at start. The rest is compared in full, so a second
    // "Setting up" line from the last flow would fail the test.
    lines.erase(lines.begin(), lines.begin() + 2);  // the loading lines
    EXPECT_THAT(
        lines,
        ElementsAre(
            "DEBUG Setting up Background Listener for ATT Status changes.",
            "DEBUG Application goes to Resume state. In and Out Authorization values are the same.",
            "DEBUG Application goes to Paused state. Caching current Authorization value: NotDetermined",
            "DEBUG Application goes to Resume state. Current Authorization value: Authorized, Cached "
            "value: NotDetermined",
            "DEBUG Application goes to Paused state. Caching current Authorization value: Authorized",
            "DEBUG Application goes to Resume state. In and Out Authorization values are the same."));
}

TEST_F(CoreComplianceTest, ResumeDuringAnOnboardingChangesNothing) {
    Ready();
    recording->status = Status::Denied;
    core->ShowAppleAppTrackingTransparencyPopup(nullptr);  // sets up the listener
    recording->status = Status::NotDetermined;
    auto screen = Screen("A");
    core->ShowAppleAppTrackingTransparencyPopup(screen);
    // From here until the resume the status changes from NotDetermined to Authorized, which would
    // be reported if no screen were open.
    player->Pause(true);
    recording->status = Status::Authorized;
    player->Pause(false);
    EXPECT_THAT(consent, ElementsAre("Denied"));
    EXPECT_THAT(Lines(kCategory), Contains("DEBUG Onboarding UI is active. We don't do anything..."));
    // Neither pause nor resume closed the screen or asked the system.
    EXPECT_THAT(*journal, ElementsAre("A show"));
    // The cache went: a resume right after has nothing to compare.
    player->Pause(true);
    player->Pause(false);
    EXPECT_THAT(consent, ElementsAre("Denied"));

    screen->Complete(QNDLAppleTrackingOnboardingStatus::Cancel);
    // The new status is reported once, by the completion of the screen. Had the resume reported it
    // as well, listeners would have heard the same change twice.
    EXPECT_THAT(consent, ElementsAre("Denied", "Authorized"));
}

TEST_F(CoreComplianceTest, WithoutSupportThereIsNoPauseListener) {
    EXPECT_TRUE(Context::GetInstance().PutData("QNDLCoreComplianceService", "disable-compliance-appleatt",
                                               true, true));
    Ready();
    // The raw status is an answer that would complete the flow on a supported device; being
    // switched off has to win over it.
    recording->status = Status::Denied;
    // Disabled: the start-up request returns at once; a later completion cannot set anything up.
    core->ShowAppleAppTrackingTransparencyPopup(nullptr);
    EXPECT_THAT(consent, IsEmpty());
    EXPECT_EQ(Engine::Scene::Find("ComplianceApplicationPauseNotifier"), nullptr);
}

// ---- reliability

TEST_F(CoreComplianceTest, AScreenThatFailsToShowIsForgotten) {
    Ready();
    auto screen = Screen("A");
    screen->throwOnShow = true;
    // The caller does not see the exception. The service logs it and gives up the onboarding.
    EXPECT_NO_THROW(core->ShowAppleAppTrackingTransparencyPopup(screen));
    EXPECT_TRUE(
        ErrorLogged("Cannot show Apple Tracking Onboarding UI due to unexpected exception. "
                    "(std.runtime_error:the screen cannot be drawn)"));
    // A screen that could not be drawn does not count as displayed, so the flag is not written.
    EXPECT_FALSE(FlagWritten());
    // A late completion of it runs no flow.
    screen->Complete(QNDLAppleTrackingOnboardingStatus::Ok);
    // The screen notes the call before it throws, hence the single entry. The late Ok adds no
    // request and no dispose.
    EXPECT_THAT(*journal, ElementsAre("A show"));
    EXPECT_THAT(consent, IsEmpty());
    ExpectSlotFree();
}

TEST_F(CoreComplianceTest, AScreenThatFailsToCloseIsForgotten) {
    Ready();
    auto screen = Screen("A");
    screen->throwOnDispose = true;
    core->ShowAppleAppTrackingTransparencyPopup(screen);
    EXPECT_NO_THROW(screen->Complete(QNDLAppleTrackingOnboardingStatus::Cancel));
    EXPECT_TRUE(ErrorLogged(
        "Apple Tracking Onboarding View Controller cannot be disposed and throwed an exception."));
    // The user's decision is reported although the screen could not close, so a broken view does
    // not hold back the result.
    EXPECT_THAT(consent, ElementsAre("NotDetermined"));
    ExpectSlotFree();
}

TEST_F(CoreComplianceTest, AThrowingConsentListenerLeavesTheFlowWhole) {
    Ready();
    std::vector<std::string> later;
    // Added after the fixture's own handler and before the last one, so there is a working
    // listener on either side of it.
    core->AddOnAppleAppTrackingTransparencyConsentChanged(
        [](IQNDLCoreComplianceService&, Status) { throw std::runtime_error("listener broke"); });
    core->AddOnAppleAppTrackingTransparencyConsentChanged(
        [&](IQNDLCoreComplianceService&, Status s) { later.push_back(Base::EnumName(s)); });
    auto screen = Screen("A");
    core->ShowAppleAppTrackingTransparencyPopup(screen);
    EXPECT_NO_THROW(screen->Complete(QNDLAppleTrackingOnboardingStatus::Cancel));
    EXPECT_THAT(consent, ElementsAre("NotDetermined"));
    EXPECT_THAT(later, ElementsAre("NotDetermined"));
    EXPECT_TRUE(ErrorLogged("A handler of OnAppleAppTrackingTransparencyConsentChanged threw an exception."));
    // The pause listener was set up all the same.
    EXPECT_NE(Engine::Scene::Find("ComplianceApplicationPauseNotifier"), nullptr);
    ExpectSlotFree();
}

TEST_F(CoreComplianceTest, AFailingSystemRequestEndsTheOnboarding) {
    Ready();
    auto screen = Screen("A");
    core->ShowAppleAppTrackingTransparencyPopup(screen);
    // The request fails as the controller's does once its script is gone.
    recording->throwOnRequest = true;
    // Completing the screen starts the request, so its exception would come out here if the
    // service let it through.
    EXPECT_NO_THROW(screen->Complete(QNDLAppleTrackingOnboardingStatus::Ok));
    EXPECT_TRUE(ErrorLogged("Apple Tracking Onboarding cannot be completed due to unexpected exception."));
    // The attempt is in the journal, but a request that failed does not count as made: the screen
    // is told "not requested" and the status it already had.
    EXPECT_THAT(*journal, ElementsAre("A show", "request", "A dispose not requested NotDetermined"));
    // Nothing was decided, so there is no change to report.
    EXPECT_THAT(consent, IsEmpty());
    recording->throwOnRequest = false;
    ExpectSlotFree();
}

TEST_F(CoreComplianceTest, PauseStormsInEveryOnboardingStateLeaveTheServiceUsable) {
    Ready();
    recording->status = Status::Denied;
    core->ShowAppleAppTrackingTransparencyPopup(nullptr);  // the listener
    // Toggles pause a hundred times while the status runs through its four values. It captures
    // this alone, so it can be repeated in each state of the onboarding.
    auto storm = [this] {
        for (int i = 0; i < 100; ++i) {
            // Even rounds pause and then resume, odd rounds the other way round. Neighbouring
            // rounds therefore repeat the same call, such as a second pause in a row, which the
            // service must tolerate. Round 99 ends paused, hence the resume after the loop.
            player->Pause(i % 2 == 0);
            recording->status = static_cast<Status>(i % 4);
            player->Pause(i % 2 != 0);
        }
        player->Pause(false);
    };
    storm();  // idle

    recording->status = Status::NotDetermined;
    auto shown = Screen("A");
    core->ShowAppleAppTrackingTransparencyPopup(shown);
    storm();  // waiting for the screen
    // The storm left another status behind. Ok leads to the system request only from
    // NotDetermined.
    recording->status = Status::NotDetermined;
    shown->Complete(QNDLAppleTrackingOnboardingStatus::Ok);
    storm();  // waiting for the system's answer
    recording->Answer(Status::Denied);

    auto redirected = Screen("B");
    // Denied sends Ok to the settings, which puts the onboarding into its third waiting state.
    recording->status = Status::Denied;
    core->RequestUserConsentForAppleAppTrackingTransparency(redirected);
    redirected->Complete(QNDLAppleTrackingOnboardingStatus::Ok);
    storm();  // away in the settings: the first resume ends it

    EXPECT_EQ(shown->onComplete.Count(), 0u);
    EXPECT_EQ(redirected->onComplete.Count(), 0u);
    // The first round of the storm pauses, sets the first status and resumes, so B ends with
    // NotDetermined. The 99 rounds after it must not end it a second time.
    EXPECT_THAT(*journal, Contains("B dispose not requested NotDetermined"));
    ExpectSlotFree();
    EXPECT_EQ(capture->Sink().Count(Engine::LogType::Error), 0u);
    EXPECT_EQ(capture->Sink().Count(Engine::LogType::Exception), 0u);
}

TEST_F(CoreComplianceTest, AServiceGoneLeavesNoHandlersBehind) {
    Ready();
    recording->status = Status::Denied;
    // Completes at once and sets up the pause listener, so that there is one to take down later.
    core->ShowAppleAppTrackingTransparencyPopup(nullptr);
    recording->status = Status::NotDetermined;
    auto screen = Screen("A");
    // Left open on purpose: the service has a handler on this screen when it is destroyed.
    core->ShowAppleAppTrackingTransparencyPopup(screen);
    ASSERT_EQ(screen->onComplete.Count(), 1u);

    // The locator and the fixture both share the service, so both have to let go before it is
    // destroyed.
    ServiceLocator::Instance().Destroy();
    std::weak_ptr<QNDLCoreComplianceService> gone = core;
    core.reset();
    // If something still kept the service alive, the checks below would prove nothing about its
    // clean-up.
    ASSERT_TRUE(gone.expired());
    EXPECT_EQ(screen->onComplete.Count(), 0u);
    // The recorder outlives the service through the fixture's pointer, so its handler list can
    // still be counted.
    EXPECT_EQ(recording->onInitialized.Count(), 0u);
    // Pausing and completing now would reach a destroyed object if any handler had been left
    // behind.
    player->Pause(true);
    player->Pause(false);
    EXPECT_NO_THROW(screen->Complete(QNDLAppleTrackingOnboardingStatus::Ok));
    EXPECT_EQ(capture->Sink().Count(Engine::LogType::Exception), 0u);
}

}  // namespace
