/*
 * Checks how the Facebook and Google listeners turn CCPA and tracking consent into native calls,
 * stored flags and log lines. A test launches fake services through the fixture, sets a consent on
 * a fake compliance service, and lets the global ServiceLocator start the listener. Consent that
 * should count at start must therefore be set between Launch and LoadListener. Later changes reach
 * the listener through the compliance services' events. With a Java bridge the Android calls land
 * in the bridge; without one they land in the static list of AdsPlatform.
 */
#include "framework/ads/Listeners/FacebookAdsAndroidCCPAListenerService.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/ads/Listeners/FacebookAdsiOSComplianceListenerService.h"
#include "framework/ads/Listeners/GoogleMobileAdsSettings.h"
#include "framework/ads/Listeners/GoogleMobileAdsiOSComplianceListenerService.h"
#include "tests/framework/ads/AdsTestSupport.h"

namespace AdsTest {
namespace {

using Compliance::ConsentStatus;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;

// A true result from LoadServices does not mean that the listener started:
// FailingCallsAndUnsubscribing comes through here with a start that fails, and the expectation has
// to hold there too. Tests that depend on a running listener ask HasService.
template <class Listener>
std::shared_ptr<Listener> LoadListener() {
    auto listener = std::make_shared<Listener>();
    EXPECT_TRUE(ServiceLocator::Instance().LoadServices(ServiceBatch().Add<Listener>(listener)));
    return listener;
}

// The consents of the "setLDU" calls a bridge received.
std::vector<std::vector<std::int32_t>> SetLDUCalls(const FakeJavaBridge& bridge) {
    std::vector<std::vector<std::int32_t>> calls;
    for (const FakeJavaBridge::StaticCall& call : bridge.staticCalls) {
        // These expectations do not stop the loop, so a wrong class or method is reported and the
        // call's numbers are still collected for the comparison in the test.
        EXPECT_EQ(call.className, "com.example.tessara.FacebookHelper");
        EXPECT_EQ(call.method, "setLDU");
        std::vector<std::int32_t> numbers;
        for (const IJavaBridge::Argument& arg : call.args) {
            // std::get throws if the argument holds another type, so a change of the argument
            // types fails the test instead of being converted.
            numbers.push_back(std::get<std::int32_t>(arg));
        }
        calls.push_back(numbers);
    }
    return calls;
}

class PrivacyListenersTest : public ListenerFixture {};

// One launch: the stored CCPA status at start, the changes while it runs, and what Facebook hears.
struct LaunchCase {
    std::string name;
    ConsentStatus atStart;
    std::vector<ConsentStatus> changes;
    // One inner list for each expected setLDU call, in the order of the calls.
    std::vector<std::vector<std::int32_t>> calls;
    // The value of IS_CCPA_APPLIES_ANDROID when the launch ends. It stays in persistence and is
    // what the next case starts from.
    bool flagAfter;
};

TEST_F(PrivacyListenersTest, AndroidCCPAListenerOverRelaunches) {
    using S = ConsentStatus;
    // The order of the cases matters, because the stored flag carries over from one launch to the
    // next. The first number follows the status: 2 for Deny, 1 for Accept, 0 for NoResponse. Deny
    // is sent each time; the other two are sent only while the flag is set, and they clear it. In
    // "still denies, then accepts" the start sends 2, the first Accept sends 1 and clears the
    // flag, and the second Accept sends nothing. "No answer after the denial" sends 0 because the
    // case before it left the flag set.
    const std::vector<LaunchCase> launches{
        {"never denied", S::NoResponse, {}, {}, false},
        {"accepted, never denied", S::Accept, {}, {}, false},
        {"denies", S::Deny, {}, {{2, 1, 1000}}, true},
        {"still denies", S::Deny, {}, {{2, 1, 1000}}, true},
        {"still denies, then accepts", S::Deny, {S::Accept, S::Accept}, {{2, 1, 1000}, {1, 1, 1000}}, false},
        {"accepted after the denial", S::Accept, {}, {}, false},
        {"denies while it runs, twice",
         S::NoResponse,
         {S::Deny, S::Deny},
         {{2, 1, 1000}, {2, 1, 1000}},
         true},
        {"no answer after the denial", S::NoResponse, {}, {{0, 1, 1000}}, false},
        {"and after that", S::NoResponse, {S::NoResponse}, {}, false},
    };
    for (const LaunchCase& launch : launches) {
        SCOPED_TRACE(launch.name);
        // A new bridge for each launch, so its list holds the calls of this launch alone.
        auto bridge = std::make_shared<FakeJavaBridge>();
        ListenerServices& s = Launch(bridge);
        s.compliance->ccpa = launch.atStart;
        auto listener = LoadListener<Ads::FacebookAdsAndroidCCPAListenerService>();
        ASSERT_TRUE(ServiceLocator::Instance().HasService<Ads::FacebookAdsAndroidCCPAListenerService>());
        for (ConsentStatus change : launch.changes) {
            // Raises the event as well as changing the status, unlike the plain assignment to ccpa
            // above.
            s.compliance->ChangeCCPA(change);
        }
        EXPECT_EQ(SetLDUCalls(*bridge), launch.calls);
        EXPECT_EQ(s.persistence->GetBool("IS_CCPA_APPLIES_ANDROID", false), launch.flagAfter);
        EXPECT_EQ(bridge->Held(), 0u);
        // With a bridge present nothing may go to the desktop record, which the next test reads.
        EXPECT_TRUE(Ads::AdsPlatform::NativeCalls().empty());
    }
}

TEST_F(PrivacyListenersTest, DesktopRecordsTheCallAndLogsIt) {
    // No bridge is given, which stands for a platform without an Android runtime.
    ListenerServices& s = Launch();
    s.compliance->ccpa = ConsentStatus::Deny;
    auto listener = LoadListener<Ads::FacebookAdsAndroidCCPAListenerService>();
    // Called directly, past the listener, to cover the form with a single argument. The start has
    // already recorded the three-number call for Deny, so this one comes second in both lists.
    Ads::FacebookAdsAndroidCCPAListenerService::PInvoke::Facebook_SetLDUDefault(1);
    EXPECT_EQ(Ads::AdsPlatform::NativeCalls(),
              (std::vector<Ads::AdsPlatform::NativeCall>{{"setLDU", {2, 1, 1000}}, {"setLDU", {1}}}));
    EXPECT_EQ(Texts(LogLevel::Debug, "FacebookAdsAndroidCCPAListenerService"),
              (std::vector<std::string>{"setLDU(2, 1, 1000) recorded: there is no Android runtime.",
                                        "setLDU(1) recorded: there is no Android runtime."}));
}

TEST_F(PrivacyListenersTest, FailingCallsAndUnsubscribing) {
    auto bridge = std::make_shared<FakeJavaBridge>();
    ListenerServices& s = Launch(bridge);
    auto listener = LoadListener<Ads::FacebookAdsAndroidCCPAListenerService>();
    EXPECT_EQ(s.compliance->ccpaChanged.Count(), 1u);

    // A failing call during a change reaches the code that raised it; the flag is kept already.
    bridge->failingStep = "setLDU";
    bridge->failure = FakeJavaBridge::Failure::Throw;
    EXPECT_THROW(s.compliance->ChangeCCPA(ConsentStatus::Deny), std::runtime_error);
    EXPECT_TRUE(s.persistence->GetBool("IS_CCPA_APPLIES_ANDROID", false));

    // Destroying the locator must make the listener unsubscribe. The fake services outlive it, so
    // the count can still be read through s.
    ServiceLocator::Instance().Destroy();
    EXPECT_EQ(s.compliance->ccpaChanged.Count(), 0u);

    // Without the helper class's name the call cannot be made: the start fails, the locator logs
    // it and the listener stays unregistered.
    ListenerServices& next = Launch(std::make_shared<FakeJavaBridge>());
    Ads::AdsSettings::FacebookAndroidHelperClassName("");
    // Deny makes the start itself attempt a call, which is what needs the class name.
    next.compliance->ccpa = ConsentStatus::Deny;
    (void)LoadListener<Ads::FacebookAdsAndroidCCPAListenerService>();
    EXPECT_FALSE(ServiceLocator::Instance().HasService<Ads::FacebookAdsAndroidCCPAListenerService>());
    std::vector<Line> errors;
    for (const Line& line : Lines()) {
        if (line.level == LogLevel::Error) {
            errors.push_back(line);
        }
    }
    // Stops the test here if there is no error line, since errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text,
              "Unable to initialize service "
              "Corvane.Framework.Services.Advertising.FacebookAdsAndroidCCPAListenerService");
    EXPECT_NE(errors[0].exception.find("helper class"), std::string::npos);
}

TEST_F(PrivacyListenersTest, IosFacebookListener) {
    const std::string stub = "Native call cannot be executed besides an actual iOS device.";
    ListenerServices& s = Launch();
    s.compliance->ccpa = ConsentStatus::Deny;
    s.coreCompliance->status = Att::AppTrackingAuthorizationStatus::Denied;
    auto listener = LoadListener<Ads::FacebookAdsiOSComplianceListenerService>();
    EXPECT_TRUE(s.persistence->GetBool("IS_CCPA_APPLIES_iOS", false));
    // The iOS listener keeps its flag under a key of its own and must leave the Android one alone.
    EXPECT_FALSE(s.persistence->HasKey("IS_CCPA_APPLIES_ANDROID"));
    // The CCPA stub, the tracking line, the tracking stub.
    EXPECT_EQ(Texts(LogLevel::Warn, "FacebookAdsiOSComplianceListenerService"),
              (std::vector<std::string>{stub, stub}));
    EXPECT_EQ(Texts(LogLevel::Debug, "FacebookAdsiOSComplianceListenerService"),
              (std::vector<std::string>{
                  "Apple Tracking is denied or restricted. Disabling AdvertiserTrackingEnabled "
                  "status of Facebook Ads"}));

    s.coreCompliance->Change(Att::AppTrackingAuthorizationStatus::Authorized);
    s.compliance->ChangeCCPA(ConsentStatus::Accept);  // heard once more
    s.compliance->ChangeCCPA(ConsentStatus::Accept);  // and then no more
    // Two warnings from the start, one for the tracking change and one for the first Accept make
    // four. The second Accept adds none, as the flag is already cleared.
    EXPECT_EQ(Texts(LogLevel::Warn).size(), 4u);
    EXPECT_EQ(Texts(LogLevel::Debug, "FacebookAdsiOSComplianceListenerService").back(),
              "Apple Tracking is NOT denied or restricted. Enabling AdvertiserTrackingEnabled status of "
              "Facebook Ads");
    // The default is true here, so a missing key would fail: false must really have been stored.
    EXPECT_FALSE(s.persistence->GetBool("IS_CCPA_APPLIES_iOS", true));
    EXPECT_TRUE(Ads::AdsPlatform::NativeCalls().empty());

    ServiceLocator::Instance().Destroy();
    EXPECT_EQ(s.compliance->ccpaChanged.Count(), 0u);
    EXPECT_EQ(s.coreCompliance->consentChanged.Count(), 0u);
}

TEST_F(PrivacyListenersTest, GoogleListenerDisablesReportingWhileTrackingIsRefused) {
    const std::string denied =
        "Apple Tracking is denied or restricted. Disabling IAP reporting of Google Mobile Ads";
    const std::string allowed = "Apple Tracking is NOT denied or restricted. Not disabling IAP Reporting";
    ListenerServices& s = Launch();
    auto listener = LoadListener<Ads::GoogleMobileAdsiOSComplianceListenerService>();
    s.coreCompliance->Change(Att::AppTrackingAuthorizationStatus::Restricted);
    s.coreCompliance->Change(Att::AppTrackingAuthorizationStatus::Authorized);
    s.coreCompliance->Change(Att::AppTrackingAuthorizationStatus::Denied);
    // The first line comes from the start, before any change, with the fixture's initial tracking
    // status. The other three follow the changes in order.
    EXPECT_EQ(Texts(LogLevel::Debug, "GoogleMobileAdsiOSComplianceListenerService"),
              (std::vector<std::string>{allowed, denied, allowed, denied}));
    // One stub warning for each refusal, Restricted and Denied. The allowed states make no native
    // call.
    EXPECT_EQ(Texts(LogLevel::Warn, "GoogleMobileAdsiOSComplianceListenerService").size(), 2u);
    ServiceLocator::Instance().Destroy();
    EXPECT_EQ(s.coreCompliance->consentChanged.Count(), 0u);
}

TEST_F(PrivacyListenersTest, GoogleMobileAdsSettingsWriteToTheEngineLog) {
    Ads::GoogleMobileAdsSettings::DisableAllRequests();
    EXPECT_FALSE(Ads::GoogleMobileAdsSettings::GetStatus());
    EXPECT_EQ(EngineLog().Lines(Engine::LogType::Log),
              (std::vector<std::string>{"[GoogleAdmobSettings] Disabling all Google Ads related requests."}));
    // DisableAllRequests and GetStatus together leave two stub warnings; off a device the status
    // reads as false.
    EXPECT_EQ(EngineLog().Lines(Engine::LogType::Warning),
              (std::vector<std::string>{"Native call cannot be executed besides an actual iOS device.",
                                        "Native call cannot be executed besides an actual iOS device."}));
}

}  // namespace
}  // namespace AdsTest
