/*
 * Runs the compliance service through scripted starts and checks which dialogs it shows, what it
 * sends and what it stores. Most tests seed the fixture's store, locale and scripted backend, call
 * Boot, advance frames with Step, answer the current dialog through its controller, and then
 * compare the raised events, request paths, funnel steps and stored flags with expected lists.
 * Boot-related seeds must be in place before Boot, and an answer to a request or a queued dialog
 * may need a further Step before it can be seen. Table-driven service tests rebuild the whole
 * fixture for each row, so no stored value leaks from one case into the next.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/Scene.h"
#include "engine/Templates.h"
#include "engine/UI/CanvasScaler.h"
#include "framework/consent/PolicyAcceptedTime.h"
#include "framework/consent/UI/PrivacySettingsDialog.h"
#include "framework/consent/Util.h"
#include "tests/framework/consent/ComplianceServiceSupport.h"

namespace ComplianceServiceTests {

using namespace ComplianceTest;
using Keys = ComplianceService::Keys;

// The EEA rule and the acceptance time.

TEST(ComplianceUtilTest, TheEeaListHasItsThirtyTwoCountriesInOrder) {
    // The comparison is of whole vectors, so a reordered list fails as well as a missing code. The
    // 32 entries are the 27 EU members followed by GB, IS, LI, NO and CH, which count as EEA here
    // although they are outside the EU.
    const std::vector<std::string> expected{"BE", "BG", "CZ", "DK", "DE", "EE", "IE", "GR", "ES", "FR", "HR",
                                            "IT", "CY", "LV", "LT", "LU", "HU", "MT", "NL", "AT", "PL", "PT",
                                            "RO", "SI", "SK", "FI", "SE", "GB", "IS", "LI", "NO", "CH"};
    EXPECT_EQ(Compliance::Util::EEACountries(), expected);
}

TEST(ComplianceUtilTest, TheCountryPartOfTheLocaleDecidesInAnyCase) {
    // The part between the first and second underscore decides. "x_NO_y" is in because of NO, and
    // "pt_BR_x" is out because of BR. The language part has no say: "de_" has an empty country and
    // is false even though DE is on the list.
    const struct {
        const char* locale;
        bool eea;
    } rows[] = {{"de_DE", true},  {"fr_CH", true},    {"en_GB", true}, {"de_de", true},
                {"nb_no", true},  {"en_US", false},   {"en", false},   {"de_", false},
                {"tr_TR", false}, {"pt_BR_x", false}, {"x_NO_y", true}};
    for (const auto& row : rows) {
        EXPECT_EQ(Compliance::Util::IsEEAUser(std::string_view(row.locale)), row.eea) << row.locale;
    }
    // An empty locale must throw rather than count as outside the EEA, since a silent false would
    // skip the consent. ADD_FAILURE records the failure without throwing, so the handler below
    // cannot swallow it.
    try {
        (void)Compliance::Util::IsEEAUser(std::string_view());
        ADD_FAILURE() << "an empty locale is refused";
    } catch (const std::invalid_argument& e) {
        // The message has to carry both the reason and the parameter name, checked separately so
        // that the text between them may vary.
        EXPECT_NE(std::string(e.what()).find("Locale is not a valid string."), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("currentLocale"), std::string::npos);
    }
}

TEST(PolicyAcceptedTimeTest, IsoAndGeneralFormsGiveFlooredUtcSeconds) {
    // Text without a zone is read as UTC, and an offset is taken off: 00:13:20+02:00 on the 15th
    // is 22:13:20 on the 14th, or 1700000000. A bare date means midnight, 80000 seconds earlier,
    // hence 1699920000. Fractions are cut, so .999 adds nothing. The slash form puts the month
    // first: 1/2/1970 is 2 January (86400), and 14/11/2023 fails for want of a fourteenth month.
    // An impossible date or hour, or trailing text, gives no value instead of a partial one.
    const struct {
        const char* text;
        std::optional<std::int64_t> seconds;
    } rows[] = {
        {"2023-11-14T22:13:20Z", 1700000000},
        {"2023-11-14T22:13:20.999Z", 1700000000},
        {"2023-11-14T22:13:20", 1700000000},
        {"2023-11-14 22:13:20", 1700000000},
        {"2023-11-15T00:13:20+02:00", 1700000000},
        {"2023-11-14T17:13:20-0500", 1700000000},
        {"2023-11-14", 1699920000},
        {"11/14/2023 22:13:20", 1700000000},
        {"1/2/1970 0:00:00", 86400},
        {"2024-02-29T00:00:00Z", 1709164800},
        {"2023-02-29T00:00:00Z", std::nullopt},
        {"14/11/2023 22:13:20", std::nullopt},
        {"2023-11-14T25:00:00Z", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
        {"2023-11-14T22:13:20Zjunk", std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Compliance::PolicyAcceptedTime::ParseEpochSeconds(row.text), row.seconds) << row.text;
    }
}

// Which dialogs the boot shows.

// Shows the dialogs of the boot one after another, answering each (the notice accepted, the
// consent denied), and gives their types in order.
Lines RunQueue(ComplianceServiceTest& t, std::function<DialogType()> current,
               std::function<ComplianceDialogController&()> controller, std::function<void(int)> step) {
    Lines shown;
    // The bound of six keeps a dialog that is queued again after every answer from hanging the
    // test; the overlong list then fails the comparison.
    for (int guard = 0; guard < 6; ++guard) {
        // The frame comes before the look at the current dialog, because the first dialog appears
        // one frame after Boot. A frame with no dialog ends the run.
        step(1);
        const DialogType type = current();
        if (type == DialogType::None) {
            break;
        }
        // The type is recorded before it is answered, so an unexpected dialog still appears in the
        // result. It then gets no answer and ends the loop.
        shown.push_back(Base::EnumName(type));
        if (type == DialogType::Notice) {
            controller().HideDialogWithTermsOfServiceResult(true);
        } else if (type == DialogType::GDPRConsent) {
            controller().HideDialogWithConsentResult(false);
        } else {
            break;
        }
    }
    (void)t;
    return shown;
}

// Runs a complete boot, dialogs included, so that one table can compare the dialog sequences of
// many stored states.
class BootQueueTest : public ComplianceServiceTest {
protected:
    Lines Run() {
        Boot();
        // RunQueue is a free function, so the fixture's members are handed to it as lambdas. The
        // controller is looked up anew for each answer, not held across the run.
        Lines shown = RunQueue(
            *this, [this] { return Current(); },
            [this]() -> ComplianceDialogController& { return Controller(); }, [this](int n) { Step(n); });
        // The boot event comes some frames after the last answer. Without these two frames the
        // caller would find it missing from the events.
        Step(2);
        return shown;
    }
};

TEST_F(BootQueueTest, TheQueueFollowsTermsLocaleConsentAmendmentSkipFlagAndTheNetworkList) {
    // The two lists differ in one name, b against c, which is enough to count as a change.
    const std::string list = R"({"localNetworkList":["a","b"]})";
    const std::string otherList = R"({"localNetworkList":["a","c"]})";
    // One row per rule. An EEA player is asked when the dialog was not shown before, or when the
    // network list changed after an answer. Having been shown is enough to stay quiet, even with
    // NoResponse. The skip flag suppresses the consent in both situations but not the notice. An
    // amendment brings back the notice alone, and an accepted player without a stored original
    // locale sees the notice again.
    const struct {
        const char* name;
        const char* locale;
        bool tos;
        bool originalStored;
        ConsentStatus gdpr;
        bool showedOnce;
        bool amended;
        bool skip;
        bool listChanged;
        Lines dialogs;
    } rows[] = {
        {"new player outside",
         "en_US",
         false,
         false,
         ConsentStatus::NoResponse,
         false,
         false,
         false,
         false,
         {"Notice"}},
        {"new player EEA",
         "de_DE",
         false,
         false,
         ConsentStatus::NoResponse,
         false,
         false,
         false,
         false,
         {"Notice", "GDPRConsent"}},
        {"returning outside", "en_US", true, true, ConsentStatus::NoResponse, false, false, false, false, {}},
        {"returning EEA answered", "de_DE", true, true, ConsentStatus::Accept, true, false, false, false, {}},
        {"EEA never shown",
         "de_DE",
         true,
         true,
         ConsentStatus::NoResponse,
         false,
         false,
         false,
         false,
         {"GDPRConsent"}},
        {"EEA shown, no answer",
         "de_DE",
         true,
         true,
         ConsentStatus::NoResponse,
         true,
         false,
         false,
         false,
         {}},
        {"EEA list changed",
         "de_DE",
         true,
         true,
         ConsentStatus::Deny,
         true,
         false,
         false,
         true,
         {"GDPRConsent"}},
        {"outside list changed", "en_US", true, true, ConsentStatus::Deny, true, false, false, true, {}},
        {"EEA skipped",
         "de_DE",
         false,
         false,
         ConsentStatus::NoResponse,
         false,
         false,
         true,
         false,
         {"Notice"}},
        {"skipped and changed", "de_DE", true, true, ConsentStatus::Deny, true, false, true, true, {}},
        {"amended", "en_US", true, true, ConsentStatus::NoResponse, false, true, false, false, {"Notice"}},
        {"amended EEA answered",
         "fr_FR",
         true,
         true,
         ConsentStatus::Accept,
         true,
         true,
         false,
         false,
         {"Notice"}},
        {"no original locale",
         "en_US",
         true,
         false,
         ConsentStatus::NoResponse,
         false,
         false,
         false,
         false,
         {"Notice"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The framework calls SetUp once per test, not per row, so each row throws away the
        // previous service and store by hand. The framework's own TearDown then matches the last
        // SetUp.
        TearDown();
        SetUp();
        *locale = row.locale;
        // The status and its synced flag are seeded alike, so a player who accepted counts as
        // already reported, and a later false on the synced flag must come from the boot itself.
        Put(Keys::TermsOfServicesStatus, row.tos);
        Put(Keys::TermsOfServicesStatusSynced, row.tos);
        // A missing original locale is a state of its own: together with an accepted status it
        // marks a player from before the locale was stored.
        if (row.originalStored) {
            Put(Keys::OriginalLocale, std::string(row.locale));
        }
        Put(Keys::ConsentStatus, static_cast<std::int32_t>(row.gdpr));
        Put(Keys::ConsentShowedOnce, row.showedOnce);
        // An amendment needs three things together: the versions synced once before, a stored list
        // of accepted versions, and a backend version outside that list. Here 1700000000 is not in
        // ["1600000000"].
        if (row.amended) {
            Put(Keys::LegalVersionSyncedOnce, true);
            Put(Keys::AcceptedLegalVersions, std::string(R"(["1600000000"])"));
            adapter->amendedVersion = "1700000000";
        }
        ContextFlag(ComplianceService::GdprSkipConsentApprovalKey, row.skip);
        WriteNetworkList(list);
        // The boot compares the list written above with this stored copy. Storing the other list
        // is what makes the row count as changed.
        Put(Keys::LastReadAdNetworkList, row.listChanged ? otherList : list);

        EXPECT_EQ(Run(), row.dialogs);
        ASSERT_FALSE(events.empty());
        // Only the prefix is compared, because the status in the brackets differs by row, for
        // example Deny after a refused consent and NoResponse outside the EEA.
        EXPECT_TRUE(events.back().starts_with("boot(")) << events.back();
        // The write log is used instead of the final value, since accepting the notice sets the
        // status back to true and hides that it was ever withdrawn.
        const Lines tosWrites = store->WritesOf(Keys::TermsOfServicesStatus);
        if (row.amended) {
            ASSERT_FALSE(tosWrites.empty());
            // The withdrawal has to be the first write and has to be flushed, so that a player who
            // quits while the notice is open does not stay recorded as having accepted.
            EXPECT_EQ(tosWrites.front(), Keys::TermsOfServicesStatus + "=false flush")
                << "an amendment takes the acceptance back until the notice is accepted";
        }
        // True only for the "no original locale" row, the one with accepted terms and no stored
        // original locale.
        const bool existingPlayer = row.tos && !row.originalStored;
        // The size test comes first because front() on an empty list is undefined. The comparison
        // works both ways: in the other rows, the amended ones included, the first write of the
        // synced flag must not be a false.
        EXPECT_EQ(store->WritesOf(Keys::TermsOfServicesStatusSynced).size() > 0 &&
                      store->WritesOf(Keys::TermsOfServicesStatusSynced).front() ==
                          Keys::TermsOfServicesStatusSynced + "=false flush",
                  existingPlayer)
            << "an existing player's acceptance is sent again";
    }
}

// Adds nothing to the base fixture; it gives the boot tests a suite name of their own.
class ComplianceBootTest : public ComplianceServiceTest {};

TEST_F(ComplianceBootTest, FirstStartOutsideTheEeaShowsTheNoticeAndSendsTheAcceptanceAfterIt) {
    Boot();
    EXPECT_TRUE(events.empty()) << "never raised inside Start";
    Step();
    ASSERT_EQ(Current(), DialogType::Notice);
    EXPECT_TRUE(adapter->calls.empty()) << "nothing is sent before the answer";
    // The request leaves within this call, but its answer is handled on a later frame. That is why
    // the path can be checked at once while the synced flag is checked after the steps.
    Controller().HideDialogWithTermsOfServiceResult(true);
    EXPECT_EQ(adapter->Paths(), (Lines{"/accept"}));
    EXPECT_TRUE(events.empty());
    Step(3);
    // NoResponse is the right status outside the EEA: the player accepted the terms but was not
    // asked for consent.
    EXPECT_EQ(events, (Lines{"boot(NoResponse)"}));
    EXPECT_TRUE(store->GetBool(Keys::TermsOfServicesStatusSynced, false));
    EXPECT_EQ(adapter->Paths(), (Lines{"/accept", "/legal/amended"})) << "the legal version is fetched once";
    EXPECT_EQ(analytics->funnel, (Lines{"tos_notice/visible", "tos_notice/accept"}));
    EXPECT_EQ(store->GetString(Keys::OriginalLocale, ""), "en_US");
    EXPECT_EQ(store->GetString(Keys::LastLocale, ""), "en_US");
    const ScriptedAdapter::Call* accept = adapter->Last("/accept");
    // A missing request gives a null pointer, so the test must stop here before the fields are
    // read.
    ASSERT_TRUE(accept);
    EXPECT_EQ(accept->request["userId"], "user-1");
    EXPECT_EQ(accept->request["sdkVersion"], "4.0.0");
    EXPECT_EQ(accept->request["platform"], "android");
    EXPECT_TRUE(accept->request["language"].is_string());
}

TEST_F(ComplianceBootTest, FirstStartInTheEeaAsksForConsentAndReportsTheDenial) {
    *locale = "de_DE";
    Boot();
    Step();
    ASSERT_EQ(Current(), DialogType::Notice);
    Controller().HideDialogWithTermsOfServiceResult(true);
    // No Step lies between the two dialogs: closing the notice brings up the consent within the
    // same call.
    ASSERT_EQ(Current(), DialogType::GDPRConsent) << "the consent dialog follows the notice";
    Controller().HideDialogWithConsentResult(false);
    // The consent event is raised inside the answer, while the boot event waits for later frames.
    // Listeners therefore hear gdpr(Deny) before boot(Deny).
    EXPECT_EQ(events, (Lines{"gdpr(Deny)"}));
    Step(3);
    EXPECT_EQ(events, (Lines{"gdpr(Deny)", "boot(Deny)"}));
    // The requests keep a fixed order: the terms first, then the consent, then the legal version.
    EXPECT_EQ(adapter->Paths(), (Lines{"/accept", "/consent/deny", "/legal/amended"}));
    EXPECT_EQ(adapter->Last("/consent/deny")->request["locale"], "de_DE");
    EXPECT_TRUE(store->GetBool(Keys::ConsentStatusSynced, false));
    EXPECT_TRUE(store->GetBool(Keys::ConsentShowedOnce, false));
    // One persist call covers the whole boot, although both dialogs were answered and several
    // flags changed.
    EXPECT_EQ(store->persistDataCalls, 1);
    EXPECT_EQ(analytics->funnel, (Lines{"tos_notice/visible", "tos_notice/accept", "consent_notice/visible",
                                        "consent_notice/deny"}));
}

TEST_F(ComplianceBootTest, WithoutACanvasTheBootCompletesAndReportsNoAcceptanceNeverGiven) {
    // Registering an empty builder under the canvas path makes the service get an object without a
    // controller, so no dialog can be shown.
    Engine::Templates::Register(std::string(Compliance::UI::ComplianceCanvas::SpecificTemplatePath),
                                [](Engine::GameObject&) {});  // no controller on it
    Boot();
    Step(2);
    EXPECT_EQ(events, (Lines{"boot(NoResponse)"}));
    // A missing canvas must not be taken for an acceptance: the status stays unset and nothing
    // goes to the backend.
    EXPECT_TRUE(adapter->calls.empty()) << "the player never saw the notice";
    EXPECT_FALSE(store->GetBool(Keys::TermsOfServicesStatusSynced, false));
}

TEST_F(ComplianceBootTest, WithoutACanvasAnEarlierAcceptanceIsStillSent) {
    Engine::Templates::Register(std::string(Compliance::UI::ComplianceCanvas::SpecificTemplatePath),
                                [](Engine::GameObject&) {});
    // The synced flag is left unset on purpose. An acceptance that is stored but not yet reported
    // is sent at boot, and that needs no dialog.
    Put(Keys::TermsOfServicesStatus, true);
    Put(Keys::OriginalLocale, std::string("en_US"));
    Boot();
    Step(2);
    EXPECT_EQ(adapter->Paths(), (Lines{"/accept", "/legal/amended"}));
    EXPECT_EQ(events, (Lines{"boot(NoResponse)"}));
}

TEST_F(ComplianceBootTest, OfflineTheBootDecidesLocallyAndLeavesTheSyncsForLater) {
    // The connection goes before Boot, so every step of the boot, the amendment check included,
    // has to decide without the backend.
    Offline();
    *locale = "de_DE";
    Boot();
    Step();
    ASSERT_EQ(Current(), DialogType::Notice);
    Controller().HideDialogWithTermsOfServiceResult(true);
    // Both answers may come in the same frame, because the consent is already current once the
    // notice has closed.
    Controller().HideDialogWithConsentResult(true);
    Step(3);
    EXPECT_EQ(events, (Lines{"gdpr(Accept)", "boot(Accept)"}));
    EXPECT_TRUE(adapter->calls.empty());
    // False flags beside stored answers are what lets a later boot find the unsent statuses and
    // send them.
    EXPECT_FALSE(store->GetBool(Keys::TermsOfServicesStatusSynced, false));
    EXPECT_FALSE(store->GetBool(Keys::ConsentStatusSynced, false));
}

TEST_F(ComplianceBootTest, BackendFailuresLeaveEverySyncedFlagFalse) {
    *locale = "de_DE";
    // Only the acceptance is made to fail. The path list below still ends at /accept, so after
    // that failure neither the consent nor the legal version request is sent in this boot.
    adapter->failing["/accept"] = true;
    Boot();
    Step();
    Controller().HideDialogWithTermsOfServiceResult(true);
    Controller().HideDialogWithConsentResult(true);
    Step(3);
    EXPECT_EQ(events.back(), "boot(Accept)");
    EXPECT_EQ(adapter->Paths(), (Lines{"/accept"}));
    EXPECT_FALSE(store->GetBool(Keys::TermsOfServicesStatusSynced, false));
    EXPECT_TRUE(Logged("AcceptToSRequest sync wasn't successful."));
}

TEST_F(ComplianceBootTest, AFailedAmendmentCheckBootsAsIfNothingWereAmended) {
    Returning();
    // With this flag set, the boot checks for an amendment before it decides on the dialogs. The
    // failure then has to count as "not amended", or a returning player would be stopped by a
    // backend outage.
    Put(Keys::LegalVersionSyncedOnce, true);
    adapter->failing["/legal/amended"] = true;
    Boot();
    Step(3);
    EXPECT_EQ(Current(), DialogType::None);
    EXPECT_EQ(events, (Lines{"boot(NoResponse)"}));
    // A single entry also shows that the failed check is not repeated within these frames.
    EXPECT_EQ(adapter->Paths(), (Lines{"/legal/amended"}));
}

TEST_F(ComplianceBootTest, AnUnreadableVersionListOrNetworkListNeverStopsTheBoot) {
    Returning("de_DE");
    Put(Keys::AcceptedLegalVersions, std::string("{not json"));
    // 1 is Accept. With the consent answered and shown before, the unreadable network list is the
    // one reason left for asking again.
    Put(Keys::ConsentStatus, 1);
    Put(Keys::ConsentShowedOnce, true);
    WriteNetworkList(R"({"localNetworkList":["a"]})");
    Put(Keys::LastReadAdNetworkList, std::string("garbage"));
    Boot();
    Step();
    EXPECT_EQ(Current(), DialogType::GDPRConsent) << "an unreadable stored list counts as changed";
    Controller().HideDialogWithConsentResult(true);
    Step(2);
    EXPECT_EQ(events.back(), "boot(Accept)");
    // The answer replaces the unreadable text with the current list, so the same player is not
    // asked again for the same reason.
    EXPECT_EQ(store->GetString(Keys::LastReadAdNetworkList, ""), R"({"localNetworkList":["a"]})");
    EXPECT_TRUE(Logged("The accepted legal versions cannot be read"));
}

TEST_F(ComplianceBootTest, AnUnchangedNetworkListIsCheckedOncePerApplicationVersion) {
    Returning("de_DE");
    Put(Keys::ConsentStatus, 1);
    Put(Keys::ConsentShowedOnce, true);
    WriteNetworkList(R"({"localNetworkList":["a","b"]})");
    // The same names in another order are no change: ["b","a"] against ["a","b"] must not bring
    // the dialog back.
    Put(Keys::LastReadAdNetworkList, std::string(R"({"localNetworkList":["b","a"]})"));
    Boot();
    Step(2);
    EXPECT_EQ(Current(), DialogType::None);
    // The stored version marks the list as checked for this application version, which is how
    // later boots of it can leave the check out.
    EXPECT_EQ(store->GetString(Keys::LastControlledAppVersion, ""),
              Corvane::Framework::Core::Infra::ApplicationInfo::Version());
}

// The legal version acceptance rule.

class LegalSyncTest : public ComplianceServiceTest {
protected:
    // A returning player whose acceptance is synced; the legal version is fetched at this boot.
    void Run(const Json& acceptedTime, const std::string& version) {
        // Must come before the boot and leaves LegalVersionSyncedOnce unset, so the version is
        // fetched for the first time instead of being treated as an amendment.
        Returning();
        adapter->amendedVersion = version;
        adapter->userdata = Json{{"appId", "x"}};
        // A null time leaves the key out of the user data altogether, which stands for an account
        // without an acceptance time.
        if (!acceptedTime.is_null()) {
            adapter->userdata["policyAcceptedTime"] = acceptedTime;
        }
        Boot();
        // Four frames leave room for two requests in a row: the legal version first, then the user
        // data it is compared with.
        Step(4);
    }
};

TEST_F(LegalSyncTest, AVersionOlderThanTheAcceptanceIsTakenAsAccepted) {
    // 22:13:21 is 1700000001, one second after version 1700000000, so the version counts as
    // already accepted and is stored.
    Run("2023-11-14T22:13:21Z", "1700000000");
    EXPECT_EQ(adapter->Paths(), (Lines{"/legal/amended", "/get-user-data"}));
    EXPECT_EQ(store->GetString(Keys::AcceptedLegalVersions, ""), R"(["1700000000"])");
    EXPECT_TRUE(store->GetBool(Keys::LegalVersionSyncedOnce, false));
}

TEST_F(LegalSyncTest, AnythingElseLeavesTheVersionNotAccepted) {
    // The first row is the boundary: 22:13:20 is exactly 1700000000, and an equal time is not
    // enough. The number 1700000001 would be late enough, but it is not text, so it is treated as
    // absent and without a warning. Text that cannot be parsed, whether time or version, does
    // leave a warning.
    const struct {
        const char* name;
        Json time;
        const char* version;
        bool warned;
    } rows[] = {
        {"accepted before the version", "2023-11-14T22:13:20Z", "1700000000", false},
        {"no acceptance time", nullptr, "1700000000", false},
        {"unreadable time", "soon", "1700000000", true},
        {"time not text", 1700000001, "1700000000", false},
        {"version not a number", "2030-01-01T00:00:00Z", "v2", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        Run(row.time, row.version);
        EXPECT_EQ(store->GetString(Keys::AcceptedLegalVersions, ""), "");
        EXPECT_EQ(Logged("cannot be read; it stays not accepted"), row.warned);
        // Whatever the row, the boot still completes: a version that stays unaccepted does not
        // hold it up.
        EXPECT_EQ(events, (Lines{"boot(NoResponse)"}));
    }
}

TEST_F(LegalSyncTest, AnAmendedVersionAtBootShowsTheNoticeAndIsAcceptedWithIt) {
    Returning();
    Put(Keys::LegalVersionSyncedOnce, true);
    Put(Keys::AcceptedLegalVersions, std::string(R"(["1600000000"])"));
    adapter->amendedVersion = "1700000000";
    Boot();
    Step();
    ASSERT_EQ(Current(), DialogType::Notice);
    // The default is true, so a missing key would fail the check; the false must really have been
    // written.
    EXPECT_FALSE(store->GetBool(Keys::TermsOfServicesStatus, true));
    Controller().HideDialogWithTermsOfServiceResult(true);
    // The new version is appended, not put in place of the old one. The earlier acceptance stays
    // on record.
    EXPECT_EQ(store->GetString(Keys::AcceptedLegalVersions, ""), R"(["1600000000","1700000000"])");
    // After an amendment the funnel step carries the accepted version, unlike the plain step of a
    // first start.
    EXPECT_EQ(analytics->funnel.back(), "tos_notice/accept/1700000000");
}

// The locale check on resume.

TEST_F(ComplianceBootTest, MovingIntoTheEeaWhilePausedAsksForConsentOnResume) {
    Returning("en_US");
    Boot();
    Step(2);
    ASSERT_EQ(events, (Lines{"boot(NoResponse)"}));
    *locale = "de_DE";
    // The locale changes while the application runs, and the check is tied to the resume, so both
    // halves of the pause are needed.
    player.Pause(true);
    player.Pause(false);
    Step();
    EXPECT_EQ(Current(), DialogType::GDPRConsent);
    EXPECT_EQ(store->GetString(Keys::LastLocale, ""), "de_DE");
    // The last locale follows the device while the original one stays as it was first stored.
    // Overwriting it would lose where the player started.
    EXPECT_EQ(store->GetString(Keys::OriginalLocale, ""), "en_US");
    Controller().HideDialogWithConsentResult(true);
    Step(2);
    EXPECT_EQ(events, (Lines{"boot(NoResponse)", "gdpr(Accept)"})) << "the boot does not complete again";
}

TEST_F(ComplianceBootTest, TheResumeCheckSurvivesASceneChange) {
    Returning("en_US");
    Boot();
    Step(2);
    // The scene change destroys the objects of the old scene, among them the canvas and the object
    // that reports pauses.
    Engine::Scene::LoadScene("Next");
    Step(2);
    ASSERT_TRUE(Engine::Scene::Find("ApplicationPauseNotifier")) << "found or made again after the change";
    *locale = "it_IT";
    // No Step follows before the checks, so the locale has to be handled within the resume call
    // itself.
    player.Pause(true);
    player.Pause(false);
    EXPECT_EQ(store->GetString(Keys::LastLocale, ""), "it_IT") << "the resume check still runs";
    EXPECT_EQ(store->GetString(Keys::OriginalLocale, ""), "en_US");
    // The canvas went with the scene; the privacy settings make a new one.
    EXPECT_FALSE(service->GetDialogController());
    // Asking for the settings must build a new canvas when the old one is gone, instead of using a
    // stale controller.
    service->ShowPrivacyPolicySettings();
    EXPECT_EQ(Current(), DialogType::PrivacySettings);
}

TEST_F(ComplianceBootTest, AWideScreenGetsTheLandscapeCanvas) {
    // Set before Boot, because the screen's shape decides which canvas is built.
    Engine::Screen::SetSize(1920, 1080);
    Boot();
    Step();
    auto* scaler = Controller().gameObject()->GetComponent<Engine::CanvasScaler>();
    ASSERT_TRUE(scaler);
    // The reference resolution tells the canvases apart: 1920 by 1080 belongs to the landscape
    // one.
    EXPECT_EQ(scaler->referenceResolution(), Engine::Vector2(1920, 1080));
    EXPECT_EQ(Current(), DialogType::Notice);
}

// The funnel of each dialog.

TEST_F(ComplianceBootTest, EachDialogSendsItsFunnelStep) {
    Returning();
    Boot();
    Step(2);
    // Drops the steps recorded during the boot, so that the list below holds those of the loop
    // alone.
    analytics->funnel.clear();
    // Values 1 to 12 are all shown, but seven send a "visible" step; the exact list proves that
    // the other five stay silent. The confirmation is the one that gets options, as it needs the
    // email address.
    for (int value = 1; value <= 12; ++value) {
        const auto type = static_cast<DialogType>(value);
        Controller().ShowDialog(
            type, type == DialogType::Confirmation
                      ? std::optional(DialogOptionsMap{{DialogOptions::ConfirmationEmail, "a@b.de"}})
                      : std::nullopt);
    }
    EXPECT_EQ(analytics->funnel,
              (Lines{"tos_notice/visible", "ccpa_consent_notice/visible", "ccpa_consent_confirmation/visible",
                     "consent_notice/visible", "privacy_settings/visible", "show_my_data/visible",
                     "delete_my_data/visible"}));
    analytics->funnel.clear();
    // The flag separates a close by the player from a plain hide. The settings report "close" for
    // true and nothing for false, and the success dialog reports nothing even for true.
    const struct {
        DialogType type;
        bool close;
        Lines funnel;
    } hides[] = {{DialogType::PrivacySettings, true, {"privacy_settings/close"}},
                 {DialogType::PrivacySettings, false, {}},
                 {DialogType::Error, true, {"error/close"}},
                 {DialogType::Success, true, {}}};
    for (const auto& row : hides) {
        Controller().ShowDialog(row.type);
        // Showing the dialog may send a step of its own, which has to go before the hide is
        // measured.
        analytics->funnel.clear();
        Controller().HideDialog(row.close);
        EXPECT_EQ(analytics->funnel, row.funnel) << Base::EnumName(row.type) << " " << row.close;
    }
}

// The privacy settings.

class PrivacySettingsTest : public ComplianceServiceTest {
protected:
    // The base set-up runs first because Returning writes into the store it prepares. Tests that
    // call SetUp for each row therefore start each row as a returning player.
    void SetUp() override {
        ComplianceServiceTest::SetUp();
        Returning();
    }
    // Reaches the settings component through the current controller. Nothing on the way is checked
    // for null, so a canvas with this dialog must exist, as it does once the settings have been
    // shown.
    Compliance::UI::PrivacySettingsDialog& Settings() {
        return *Controller()
                    .GetDialogObject(DialogType::PrivacySettings)
                    ->GetComponent<Compliance::UI::PrivacySettingsDialog>();
    }
};

TEST_F(PrivacySettingsTest, TheSectionsFollowLocationStatusesAndSkipFlags) {
    // US with CA shows the CCPA section even with its skip flag set. Elsewhere an earlier CCPA
    // choice shows it, unless the flag is set. The GDPR section depends on the consent having been
    // shown, not on the location: country DE alone does not bring it up. Unlike the locale rule,
    // the location is compared with its case, so "us" and "ca" do not match.
    const struct {
        const char* name;
        const char* country;
        const char* location;
        ConsentStatus gdpr;
        bool showedOnce;
        ConsentStatus ccpa;
        bool skipGdpr;
        bool skipCcpa;
        bool gdprShown;
        bool ccpaShown;
    } rows[] = {
        {"californian, no choice", "US", "CA", ConsentStatus::NoResponse, false, ConsentStatus::NoResponse,
         false, true, false, true},
        {"elsewhere, no choice", "US", "NY", ConsentStatus::NoResponse, false, ConsentStatus::NoResponse,
         false, false, false, false},
        {"location case counts", "us", "ca", ConsentStatus::NoResponse, false, ConsentStatus::NoResponse,
         false, false, false, false},
        {"elsewhere, chose", "DE", "BE", ConsentStatus::NoResponse, false, ConsentStatus::Deny, false, false,
         false, true},
        {"elsewhere, chose, flag", "DE", "BE", ConsentStatus::NoResponse, false, ConsentStatus::Deny, false,
         true, false, false},
        {"met the consent", "DE", "BE", ConsentStatus::Accept, true, ConsentStatus::NoResponse, false, false,
         true, false},
        {"shown, unanswered", "DE", "BE", ConsentStatus::NoResponse, true, ConsentStatus::NoResponse, false,
         false, true, false},
        {"answered, flag", "DE", "BE", ConsentStatus::Deny, true, ConsentStatus::NoResponse, true, false,
         false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        instruments->country = row.country;
        instruments->location = row.location;
        Put(Keys::ConsentStatus, static_cast<std::int32_t>(row.gdpr));
        Put(Keys::ConsentShowedOnce, row.showedOnce);
        Put(Keys::CcpaStatus, static_cast<std::int32_t>(row.ccpa));
        ContextFlag(ComplianceService::GdprSkipConsentApprovalKey, row.skipGdpr);
        ContextFlag(ComplianceService::CcpaSkipConsentApprovalKey, row.skipCcpa);
        Boot();
        Step(2);
        service->ShowPrivacyPolicySettings();
        ASSERT_EQ(Current(), DialogType::PrivacySettings);
        EXPECT_EQ(Settings().changeGDPRConsentStatusButton->gameObject()->activeSelf(), row.gdprShown);
        EXPECT_EQ(Settings().changeCCPAConsentButton->gameObject()->activeSelf(), row.ccpaShown);
        // The indicator covers the wait for the location and has to be gone once the dialog is up,
        // or it would stay over the settings.
        EXPECT_FALSE(Controller().loadingIndicator->activeSelf());
    }
}

TEST_F(PrivacySettingsTest, OfflineOrWithoutALocationTheErrorDialogShows) {
    Boot();
    Step(2);
    // Set after the boot, so that the failure meets the settings' location request and nothing
    // earlier.
    instruments->fail = true;
    service->ShowPrivacyPolicySettings();
    EXPECT_EQ(Current(), DialogType::Error);
    EXPECT_FALSE(Controller().loadingIndicator->activeSelf());
    Controller().HideDialog(true);
    Offline();
    service->ShowPrivacyPolicySettings();
    EXPECT_EQ(Current(), DialogType::Error);
    // The count stays at one after two attempts: the connection is checked first, so the offline
    // attempt makes no location request.
    EXPECT_EQ(instruments->locationRequests, 1);
}

TEST_F(PrivacySettingsTest, WithoutACanvasOfflineOnlyLogs) {
    Engine::Templates::Register(std::string(Compliance::UI::ComplianceCanvas::SpecificTemplatePath),
                                [](Engine::GameObject&) {});
    Boot();
    Step(2);
    // With neither a canvas nor a connection there is no place to show an error, so the log is the
    // one trace left.
    Offline();
    service->ShowPrivacyPolicySettings();
    EXPECT_FALSE(service->GetDialogController());
    EXPECT_TRUE(Logged("Internet is not reachable and DialogController is not instantiating."));
}

TEST_F(PrivacySettingsTest, AGdprChangeIsStoredRaisedAndSentAtOnce) {
    *locale = "de_DE";
    Put(Keys::OriginalLocale, std::string("de_DE"));
    Put(Keys::ConsentStatus, 2);
    // The stored denial counts as already sent, so the request checked below can come only from
    // the change itself.
    Put(Keys::ConsentStatusSynced, true);
    Put(Keys::ConsentShowedOnce, true);
    Boot();
    Step(2);
    adapter->calls.clear();
    analytics->funnel.clear();
    Controller().ShowDialog(DialogType::GDPRConsent);
    // Showing the dialog adds its own "visible" step, cleared here so that the expected list
    // covers the answer alone.
    analytics->funnel.clear();
    Controller().HideDialogWithConsentResultWithImmediateSync(true, ConsentStatus::Accept);
    EXPECT_EQ(events.back(), "gdpr(Accept)");
    // The request goes out within the answer, without waiting for the next boot. The synced flag
    // turns true only after the frame that brings the reply.
    EXPECT_EQ(adapter->Paths(), (Lines{"/consent/accept"}));
    EXPECT_EQ(analytics->funnel, (Lines{"change_consent_status/consent_on", "change_consent_status/ok"}));
    Step();
    EXPECT_TRUE(store->GetBool(Keys::ConsentStatusSynced, false));
    EXPECT_EQ(store->GetInt(Keys::ConsentStatus, 0), 1);

    analytics->funnel.clear();
    Controller().ShowDialog(DialogType::GDPRConsent);
    analytics->funnel.clear();
    // The first argument says whether the choice was changed. With false, the Accept beside it is
    // ignored: no request, no consent step, just "ok", and the path list still holds the one
    // earlier call.
    Controller().HideDialogWithConsentResultWithImmediateSync(false, ConsentStatus::Accept);
    EXPECT_EQ(analytics->funnel, (Lines{"change_consent_status/ok"})) << "closing without a change";
    EXPECT_EQ(adapter->Paths(), (Lines{"/consent/accept"}));
}

TEST_F(PrivacySettingsTest, ACcpaChangeSendsSwitchesAndRaises) {
    // A denial sends a second request asking for deletion, with the device identifiers; one that
    // is not available goes as null, not as an empty text. An acceptance sends a single request.
    // Without the adapter the choice is still stored and sent, and a log line replaces the
    // switching of the SDK.
    const struct {
        const char* name;
        ConsentStatus status;
        bool idfaAuthorized;
        bool vendorRefused;
        bool adapterPresent;
        Lines paths;
        std::optional<bool> sdkEnabled;
        Json idfa;
        Json idfv;
    } rows[] = {
        {"deny",
         ConsentStatus::Deny,
         true,
         false,
         true,
         {"/ccpa/deny", "/ccpa/adjust/delete"},
         false,
         "ad-id",
         "vendor-id"},
        {"deny, no advertising id access",
         ConsentStatus::Deny,
         false,
         true,
         true,
         {"/ccpa/deny", "/ccpa/adjust/delete"},
         false,
         nullptr,
         nullptr},
        {"accept", ConsentStatus::Accept, true, false, true, {"/ccpa/accept"}, true, nullptr, nullptr},
        {"accept without the adapter",
         ConsentStatus::Accept,
         true,
         false,
         false,
         {"/ccpa/accept"},
         std::nullopt,
         nullptr,
         nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        core->idfaAuthorized = row.idfaAuthorized;
        if (row.vendorRefused) {
            access->data[Pda::DataAccessLinks::PlatformVendorIdKey] = std::nullopt;
        }
        if (row.adapterPresent) {
            analytics->attributionAdapter = std::make_shared<Analytics::AttributionSdkAnalyticsAdapter>();
        }
        // The SDK starts in the state opposite to the expected one, enabled before a denial and
        // disabled before an acceptance, so a switch that does nothing cannot pass.
        sdk->SetEnabled(row.status == ConsentStatus::Deny);
        Boot();
        Step(2);
        adapter->calls.clear();
        analytics->funnel.clear();
        Controller().ShowDialog(DialogType::CCPAConsent);
        analytics->funnel.clear();
        Controller().HideDialogWithCCPAResultWithImmediateSync(true, row.status);
        EXPECT_EQ(events.back(), "ccpa(" + Base::EnumName(row.status) + ")");
        EXPECT_EQ(store->GetInt(Keys::CcpaStatus, 0), static_cast<int>(row.status));
        EXPECT_EQ(adapter->Paths(), row.paths);
        // The deletion request exists for denials alone. In the acceptance rows the pointer is
        // null, and the path list above already proves that none was sent.
        if (const ScriptedAdapter::Call* del = adapter->Last("/ccpa/adjust/delete")) {
            EXPECT_EQ(del->request["idfa"], row.idfa);
            EXPECT_EQ(del->request["idfv"], row.idfv);
        }
        if (row.sdkEnabled) {
            EXPECT_EQ(sdk->IsEnabled(), *row.sdkEnabled);
        } else {
            EXPECT_TRUE(Logged("attribution SDK's analytics adapter was not found"));
        }
        EXPECT_EQ(analytics->funnel,
                  (Lines{std::string("change_ccpa_consent_status/") +
                             (row.status == ConsentStatus::Accept ? "consent_on" : "consent_off"),
                         "ccpa_consent_notice/close"}));
        Step();
        EXPECT_TRUE(store->GetBool(Keys::CcpaStatusSynced, false));
        // This flag records the deletion request, so it turns true after a denial and stays false
        // after an acceptance, which sends no such request.
        EXPECT_EQ(store->GetBool(Keys::CcpaStatusAttributionSynced, false),
                  row.status == ConsentStatus::Deny);
        EXPECT_EQ(service->IsCCPADenied(), row.status == ConsentStatus::Deny);
    }
}

TEST_F(PrivacySettingsTest, TheCurrentStatusFollowsCcpaThenTheEeaRule) {
    // A CCPA denial wins over everything: en_US with Deny gives Deny despite the stored GDPR
    // acceptance. Otherwise the GDPR status counts inside the EEA only, so en_US with two
    // acceptances gives NoResponse and no rule applies. For fr_FR a rule applies although nothing
    // was answered.
    const struct {
        const char* locale;
        ConsentStatus ccpa;
        ConsentStatus gdpr;
        ConsentStatus current;
        bool any;
    } rows[] = {
        {"en_US", ConsentStatus::Deny, ConsentStatus::Accept, ConsentStatus::Deny, true},
        {"de_DE", ConsentStatus::Accept, ConsentStatus::Accept, ConsentStatus::Accept, true},
        {"en_US", ConsentStatus::Accept, ConsentStatus::Accept, ConsentStatus::NoResponse, false},
        {"fr_FR", ConsentStatus::NoResponse, ConsentStatus::NoResponse, ConsentStatus::NoResponse, true},
    };
    for (const auto& row : rows) {
        TearDown();
        SetUp();
        Returning(row.locale);
        Put(Keys::CcpaStatus, static_cast<std::int32_t>(row.ccpa));
        Put(Keys::ConsentStatus, static_cast<std::int32_t>(row.gdpr));
        Put(Keys::ConsentShowedOnce, true);
        Boot();
        // No frame passes after Boot, so callers can rely on these queries before the boot event
        // has been raised.
        EXPECT_EQ(service->GetCurrentComplianceConsentStatus(), row.current) << row.locale;
        EXPECT_EQ(service->IsAnyComplianceApplies(), row.any) << row.locale;
    }
}

// Show my data.

TEST_F(PrivacySettingsTest, ShowMyDataAsksTheServerThenVerifiesTheCode) {
    Boot();
    Step(2);
    analytics->funnel.clear();
    Controller().HideDialogWithShowMyDataRequest();
    // The dialog opens a frame after the request for it, not inside the call.
    Step();
    ASSERT_EQ(Current(), DialogType::ShowMyData);
    Controller().HideDialogWithShowMyDataResult("a@b.de");
    // The indicator is on from the sending of the address until the reply, and must go off on
    // success and on failure alike.
    EXPECT_TRUE(Controller().loadingIndicator->activeSelf());
    EXPECT_EQ(adapter->Last("/personal-data/show")->request["email"], "a@b.de");
    Step();
    ASSERT_EQ(Current(), DialogType::Confirmation);
    EXPECT_FALSE(Controller().loadingIndicator->activeSelf());
    Controller().HideDialogWithConfirmationResult("a@b.de", "1234");
    // The code travels with a request of its own; the data counts as asked for only after that
    // second reply.
    EXPECT_EQ(adapter->Last("/personal-data/verify-email")->request["emailVerificationCode"], "1234");
    Step();
    EXPECT_EQ(Current(), DialogType::Success);
    EXPECT_EQ(analytics->funnel,
              (Lines{"show_my_data/visible", "show_my_data/submit_email", "show_my_data/submit_code"}));

    // The same path again, now with a failing backend, to show that the error dialog replaces the
    // confirmation.
    adapter->failing["/personal-data/show"] = true;
    Controller().ShowDialog(DialogType::ShowMyData);
    Controller().HideDialogWithShowMyDataResult("a@b.de");
    Step();
    EXPECT_EQ(Current(), DialogType::Error);
    EXPECT_FALSE(Controller().loadingIndicator->activeSelf());
}

TEST_F(PrivacySettingsTest, EnterCodeWithoutAnEmailAsksWhatTheServerKnows) {
    // The reply picks the dialog: a verified address is done, an unverified one still needs its
    // code, and without an address the player is asked for one. A failed request ends in the error
    // dialog.
    const struct {
        const char* name;
        Json userdata;
        bool fail;
        DialogType shown;
    } rows[] = {
        {"verified", Json{{"email", "a@b.de"}, {"emailIsVerified", true}}, false, DialogType::Success},
        {"not verified", Json{{"email", "a@b.de"}, {"emailIsVerified", false}}, false,
         DialogType::Confirmation},
        {"no email", Json{{"email", nullptr}}, false, DialogType::ShowMyData},
        {"server error", Json::object(), true, DialogType::Error},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        Boot();
        Step(2);
        adapter->calls.clear();
        adapter->userdata = row.userdata;
        adapter->failing["/get-user-data"] = row.fail;
        Offline();  // "enter code" makes no connection check
        Controller().ShowDialog(DialogType::ShowMyData);
        // No value means the player typed no address, so the service has to look it up with a
        // request instead of opening the confirmation directly.
        Controller().HideDialogWithEnterCodeRequest(std::nullopt);
        Step(2);
        EXPECT_EQ(Current(), row.shown);
        EXPECT_EQ(adapter->Paths(), (Lines{"/get-user-data"}));
    }
}

// Delete my data.

TEST_F(PrivacySettingsTest, ASuccessfulDeletionResetsDeletesAndQuitsTenSecondsLater) {
    *locale = "de_DE";
    Put(Keys::OriginalLocale, std::string("de_DE"));
    Put(Keys::ConsentStatus, 2);
    Put(Keys::ConsentShowedOnce, true);
    Boot();
    Step(2);
    analytics->funnel.clear();
    Controller().ShowDialog(DialogType::DeleteMyData);
    // The first pass cancels. It must leave no dialog and send nothing, so the deletion takes two
    // separate confirmations.
    Controller().HideDialogWithDeleteMyDataRequestResult(false);
    Step();
    EXPECT_EQ(Current(), DialogType::None) << "cancel does nothing";
    Controller().ShowDialog(DialogType::DeleteMyData);
    Controller().HideDialogWithDeleteMyDataRequestResult(true);
    Step();
    ASSERT_EQ(Current(), DialogType::DeleteMyDataConfirmation);
    Controller().HideDialogWithDeleteMyDataResult(true);
    const ScriptedAdapter::Call* request = adapter->Last("/personal-data/delete");
    ASSERT_TRUE(request);
    // The request describes the player as before the reset: terms accepted, and consent false
    // because the stored 2 is a denial. Resetting first would send empty statuses.
    EXPECT_EQ(request->request["locale"], "de_DE");
    EXPECT_EQ(request->request["tosStatus"], true);
    EXPECT_EQ(request->request["gdprStatus"], false);
    Step();
    // The defaults, true here and -1 below, differ from the expected values, so the check fails if
    // the keys are missing and not reset.
    EXPECT_FALSE(store->GetBool(Keys::TermsOfServicesStatus, true));
    EXPECT_EQ(store->GetInt(Keys::ConsentStatus, -1), 0);
    EXPECT_EQ(deletions, 1);
    Step();
    EXPECT_EQ(Current(), DialogType::DeletedData);
    // Two "visible" steps come from showing the first dialog twice. The cancel and the second
    // confirmation dialog add none of their own.
    EXPECT_EQ(analytics->funnel, (Lines{"delete_my_data/visible", "delete_my_data/visible",
                                        "delete_my_data/confirm_first", "delete_my_data/confirm_second"}));
    // At 60 frames a second these 540 frames are nine seconds, still too early to quit. The next
    // 62 bring the total to 602, just past ten seconds.
    Step(9 * 60);
    EXPECT_EQ(quits, 0);
    Step(62);
    EXPECT_EQ(quits, 1) << "the quit comes even when the dialog stays open";
}

TEST_F(PrivacySettingsTest, ClosingTheDeletedDataDialogQuitsAtOnceAndAFailedDeletionChangesNothing) {
    Boot();
    Step(2);
    adapter->failing["/personal-data/delete"] = true;
    Controller().ShowDialog(DialogType::DeleteMyDataConfirmation);
    Controller().HideDialogWithDeleteMyDataResult(true);
    Step(2);
    EXPECT_EQ(Current(), DialogType::Error);
    // A failed deletion must leave the player's state alone: a reset without a deletion on the
    // server would leave the two sides disagreeing.
    EXPECT_TRUE(store->GetBool(Keys::TermsOfServicesStatus, false));
    EXPECT_EQ(deletions, 0);

    Controller().ShowDialog(DialogType::DeletedData);
    Controller().HideDialogWithDeletedDataResult();
    // The quit happens inside the call, with no Step between, so closing the dialog does not wait
    // for the delay.
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(analytics->funnel.back(), "delete_my_data/ok");
}

// Legal links and the connection check.

TEST_F(PrivacySettingsTest, LegalLinksOpenTheirPagesInTheBrowser) {
    auto& ctx = Corvane::Framework::Core::Context::Context::GetInstance();
    // The address of the advertising page comes from this context entry, which is put in place
    // before the boot.
    ctx.CreateContext("GDPRClientService", false);
    (void)ctx.PutData("GDPRClientService", "LegalAdsUrl", std::string("https://example.test/ads"), true);
    Boot();
    Step(2);
    analytics->funnel.clear();
    Controller().HandleTermsOfServiceOpenRequest(DialogType::Notice);
    Controller().HandlePrivacyPolicyOpenRequest(DialogType::Notice);
    Controller().HandleCorvanePrivacyPolicyOpenRequest(DialogType::PrivacySettings);
    Controller().HandleLegalAdsOpenRequest(DialogType::GDPRConsent);
    // Both privacy requests open the same page, so it is expected twice, and the order is that of
    // the calls.
    EXPECT_EQ(opener->opened(), (std::vector<std::string>{"https://legal.corvane.games/terms-of-service",
                                                          "https://legal.corvane.games/privacy-policy",
                                                          "https://legal.corvane.games/privacy-policy",
                                                          "https://example.test/ads"}));
    // Of the four requests only the terms of service link sends a funnel step.
    EXPECT_EQ(analytics->funnel, (Lines{"tos_notice/terms_of_services"}));
}

TEST_F(ComplianceBootTest, OfflineALinkFromTheNoticeShowsTheErrorAndTheNoticeComesBack) {
    Boot();
    Step();
    ASSERT_EQ(Current(), DialogType::Notice);
    Offline();
    // The link request must not remove the notice for good: it still waits for an answer, and the
    // boot cannot complete without one.
    Controller().HandlePrivacyPolicyOpenRequest(DialogType::Notice);
    EXPECT_EQ(Current(), DialogType::Notice) << "the error shows on a later frame";
    Step();
    ASSERT_EQ(Current(), DialogType::Error);
    EXPECT_TRUE(opener->opened().empty());
    Controller().HideDialog(true);
    EXPECT_EQ(Current(), DialogType::Notice) << "queued again before the error";
    // The notice that came back has to work like the first one. Accepting it completes the boot,
    // and the event is raised once.
    Controller().HideDialogWithTermsOfServiceResult(true);
    Step(2);
    EXPECT_EQ(events, (Lines{"boot(NoResponse)"}));
}

TEST_F(ComplianceBootTest, BeforeItsStartTheEeaQueriesAskTheDeviceLocale) {
    *locale = "nl_NL";
    // Boot has not been called, so no locale is stored yet and the answer follows the device,
    // changing with it from one call to the next.
    EXPECT_TRUE(service->IsGDPRApplies());
    *locale = "en_US";
    EXPECT_FALSE(service->IsGDPRApplies());
}

TEST_F(ComplianceBootTest, WithoutItsDependenciesTheServiceStaysInert) {
    // The first dependency is missing although the adapter is present. Awake and Start are called
    // by hand because this service is not the fixture's own, and neither may throw or build a
    // canvas.
    auto lonely = std::make_shared<ComplianceService>(nullptr, adapter);
    lonely->Awake();
    lonely->Start();
    Step(2);
    EXPECT_FALSE(lonely->GetDialogController());
    EXPECT_TRUE(Logged("Service dependency did not work"));
}

TEST_F(ComplianceBootTest, EventsMaySubscribeFromAnotherThread) {
    Returning();
    // Atomic and declared before the handlers, which hold a reference to it and must not outlive
    // it.
    std::atomic<int> received{0};
    std::vector<Compliance::IComplianceService::ComplianceEventHandler> handlers;
    for (int i = 0; i < 8; ++i) {
        handlers.emplace_back([&received](Compliance::IComplianceService&,
                                          const Compliance::ComplianceEventArgs&) { ++received; });
    }
    std::thread other([&] {
        // Each round adds all eight handlers and removes those with index 1 to 7, so one
        // subscription of the first handler remains. After 200 rounds that makes 200, and each is
        // called once when the boot completes. A lost addition or a removal that hits the wrong
        // handler changes the total.
        for (int round = 0; round < 200; ++round) {
            for (auto& h : handlers) {
                service->AddOnBootChecksCompleted(h);
            }
            for (std::size_t i = 1; i < handlers.size(); ++i) {
                service->RemoveOnBootChecksCompleted(handlers[i]);
            }
        }
    });
    // The join comes before Boot, so every subscription is in place when the event is raised and
    // the expected count is exact.
    other.join();
    Boot();
    Step(2);
    EXPECT_EQ(received.load(), 200) << "one subscription of the first handler per round stays";
}

}  // namespace ComplianceServiceTests
