/*
 * Checks how the CCPA consent reaches the social SDK as its limited data use setting. The fixture
 * registers the dependencies and the Facebook service, whose start also registers the listener
 * under test, and then reads the calls recorded by the SDK fake. Two stored flags steer the
 * behaviour: one remembers that a denial applies, the other that the step after the first login
 * has been done. Tests set the consent or change it through the compliance fake, then compare SDK
 * calls, stored flags and log lines.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

#include "tests/framework/social/SocialFixture.h"

namespace {

using namespace SocialTest;
using Consent = Compliance::ConsentStatus;
using Call = Sdk::FakeSocialSdk::DataProcessingCall;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kCategory = "Facebook.FacebookService.FacebookCoreCCPAListenerService";
// Storage key of the flag that remembers a denial, so that lifting it can still be passed on once.
constexpr const char* kApplies = "IS_CCPA_APPLIES_CORE";
// The trailing blank is part of the storage key; without it the lookups below would miss the
// stored value.
constexpr const char* kSent = "INITIAL_CCPA_STATUS_LDU_SET ";

class CCPAListenerTest : public SocialFixture {
protected:
    void SetUp() override {
        SocialFixture::SetUp();
        RegisterDependencies();
        // The dependencies must be registered before this, as the service fails to register
        // without the compliance service.
        ASSERT_TRUE(Register());
        // The listener is not built here; it is the instance that the service registered while
        // starting.
        listener = ListenerService();
    }
    // The option lists set on the SDK, as "LDU@1/1000" or "-" for an empty list without codes.
    std::vector<std::string> Options() const {
        // Turns each SDK call into one string: options {"LDU"} with country 1 and state 1000 give
        // "LDU@1/1000", and an empty list without codes gives "-". No call at all leaves the
        // result empty, which is a different outcome from "-".
        std::vector<std::string> out;
        for (const Call& call : sdk->dataProcessingCalls) {
            std::string text;
            for (const std::string& o : call.options) {
                text += o;
            }
            // State is read whenever country is present, so a recorded call must carry both or
            // neither.
            if (call.country) {
                text += "@" + std::to_string(*call.country) + "/" + std::to_string(*call.state);
            }
            out.push_back(text.empty() ? "-" : text);
        }
        return out;
    }
    std::shared_ptr<Listener> listener;
};

struct AppliesCase {
    const char* name;
    bool denied;
    bool stored;
    bool applies;
    // nullopt means that the key was never written, which is kept apart from a stored false.
    std::optional<bool> storedAfter;
    int persists;
};

std::ostream& operator<<(std::ostream& os, const AppliesCase& c) {
    return os << c.name;
}

class CCPAAppliesTest : public CCPAListenerTest, public ::testing::WithParamInterface<AppliesCase> {};

// A current denial applies and is stored. Once it is lifted, the stored flag makes the answer true
// one last time and is then set to false, so the listener gets one chance to switch limited data
// use off.
TEST_P(CCPAAppliesTest, TheStoredFlagRemembersADenialForOneMoreCall) {
    const AppliesCase& c = GetParam();
    compliance->ccpa = c.denied ? Consent::Deny : Consent::Accept;
    if (c.stored) {
        persistence->bools[kApplies] = true;
    }
    EXPECT_EQ(listener->IsCCPAApplies(), c.applies);
    // Looks with count first, because operator[] on the map would insert a false entry and hide
    // that the key was missing.
    EXPECT_EQ(
        persistence->bools.count(kApplies) ? std::optional<bool>(persistence->bools[kApplies]) : std::nullopt,
        c.storedAfter);
    EXPECT_EQ(persistence->persistDataCalls, c.persists);
}

// Data is persisted only where the flag changes: once when a denial is first stored and once when
// it is lifted, but not when the stored value already fits.
INSTANTIATE_TEST_SUITE_P(Table, CCPAAppliesTest,
                         ::testing::Values(AppliesCase{"DeniedAndStored", true, true, true, true, 0},
                                           AppliesCase{"DeniedNotStored", true, false, true, true, 1},
                                           AppliesCase{"LiftedAndStored", false, true, true, false, 1},
                                           AppliesCase{"NeverDenied", false, false, false, std::nullopt, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ForwardCase {
    const char* name;
    Consent consent;
    bool initialised;
    // Expected result of Options(): {} means that the SDK was not called, while {"-"} means that
    // it was called with an empty list.
    std::vector<std::string> options;
    std::string info;
};

std::ostream& operator<<(std::ostream& os, const ForwardCase& c) {
    return os << c.name;
}

class CCPAForwardTest : public CCPAListenerTest, public ::testing::WithParamInterface<ForwardCase> {};

// The consent is logged in any state, but the SDK is called only once it is initialised.
// NoResponse never reaches it, even when it is ready.
TEST_P(CCPAForwardTest, OnlyAnInitialisedSdkIsTold) {
    const ForwardCase& c = GetParam();
    sdk->initialized = c.initialised;
    listener->FacebookSetLDU(c.consent, 1, 1000);
    EXPECT_EQ(Options(), c.options);
    EXPECT_THAT(LinesOf(kCategory), ElementsAre("INFO " + c.info));
}

const char* kDenied = "CCPA consent is Denied. Activating Facebook LDU. Country: 1, State: 1000";
const char* kAccepted = "CCPA consent is Accepted. Disabling Facebook LDU.";
const char* kNotAsked =
    "CCPA consent is NOT asked to user or is Facebook framework initialized before Compliance Framework?";

INSTANTIATE_TEST_SUITE_P(
    Table, CCPAForwardTest,
    ::testing::Values(ForwardCase{"DenyInitialised", Consent::Deny, true, {"LDU@1/1000"}, kDenied},
                      ForwardCase{"DenyNotInitialised", Consent::Deny, false, {}, kDenied},
                      ForwardCase{"AcceptInitialised", Consent::Accept, true, {"-"}, kAccepted},
                      ForwardCase{"AcceptNotInitialised", Consent::Accept, false, {}, kAccepted},
                      ForwardCase{"NoResponse", Consent::NoResponse, true, {}, kNotAsked}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CCPAListenerTest, TheFirstLoginWithADenialTurnsLimitedDataUseOnOnce) {
    compliance->ccpa = Consent::Deny;
    // The SDK counts as logged in before Initialize, so completing the initialisation also runs
    // the steps that follow a login.
    LoggedIn({});
    service->Initialize();
    EXPECT_THAT(Options(), ElementsAre("LDU@1/1000"));
    EXPECT_TRUE(persistence->bools.at(kApplies));
    EXPECT_TRUE(persistence->bools.at(kSent));
    EXPECT_THAT(persistence->writes, ::testing::Contains(FakePersistence::Write{kSent, true, false}));
    EXPECT_THAT(LinesOf(kCategory),
                ::testing::Contains("INFO Running post Facebook Init for LDU activation."));

    service->Initialize();  // a later login of the installation
    EXPECT_EQ(sdk->dataProcessingCalls.size(), 1u);
}

// The step is marked as done even though nothing was sent, and the denial key is not created at
// all.
TEST_F(CCPAListenerTest, TheFirstLoginWithoutADenialOnlyMarksTheStepDone) {
    compliance->ccpa = Consent::Accept;
    LoggedIn({});
    service->Initialize();
    EXPECT_THAT(sdk->dataProcessingCalls, IsEmpty());
    EXPECT_TRUE(persistence->bools.at(kSent));
    EXPECT_FALSE(persistence->bools.count(kApplies));
}

TEST_F(CCPAListenerTest, ConsentChangesForwardWhileTheDenialApplies) {
    sdk->initialized = true;
    // The denial is stored and sent as "LDU@1/1000". The first Accept still finds the stored flag,
    // sends the empty list and resets the flag to false; the second finds nothing that applies and
    // makes no call.
    compliance->ChangeCCPA(Consent::Deny);
    compliance->ChangeCCPA(Consent::Accept);  // the denial was lifted: cleared once
    compliance->ChangeCCPA(Consent::Accept);  // nothing applies any more
    EXPECT_THAT(Options(), ElementsAre("LDU@1/1000", "-"));
    EXPECT_FALSE(persistence->bools.at(kApplies));
}

TEST_F(CCPAListenerTest, AChangeToNoResponseAfterADenialOnlyLogsAndClearsTheFlag) {
    sdk->initialized = true;
    compliance->ChangeCCPA(Consent::Deny);
    // The stored denial lets this change through once, but NoResponse has no SDK setting, so only
    // the log line and the cleared flag remain.
    compliance->ChangeCCPA(Consent::NoResponse);
    EXPECT_THAT(Options(), ElementsAre("LDU@1/1000"));
    EXPECT_FALSE(persistence->bools.at(kApplies));
    EXPECT_THAT(LinesOf(kCategory), ::testing::Contains("INFO " + std::string(kNotAsked)));
}

TEST_F(CCPAListenerTest, AChangeBeforeTheSdkIsInitialisedOnlyLogs) {
    compliance->ChangeCCPA(Consent::Deny);
    EXPECT_THAT(sdk->dataProcessingCalls, IsEmpty());
    EXPECT_THAT(LinesOf(kCategory), ElementsAre("INFO " + std::string(kDenied)));
}

TEST_F(CCPAListenerTest, AConsentOutsideTheEnumerationIsRefused) {
    compliance->ccpa = static_cast<Consent>(7);
    // The stored flag is needed to get as far as the consent value: 7 is not a denial, so without
    // it nothing would apply and the value would not be examined.
    persistence->bools[kApplies] = true;
    EXPECT_THROW(listener->SetFacebookCCPAConsentStatus(), std::out_of_range);
}

// The consent passed in does not matter here, but the initialised check does: the first call has
// no effect, the second sends country 1 and state 1000 despite Accept.
TEST_F(CCPAListenerTest, TheDefaultValuesTurnLimitedDataUseOnWhateverTheConsent) {
    listener->FacebookSetLDUWithDefaultValues(Consent::Accept);
    EXPECT_THAT(sdk->dataProcessingCalls, IsEmpty());
    sdk->initialized = true;
    listener->FacebookSetLDUWithDefaultValues(Consent::Accept);
    EXPECT_THAT(Options(), ElementsAre("LDU@1/1000"));
}

}  // namespace
