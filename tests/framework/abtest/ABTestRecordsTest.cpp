/*
 * Exercises the data types around the A/B test service without the full service flow: JSON
 * records, request bodies, context check, settings and the mock API. A typical test builds a
 * value, writes it as JSON and compares names, order and text, or reads the text back. Member
 * order counts because the JSON type in use keeps insertion order. Settings and URLs are shared
 * state read through static calls, so the tests that need a context create it themselves. The mock
 * is tried directly and then inside a launch, where its immediate error has to end the flow.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/abtest/ABTestConfigData.h"
#include "framework/abtest/ABTestInstanceHistoryData.h"
#include "framework/abtest/ABTestServiceContextDef.h"
#include "framework/abtest/GetTestStatusRequest.h"
#include "framework/abtest/MockABTest.h"
#include "framework/abtest/MockABTestApiAdapter.h"
#include "framework/abtest/NotifyStatusRequest.h"
#include "framework/abtest/RegisterRequest.h"
#include "framework/abtest/RegisterResponse.h"
#include "tests/framework/abtest/ABTestSupport.h"
#include "tests/framework/instruments/InstrumentsTestSupport.h"

namespace ABTestTests {

using ::testing::ElementsAre;
using Json = nlohmann::ordered_json;

// Lists the names in the order they stand in the JSON. That works because ordered_json keeps
// insertion order; a sorted JSON type would make the order checks below meaningless.
std::vector<std::string> Keys(const Json& json) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) {
        keys.push_back(key);
    }
    return keys;
}

// The application info is filled after the base set-up has run. The request tests below expect an
// app id and version they never pass in, so these have to come from that shared info.
class ABTestRecordsTest : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        SingletonTest::SetUp();
        UseTestApplicationInfo();
    }
};

// ---- the instance record -------------------------------------------------------------------------

TEST_F(ABTestRecordsTest, AnInstanceReadsAndWritesItsTwelveMembersUnderTheirNames) {
    // The variant has "b" before "a" on purpose. If any step between reply and output sorted the
    // members, the text comparison further down would fail.
    const std::string reply = Offer("t-1", "ASSIGNED", R"({"b":"2","a":{"x":[1,2]}})");
    std::optional<ABTest::RegisterResponse> response =
        Corvane::Framework::Core::Json::JsonExtensions::Deserialize<ABTest::RegisterResponse>(reply);
    ASSERT_TRUE(response);
    // Turns the offer in the reply into an instance record. The start, end and leave times come
    // from the offer, each with its own value, so two swapped members would show.
    const std::shared_ptr<ABTest::ABTestInstanceData> data = response->GetData();
    EXPECT_EQ(data->testKey, "t-1");
    EXPECT_EQ(data->testStartTimestamp, "1798000000");
    EXPECT_EQ(data->testEndTimestamp, "1799000000");
    EXPECT_EQ(data->leaveTimestamp, "1800000000");
    EXPECT_EQ(data->testSlug, "board_size_test");
    // The offer has no register time. The member stays unset here; the service fills it from its
    // own clock when it stores the instance.
    EXPECT_EQ(data->registerTimestamp, std::nullopt);
    // The record shares the reply's variant object.
    EXPECT_EQ(data->variantData, response->offer.variantData);
    EXPECT_EQ(data->VariantDataAsStr(), R"({"b":"2","a":{"x":[1,2]}})");

    const Json written = Json::parse(data->ToJson());
    // ElementsAre fixes the count and the order as well as the names, so a new, renamed or moved
    // member fails here. Stored records are read by these names, so changing one affects instances
    // that are already saved.
    EXPECT_THAT(Keys(written),
                ElementsAre("testKey", "variantKey", "variantData", "testStatus", "registerTimestamp",
                            "leaveTimestamp", "startDate", "endDate", "testInstanceStatus",
                            "registerAppVersion", "registerBuildNumber", "testSlug"));
    EXPECT_TRUE(written.at("registerTimestamp").is_null());
    // The names in memory and in JSON differ for the two dates: testStartTimestamp is written as
    // "startDate" and testEndTimestamp as "endDate".
    EXPECT_EQ(written.at("startDate"), "1798000000");

    // Write, read and write again must give the same text. Comparing the two texts covers every
    // written member at once, including those that are null.
    const std::shared_ptr<ABTest::ABTestInstanceData> back =
        ABTest::ABTestInstanceData::FromJson(data->ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ToJson(), data->ToJson());
    // The text "null" is valid and means no record, so a null pointer comes back instead of an
    // exception. The service depends on this, since it stores "null" once a test has been left.
    EXPECT_FALSE(ABTest::ABTestInstanceData::FromJson("null"));
}

// A clone gets its own text members but the same variant as its source. The second half runs the
// two variant views over each kind of JSON value.
TEST_F(ABTestRecordsTest, CloneSharesTheVariantAndTheViewsFollowItsKind) {
    ABTest::ABTestInstanceData data("k", "v",
                                    ABTest::ABTestInstanceData::Variant(Json::parse(R"({"n":"1"})")),
                                    "PUBLISHED", "1", "2", "3", "4", "ASSIGNED", "1.0", "10", "slug");
    // The four numbered arguments are register, leave, start and end time in that order, so the
    // start time has to be "3". A swap in the constructor would give another digit.
    EXPECT_EQ(data.testStartTimestamp, "3");
    EXPECT_EQ(data.testSlug, "slug");
    const auto copy = data.Clone();
    EXPECT_EQ(copy->variantData, data.variantData);
    // Changing the copy must not reach the source, so "k" has to remain there.
    copy->testKey = "other";
    EXPECT_EQ(data.testKey, "k");

    struct Case {
        const char* variant;  // nullptr: none
        std::optional<std::string> text;
        bool map;
    };
    // The text view gives the variant as JSON, so a string keeps its quotes: "x" comes back with
    // them. The map view has a value for an object alone; an array, a string, a number and an
    // absent variant give none.
    for (const Case& c : std::vector<Case>{{nullptr, std::nullopt, false},
                                           {R"({"n":"1"})", R"({"n":"1"})", true},
                                           {R"([1,2])", "[1,2]", false},
                                           {R"("x")", R"("x")", false},
                                           {"7", "7", false}}) {
        SCOPED_TRACE(c.variant ? c.variant : "none");
        ABTest::ABTestInstanceData d;
        if (c.variant) {
            d.variantData = ABTest::ABTestInstanceData::Variant(Json::parse(c.variant));
        }
        EXPECT_EQ(d.VariantDataAsStr(), c.text);
        EXPECT_EQ(d.VariantDataAsDict().has_value(), c.map);
    }
}

// Text that is broken, or valid JSON of the wrong kind, must raise an exception rather than give a
// half-filled record. The service's Awake relies on this to refuse unreadable stored data.
TEST_F(ABTestRecordsTest, RecordsOfTheWrongShapeAreNotRead) {
    // Covers empty text, a cut-off object, roots that are no object, and members that hold a
    // number or an array where text is expected. Nothing is converted: the number 5 does not
    // become "5".
    for (const char* text : {"", "{", "[]", R"({"testKey":5})", R"({"testSlug":["a"]})", "\"text\""}) {
        SCOPED_TRACE(text);
        EXPECT_ANY_THROW((void)ABTest::ABTestInstanceData::FromJson(text));
    }
    // The call time has to be an integer: the text "1" and the fraction 1.5 are both refused. The
    // key list has to be an array, so a lone "t-1" is not taken as a list of one.
    for (const char* text :
         {"{", R"({"lastRegisterCalledTimestamp":"1"})", R"({"forcedExitButNotNotifiedTestKeyList":"t-1"})",
          R"({"lastRegisterCalledTimestamp":1.5})"}) {
        SCOPED_TRACE(text);
        EXPECT_ANY_THROW((void)ABTest::ABTestConfigData::FromJson(text));
    }
    // The history's root has to be an array whose entries are objects, so "{}" fails at the root
    // and "[3]" at its entry.
    for (const char* text : {"{}", R"([{"testKey":1}])", "[3]", "["}) {
        SCOPED_TRACE(text);
        EXPECT_ANY_THROW((void)ABTest::ABTestInstanceHistoryData::ListFromJson(text));
    }
}

// ---- history and bookkeeping ---------------------------------------------------------------------

TEST_F(ABTestRecordsTest, HistoryRecordsTakeTheRegisterFactsOfTheirInstance) {
    // The leave, start and end values "x", "s" and "e" are fillers that must not turn up in the
    // history record, which takes its leave facts from the extra arguments.
    ABTest::ABTestInstanceData instance("k", "v", nullptr, "PUBLISHED", "100", "x", "s", "e", "ACCEPTED",
                                        "1.0", "10", "slug");
    const ABTest::ABTestInstanceHistoryData fromInstance(&instance, "200", "2.0", "20");
    const ABTest::ABTestInstanceHistoryData explicitly("k", "v", "100", "1.0", "10", "200", "2.0", "20",
                                                       "slug");
    const ABTest::ABTestInstanceHistoryData list[] = {fromInstance, explicitly};
    // Both constructors must give the same record. Comparing the written lists checks all nine
    // members together.
    EXPECT_EQ(ABTest::ABTestInstanceHistoryData::ListToJson({list[0]}),
              ABTest::ABTestInstanceHistoryData::ListToJson({list[1]}));
    // A null instance is allowed: the register facts stay unset while the leave facts passed
    // beside it are kept.
    const ABTest::ABTestInstanceHistoryData none(nullptr, "200", "2.0", "20");
    EXPECT_EQ(none.testKey, std::nullopt);
    EXPECT_EQ(none.leaveBuildNumber, "20");

    // The second record is empty. It must still be written and read as an entry of its own, so
    // both sizes below are 2.
    const std::string json =
        ABTest::ABTestInstanceHistoryData::ListToJson({fromInstance, ABTest::ABTestInstanceHistoryData()});
    const Json parsed = Json::parse(json);
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_THAT(Keys(parsed[0]), ElementsAre("testKey", "variantKey", "registerTimestamp",
                                             "registerAppVersion", "registerBuildNumber", "leaveTimestamp",
                                             "leaveAppVersion", "leaveBuildNumber", "testSlug"));
    const auto back = ABTest::ABTestInstanceHistoryData::ListFromJson(json);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].registerTimestamp, "100");
    EXPECT_EQ(back[0].leaveAppVersion, "2.0");
    // A stored "null" reads as an empty list, unlike "{}", which throws.
    EXPECT_TRUE(ABTest::ABTestInstanceHistoryData::ListFromJson("null").empty());
}

// A timestamp of -1 stands for no register call so far, and a null key list differs from an empty
// one. Both defaults are compared as exact text.
TEST_F(ABTestRecordsTest, TheBookkeepingStartsNeverCalledAndClonesItsList) {
    const ABTest::ABTestConfigData fresh;
    EXPECT_EQ(fresh.ToJson(),
              R"({"lastRegisterCalledTimestamp":-1,"forcedExitButNotNotifiedTestKeyList":null})");
    // List entries are optional texts, so a null entry must keep its place in the written array.
    ABTest::ABTestConfigData used(1798430400, std::vector<std::optional<std::string>>{"a", std::nullopt});
    EXPECT_EQ(
        used.ToJson(),
        R"({"lastRegisterCalledTimestamp":1798430400,"forcedExitButNotNotifiedTestKeyList":["a",null]})");
    // The clone owns its list. After a third entry goes into the copy, the source must still count
    // 2.
    const auto copy = used.Clone();
    copy->forcedExitButNotNotifiedTestKeyList->push_back("b");
    EXPECT_EQ(used.forcedExitButNotNotifiedTestKeyList->size(), 2u);
    EXPECT_EQ(ABTest::ABTestConfigData::FromJson(used.ToJson())->ToJson(), used.ToJson());
}

// ---- requests and replies ------------------------------------------------------------------------

TEST_F(ABTestRecordsTest, RequestsCarryTheBaseMembersAndTheirOwn) {
    // The eight members shared by the requests come first and the request's own member follows.
    // Converting to ordered_json makes that order testable.
    const Json registerBody = Json(ABTest::RegisterRequest(kUserId, "NEW_USER"));
    EXPECT_THAT(Keys(registerBody), ElementsAre("requestTimestamp", "header", "appId", "appVersion", "userId",
                                                "platform", "segments", "sdkVersion", "type"));
    EXPECT_EQ(registerBody.at("type"), "NEW_USER");
    EXPECT_EQ(registerBody.at("appId"), kAppId);
    EXPECT_EQ(registerBody.at("appVersion"), kVersion);
    EXPECT_EQ(registerBody.at("userId"), kUserId);
    EXPECT_EQ(registerBody.at("platform"), "android");
    EXPECT_EQ(registerBody.at("sdkVersion"), "4.0.0");
    // Unset members are written as null instead of being left out, so the body has the same set of
    // names whatever is filled in.
    EXPECT_TRUE(registerBody.at("header").is_null());
    EXPECT_TRUE(registerBody.at("segments").is_null());

    const Json notify = Json(ABTest::NotifyStatusRequest(kUserId, "t-1", "ACCEPTED", std::nullopt));
    EXPECT_THAT(Keys(notify),
                ElementsAre("requestTimestamp", "header", "appId", "appVersion", "userId", "platform",
                            "segments", "sdkVersion", "testInstanceStatus", "reason"));
    EXPECT_TRUE(notify.at("reason").is_null());
    // The test key belongs in the URL, as the mock's notify URL shows, and not in the body.
    // Searching the whole dumped text also catches the key under an unexpected name.
    EXPECT_EQ(notify.dump().find("t-1"), std::string::npos);

    const Json status = Json(ABTest::GetTestStatusRequest(kUserId, "t-1"));
    // Eight is the count of the shared members, so the status request adds none of its own.
    EXPECT_EQ(status.size(), 8u);
    EXPECT_EQ(status.dump().find("t-1"), std::string::npos);
}

TEST_F(ABTestRecordsTest, RepliesHaveAnEmptyValidationText) {
    // The validation text stays empty even when a secret is passed in, for all three kinds of
    // reply.
    EXPECT_EQ(ABTest::RegisterResponse().CreateValidationString("secret"), "");
    EXPECT_EQ(ABTest::NotifyStatusResponse().CreateValidationString("secret"), "");
    EXPECT_EQ(ABTest::GetTestStatusResponse().CreateValidationString("secret"), "");
}

// ---- the context, its settings and the client implementations ------------------------------------

TEST_F(ABTestRecordsTest, TheContextCheckNamesEveryBadKey) {
    using Keys = ABTestServiceConsts::Context;
    using List = ABTestServiceConsts::Config::TestImplementationList;
    // One row of the check: whether the context exists, what is put into it, and the exact result
    // and reason expected. A row without a context must have no data, because the values are put
    // into that context.
    struct Case {
        const char* name;
        bool context;
        std::vector<std::pair<const char*, ::Base::Value>> data;
        bool valid;
        std::string reason;
    };
    const std::string prefix = "Problem on context parameters : [ctx/abservice]: ";
    // A key is judged when it is present, and by the exact type it holds: std::int64_t{60} passes
    // and a plain 60 fails. A present null list is bad although a missing list is fine. Timeout
    // and policy are not judged, so texts pass there. Each bad key adds "Invalid:", its name and a
    // comma, in a fixed order.
    const std::vector<Case> cases = {
        {"no context", false, {}, false, "Context ctx/abserviceis missing."},
        {"empty context", true, {}, true, ""},
        {"as the game fills it", true, {{Keys::KeyTestImplementationPolicy, 0}}, true, ""},
        {"every key right",
         true,
         {{Keys::KeyCallRegisterTimeLimit, std::int64_t{60}},
          {Keys::KeyForceDisable, false},
          {Keys::KeyTestImplementations, List{std::make_shared<ABTest::MockABTest>()}},
          {Keys::KeyServiceTimeout, std::string("not checked")},
          {Keys::KeyTestImplementationPolicy, std::string("not checked")}},
         true,
         ""},
        {"a 32-bit limit",
         true,
         {{Keys::KeyCallRegisterTimeLimit, 60}},
         false,
         prefix + "Invalid:registertestcalltimelimit,"},
        {"a text flag",
         true,
         {{Keys::KeyForceDisable, std::string("true")}},
         false,
         prefix + "Invalid:forcedisable,"},
        {"a null list",
         true,
         {{Keys::KeyTestImplementations, nullptr}},
         false,
         prefix + "Invalid:testimplementations,"},
        {"all three bad",
         true,
         {{Keys::KeyCallRegisterTimeLimit, 1.5},
          {Keys::KeyForceDisable, 1},
          {Keys::KeyTestImplementations, 3}},
         false,
         prefix + "Invalid:registertestcalltimelimit,Invalid:forcedisable,Invalid:testimplementations,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, keys put in by an earlier row would still be there and change the result.
        Context::Destroy();
        if (c.context) {
            Context::GetInstance().CreateContext(Keys::Name, true);
        }
        for (const auto& [key, value] : c.data) {
            PutAB(key, value);
        }
        // Starting from a filled text shows that the check replaces the reason, even on success,
        // where it has to end up empty.
        std::string reason = "stale";
        EXPECT_EQ(ABTest::ABTestServiceContextDef().Validate(reason), c.valid);
        EXPECT_EQ(reason, c.reason);
    }
}

TEST_F(ABTestRecordsTest, SettingsFallBackToTheirDefaults) {
    using Config = ABTestServiceConsts::Config;
    using Keys = ABTestServiceConsts::Context;
    // These reads happen before the context is created, so a missing context has to give defaults
    // and not an error. The default limit of 43200 seconds is twelve hours.
    EXPECT_EQ(Config::CallRegisterTimeRateLimitSeconds(), 43200);
    EXPECT_FALSE(Config::ForceDisable());
    EXPECT_EQ(Config::TestImplementationPolicy(), ABTest::TestImplPolicy::Strict);
    EXPECT_FALSE(Config::TestImplementations());
    EXPECT_EQ(Config::ServiceTimeoutSeconds(), 15.0f);

    Context::GetInstance().CreateContext(Keys::Name, true);
    // The second round of reads must see these values at once, so the settings cannot be
    // remembered from the first round. The policy is stored as a plain int, where 0 means Weak.
    PutAB(Keys::KeyCallRegisterTimeLimit, std::int64_t{90});
    PutAB(Keys::KeyForceDisable, true);
    PutAB(Keys::KeyTestImplementationPolicy, 0);
    PutAB(Keys::KeyServiceTimeout, 2.5f);
    EXPECT_EQ(Config::CallRegisterTimeRateLimitSeconds(), 90);
    EXPECT_TRUE(Config::ForceDisable());
    EXPECT_EQ(Config::TestImplementationPolicy(), ABTest::TestImplPolicy::Weak);
    EXPECT_EQ(Config::ServiceTimeoutSeconds(), 2.5f);

    // Values of another type count as absent.
    PutAB(Keys::KeyTestImplementationPolicy, ABTest::TestImplPolicy::Strict);
    // Without the f suffix 2.5 is a double, and a plain 90 is an int. The getters want a float and
    // a std::int64_t, so they answer 15 and 43200 even though a number is present.
    PutAB(Keys::KeyServiceTimeout, 2.5);
    PutAB(Keys::KeyCallRegisterTimeLimit, 90);
    EXPECT_EQ(Config::TestImplementationPolicy(), ABTest::TestImplPolicy::Strict);
    EXPECT_EQ(Config::ServiceTimeoutSeconds(), 15.0f);
    EXPECT_EQ(Config::CallRegisterTimeRateLimitSeconds(), 43200);
}

TEST_F(ABTestRecordsTest, TheSandboxServesEveryEnvironmentButProduction) {
    using Api = ABTestServiceConsts::Api;
    using Env = Corvane::Framework::Core::Infra::Environment;
    EXPECT_TRUE(Api::UrlMappings().empty());
    Api::SandboxUrl("https://ab-sandbox.test");
    Api::ProductionUrl("https://ab.test");
    // One sandbox address fills three environments. An unknown environment gets no entry, so a
    // caller that uses at() with it would get an exception.
    const auto map = Api::UrlMappings();
    EXPECT_EQ(map.at(Env::Development), "https://ab-sandbox.test");
    EXPECT_EQ(map.at(Env::Test), "https://ab-sandbox.test");
    EXPECT_EQ(map.at(Env::Staging), "https://ab-sandbox.test");
    EXPECT_EQ(map.at(Env::Production), "https://ab.test");
    EXPECT_FALSE(map.contains(Env::Unknown));
}

// ---- the mock API --------------------------------------------------------------------------------

class ABTestMockTest : public ClientTest::ClientFixture {};

TEST_F(ABTestMockTest, EveryCallLogsWhatItWouldSendAndFailsAtOnce) {
    UseTestApplicationInfo();
    // The mock needs no server: its addresses have the "mock" scheme, and the test key becomes
    // part of the path for the notify and status calls.
    ABTest::MockABTestApiAdapter mock;
    EXPECT_EQ(mock.GetApiEndpoint(), "mock://corvane_ab_mock");
    EXPECT_EQ(mock.GetRegisterUrl(), "mock://corvane_ab_mock/v2/register");
    EXPECT_EQ(mock.GetNotifyStatusUrl("t-1"), "mock://corvane_ab_mock/v2/test/t-1/notify-status");
    EXPECT_EQ(mock.GetGetTestStatusUrl("t-1"), "mock://corvane_ab_mock/v2/test/t-1");

    std::vector<RestErrorResponse> errors;
    bool succeeded = false;
    // The callbacks change local variables by reference. The results are checked right after the
    // calls, with nothing run in between, so the mock has to answer before each call returns.
    const auto onError = [&](const RestErrorResponse& e) { errors.push_back(e); };
    // The register and notify requests are kept in variables because the log check dumps them
    // again. A newly built request could carry another requestTimestamp and no longer match.
    const ABTest::RegisterRequest registerRequest(kUserId, "NEW_USER");
    mock.Register(
        registerRequest, [&](const ABTest::RegisterResponse&) { succeeded = true; }, onError);
    const ABTest::NotifyStatusRequest notify(kUserId, "t-1", "ACCEPTED", std::nullopt);
    mock.NotifyStatus(
        notify, [&](const ABTest::NotifyStatusResponse&) { succeeded = true; }, onError);
    mock.GetTestStatus(
        ABTest::GetTestStatusRequest(kUserId, "t-1"),
        [&](const ABTest::GetTestStatusResponse&) { succeeded = true; }, onError);

    EXPECT_FALSE(succeeded);
    // Exactly one error for each of the three calls. A fatal check is used so that the loop below
    // cannot pass on an empty list.
    ASSERT_EQ(errors.size(), 3u);
    for (const RestErrorResponse& e : errors) {
        EXPECT_EQ(e.errorCode, 0);
        EXPECT_EQ(e.errorMessage, std::nullopt);
        EXPECT_EQ(e.errorType, Corvane::Framework::Core::Network::Http::HttpError::Unknown);
    }
    // The two POST calls log the endpoint and the full JSON body; for the GET call the endpoint is
    // the last thing expected.
    EXPECT_TRUE(
        Logged("[MOCK] Calling ABTest service <POST> 'register' \n\t-Endpoint: "
               "mock://corvane_ab_mock/v2/register\n\t-Data: " +
               nlohmann::ordered_json(registerRequest).dump()));
    EXPECT_TRUE(
        Logged("[MOCK] Calling ABTest service <POST> 'notify-status' \n\t-Endpoint: "
               "mock://corvane_ab_mock/v2/test/t-1/notify-status\n\t-Data: " +
               nlohmann::ordered_json(notify).dump()));
    EXPECT_TRUE(
        Logged("[MOCK] Calling ABTest service <GET> 'get-test-status' \n\t-Endpoint: "
               "mock://corvane_ab_mock/v2/test/t-1"));
}

// Runs the real service on the mock. Register fails inside Boot, so both events are there when it
// returns. The error has code 0 and no message, which the journal shows as "fail:0:" with nothing
// after the second colon.
TEST_F(ABTestMockTest, WithTheMockEveryRegisterEndsInAFailWithoutCodeOrMessage) {
    UseTestApplicationInfo();
    FillABContext();
    // Declared before the launch so that it is destroyed after it; the launch keeps its
    // preferences file in this directory.
    TestSupport::TempDir dir;
    Launch launch(dir.Path() / "prefs.dat", true, std::make_shared<ABTest::MockABTestApiAdapter>());
    launch.Boot();
    EXPECT_THAT(launch.journal.entries, ElementsAre("fail:0:", "boot"));
}

// Calls both handlers by hand. Registering passes the whole record, while leaving passes key and
// slug as separate texts, and both must log the same pair.
TEST_F(ABTestMockTest, TheMockImplementationLogsAtDebug) {
    ABTest::MockABTest test;
    EXPECT_EQ(test.TestSlug(), "mock_test_impl_key");
    auto data = std::make_shared<ABTest::ABTestInstanceData>();
    data->testKey = "t-1";
    data->testSlug = "mock_test_impl_key";
    test.RegisterSuccessHandler(data);
    test.ExitTestHandler("t-1", "mock_test_impl_key");
    EXPECT_TRUE(Logged("AB TEST REGISTERED [key t-1, slug: mock_test_impl_key]"));
    EXPECT_TRUE(Logged("AB TEST LEFT [key t-1, slug: mock_test_impl_key]"));
}

}  // namespace ABTestTests

namespace ABTestTests {

// A stored instance keeps its variant as text, checked as it is read: it takes exactly the
// variants the full JSON reader takes.
TEST(ABTestVariantTextTest, AStoredVariantIsReadAsTheFullReaderWould) {
    // Nesting has a limit somewhere between these two: 200 arrays inside each other must be read
    // and 300 must be refused.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    const std::string fine = std::string(200, '[') + std::string(200, ']');
    // Good variants stand before the remark and bad ones after it. The last entry is empty, which
    // leaves "variantData" without a value and so breaks the whole record.
    const std::vector<std::string> variants = {
        R"({"a":"1","b":[1,-2.5e3,true,false,null],"c":{"d":"\u00e9\n"}})", R"( { "a" : "x" } )", "[]", "{}",
        R"("text")", "0", "-0.0e+1", fine, "\"caf\xc3\xa9\"",
        // refused
        R"({"a":"1",})", R"({"a" "1"})", R"({'a':1})", "[1,]", "01", "1.", "-", "+1", ".5", "1e", "tru",
        "nul", "NaN", R"("a\x")", R"("\u12g4")", "\"a\tb\"", R"("open)", "{", "[1", "\"\xc3\"", "\"\xff\"",
        deep, R"({"a":1} x)", ""};
    for (const std::string& variant : variants) {
        SCOPED_TRACE(variant.substr(0, 40));
        // The library's own check decides what is expected, so no result is written by hand. The
        // deep array is the exception, since the record reader refuses it for its depth and not
        // for its syntax.
        const bool expected = nlohmann::json::accept(variant) && variant != deep;
        // The variant is pasted in unquoted, so it is read as part of the record. That way
        // leftovers such as the "x" after an object are met as well.
        const std::string record = R"({"testKey":"k","variantData":)" + variant + "}";
        std::shared_ptr<ABTest::ABTestInstanceData> read;
        bool accepted = true;
        // JSON exceptions alone count as a refusal. Any other exception leaves the loop and fails
        // the test.
        try {
            read = ABTest::ABTestInstanceData::FromJson(record);
        } catch (const nlohmann::json::exception&) {
            accepted = false;
        }
        EXPECT_EQ(accepted, expected);
        // Values are compared and not texts, because spacing and escapes may be written
        // differently from the input.
        if (accepted && read && read->variantData) {
            // The text reads back as the same value.
            EXPECT_EQ(nlohmann::ordered_json::parse(read->ToJson()).at("variantData"),
                      nlohmann::ordered_json::parse(variant));
        }
    }
}

// The key mixes characters that JSON must escape (quote, backslash, tab, control byte 1) with a
// two-byte UTF-8 letter, which has to survive unchanged.
TEST(ABTestVariantTextTest, TextMembersWithEscapesRoundTrip) {
    ABTest::ABTestInstanceData data;
    data.testKey = "quote \" back \\ tab \t caf\xc3\xa9 \x01";
    data.testSlug = "plain";
    const auto back = ABTest::ABTestInstanceData::FromJson(data.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->testKey, data.testKey);
    EXPECT_EQ(back->testSlug, "plain");
    // A member that was never set must come back unset, not as empty text.
    EXPECT_EQ(back->variantKey, std::nullopt);
    // Reading with the library as well keeps a matching mistake in the record's own writer and
    // reader from cancelling out.
    EXPECT_EQ(nlohmann::ordered_json::parse(data.ToJson()).at("testKey"), *data.testKey);
}

}  // namespace ABTestTests
