/*
 * Exercises the two REST adapter bases against a fake back end: building the endpoint, sending
 * records as JSON, checking the response header, and routing the outcome to a success or an error
 * handler. A typical test queues a response, makes a call, steps frames until it has been
 * delivered, and then compares the handlers' records and the captured log. The clock is fixed and
 * debug logging is on for the adapter. The last two tests call the response check and the
 * configuration record directly, without a request.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/DateTime.h"
#include "base/TypeName.h"
#include "framework/core/Exceptions/ZVException.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Net/Http/EngineWebRequestHttpAdapter.h"
#include "framework/core/Net/Rest/AbstractApiAdapter.h"
#include "framework/core/Net/Rest/AbstractRestAdapter.h"
#include "framework/core/Net/Rest/AdapterConfig.h"
#include "framework/core/Net/Rest/RestAdapterHelper.h"
#include "tests/framework/core/Net/NetTestSupport.h"
#include "tests/framework/core/Net/RestTestRecords.h"

namespace RestAdapterTests {

using namespace Corvane::Framework::Core::Network;
using Corvane::Framework::Core::Exceptions::ZVException;
using Corvane::Framework::Core::Infra::Environment;
using Corvane::Framework::Logging::Logger;
using Corvane::Framework::Logging::LogLevel;
using Engine::LogType;
using Rest::Response::RestErrorResponse;
using RestTest::IpRequest;
using RestTest::IpResponse;
using RestTest::kIpHeader;
using RestTest::kSecret;
using RestTest::PlainResponse;

// The calls are expected to go to the Production address. The Development entry is there to show
// that it is not picked by mistake.
const Rest::EnvironmentUrlMap kUrls = {{Environment::Development, "https://sandbox.test/api"},
                                       {Environment::Production, "https://prod.test/api"}};

class IpApi final : public Rest::AbstractApiAdapter {
public:
    // A null controller leaves the adapter without an HTTP adapter, which one test relies on. The
    // 5 seconds given here reappear as the time-out of the requests sent.
    IpApi(std::shared_ptr<Corvane::Framework::Core::Scene::ICoroutineController> controller,
          Rest::EnvironmentUrlMap urls = kUrls, bool disableValidation = false)
        : AbstractApiAdapter(
              Rest::RestAdapterData("INSTRUMENTS-API", "4.0.0", kSecret, std::move(urls), disableValidation),
              typeid(IpApi)) {
        if (controller) {
            httpAdapter = std::make_shared<Http::EngineWebRequestHttpAdapter>(std::move(controller), 5.0f);
        }
    }
    using AbstractApiAdapter::Get;
    using AbstractApiAdapter::Post;
    using AbstractApiAdapter::Put;
};

// What the handlers of the calls it made received.
template <class TRes>
struct Outcome {
    std::shared_ptr<std::vector<TRes>> ok = std::make_shared<std::vector<TRes>>();
    std::shared_ptr<std::vector<RestErrorResponse>> errors =
        std::make_shared<std::vector<RestErrorResponse>>();

    Rest::RestConsts::InternalSuccessHandler<TRes> Success() const {
        auto list = ok;
        return [list](const TRes& r) { list->push_back(r); };
    }
    Rest::RestConsts::InternalErrorHandler Error() const {
        auto list = errors;
        return [list](const RestErrorResponse& r) { list->push_back(r); };
    }
    // Counts both handlers together, so a call that reported to both shows up as 2.
    std::size_t Calls() const { return ok->size() + errors->size(); }
};

class RestAdapterTest : public NetTest::FakeBackendTest {
protected:
    void SetUp() override {
        FakeBackendTest::SetUp();
        Base::Clock::SetOverride([] { return std::int64_t{1700000000000}; });
        // The digests of the response check are looked up in the log, so debug lines have to be
        // let through for this adapter.
        Logger::Factory::Create<IpApi>().Level(LogLevel::Debug);
    }
    // The log lines of the adapter's logger at a channel, as one text.
    std::string LogText(LogType type) {
        std::string all;
        for (const std::string& line : Log().Lines(type)) {
            all += line;
            all += '\n';
        }
        return all;
    }
    // Looks through the captured entries of every type. Clearing the log also narrows what this
    // covers, to the entries since then.
    bool SecretLogged() {
        for (const auto& entry : Log().Entries()) {
            if (entry.text.find(kSecret) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(RestAdapterTest, GetBuildsTheEndpointFromTheBaseAddressAndLogsTheCall) {
    IpApi api(controller);
    Outcome<IpResponse> outcome;
    api.Get<IpResponse>("/", {{"a", "1"}, {"b", "x y"}}, outcome.Success(), outcome.Error(), true);
    // No frame has been stepped yet, so the request has to go out during the call itself.
    ASSERT_EQ(fake->Sent().size(), 1u);
    EXPECT_EQ(fake->Sent()[0].url, "https://prod.test/api/?a=1&b=x%20y");
    EXPECT_EQ(fake->Sent()[0].method, Engine::WebMethod::Get);
    EXPECT_TRUE(fake->Sent()[0].headers.empty());
    EXPECT_EQ(fake->Sent()[0].timeoutSeconds, 5);
    // The logged URL is the endpoint without the query.
    EXPECT_TRUE(Log().Contains(LogType::Log,
                               "Calling service INSTRUMENTS-API url 'https://prod.test/api/'"
                               "\n\t-- URL          : https://prod.test/api/\n\t-- HTTP Method  : GET"
                               "\n\t-- RequestData  : \n\t-- SDKVersion   : 4.0.0"));
}

TEST_F(RestAdapterTest, APathOrBaseAddressThatIsMissingThrowsBeforeAnythingHappens) {
    IpApi api(controller);
    IpApi sandboxOnly(controller, {{Environment::Development, "https://sandbox.test/api"}});
    Outcome<IpResponse> outcome;
    // Clears whatever the two constructors logged, so that the empty log at the end speaks for the
    // failed calls alone.
    Log().Clear();
    // A missing path or address is reported by an exception and not through the error handler; the
    // two cases differ in their code, 60400019 for the path and 60400018 for the address.
    try {
        api.Get<IpResponse>("", {}, outcome.Success(), outcome.Error(), true);
        FAIL() << "no exception";
    } catch (const ZVException& e) {
        EXPECT_EQ(e.ErrorCode(), 60400019);
        EXPECT_NE(std::string(e.what()).find("API path is null or empty"), std::string::npos);
    }
    try {
        // This adapter has a Development address but none for Production, so the lookup fails
        // although the map is not empty.
        sandboxOnly.Post<IpRequest, IpResponse>(IpRequest(), "/ip", outcome.Success(), outcome.Error(), true);
        FAIL() << "no exception";
    } catch (const ZVException& e) {
        EXPECT_EQ(e.ErrorCode(), 60400018);
        EXPECT_NE(std::string(e.what()).find("API url is not available for the current environment [source:"
                                             "Corvane.Framework.Core.Network.Rest.RestAdapterData]"),
                  std::string::npos);
    }
    // Gives any deferred work two frames to show itself before the checks that nothing was sent,
    // logged or reported.
    Frames(2);
    EXPECT_TRUE(fake->Sent().empty());
    EXPECT_TRUE(Log().Entries().empty());
    EXPECT_EQ(outcome.Calls(), 0u);
}

TEST_F(RestAdapterTest, SkippedCheckAcceptsASuccessBodyAndFillsStatusAndRawResponse) {
    IpApi api(controller);
    // The body carries neither a status nor a header, so it could not pass the check if the check
    // were not skipped.
    const std::string body = "{\"ipAddress\":\"203.0.113.7\"}";
    fake->QueueResponse(200, body);
    Outcome<IpResponse> outcome;
    api.Get<IpResponse>("/ip", {}, outcome.Success(), outcome.Error(), true);
    // Even a response that is queued in advance is not delivered during the call, but in a later
    // frame.
    EXPECT_EQ(outcome.Calls(), 0u);
    Frames(3);
    ASSERT_EQ(outcome.ok->size(), 1u);
    EXPECT_EQ(outcome.Calls(), 1u);
    const IpResponse& r = outcome.ok->front();
    // The status is not in the body; the adapter fills it in for an accepted response. The raw
    // response is the body exactly as received.
    EXPECT_EQ(r.status, "ok");
    EXPECT_EQ(r.ipAddress, "203.0.113.7");
    EXPECT_EQ(r.rawResponse, body);
    EXPECT_TRUE(Log().Contains(
        LogType::Log,
        "Response validation disabled: DisableResponseValidation: False, skipValidation: True"));
}

TEST_F(RestAdapterTest, ResponseCheck) {
    struct Case {
        const char* name;
        std::string body;
        bool accepted;
        // Null means that status and header were both present, so the decision came from comparing
        // the header with the reconstructed one.
        const char* warning;  // the Warn line, when there is one
    };
    const std::string type = Base::TypeName<IpResponse>();
    // The header covers the record's data: moving the timestamp from 1700000000 to 1700000001
    // under the same header is refused. The comparison is case-sensitive. In the warnings the
    // first flag tells whether there was a status and the second whether there was a header, with
    // an empty header counting as none.
    const std::vector<Case> cases = {
        {"good header",
         "{\"responseTimestamp\":1700000000,\"ipAddress\":\"203.0.113.7\",\"status\":\"ok\",\"header\":\"" +
             kIpHeader + "\"}",
         true, nullptr},
        {"header of other data",
         "{\"responseTimestamp\":1700000001,\"ipAddress\":\"203.0.113.7\",\"status\":\"ok\","
         "\"header\":\"" +
             kIpHeader + "\"}",
         false, nullptr},
        {"header in another case",
         "{\"responseTimestamp\":1700000000,\"ipAddress\":\"203.0.113.7\",\"status\":\"ok\","
         "\"header\":\"zjBmNDhjOWY1OTlmODk0ODM4YjVlYjIxMzhmOTU5OGI=\"}",
         false, nullptr},
        {"empty header", "{\"ipAddress\":\"203.0.113.7\",\"status\":\"ok\",\"header\":\"\"}", false,
         "-True-False)"},
        {"missing header", "{\"ipAddress\":\"203.0.113.7\",\"status\":\"ok\"}", false, "-True-False)"},
        {"no status", "{\"ipAddress\":\"203.0.113.7\",\"header\":\"" + kIpHeader + "\"}", false,
         "-False-True)"},
    };
    IpApi api(controller);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is cleared for each case, because the checks below count warnings and must not
        // see those of an earlier row.
        Log().Clear();
        fake->QueueResponse(200, c.body);
        Outcome<IpResponse> outcome;
        // The final false asks for the response check, unlike most of the other calls here.
        api.Get<IpResponse>("/ip", {}, outcome.Success(), outcome.Error(), false);
        Frames(2);
        EXPECT_EQ(outcome.Calls(), 1u);
        if (c.accepted) {
            ASSERT_EQ(outcome.ok->size(), 1u);
            EXPECT_EQ(outcome.ok->front().rawResponse, c.body);
        } else {
            ASSERT_EQ(outcome.errors->size(), 1u);
            // All refusals look the same to the caller, whatever the cause; the difference is
            // visible only in the log.
            EXPECT_EQ(outcome.errors->front().errorCode, 10000);
            EXPECT_EQ(outcome.errors->front().errorMessage, "response validation has failed");
        }
        if (c.warning) {
            EXPECT_TRUE(Log().Contains(LogType::Warning, "Response validation failed (" + type + c.warning));
        } else {
            // When the comparison was reached there is no warning, but the received and the
            // reconstructed header are written out instead, whether or not they match.
            EXPECT_EQ(Log().Count(LogType::Warning), 0u);
            EXPECT_TRUE(Log().Contains(LogType::Log,
                                       "Response validation debug data:\n--- successResponse.Header: '"));
            EXPECT_TRUE(Log().Contains(LogType::Log, "--- base64MD5HeaderReconstructed: '"));
        }
        if (c.accepted) {
            // The reconstructed value is logged twice, as the hexadecimal digest and in Base64.
            // Only the Base64 form is compared with the header, so in the accepted case it equals
            // the received one.
            EXPECT_TRUE(Log().Contains(
                LogType::Log, "Response validation debug data:\n--- successResponse.Header: '" + kIpHeader +
                                  "'\n--- md5HeaderReconstructed: 'f0f48c9f599f894838b5eb2138f9598b'"
                                  "\n--- base64MD5HeaderReconstructed: '" +
                                  kIpHeader + "'"));
        }
        // Checked in every case, because the digests are logged here and the secret that goes into
        // them must not be.
        EXPECT_FALSE(SecretLogged());
    }

    // A record without a validation string never passes the check.
    Outcome<PlainResponse> plain;
    // The status and header are both present, so the refusal does not come from a missing field.
    fake->QueueResponse(200, "{\"status\":\"ok\",\"header\":\"" + kIpHeader + "\"}");
    api.Get<PlainResponse>("/plain", {}, plain.Success(), plain.Error(), false);
    Frames(2);
    ASSERT_EQ(plain.errors->size(), 1u);
    EXPECT_EQ(plain.ok->size(), 0u);
}

TEST_F(RestAdapterTest, ADisabledCheckIsLoggedAtConstructionAndAcceptsAnything) {
    // The flag is set for the adapter as a whole, while the call below passes false for its own
    // skip argument. Either one is enough to leave out the check.
    IpApi api(controller, kUrls, true);
    EXPECT_TRUE(
        Log().Contains(LogType::Error,
                       "disableResponseValidationForAdapterFlag flag is SET so adapter will skip response "
                       "validation..."));
    // The header could not match, so acceptance shows that no comparison took place. The status is
    // missing too and is still reported as "ok".
    fake->QueueResponse(200, "{\"header\":\"forged\"}");
    Outcome<IpResponse> outcome;
    api.Get<IpResponse>("/ip", {}, outcome.Success(), outcome.Error(), false);
    Frames(2);
    ASSERT_EQ(outcome.ok->size(), 1u);
    EXPECT_EQ(outcome.ok->front().status, "ok");
    EXPECT_TRUE(Log().Contains(
        LogType::Log,
        "Response validation disabled: DisableResponseValidation: True, skipValidation: False"));
}

TEST_F(RestAdapterTest, FailuresReachTheErrorHandlerAsErrorRecords) {
    struct Case {
        const char* name;
        // Prepares the fake for the row's failure; it runs inside the loop, just before the call
        // that consumes it.
        std::function<void(Engine::WebFakeBackend&)> queue;
        std::int32_t code;
        std::optional<std::string> message;
        // Empty means that the record must carry no raw response at all, which is different from
        // an empty text.
        std::optional<std::string> raw;
        Http::HttpError type;
    };
    const std::string backend = "{\"status\":\"error\",\"errorCode\":10002,\"errorMessage\":\"maintenance\"}";
    // A readable error record in the body is passed on with its own code and the type Client. In
    // every other row the adapter makes up the record: code 10000, type Unknown and no raw
    // response, with the status line, the transport message or the validation message as text.
    const std::vector<Case> cases = {
        {"500 with an error record", [&](auto& f) { f.QueueResponse(500, backend); }, 10002, "maintenance",
         backend, Http::HttpError::Client},
        {"500 without a body", [](auto& f) { f.QueueResponse(500, ""); }, 10000, "HTTP/1.1 500", std::nullopt,
         Http::HttpError::Unknown},
        {"refused", [](auto& f) { f.QueueError(Engine::WebError::ConnectionFailed, "Connection refused"); },
         10000, "Connection refused", std::nullopt, Http::HttpError::Unknown},
        {"garbage success body", [](auto& f) { f.QueueResponse(200, "<html>oops</html>"); }, 10000,
         "response validation has failed", std::nullopt, Http::HttpError::Unknown},
        {"success body of the wrong shape", [](auto& f) { f.QueueResponse(200, "{\"ipAddress\":[]}"); },
         10000, "response validation has failed", std::nullopt, Http::HttpError::Unknown},
    };
    IpApi api(controller);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.queue(*fake);
        Outcome<IpResponse> outcome;
        // The check is skipped, yet a success body that cannot be read as the record still ends as
        // "response validation has failed".
        api.Get<IpResponse>("/ip", {}, outcome.Success(), outcome.Error(), true);
        Frames(3);
        EXPECT_EQ(outcome.Calls(), 1u);
        ASSERT_EQ(outcome.errors->size(), 1u);
        const RestErrorResponse& e = outcome.errors->front();
        EXPECT_EQ(e.errorCode, c.code);
        EXPECT_EQ(e.errorMessage, c.message);
        EXPECT_EQ(e.rawResponse, c.raw);
        EXPECT_EQ(e.errorType, c.type);
        // The status is set to "error" also in the rows where no server record supplied one.
        EXPECT_EQ(e.status, "error");
    }
    // The log was not cleared in the loop, so the line from the garbage row can still be found
    // here.
    EXPECT_TRUE(Log().Contains(LogType::Error, "Unable to deserialize json string <html>oops</html>"));
}

TEST_F(RestAdapterTest, TheResponseLogTakesTheBodyAsText) {
    IpApi api(controller);
    // The body looks like a format string, with placeholders and an unbalanced brace. It must
    // appear in the log unchanged; if it were formatted a second time, the placeholders would be
    // replaced or the brace rejected.
    fake->QueueResponse(500, "{0} {1} {{x}} {");
    Outcome<IpResponse> outcome;
    // The query is sent but does not appear in the logged URL, as the expected text below shows.
    api.Get<IpResponse>("/ip", {{"q", "1"}}, outcome.Success(), outcome.Error(), true);
    Frames(2);
    EXPECT_TRUE(
        Log().Contains(LogType::Log,
                       "Response received from service INSTRUMENTS-API url 'https://prod.test/api/ip'"
                       "\n\t-- URL          : https://prod.test/api/ip\n\t-- ResponseData : {0} {1} {{x}} {"
                       "\n\t-- HTTPError    : Client\n\t-- ErrorPayload : HTTP/1.1 500"))
        << LogText(LogType::Log);
}

TEST_F(RestAdapterTest, PostAndPutSendTheRecordAsJson) {
    IpApi api(controller);
    IpRequest request("app-1", "1.2.3", "user-9", "android", "4.0.0", "s");
    // Taken before the calls, so the comparison also shows that this base sends the record as the
    // caller filled it in.
    const std::string json = *request.ToJson();
    Outcome<IpResponse> outcome;
    api.Post<IpRequest, IpResponse>(request, "/ipAndLocation", outcome.Success(), outcome.Error(), true);
    api.Put<IpRequest, IpResponse>(request, "/ipAndLocation", outcome.Success(), outcome.Error(), true);
    // Both requests are inspected without stepping a frame, since sending does not wait for one.
    const auto& sent = fake->Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, Engine::WebMethod::Post);
    EXPECT_EQ(sent[1].method, Engine::WebMethod::Put);
    for (const auto& s : sent) {
        EXPECT_EQ(s.url, "https://prod.test/api/ipAndLocation");
        EXPECT_EQ(std::string(s.body.begin(), s.body.end()), json);
        EXPECT_TRUE(s.headers.empty());  // no content type from the base
    }
    EXPECT_TRUE(Log().Contains(LogType::Log, "-- HTTP Method  : POST\n\t-- RequestData  : " + json));
    EXPECT_TRUE(Log().Contains(LogType::Log, "-- HTTP Method  : PUT\n\t-- RequestData  : " + json));
}

TEST_F(RestAdapterTest, AnAdapterCallThatThrowsReachesTheErrorHandler) {
    // With a valid path and address the endpoint can still be built, so the failure comes only
    // when the request is handed over. Unlike a missing path, it goes to the error handler and
    // does not leave the call as an exception.
    IpApi api(nullptr);  // no HTTP adapter
    Outcome<IpResponse> outcome;
    api.Get<IpResponse>("/ip", {}, outcome.Success(), outcome.Error(), true);
    api.Post<IpRequest, IpResponse>(IpRequest(), "/ip", outcome.Success(), outcome.Error(), true);
    // No frame has been stepped, so both errors were reported during the calls.
    ASSERT_EQ(outcome.errors->size(), 2u);
    for (const auto& e : *outcome.errors) {
        EXPECT_EQ(e.errorCode, 10000);
        EXPECT_EQ(e.errorMessage, "Exception: the adapter has no HTTP adapter");
    }
}

TEST_F(RestAdapterTest, AResponseIsHandledAfterTheAdapterHasGone) {
    fake->QueueResponse(200, "{\"ipAddress\":\"203.0.113.7\"}", {}, 3);
    Outcome<IpResponse> outcome;
    {
        IpApi api(controller);
        // The adapter is destroyed at the end of this block, before any frame has passed, so the
        // response is still outstanding. What handles it later must therefore not depend on the
        // adapter object.
        api.Get<IpResponse>("/ip", {}, outcome.Success(), outcome.Error(), true);
    }
    Frames(4);
    ASSERT_EQ(outcome.ok->size(), 1u);
    EXPECT_EQ(outcome.ok->front().ipAddress, "203.0.113.7");
}

// The older base.
class LegacyIpApi final : public Rest::AbstractRestAdapter {
public:
    // Passes the same secret and addresses as the newer adapter above, so that the two bases can
    // be compared on equal responses. The HTTP adapter is set unconditionally here.
    LegacyIpApi(std::shared_ptr<Corvane::Framework::Core::Scene::ICoroutineController> controller,
                Rest::EnvironmentUrlMap urls = kUrls, bool disableValidation = false)
        : AbstractRestAdapter(typeid(LegacyIpApi), std::move(urls), kSecret, disableValidation) {
        httpAdapter = std::make_shared<Http::EngineWebRequestHttpAdapter>(std::move(controller), 5.0f);
    }
    using AbstractRestAdapter::DoHttpAdapterGET;
    using AbstractRestAdapter::DoHttpAdapterPOST;
    using AbstractRestAdapter::GetApiMethodEndpointUrl;
    using AbstractRestAdapter::GetApiUrl;
};

struct LegacyOutcome {
    // One entry per handler call, whichever handler it was: ok says which, and exactly one of
    // record and error is filled. The single list makes a double report visible as a second entry.
    struct Got {
        bool ok;
        std::optional<IpResponse> record;
        std::optional<RestErrorResponse> error;
        std::string raw;
    };
    std::shared_ptr<std::vector<Got>> got = std::make_shared<std::vector<Got>>();
    // These handlers take the raw body as an argument of its own, on success and on failure.
    Rest::RestConsts::InternalApiSuccessHandler<IpResponse> Success() const {
        auto list = got;
        return [list](const IpResponse& r, const std::string& raw) {
            list->push_back({true, r, std::nullopt, raw});
        };
    }
    Rest::RestConsts::InternalApiErrorHandler Error() const {
        auto list = got;
        return [list](const RestErrorResponse& e, const std::string& raw) {
            list->push_back({false, std::nullopt, e, raw});
        };
    }
};

TEST_F(RestAdapterTest, OlderBaseRoutesEveryOutcomeToOneHandlerWithTheRawBody) {
    LegacyIpApi api(controller);
    EXPECT_EQ(api.GetApiUrl(), "https://prod.test/api");
    EXPECT_EQ(api.GetApiMethodEndpointUrl("/ip"), "https://prod.test/api/ip");
    // These lookups answer with an empty optional for a missing path or address; it is the request
    // methods that throw.
    EXPECT_FALSE(api.GetApiMethodEndpointUrl("").has_value());
    EXPECT_FALSE(LegacyIpApi(controller, {{Environment::Test, "https://t.test"}}).GetApiUrl().has_value());

    const std::string good =
        "{\"responseTimestamp\":1700000000,\"ipAddress\":\"203.0.113.7\",\"status\":\"ok\","
        "\"header\":\"" +
        kIpHeader + "\"}";
    // The same header and timestamp as the good body but another address, so only the comparison
    // of the header can tell them apart.
    const std::string forged =
        "{\"responseTimestamp\":1700000000,\"ipAddress\":\"198.51.100.1\",\"status\":\"ok\","
        "\"header\":\"" +
        kIpHeader + "\"}";
    const std::string unchecked = "{\"ipAddress\":\"198.51.100.1\"}";
    const std::string backend = "{\"errorCode\":10006,\"errorMessage\":\"bad\"}";
    struct Case {
        const char* name;
        std::function<void(Engine::WebFakeBackend&)> queue;
        // Passed on as the call's skip argument. The unreadable body is refused although it is
        // true there, since skipping the check does not make the text a record.
        bool skip;
        bool ok;
        std::string raw;
        // Read only for the failing rows, so the accepted ones simply hold 0. A code of 10006
        // comes from the server's record, 10000 from the adapter.
        std::int32_t code;
    };
    const std::vector<Case> cases = {
        {"checked and good", [&](auto& f) { f.QueueResponse(200, good); }, false, true, good, 0},
        {"checked and forged", [&](auto& f) { f.QueueResponse(200, forged); }, false, false, forged, 10000},
        {"skipped", [&](auto& f) { f.QueueResponse(200, unchecked); }, true, true, unchecked, 0},
        {"not a record", [](auto& f) { f.QueueResponse(200, "oops"); }, true, false, "oops", 10000},
        {"backend error", [&](auto& f) { f.QueueResponse(400, backend); }, false, false, backend, 10006},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.queue(*fake);
        LegacyOutcome outcome;
        api.DoHttpAdapterGET<IpResponse>("/ip", outcome.Success(), outcome.Error(), c.skip);
        Frames(3);
        ASSERT_EQ(outcome.got->size(), 1u);
        const auto& got = outcome.got->front();
        EXPECT_EQ(got.ok, c.ok);
        // The raw body has to arrive unchanged in every row, also when it was refused or could not
        // be parsed.
        EXPECT_EQ(got.raw, c.raw);
        if (c.ok) {
            EXPECT_EQ(got.record->status, "ok");
            EXPECT_EQ(got.record->rawResponse, c.raw);
        } else {
            EXPECT_EQ(got.error->errorCode, c.code);
        }
    }
    // Comes from the rows that skip the check. This base reports that as a warning, with the
    // adapter's flag and the call's flag side by side.
    EXPECT_TRUE(Log().Contains(LogType::Warning,
                               "One of the disable validation flag is SET so skipping response validation... "
                               "[disableResponseValidationForAdapterFlag:False, skipValidation:True]"));
    EXPECT_FALSE(SecretLogged());
}

TEST_F(RestAdapterTest, OlderBasePostsWithTheAndroidPlatformAndRefusesAMissingEndpoint) {
    LegacyIpApi api(controller);
    IpRequest request("a", "v", "u", "ios", "4.0.0", "");
    LegacyOutcome outcome;
    api.DoHttpAdapterPOST<IpRequest, IpResponse>(request, "/ip", outcome.Success(), outcome.Error(), true);
    // The call writes to the caller's own record: "ios" has become "android". The JSON is
    // therefore compared with the record as it stands after the call.
    EXPECT_EQ(request.platform, "android");
    ASSERT_EQ(fake->Sent().size(), 1u);
    EXPECT_EQ(std::string(fake->Sent()[0].body.begin(), fake->Sent()[0].body.end()), *request.ToJson());

    LegacyIpApi noProduction(controller, {{Environment::Test, "https://t.test"}});
    // The first adapter has an address but gets an empty path, giving 60400019; the second gets a
    // good path but has no Production address, giving 60400018.
    for (auto* adapter : {&api, &noProduction}) {
        const std::string path = adapter == &api ? "" : "/ip";
        try {
            adapter->DoHttpAdapterGET<IpResponse>(path, outcome.Success(), outcome.Error(), true);
            FAIL() << "no exception";
        } catch (const ZVException& e) {
            EXPECT_EQ(e.ErrorCode(), adapter == &api ? 60400019 : 60400018);
        }
    }
    // Still the one POST from above, so neither refused call sent anything.
    EXPECT_EQ(fake->Sent().size(), 1u);
}

TEST_F(RestAdapterTest, HelperChecksWithTheGivenSecretAndLogsOnlyDigests) {
    // The helper logs under its own type, so its level has to be raised separately from that of
    // the adapter.
    Logger::Factory::Create<Rest::RestAdapterHelper>().Level(LogLevel::Debug);
    // Filled by hand with the data that the known header was made for, so no JSON parsing is
    // involved.
    IpResponse r;
    r.responseTimestamp = 1700000000;
    r.ipAddress = "203.0.113.7";
    r.status = "ok";
    r.header = kIpHeader;
    EXPECT_TRUE(Rest::RestAdapterHelper::ValidateApiResponse(&r, kSecret));
    // The record is unchanged, so the secret alone makes the reconstructed header differ.
    EXPECT_FALSE(Rest::RestAdapterHelper::ValidateApiResponse(&r, "another-secret"));
    EXPECT_TRUE(Log().Contains(LogType::Log, "Received header: '" + kIpHeader + "'"));
    EXPECT_TRUE(Log().Contains(LogType::Log, "MD5 header reconstructed: 'f0f48c9f599f894838b5eb2138f9598b'"));
    // A missing header and a null record both give false, without an exception.
    r.header = std::nullopt;
    EXPECT_FALSE(Rest::RestAdapterHelper::ValidateApiResponse(&r, kSecret));
    EXPECT_FALSE(Rest::RestAdapterHelper::ValidateApiResponse(nullptr, kSecret));
    EXPECT_FALSE(SecretLogged());
}

TEST(AdapterConfigTest, ValidNeedsEverySetting) {
    Rest::AdapterConfig config;
    config.ServiceModuleName = "AB-API";
    config.SdkVersion = "4.0.0";
    config.Url = "https://ab.test";
    config.Logger = &Logger::Global();
    // A null controller is enough, because validation looks only at whether an adapter is set and
    // no request is made.
    config.HttpAdapter = std::make_shared<Http::EngineWebRequestHttpAdapter>(nullptr, 1.0f);
    config.SharedS = kSecret;
    EXPECT_TRUE(config.Validate());
    // Each round starts from a fresh copy of the complete record and removes one of the six
    // settings, so a false result can be due to that setting alone. The number printed on failure
    // is the case below.
    for (int drop = 0; drop < 6; ++drop) {
        Rest::AdapterConfig c = config;
        switch (drop) {
            case 0:
                c.ServiceModuleName.clear();
                break;
            case 1:
                c.SdkVersion.clear();
                break;
            case 2:
                c.Url.clear();
                break;
            case 3:
                c.Logger = nullptr;
                break;
            case 4:
                c.HttpAdapter.reset();
                break;
            case 5:
                c.SharedS.clear();
                break;
        }
        EXPECT_FALSE(c.Validate()) << drop;
    }
}

}  // namespace RestAdapterTests
