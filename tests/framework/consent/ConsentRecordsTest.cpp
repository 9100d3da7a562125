/*
 * Pins down the JSON form and the checks of the consent requests and replies, and the comparison
 * of ad network lists. Requests are built empty, written to ordered JSON and compared key by key,
 * then filled in and validated with one member spoiled at a time. Replies go the other way: a body
 * is parsed and read into a record, which must give the expected validity and the expected joined
 * validation string. The fixture fixes the clock because a request writes the current time into
 * its JSON. Templates run the same checks over many record types, so a new record mostly needs a
 * new table row.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "framework/consent/AdNetworkList.h"
#include "framework/consent/Adapters/IComplianceAdapter.h"
#include "framework/consent/Adapters/Response/AcceptConsentResponse.h"
#include "framework/consent/Adapters/Response/AcceptToSResponse.h"
#include "framework/consent/Adapters/Response/CCPAStatusResponse.h"
#include "framework/consent/Adapters/Response/DeletePersonalDataRequestResponse.h"
#include "framework/consent/Adapters/Response/DenyConsentResponse.h"
#include "framework/consent/Adapters/Response/GetLanguageContentResponse.h"
#include "framework/consent/Adapters/Response/GetLastAmendedLegalResponse.h"
#include "framework/consent/Adapters/Response/GetTextResponse.h"
#include "framework/consent/Adapters/Response/GetUserDataResponse.h"
#include "framework/consent/Adapters/Response/ShowPersonalDataRequestResponse.h"
#include "framework/consent/Adapters/Response/VerifyEmailForShowPersonalDataResponse.h"
#include "tests/support/TestSupport.h"

namespace ConsentRecordsTests {

using namespace Corvane::Framework::Services::Compliance;
using namespace Corvane::Framework::Services::Compliance::Adapters;
using Corvane::Framework::Core::Network::Rest::Request::RestBaseRequest;
using Corvane::Framework::Core::Network::Rest::Response::RestBaseResponse;
using Json = nlohmann::ordered_json;
using Text = std::optional<std::string>;

// Adds a fixed clock to the singleton handling of its base. Set-up runs the base first and the
// clock second; tear-down goes in reverse, so the override is gone before the base's own TearDown
// runs.
class ConsentRecordsTest : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        SingletonTest::SetUp();
        // The clock counts milliseconds and the requests write whole seconds: 1700000000000 here
        // appears as a requestTimestamp of 1700000000 in the JSON.
        Base::Clock::SetOverride([] { return std::int64_t{1700000000000}; });
    }
    void TearDown() override {
        Base::Clock::Reset();
        SingletonTest::TearDown();
    }
};

// Collects the keys in the order the JSON iterates them. With ordered_json that is the order of
// writing; plain nlohmann::json sorts its keys, and the order checks would then prove nothing.
std::vector<std::string> Keys(const Json& json) {
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it) {
        keys.push_back(it.key());
    }
    return keys;
}

// The keys that come first in the JSON of each request listed below, in this order. A request's
// own members follow them.
const std::vector<std::string> kBaseKeys = {"requestTimestamp", "header",   "appId",    "appVersion",
                                            "userId",           "platform", "segments", "sdkVersion"};

// Writes a record straight after default construction, so the result shows what each member looks
// like before a caller has set it.
template <class R>
Json Written() {
    return Json(R());
}

TEST_F(ConsentRecordsTest, RequestsWriteEveryMemberInOrderWithNulls) {
    struct Case {
        const char* name;
        Json json;
        std::vector<std::string> added;
    };
    // The last column holds just the keys a request adds after the base ones, in writing order.
    // CCPAStatusRequest adds one, so nine keys are expected in all.
    const std::vector<Case> cases = {
        {"AcceptToSRequest", Written<Request::AcceptToSRequest>(), {"language"}},
        {"AcceptConsentRequest", Written<Request::AcceptConsentRequest>(), {"language", "locale"}},
        {"DenyConsentRequest", Written<Request::DenyConsentRequest>(), {"language", "locale"}},
        {"CCPAStatusRequest", Written<Request::CCPAStatusRequest>(), {"language"}},
        {"CCPAStatusAttributionSdkRequest",
         Written<Request::CCPAStatusAttributionSdkRequest>(),
         {"language", "idfa", "idfv"}},
        {"ShowPersonalDataRequestRequest",
         Written<Request::ShowPersonalDataRequestRequest>(),
         {"language", "email"}},
        {"VerifyEmailForShowPersonalDataRequest",
         Written<Request::VerifyEmailForShowPersonalDataRequest>(),
         {"language", "email", "emailVerificationCode"}},
        {"DeletePersonalDataRequestRequest",
         Written<Request::DeletePersonalDataRequestRequest>(),
         {"language", "locale", "tosStatus", "gdprStatus"}},
        {"GetTextRequest", Written<Request::GetTextRequest>(), {"language", "textKey", "hash"}},
        {"GetLanguageContentRequest", Written<Request::GetLanguageContentRequest>(), {"language", "hash"}},
        {"GetUserDataRequest", Written<Request::GetUserDataRequest>(), {"language", "email"}},
        {"GetLastAmendedLegalRequest", Written<Request::GetLastAmendedLegalRequest>(), {"language"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Joins base and own keys into one list. Comparing whole vectors catches a missing key, an
        // extra key and a moved key alike.
        std::vector<std::string> expected = kBaseKeys;
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        EXPECT_EQ(Keys(c.json), expected);
        EXPECT_EQ(c.json["requestTimestamp"], 1700000000);
        for (const std::string& key : expected) {
            // Two members are not null in an empty request: the timestamp comes from the clock,
            // and tosStatus is written as false. gdprStatus does start as null, so it stays in the
            // check.
            if (key != "requestTimestamp" && key != "tosStatus") {
                EXPECT_TRUE(c.json[key].is_null()) << key;
            }
        }
    }
}

// The two statuses differ in kind: tosStatus has just true and false, while gdprStatus has a third
// state, unset, written as null. The full text is compared, so key order and the null members are
// fixed here too.
TEST_F(ConsentRecordsTest, TheDeletionRequestWritesItsStatusesAsBooleansOrNull) {
    Request::DeletePersonalDataRequestRequest request;
    EXPECT_EQ(Json(request).dump(),
              R"({"requestTimestamp":1700000000,"header":null,"appId":null,"appVersion":null,"userId":null,)"
              R"("platform":null,"segments":null,"sdkVersion":null,"language":null,"locale":null,)"
              R"("tosStatus":false,"gdprStatus":null})");
    // Both values differ from their defaults (false and null), so neither can pass by being left
    // unwritten. The member is spelled toSStatus, but its JSON key is tosStatus.
    request.toSStatus = true;
    request.gdprStatus = false;
    Json json = request;
    EXPECT_EQ(json["tosStatus"], true);
    EXPECT_EQ(json["gdprStatus"], false);

    // Reads into a fresh record, so the values found afterwards can only have come from the JSON.
    Request::DeletePersonalDataRequestRequest read;
    read.ReadJson(json);
    EXPECT_TRUE(read.toSStatus);
    EXPECT_EQ(read.gdprStatus, false);
}

// Each request's check: valid when the base and its own required members are set; each required
// member absent or empty fails it, an optional one does not.
template <class R>
struct ValidateCase {
    using Member = Text R::*;
    // Pointers to the record's own text members that must be filled. The base members are added in
    // Run and do not belong in this list.
    std::vector<Member> required;
    // Text members that may be absent without failing the check. They are filled in the complete
    // record and then removed one by one.
    std::vector<Member> optional;

    void Run(const char* name) const {
        SCOPED_TRACE(name);
        // The required base members. The header is not among them and is left unset, yet the
        // complete record must validate, so a request can be checked before it has a header.
        std::vector<Member> all = {&R::appId, &R::appVersion, &R::userId, &R::platform, &R::sdkVersion};
        all.insert(all.end(), required.begin(), required.end());
        R full;
        for (Member m : all) {
            full.*m = "x";
        }
        for (Member m : optional) {
            full.*m = "x";
        }
        // The complete record has to pass first; otherwise the failures expected below would say
        // nothing about the member being blanked.
        EXPECT_TRUE(full.Validate());
        // Each round spoils a single member in a fresh copy, so a failure belongs to that member.
        // With language as the one own member there are 6 members and 2 blanks, 12 checks in all.
        // In the message, indexes 0 to 4 are the base members in the order above and 5 onwards are
        // the record's own.
        for (std::size_t i = 0; i < all.size(); ++i) {
            // Absent and empty are different values of the optional, and both must be refused.
            for (const Text& blank : {Text(), Text("")}) {
                R r = full;
                r.*all[i] = blank;
                EXPECT_FALSE(r.Validate()) << "required member " << i;
            }
        }
        // For optional members just the absent state is tried; what an empty text does is not
        // fixed here.
        for (Member m : optional) {
            R r = full;
            r.*m = std::nullopt;
            EXPECT_TRUE(r.Validate());
        }
        // The segments are not in the lists of text members, so their absence is tried separately.
        R noSegments = full;
        noSegments.segments.reset();
        EXPECT_TRUE(noSegments.Validate());
    }
};

// One line per request, giving the required members first and the optional ones second. When a
// request gains a text member it has to be added here as well as to the key table above.
TEST_F(ConsentRecordsTest, EachRequestChecksTheBaseAndItsOwnMembers) {
    using namespace Request;
    ValidateCase<AcceptToSRequest>{{&AcceptToSRequest::language}, {}}.Run("AcceptToSRequest");
    ValidateCase<AcceptConsentRequest>{{&AcceptConsentRequest::language, &AcceptConsentRequest::locale}, {}}
        .Run("AcceptConsentRequest");
    ValidateCase<DenyConsentRequest>{{&DenyConsentRequest::language, &DenyConsentRequest::locale}, {}}.Run(
        "DenyConsentRequest");
    ValidateCase<CCPAStatusRequest>{{&CCPAStatusRequest::language}, {}}.Run("CCPAStatusRequest");
    // The two identifiers are treated differently: idfa must be present, idfv may be missing.
    ValidateCase<CCPAStatusAttributionSdkRequest>{
        {&CCPAStatusAttributionSdkRequest::language, &CCPAStatusAttributionSdkRequest::idfa},
        {&CCPAStatusAttributionSdkRequest::idfv}}
        .Run("CCPAStatusAttributionSdkRequest");
    ValidateCase<ShowPersonalDataRequestRequest>{
        {&ShowPersonalDataRequestRequest::language, &ShowPersonalDataRequestRequest::email}, {}}
        .Run("ShowPersonalDataRequestRequest");
    ValidateCase<VerifyEmailForShowPersonalDataRequest>{
        {&VerifyEmailForShowPersonalDataRequest::language, &VerifyEmailForShowPersonalDataRequest::email,
         &VerifyEmailForShowPersonalDataRequest::emailVerificationCode},
        {}}
        .Run("VerifyEmailForShowPersonalDataRequest");
    // The two statuses are not text members and cannot be listed. They keep their defaults, false
    // and unset, in the complete record, so those defaults must pass validation.
    ValidateCase<DeletePersonalDataRequestRequest>{
        {&DeletePersonalDataRequestRequest::language, &DeletePersonalDataRequestRequest::locale}, {}}
        .Run("DeletePersonalDataRequestRequest");
    // The hash may be absent, here and in GetLanguageContentRequest below, while the members that
    // name the wanted text may not.
    ValidateCase<GetTextRequest>{{&GetTextRequest::language, &GetTextRequest::textKey},
                                 {&GetTextRequest::hash}}
        .Run("GetTextRequest");
    ValidateCase<GetLanguageContentRequest>{{&GetLanguageContentRequest::language},
                                            {&GetLanguageContentRequest::hash}}
        .Run("GetLanguageContentRequest");
    ValidateCase<GetUserDataRequest>{{&GetUserDataRequest::language, &GetUserDataRequest::email}, {}}.Run(
        "GetUserDataRequest");
    ValidateCase<GetLastAmendedLegalRequest>{{&GetLastAmendedLegalRequest::language}, {}}.Run(
        "GetLastAmendedLegalRequest");
}

// ---- replies ----------------------------------------------------------------------------------

template <class R>
R Read(const std::string& text) {
    // Starts from a default record, so a key missing from the body leaves the default behind; a
    // missing responseTimestamp shows up as 0 in the validation strings below. Text that is not
    // JSON makes the parse throw.
    R record;
    record.ReadJson(Json::parse(text));
    return record;
}

// A complete userdata object with all six entries, spliced into the bodies that need one.
const char* const kUserData =
    R"({"appId":"app","appVersion":"1.2","language":"en","platform":"android","sdkVersion":"4.0.0","userId":"u1"})";

// One reply body with the two results expected from it. They are independent: a body can be
// invalid and still give a string.
struct ReplyCase {
    const char* name;
    std::string body;
    bool valid;
    // No value means that CreateValidationString gives no string at all, which is different from a
    // string with empty places.
    std::optional<std::string> validation;
};

// Runs one table against one record type. The key passed in is "K", so the expected strings show
// where it lands: at the end, after a dash.
template <class R>
void CheckReplies(const char* record, const std::vector<ReplyCase>& cases) {
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(std::string(record) + ": " + c.name);
        const R r = Read<R>(c.body);
        EXPECT_EQ(r.Validate(), c.valid);
        EXPECT_EQ(r.CreateValidationString("K"), c.validation);
    }
}

TEST_F(ConsentRecordsTest, UserDataRepliesValidateAndJoinTheirSixEntries) {
    // The places are appId, appVersion, language, platform, timestamp, sdkVersion, userId and key.
    // A missing or null entry keeps its dashes, as in "4.0.0--K" without a userId, but the missing
    // userId fails validation while the null language passes. Numbers and booleans are joined as
    // text, true becoming "True". With empty, null or absent userdata there is no string.
    const std::vector<ReplyCase> cases = {
        {"complete", std::string(R"({"responseTimestamp":17,"status":"ok","userdata":)") + kUserData + "}",
         true, "app-1.2-en-android-17-4.0.0-u1-K"},
        {"without status", std::string(R"({"responseTimestamp":17,"userdata":)") + kUserData + "}", false,
         "app-1.2-en-android-17-4.0.0-u1-K"},
        {"without userId",
         R"({"status":"ok","userdata":{"appId":"app","appVersion":"1.2","language":"en","platform":"android",)"
         R"("sdkVersion":"4.0.0"}})",
         false, "app-1.2-en-android-0-4.0.0--K"},
        {"a null language adds nothing",
         R"({"status":"ok","userdata":{"appId":"app","appVersion":"1.2","language":null,"platform":"android",)"
         R"("sdkVersion":"4.0.0","userId":"u1"}})",
         true, "app-1.2--android-0-4.0.0-u1-K"},
        {"numbers and booleans in their text form",
         R"({"status":"ok","userdata":{"appId":7,"appVersion":1.5,"language":true,"platform":"android",)"
         R"("sdkVersion":"4.0.0","userId":"u1"}})",
         true, "7-1.5-True-android-0-4.0.0-u1-K"},
        {"empty userdata", R"({"status":"ok","userdata":{}})", false, std::nullopt},
        {"no userdata", R"({"status":"ok"})", false, std::nullopt},
        {"null userdata", R"({"status":"ok","userdata":null})", false, std::nullopt},
    };
    // Eight reply types share one table, so they must agree on both the check and the join. A rule
    // meant for one of them needs a table of its own.
    CheckReplies<Response::AcceptToSResponse>("AcceptToSResponse", cases);
    CheckReplies<Response::AcceptConsentResponse>("AcceptConsentResponse", cases);
    CheckReplies<Response::DenyConsentResponse>("DenyConsentResponse", cases);
    CheckReplies<Response::CCPAStatusResponse>("CCPAStatusResponse", cases);
    CheckReplies<Response::ShowPersonalDataRequestResponse>("ShowPersonalDataRequestResponse", cases);
    CheckReplies<Response::VerifyEmailForShowPersonalDataResponse>("VerifyEmailForShowPersonalDataResponse",
                                                                   cases);
    CheckReplies<Response::DeletePersonalDataRequestResponse>("DeletePersonalDataRequestResponse", cases);
    CheckReplies<Response::GetUserDataResponse>("GetUserDataResponse", cases);
    // Userdata of the wrong JSON type is an error raised while reading, not a reply that merely
    // fails validation.
    EXPECT_THROW(Read<Response::GetUserDataResponse>(R"({"userdata":[1]})"), Json::type_error);
}

TEST_F(ConsentRecordsTest, TextLanguageAndVersionRepliesHaveTheirOwnRules) {
    // Joined as language, textKey, textValue, timestamp and key. An empty value and a missing key
    // both fail validation, yet the string is still built around the gap, as in "en-tos--0-K".
    CheckReplies<Response::GetTextResponse>(
        "GetTextResponse",
        {{"complete",
          R"({"responseTimestamp":9,"status":"ok","language":"en","textKey":"tos","textValue":"Terms"})",
          true, "en-tos-Terms-9-K"},
         {"without value", R"({"status":"ok","language":"en","textKey":"tos","textValue":""})", false,
          "en-tos--0-K"},
         {"without key", R"({"status":"ok","language":"en","textValue":"Terms"})", false, "en--Terms-0-K"}});
    // The join is the language text, the timestamp and the key; the language itself takes no part.
    // An object is joined as its compact JSON and a text as it stands. Null fails validation,
    // while the string keeps an empty first place.
    CheckReplies<Response::GetLanguageContentResponse>(
        "GetLanguageContentResponse",
        {{"object", R"({"responseTimestamp":3,"status":"ok","language":"en","languageText":{"a":"A"}})", true,
          R"({"a":"A"}-3-K)"},
         {"text", R"({"status":"ok","languageText":"words"})", true, "words-0-K"},
         {"null", R"({"status":"ok","languageText":null})", false, "-0-K"},
         {"without status", R"({"languageText":{}})", false, "{}-0-K"}});
    // Validity rests on the status here: a reply without a version still passes and joins to "-K".
    // The timestamp is not part of this string.
    CheckReplies<Response::GetLastAmendedLegalResponse>(
        "GetLastAmendedLegalResponse",
        {{"complete", R"({"status":"ok","version":"2024-05"})", true, "2024-05-K"},
         {"without version", R"({"status":"ok"})", true, "-K"},
         {"without status", R"({"version":"2024-05"})", false, "2024-05-K"}});
}

TEST_F(ConsentRecordsTest, LanguageTextIsReadAsATableOfTexts) {
    // The same member is seen in two ways: as one text, and as a table of key and text pairs.
    // Either can be absent.
    struct Case {
        const char* name;
        const char* body;
        std::optional<std::string> text;
        std::optional<std::vector<std::pair<std::string, std::string>>> table;
    };
    using Table = std::vector<std::pair<std::string, std::string>>;
    // Scalars in the table turn into text: 3 gives "3", false gives "False" and null gives an
    // empty text. A string holding a JSON object counts as that object. One nested value is enough
    // to give no table, though the text is still there.
    const std::vector<Case> cases = {
        {"an object", R"({"languageText":{"title":"Privacy","n":3,"ok":false,"none":null}})",
         R"({"title":"Privacy","n":3,"ok":false,"none":null})",
         Table{{"title", "Privacy"}, {"n", "3"}, {"ok", "False"}, {"none", ""}}},
        {"the JSON text of an object", R"({"languageText":"{\"title\":\"Privacy\"}"})",
         R"({"title":"Privacy"})", Table{{"title", "Privacy"}}},
        {"a text that is no object", R"({"languageText":"plain words"})", "plain words", std::nullopt},
        {"nested values", R"({"languageText":{"a":{"b":"c"}}})", R"({"a":{"b":"c"}})", std::nullopt},
        {"missing", R"({"status":"ok"})", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = Read<Response::GetLanguageContentResponse>(c.body);
        EXPECT_EQ(r.LanguageTextStr(), c.text);
        // ASSERT rather than EXPECT, since the loop below dereferences the table and must not run
        // when there is none.
        ASSERT_EQ(r.LanguageTextDict().has_value(), c.table.has_value());
        if (c.table) {
            // Copied into a vector of pairs so that the comparison covers the order of the entries
            // as well as their content.
            Table got;
            for (const auto& [key, value] : *r.LanguageTextDict()) {
                got.emplace_back(key, value);
            }
            EXPECT_EQ(got, *c.table);
        }
    }
}

TEST_F(ConsentRecordsTest, LanguageTextTableIsKeptOnceWorkedOut) {
    auto r = Read<Response::GetLanguageContentResponse>(R"({"languageText":{"a":"A"}})");
    // This first call works the table out and stores it. It has to come before languageText is
    // replaced, or there would be nothing kept to check.
    ASSERT_TRUE(r.LanguageTextDict().has_value());
    // Replacing the source afterwards reaches neither the text nor the table: both still show "a"
    // and not "b". New content therefore needs a new record.
    r.languageText = Json::parse(R"({"b":"B"})");
    EXPECT_EQ(r.LanguageTextStr(), R"({"a":"A"})");  // kept: it was not empty
    ASSERT_TRUE(r.LanguageTextDict().has_value());
    EXPECT_TRUE(r.LanguageTextDict()->contains("a"));
}

// ---- the ad network list ----------------------------------------------------------------------

TEST(AdNetworkListTest, EqualityIgnoresOrderAndIsNotSymmetric) {
    using List = std::vector<std::string>;
    // "mine" is the list asked and "theirs" the argument. Swapping them can change the answer, so
    // both directions appear as rows.
    struct Case {
        List mine;
        List theirs;
        bool equal;
    };
    // The results follow from equal lengths plus each of my entries being found in theirs. For {a,
    // a} against {a, b} both entries are found, so true; the other way round b is not found, so
    // false. Case matters.
    const std::vector<Case> cases = {
        {{"a", "b"}, {"b", "a"}, true},  {{"a", "b"}, {"a", "b"}, true},
        {{"a", "a"}, {"a", "b"}, true},   // repeats do not count ...
        {{"a", "b"}, {"a", "a"}, false},  // ... so the reverse is false
        {{"a"}, {"a", "b"}, false},       // lengths differ
        {{"a", "b"}, {"a"}, false},      {{}, {}, true},
        {{"a"}, {"A"}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AdNetworkList(c.mine).Equals(AdNetworkList(c.theirs)), c.equal)
            << testing::PrintToString(c.mine) << " vs " << testing::PrintToString(c.theirs);
    }
    // A null argument is allowed and simply compares as unequal.
    EXPECT_FALSE(AdNetworkList({"a"}).Equals(nullptr));
}

// The constructor's argument is the local list; the two partner lists are still written, as empty
// arrays rather than null or left out.
TEST(AdNetworkListTest, PartnerListsStartEmptyAndTheListReadsFromJson) {
    const AdNetworkList list({"admob", "applovin"});
    EXPECT_TRUE(list.partnerNetworkList.empty());
    EXPECT_TRUE(list.mediationPartnerNetworkList.empty());
    EXPECT_EQ(
        Json(list).dump(),
        R"({"localNetworkList":["admob","applovin"],"partnerNetworkList":[],"mediationPartnerNetworkList":[]})");
    // A body with just the local list is accepted, and its reversed order does not matter to
    // Equals.
    const AdNetworkList read =
        Json::parse(R"({"localNetworkList":["applovin","admob"]})").get<AdNetworkList>();
    EXPECT_TRUE(read.Equals(list));
    // A number in the list is refused with an exception, unlike in the user data replies, where
    // numbers are taken as text.
    EXPECT_THROW(Json::parse(R"({"localNetworkList":[1]})").get<AdNetworkList>(), Json::type_error);
}

}  // namespace ConsentRecordsTests
