/*
 * Checks the compliance adapter against a fake web backend that records requests and plays queued
 * replies. A table holds the thirteen operations, each with its path, time-out and a call that
 * sends a filled request; tests walk it whole or look up rows by name. The fixture pins clock,
 * secret and origin before an adapter is made, so expected signatures can be written out as joined
 * text. Run starts one operation, steps frames and gathers what the handlers got in an Outcome.
 * Requests are checked for address, body and signature, replies for verification, record type and
 * error details.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/TypeName.h"
#include "framework/consent/Adapters/CorvaneComplianceAdapter.h"
#include "framework/consent/Adapters/Response/AcceptToSResponse.h"
#include "framework/consent/Adapters/Response/GetLanguageContentResponse.h"
#include "framework/consent/Adapters/Response/GetLastAmendedLegalResponse.h"
#include "framework/consent/Adapters/Response/GetTextResponse.h"
#include "framework/core/Infra/ApplicationInfo.h"
#include "framework/core/Infra/DefaultApplicationInfo.h"
#include "framework/core/Net/Rest/Response/RestErrorResponse.h"
#include "tests/framework/consent/ConsentTestSupport.h"
#include "tests/framework/instruments/InstrumentsTestSupport.h"

namespace ConsentAdapterTests {

using namespace Corvane::Framework::Services::Compliance::Adapters;
using ConsentTest::kSecret;
using ConsentTest::Signature;
using Corvane::Framework::Core::Infra::ApplicationInfo;
using Corvane::Framework::Core::Infra::DefaultApplicationInfo;
using Corvane::Framework::Core::Infra::IApplicationInfo;
using Corvane::Framework::Core::Network::Http::HttpError;
using Corvane::Framework::Core::Network::Rest::Response::RestBaseResponse;
using Corvane::Framework::Core::Network::Rest::Response::RestErrorResponse;
using Json = nlohmann::json;

// In seconds, as the request body carries it; the clock override multiplies it by 1000.
constexpr std::int64_t kNow = 1700000000;
// Has no slash at the end, because "/v2" and a path that starts with a slash are appended to it.
const std::string kOrigin = "https://consent.test";

// What the success handler received, as far as the tests look.
struct Reply {
    // The name of the record's dynamic type, which shows which response class was built behind the
    // base reference.
    std::string type;
    std::optional<std::string> status;
    std::optional<std::string> rawResponse;
    // Set only when the record is a GetLanguageContentResponse, so an empty optional means another
    // record type.
    std::optional<Response::GetLanguageContentResponse::LanguageTable> table;
};

// What the handlers of one operation received.
struct Outcome {
    std::vector<Reply> ok;
    std::vector<RestErrorResponse> errors;
    // Both handlers add to this list, so texts[0] belongs to the first answer whether it was a
    // success or an error.
    std::vector<std::string> texts;
    int Calls() const { return static_cast<int>(ok.size() + errors.size()); }
};

// Fills the request's base fields and its language; each member of the table sends one.
template <class R>
R Filled() {
    // These values are spelled out again in the expected signature texts
    // ("app-1.2-en-android-...-4.0.0-u1-") and in SignedUserData, so a change here must be made
    // there too. The header stays unset, since signing is the adapter's part.
    R request;
    request.appId = "app";
    request.appVersion = "1.2";
    request.userId = "u1";
    request.platform = "android";
    request.sdkVersion = "4.0.0";
    request.language = "en";
    return request;
}

// One operation of the adapter with the records it sends and reads.
struct Operation {
    const char* name;
    const char* path;
    int timeoutSeconds;
    // Takes the interface rather than the concrete adapter. Either handler may be null, which the
    // test of the sent bodies uses.
    std::function<void(IComplianceAdapter&, IComplianceAdapter::SuccessHandler,
                       IComplianceAdapter::ErrorHandler)>
        call;
};

const std::vector<Operation>& Operations() {
    using namespace Request;
    // Built on the first call and kept until the program ends, so the references that Find returns
    // stay valid. The time-out is 20 seconds except for GetLastAmendedLegal with 3, and both CCPA
    // status operations send the same request type to different paths.
    static const std::vector<Operation> operations = {
        {"AcceptToS", "/accept", 20,
         [](IComplianceAdapter& a, auto ok, auto err) { a.AcceptToS(Filled<AcceptToSRequest>(), ok, err); }},
        {"AcceptConsent", "/consent/accept", 20,
         [](IComplianceAdapter& a, auto ok, auto err) {
             a.AcceptConsent(Filled<AcceptConsentRequest>(), ok, err);
         }},
        {"DenyConsent", "/consent/deny", 20,
         [](IComplianceAdapter& a, auto ok, auto err) {
             a.DenyConsent(Filled<DenyConsentRequest>(), ok, err);
         }},
        {"AcceptCCPA", "/ccpa/accept", 20,
         [](IComplianceAdapter& a, auto ok, auto err) {
             a.AcceptCCPA(Filled<CCPAStatusRequest>(), ok, err);
         }},
        {"DenyCCPA", "/ccpa/deny", 20,
         [](IComplianceAdapter& a, auto ok, auto err) { a.DenyCCPA(Filled<CCPAStatusRequest>(), ok, err); }},
        {"DenyCCPAAttributionSdk", "/ccpa/adjust/delete", 20,
         [](IComplianceAdapter& a, auto ok, auto err) {
             a.DenyCCPAAttributionSdk(Filled<CCPAStatusAttributionSdkRequest>(), ok, err);
         }},
        {"ShowPersonalDataRequest", "/personal-data/show", 20,
         [](IComplianceAdapter& a, auto ok, auto err) {
             a.ShowPersonalDataRequest(Filled<ShowPersonalDataRequestRequest>(), ok, err);
         }},
        {"VerifyEmailForShowPersonalData", "/personal-data/verify-email", 20,
         [](IComplianceAdapter& a, auto ok, auto err) {
             a.VerifyEmailForShowPersonalData(Filled<VerifyEmailForShowPersonalDataRequest>(), ok, err);
         }},
        {"DeletePersonalDataRequest", "/personal-data/delete", 20,
         [](IComplianceAdapter& a, auto ok, auto err) {
             a.DeletePersonalDataRequest(Filled<DeletePersonalDataRequestRequest>(), ok, err);
         }},
        {"GetTextRequest", "/get-text", 20,
         [](IComplianceAdapter& a, auto ok, auto err) {
             a.GetTextRequest(Filled<GetTextRequest>(), ok, err);
         }},
        {"GetLanguageContentRequest", "/get-language-content", 20,
         [](IComplianceAdapter& a, auto ok, auto err) {
             a.GetLanguageContentRequest(Filled<GetLanguageContentRequest>(), ok, err);
         }},
        {"GetUserData", "/get-user-data", 20,
         [](IComplianceAdapter& a, auto ok, auto err) {
             a.GetUserData(Filled<GetUserDataRequest>(), ok, err);
         }},
        {"GetLastAmendedLegal", "/legal/amended", 3,
         [](IComplianceAdapter& a, auto ok, auto err) {
             a.GetLastAmendedLegal(Filled<GetLastAmendedLegalRequest>(), ok, err);
         }},
    };
    return operations;
}

// Looks an operation up by its exact name. An unknown name throws instead of giving a null result,
// so a misspelled row in a test table ends that test at once.
const Operation& Find(const std::string& name) {
    for (const Operation& op : Operations()) {
        if (name == op.name) {
            return op;
        }
    }
    throw std::invalid_argument(name);
}

// The desktop facts with another environment.
class EnvironmentInfo final : public DefaultApplicationInfo {
public:
    using Kind = Corvane::Framework::Core::Infra::Environment;
    // The method below has the same name as the enum type and would hide it inside the class,
    // hence the alias Kind for the constructor and the field.
    explicit EnvironmentInfo(Kind environment) : environment_(environment) {}
    Kind Environment() const override { return environment_; }

private:
    Kind environment_;
};

// Gives each test a fixed time, a known secret and an origin on top of the fake backend. Tests
// make their own adapter, after any change to these settings that it has to see.
class ConsentAdapterTest : public ClientTest::FakeBackendFixture {
protected:
    void SetUp() override {
        FakeBackendFixture::SetUp();
        // The override counts in milliseconds: 1700000000 * 1000 is returned here, and the body is
        // expected to carry 1700000000 as requestTimestamp.
        Base::Clock::SetOverride([] { return kNow * 1000; });
        // Must be stored before a test makes its adapter, because the adapter keeps the secret it
        // finds at construction.
        ConsentTest::PutSecret(std::string(kSecret));
        CorvaneComplianceAdapter::ApiOrigin(kOrigin);
    }
    void TearDown() override {
        // The override belongs to the whole process, so it is taken back here to keep the fixed
        // time out of later tests.
        Base::Clock::Reset();
        FakeBackendFixture::TearDown();
    }

    // Runs the operation and steps until its answer.
    void Run(IComplianceAdapter& adapter, const Operation& op, Outcome& outcome) {
        // The handlers hold the outcome by reference, so it must outlive the frames stepped below.
        // The outcome must also be new, as the checks expect a count of 0 and then exactly 1.
        op.call(
            adapter,
            [&outcome](const RestBaseResponse& r, const std::string& text) {
                // Copying the base class alone would cut off the derived part, so Copy takes out
                // the values while the full record is at hand.
                outcome.ok.push_back(Copy(r));
                outcome.texts.push_back(text);
            },
            [&outcome](const RestErrorResponse& e, const std::string& text) {
                outcome.errors.push_back(e);
                outcome.texts.push_back(text);
            });
        EXPECT_EQ(outcome.Calls(), 0) << "an answer inside the call";
        // Four frames leave room for a second answer to show up, which would raise the count above
        // 1.
        Frames(4);
        EXPECT_EQ(outcome.Calls(), 1);
    }

    // Reads the base fields directly and finds the language table through dynamic_cast, which
    // gives null for the other record types and leaves the table empty.
    static Reply Copy(const RestBaseResponse& r) {
        Reply reply{Base::DynamicTypeName(r), r.status, r.rawResponse, std::nullopt};
        if (auto* content = dynamic_cast<const Response::GetLanguageContentResponse*>(&r)) {
            reply.table = content->LanguageTextDict();
        }
        return reply;
    }
};

TEST_F(ConsentAdapterTest, TheThirteenOperationsPostSignedBodiesToTheirPaths) {
    CorvaneComplianceAdapter adapter;
    for (const Operation& op : Operations()) {
        SCOPED_TRACE(op.name);
        const std::size_t before = fake->Sent().size();
        // Null handlers must be accepted. No frame is stepped before the checks, so the request
        // has to reach the backend within the call itself.
        op.call(adapter, nullptr, nullptr);
        ASSERT_EQ(fake->Sent().size(), before + 1);
        const Engine::WebSentRequest& sent = fake->Sent().back();
        EXPECT_EQ(sent.url, kOrigin + "/v2" + op.path);
        EXPECT_EQ(sent.method, Engine::WebMethod::Post);
        // The signature travels in the body's field "header", not as an HTTP header.
        EXPECT_TRUE(sent.headers.empty());
        EXPECT_EQ(sent.timeoutSeconds, op.timeoutSeconds);
        const Json body = Json::parse(std::string(sent.body.begin(), sent.body.end()));
        // The seven values are joined in the alphabetical order of their field names: appId,
        // appVersion, language, platform, requestTimestamp, sdkVersion, userId. The secret comes
        // last.
        EXPECT_EQ(body["header"], Signature("app-1.2-en-android-1700000000-4.0.0-u1-" + kSecret));
        EXPECT_EQ(body["requestTimestamp"], kNow);
        EXPECT_EQ(body["language"], "en");
    }
}

TEST_F(ConsentAdapterTest, TheSignatureJoinsSevenTextsAndTheSecretWithNothingForWhatIsMissing) {
    // Here change edits the request, secret edits the stored secret, and joined is the plain text
    // that the signature must have been made from.
    struct Case {
        const char* name;
        std::function<void(Request::AcceptToSRequest&)> change;
        std::function<void()> secret;
        std::string joined;
    };
    const auto keep = [] {};
    // A missing or empty value keeps its dash, so the places never shift: without a language,
    // "1.2-en-android" becomes "1.2--android". A secret that is absent or not a string leaves the
    // text ending in a dash.
    const std::vector<Case> cases = {
        {"every text", [](auto&) {}, keep, "app-1.2-en-android-1700000000-4.0.0-u1-" + kSecret},
        {"no language", [](auto& r) { r.language.reset(); }, keep,
         "app-1.2--android-1700000000-4.0.0-u1-" + kSecret},
        {"empty user", [](auto& r) { r.userId = ""; }, keep,
         "app-1.2-en-android-1700000000-4.0.0--" + kSecret},
        {"nothing but the time",
         [](auto& r) {
             // An empty record leaves four empty places before the time and two after it, which
             // gives "----1700000000---" and then the secret. The segments are set to show that
             // they do not enter the signature.
             r = Request::AcceptToSRequest();
             r.segments = "not signed";
         },
         keep, "----1700000000---" + kSecret},
        {"no secret", [](auto&) {}, [] { Corvane::Framework::Core::Context::Context::Destroy(); },
         "app-1.2-en-android-1700000000-4.0.0-u1-"},
        {"a secret that is no text", [](auto&) {}, [] { ConsentTest::PutSecret(42); },
         "app-1.2-en-android-1700000000-4.0.0-u1-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier row may have destroyed the context or stored a number, so each round starts
        // from the good secret. The row's own change follows, and only then is the adapter made,
        // since it reads the secret in its constructor.
        ConsentTest::PutSecret(std::string(kSecret));
        c.secret();
        CorvaneComplianceAdapter adapter;
        Request::AcceptToSRequest request = Filled<Request::AcceptToSRequest>();
        c.change(request);
        adapter.AcceptToS(request, nullptr, nullptr);
        // The adapter has been given no handlers and no reply is awaited; the request recorded
        // last is enough to check the signature.
        const Json body =
            Json::parse(std::string(fake->Sent().back().body.begin(), fake->Sent().back().body.end()));
        EXPECT_EQ(body["header"], Signature(c.joined));
        EXPECT_FALSE(request.header.has_value());  // the caller's record is left as it was
    }
}

TEST_F(ConsentAdapterTest, TheSecretIsReadWhenTheAdapterIsMade) {
    CorvaneComplianceAdapter adapter;
    // Replaces the stored secret after construction. The request sent next must still be signed
    // with the first one.
    ConsentTest::PutSecret(std::string("changed later"));
    adapter.AcceptToS(Filled<Request::AcceptToSRequest>(), nullptr, nullptr);
    const Json body =
        Json::parse(std::string(fake->Sent().back().body.begin(), fake->Sent().back().body.end()));
    EXPECT_EQ(body["header"], Signature("app-1.2-en-android-1700000000-4.0.0-u1-" + kSecret));
}

TEST_F(ConsentAdapterTest, OnlyStagingAndProductionHaveTheBaseAddress) {
    using Environment = Corvane::Framework::Core::Infra::Environment;
    // The endpoint is empty for the first three environments although an origin is set, and for
    // production when the origin itself is empty.
    struct Case {
        Environment environment;
        std::string origin;
        std::string endpoint;
    };
    const std::vector<Case> cases = {
        {Environment::Unknown, kOrigin, ""},
        {Environment::Development, kOrigin, ""},
        {Environment::Test, kOrigin, ""},
        {Environment::Staging, kOrigin, kOrigin + "/v2"},
        {Environment::Production, kOrigin, kOrigin + "/v2"},
        {Environment::Production, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.environment));
        // The creator and the origin are both set before the adapter is made, so that each round's
        // adapter is built under its own row's settings.
        ApplicationInfo::SetPlatformCreator([&c]() -> std::unique_ptr<IApplicationInfo> {
            return std::make_unique<EnvironmentInfo>(c.environment);
        });
        CorvaneComplianceAdapter::ApiOrigin(c.origin);
        CorvaneComplianceAdapter adapter;
        EXPECT_EQ(adapter.GetApiEndpoint(), c.endpoint);
        adapter.AcceptToS(Filled<Request::AcceptToSRequest>(), nullptr, nullptr);
        // With an empty endpoint the address is the bare path "/accept"; the request is still
        // handed to the backend.
        EXPECT_EQ(fake->Sent().back().url, c.endpoint + "/accept");
    }
}

// The reply the backend would sign for the filled request.
std::string SignedUserData(const std::string& secret = kSecret) {
    // Holds the same values as Filled, because the reply is signed over the user data it returns.
    // The reply time 1700000500 differs from the request time and is part of the signed text.
    Json request = {{"appId", "app"},        {"appVersion", "1.2"},   {"language", "en"},
                    {"platform", "android"}, {"sdkVersion", "4.0.0"}, {"userId", "u1"}};
    return ConsentTest::SignedUserData(request, 1700000500, secret).dump();
}

// Parses a body, lets the caller edit it and writes it out again. The signature covers joined
// values and not the bytes of the body, so writing it anew does not spoil it; only a changed
// signed value does. It also serves to add a header to an unsigned body.
std::string Tampered(const std::string& body, const std::function<void(Json&)>& change) {
    Json json = Json::parse(body);
    change(json);
    return json.dump();
}

TEST_F(ConsentAdapterTest, RepliesReachTheSuccessHandlerOnlyWhenVerified) {
    const std::string readFailure = "The response body cannot be read as ";
    const std::string text =
        R"({"responseTimestamp":9,"status":"ok","language":"en","textKey":"tos","textValue":"T"})";
    // A text reply is signed over language, textKey, textValue, responseTimestamp and the secret,
    // here "en-tos-T-9-" and the secret.
    const std::string signedText =
        Tampered(text, [](Json& j) { j["header"] = Signature("en-tos-T-9-" + kSecret); });
    // An empty errorMessage in a failing row means that the message must be the body itself, as
    // for a reply that can be read but not verified.
    struct Case {
        const char* name;
        const char* operation;
        std::string body;
        bool success;
        std::string errorMessage;  // of the generic parse error
    };
    // Altered rows change one signed value and keep the old header, such as userId from "u1" to
    // "u2" or the time from 1700000500 to 1700000501. The status is not among the signed values,
    // so the row with an empty status has a fitting signature and is refused for the status alone.
    // Language content is accepted with no header at all, and the version reply is signed over its
    // version and the secret only. Bodies that cannot be read name the response type in the
    // message.
    const std::vector<Case> cases = {
        {"signed user data", "AcceptToS", SignedUserData(), true, ""},
        {"signed user data, empty status", "GetUserData",
         Tampered(SignedUserData(), [](Json& j) { j["status"] = ""; }), false, ""},
        {"altered header", "AcceptConsent", Tampered(SignedUserData(), [](Json& j) { j["header"] = "AAAA"; }),
         false, ""},
        {"altered user data", "GetUserData",
         Tampered(SignedUserData(), [](Json& j) { j["userdata"]["userId"] = "u2"; }), false, ""},
        {"altered time", "DenyConsent",
         Tampered(SignedUserData(), [](Json& j) { j["responseTimestamp"] = 1700000501; }), false, ""},
        {"signed without userId", "DenyCCPA",
         Tampered(SignedUserData(),
                  [](Json& j) {
                      // The header is made anew over an empty place for userId, so it fits what is
                      // left. The refusal must therefore come from the missing field and not from
                      // a wrong signature.
                      j["userdata"].erase("userId");
                      j["header"] = Signature("app-1.2-en-android-1700000500-4.0.0--" + kSecret);
                  }),
         false, ""},
        {"signed with another secret", "ShowPersonalDataRequest", SignedUserData("another"), false, ""},
        {"signed text", "GetTextRequest", signedText, true, ""},
        {"text signed over another value", "GetTextRequest",
         Tampered(signedText, [](Json& j) { j["textValue"] = "U"; }), false, ""},
        {"signed version", "GetLastAmendedLegal",
         Json{{"status", "ok"}, {"version", "7"}, {"header", Signature("7-" + kSecret)}}.dump(), true, ""},
        {"language content without header", "GetLanguageContentRequest",
         R"({"status":"","languageText":{"a":"A"}})", true, ""},
        {"language content, empty body", "GetLanguageContentRequest", "", false,
         readFailure + "Corvane.Framework.Services.Compliance.Adapters.Response.GetLanguageContentResponse"},
        {"empty body", "AcceptToS", "", false, "Cannot parse error response"},
        {"null", "AcceptToS", "null", false, "null"},
        {"text that is no JSON", "AcceptToS", "<html>", false,
         readFailure + "Corvane.Framework.Services.Compliance.Adapters.Response.AcceptToSResponse"},
        {"user data that is a list", "GetUserData", R"({"status":"ok","userdata":[1]})", false,
         readFailure + "Corvane.Framework.Services.Compliance.Adapters.Response.GetUserDataResponse"},
        {"nesting too deep", "GetLanguageContentRequest",
         R"({"status":"ok","languageText":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
         false,
         readFailure + "Corvane.Framework.Services.Compliance.Adapters.Response.GetLanguageContentResponse"},
    };
    // One adapter serves all rows, so a refused reply must not disturb the ones after it.
    CorvaneComplianceAdapter adapter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Queued before the operation runs, so that the request finds its reply waiting. Every row
        // uses status 200, which means the errors below come from the adapter's checks and not
        // from HTTP.
        fake->QueueResponse(200, c.body);
        Outcome outcome;
        Run(adapter, Find(c.operation), outcome);
        ASSERT_EQ(outcome.Calls(), 1);
        // Both handlers get the unchanged body as their second argument.
        EXPECT_EQ(outcome.texts[0], c.body);
        if (c.success) {
            ASSERT_EQ(outcome.ok.size(), 1u);
            // The language content row sends an empty status, yet its record must read "ok".
            EXPECT_EQ(outcome.ok[0].status, "ok");
            EXPECT_EQ(outcome.ok[0].rawResponse, c.body);
            continue;
        }
        ASSERT_EQ(outcome.errors.size(), 1u);
        const RestErrorResponse& e = outcome.errors[0];
        // A reply that fails the checks gives the generic error: code 10000, type Unknown and no
        // header, whatever the body held.
        EXPECT_EQ(e.errorCode, 10000);
        EXPECT_EQ(e.status, "error");
        EXPECT_FALSE(e.header.has_value());
        EXPECT_EQ(e.errorType, HttpError::Unknown);
        EXPECT_EQ(e.errorMessage, c.errorMessage.empty() ? c.body : c.errorMessage);
    }
}

TEST_F(ConsentAdapterTest, TheSuccessHandlerGetsTheRecordOfTheOperation) {
    CorvaneComplianceAdapter adapter;
    const std::string response = "Corvane.Framework.Services.Compliance.Adapters.Response.";
    // Several operations share a record type: the CCPA calls reuse the consent responses, and the
    // three personal data calls all give ShowPersonalDataRequestResponse.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"AcceptToS", "AcceptToSResponse"},
        {"AcceptConsent", "AcceptConsentResponse"},
        {"DenyConsent", "DenyConsentResponse"},
        {"AcceptCCPA", "AcceptConsentResponse"},
        {"DenyCCPA", "DenyConsentResponse"},
        {"DenyCCPAAttributionSdk", "DenyConsentResponse"},
        {"ShowPersonalDataRequest", "ShowPersonalDataRequestResponse"},
        {"VerifyEmailForShowPersonalData", "ShowPersonalDataRequestResponse"},
        {"DeletePersonalDataRequest", "ShowPersonalDataRequestResponse"},
        {"GetUserData", "GetUserDataResponse"},
    };
    for (const auto& [operation, record] : cases) {
        SCOPED_TRACE(operation);
        // The same signed user data fits all ten rows, since their requests are filled alike.
        fake->QueueResponse(200, SignedUserData());
        Outcome outcome;
        Run(adapter, Find(operation), outcome);
        ASSERT_EQ(outcome.ok.size(), 1u);
        EXPECT_EQ(outcome.ok[0].type, response + record);
    }

    // Here languageText is a string that itself holds JSON, {"x":"y"}, and must be unpacked into
    // the table. The body has neither status nor header and still counts as a success.
    fake->QueueResponse(200, R"({"languageText":"{\"x\":\"y\"}"})");
    Outcome language;
    Run(adapter, Find("GetLanguageContentRequest"), language);
    ASSERT_EQ(language.ok.size(), 1u);
    EXPECT_EQ(language.ok[0].type, response + "GetLanguageContentResponse");
    // Stops the test here if the table is missing, as the next line dereferences it.
    ASSERT_TRUE(language.ok[0].table.has_value());
    EXPECT_EQ(*language.ok[0].table->get("x"), "y");
}

TEST_F(ConsentAdapterTest, FailedRequestsGiveTheErrorRecordAndTheTransportText) {
    struct Case {
        const char* name;
        std::function<void()> queue;
        std::int32_t code;
        std::string message;
        HttpError type;
        std::string text;
    };
    // Only a body that is an error record supplies its own code and message and the type Client:
    // 10006 and "bad request" in the first row. Otherwise the code is 10000, the type Unknown, and
    // the transport's text becomes the message. The handler's text is the transport's in each row,
    // even where the body could be read.
    const std::vector<Case> cases = {
        {"400 with an error record",
         [this] {
             fake->QueueResponse(400, R"({"status":"error","errorCode":10006,"errorMessage":"bad request"})");
         },
         10006, "bad request", HttpError::Client, "HTTP/1.1 400"},
        {"403 with text", [this] { fake->QueueResponse(403, "forbidden"); }, 10000, "HTTP/1.1 403",
         HttpError::Unknown, "HTTP/1.1 403"},
        {"500 without body", [this] { fake->QueueResponse(500, ""); }, 10000, "HTTP/1.1 500",
         HttpError::Unknown, "HTTP/1.1 500"},
        {"time-out", [this] { fake->QueueError(Engine::WebError::Timeout, "Operation timed out"); }, 10000,
         "Operation timed out", HttpError::Unknown, "Operation timed out"},
    };
    CorvaneComplianceAdapter adapter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Queues this row's answer just before its request, so rows cannot take each other's.
        c.queue();
        Outcome outcome;
        Run(adapter, Find("GetUserData"), outcome);
        ASSERT_EQ(outcome.errors.size(), 1u);
        EXPECT_EQ(outcome.errors[0].errorCode, c.code);
        EXPECT_EQ(outcome.errors[0].errorMessage, c.message);
        EXPECT_EQ(outcome.errors[0].errorType, c.type);
        EXPECT_EQ(outcome.texts[0], c.text);
    }
}

TEST_F(ConsentAdapterTest, ARequestThatCannotBeWrittenFailsInALaterFrame) {
    CorvaneComplianceAdapter adapter;
    Request::AcceptToSRequest request = Filled<Request::AcceptToSRequest>();
    // The byte 0xff never occurs in UTF-8, so this text cannot be written as JSON.
    request.language = std::string("\xff\xfe", 2);  // no UTF-8
    Outcome outcome;
    adapter.AcceptToS(
        request, [&](const RestBaseResponse& r, const std::string&) { outcome.ok.push_back(Copy(r)); },
        [&](const RestErrorResponse& e, const std::string& text) {
            outcome.errors.push_back(e);
            outcome.texts.push_back(text);
        });
    // The failure is known during the call but must be reported later, as with any other answer,
    // so callers never see a handler run before the call returns.
    EXPECT_EQ(outcome.Calls(), 0);
    Frames(3);
    ASSERT_EQ(outcome.errors.size(), 1u);
    // The request fails before the transport, so the backend has recorded nothing.
    EXPECT_TRUE(fake->Sent().empty());
    EXPECT_EQ(outcome.errors[0].errorCode, 10000);
    // The secret must stay out of the log on this failing path too.
    EXPECT_FALSE(Logged(kSecret));
}

}  // namespace ConsentAdapterTests
