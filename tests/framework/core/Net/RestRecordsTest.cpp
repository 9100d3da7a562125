/*
 * Checks how REST request and response records are built, validated, written to JSON and read
 * back, and how the REST helpers turn failed calls into error records, header hashes and log text.
 * The fixture pins the clock before each test body, so timestamps stamped into requests can be
 * compared literally. Expected JSON and log strings are compared whole, which makes member order,
 * escaping and spacing part of the contract. Failure paths are checked through absent optionals,
 * captured error log lines or a wrapped exception, depending on the entry point.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/TypeName.h"
#include "engine/Debug.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Exceptions/ZVException.h"
#include "framework/core/Json/JsonExtensions.h"
#include "framework/core/Net/Rest/Response/RestErrorResponse.h"
#include "framework/core/Net/Rest/RestConsts.h"
#include "framework/core/Net/Rest/RestUtils.h"
#include "tests/framework/core/Net/RestTestRecords.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace Corvane::Framework::Core::Network;
using Corvane::Framework::Core::Json::JsonExtensions;
using Rest::RestUtils;
using Rest::Response::RestErrorResponse;
using RestTest::IpRequest;
using RestTest::IpResponse;

class RestRecordsTest : public TestSupport::SingletonTest {
protected:
    // Overriding SetUp replaces the base version, so it has to be called explicitly or the base
    // fixture's preparation is skipped.
    void SetUp() override {
        SingletonTest::SetUp();
        // The override is in milliseconds while requests carry seconds. The 999 remainder shows
        // that the conversion truncates: 1700000000999 becomes 1700000000, where rounding would
        // give 1700000001.
        Base::Clock::SetOverride([] { return std::int64_t{1700000000999}; });
    }
};

TEST_F(RestRecordsTest, RequestWritesEveryMemberInOrderWithNullForAbsent) {
    IpRequest request("app-1", "1.2.3", "user-9", "android", "4.0.0", std::nullopt);
    // The embedded quote must come out escaped in the JSON, otherwise it would end the string
    // early.
    request.deviceId = "d\"1";
    EXPECT_EQ(request.ToJson(),
              "{\"requestTimestamp\":1700000000,\"header\":null,\"appId\":\"app-1\",\"appVersion\":\"1.2.3\","
              "\"userId\":\"user-9\",\"platform\":\"android\",\"segments\":null,\"sdkVersion\":\"4.0.0\","
              "\"deviceId\":\"d\\\"1\"}");
    // Absent members are written as null rather than dropped, so a default-constructed request has
    // the same nine keys in the same order. The timestamp is filled in even by the default
    // constructor.
    EXPECT_EQ(
        IpRequest().ToJson(),
        "{\"requestTimestamp\":1700000000,\"header\":null,\"appId\":null,\"appVersion\":null,\"userId\":null,"
        "\"platform\":null,\"segments\":null,\"sdkVersion\":null,\"deviceId\":null}");
}

TEST_F(RestRecordsTest, RequestThatCannotBeWrittenIsAbsentAndLoggedUnderItsOwnClass) {
    IpRequest request("app-1", "1.2.3", "user-9", "android", "4.0.0", std::nullopt);
    // The byte 0xFF never occurs in valid UTF-8, so the string has no JSON form. ToJson reports
    // this by returning an absent value and logging, not by throwing.
    request.deviceId = "bad \xFF byte";
    Engine::ScopedLogCapture capture;
    EXPECT_EQ(request.ToJson(), std::nullopt);
    // This has to be an ASSERT, because the next line indexes the first captured entry and must
    // not run when nothing was logged.
    ASSERT_EQ(capture->Count(Engine::LogType::Error), 1u);
    const std::string line = capture->Lines(Engine::LogType::Error)[0];
    EXPECT_NE(line.find("Unable to serialize object type " + Base::TypeName<IpRequest>() + " ("),
              std::string::npos)
        << line;
}

TEST_F(RestRecordsTest, RequestTakesTheApplicationFromApplicationInfo) {
    using Corvane::Framework::Core::Context::Context;
    Context::GetInstance().CreateContext("ctx/common", false);
    // The application id must be in the context before the request is constructed, since the
    // three-argument constructor takes only user id, SDK version and segments and picks up the
    // rest itself. If storing fails, the test stops here instead of reporting misleading
    // mismatches below.
    ASSERT_TRUE(Context::GetInstance().PutData("ctx/common", "appid", std::string("tessara-app"), true));
    IpRequest request("user-9", "4.0.0", "seg");
    EXPECT_EQ(request.requestTimestamp, 1700000000);
    EXPECT_EQ(request.appId, "tessara-app");
    // The value_or call makes an absent version fail in the same way as an empty one.
    EXPECT_FALSE(request.appVersion.value_or("").empty());
    EXPECT_EQ(request.platform, "android");
    EXPECT_EQ(request.userId, "user-9");
    EXPECT_EQ(request.segments, "seg");
    EXPECT_FALSE(request.header.has_value());
    // Validate also needs a non-empty sdkVersion, which no line above compares directly.
    EXPECT_TRUE(request.Validate());
}

TEST_F(RestRecordsTest, ValidateNeedsTheIdentifyingMembers) {
    IpRequest full("a", "v", "u", "android", "4.0.0", "");
    EXPECT_TRUE(full.Validate());  // segments and header may be empty
    // The list holds pointers to members, which can share one deduced type because the five
    // members have the same type. Each round blanks one member on a fresh copy of the valid
    // record, so a failure can only come from that member, first as an empty string and then as an
    // absent value.
    for (auto blank : {&IpRequest::appId, &IpRequest::appVersion, &IpRequest::userId, &IpRequest::platform,
                       &IpRequest::sdkVersion}) {
        IpRequest r = full;
        r.*blank = "";
        EXPECT_FALSE(r.Validate());
        r.*blank = std::nullopt;
        EXPECT_FALSE(r.Validate());
    }

    IpResponse response;
    EXPECT_FALSE(response.Validate());
    response.status = "ok";
    EXPECT_TRUE(response.Validate());

    RestErrorResponse error(10002, "down", std::nullopt, Http::HttpError::Client, std::nullopt, std::nullopt);
    // The status was not passed in; this constructor sets it to "error" itself.
    EXPECT_EQ(error.status, "error");
    EXPECT_TRUE(error.Validate());
    error.errorCode = -1;
    EXPECT_FALSE(error.Validate());
    // The negative code is replaced before the message is blanked, so the next rejection cannot be
    // caused by -1.
    error.errorCode = 0;
    error.errorMessage = "";
    EXPECT_FALSE(error.Validate());
    EXPECT_EQ(RestErrorResponse().errorType, Http::HttpError::Unknown);
    EXPECT_FALSE(error.CreateValidationString(RestTest::kSecret).has_value());
}

TEST_F(RestRecordsTest, ResponseMembersInOrderAndLocalMembersLeftOut) {
    RestErrorResponse error(10002, "down", "p", Http::HttpError::Client, "h", "raw");
    error.responseTimestamp = 5;
    error.resolvedResponseCode = "resolved";
    // The error type, the raw body "raw" and the resolved code "resolved" are all set above yet
    // missing here, because they are local to the client. The shared response members come before
    // the error-specific ones, and the unset responseCode is still written as null.
    EXPECT_EQ(error.ToJson(),
              "{\"responseTimestamp\":5,\"header\":\"h\",\"status\":\"error\",\"responseCode\":null,"
              "\"errorCode\":10002,\"errorMessage\":\"down\",\"additionalPayload\":\"p\"}");
}

TEST_F(RestRecordsTest, ParsingKeepsDefaultsForMissingMembersAndIgnoresUnknownOnes) {
    // An unknown member is skipped with its whole nested value, and an explicit null is accepted
    // for an optional member such as header.
    auto parsed = JsonExtensions::Deserialize<IpResponse>(
        "{\"ipAddress\":\"203.0.113.7\",\"extra\":{\"nested\":[1,2]},\"responseCode\":7,\"header\":null}");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->ipAddress, "203.0.113.7");
    EXPECT_EQ(parsed->responseCode, 7);
    EXPECT_EQ(parsed->responseTimestamp, 0);
    EXPECT_FALSE(parsed->status.has_value());
    EXPECT_FALSE(parsed->header.has_value());
    EXPECT_FALSE(parsed->rawResponse.has_value());

    // Members of the wrong type, and texts that are no record, do not parse.
    Engine::ScopedLogCapture capture;
    // Numbers are not coerced: a quoted "12", the fraction 1.5 and null are all refused for the
    // timestamp. 4294967296 is 2^32, which would wrap to 0 if cut to 32 bits, so it must be
    // rejected rather than truncated. Ten bodies are tried, and the last one fails without a log
    // entry.
    for (const char* body :
         {"{\"responseTimestamp\":\"12\"}", "{\"responseTimestamp\":1.5}", "{\"responseTimestamp\":null}",
          "{\"ipAddress\":12}", "{\"responseCode\":4294967296}", "[1]", "\"ok\"", "{", "", "null"}) {
        EXPECT_FALSE(JsonExtensions::Deserialize<IpResponse>(body).has_value()) << body;
    }
    EXPECT_EQ(capture->Count(Engine::LogType::Error), 9u);  // null is no record, but no parsing failure
}

TEST_F(RestRecordsTest, FromJsonFillsInPlaceAndWrapsParsingErrors) {
    IpResponse record;
    record.ipAddress = "kept";
    // Only members present in the text are overwritten, so ipAddress keeps the value it had before
    // the call.
    record.FromJson("{\"status\":\"ok\"}");
    EXPECT_EQ(record.status, "ok");
    EXPECT_EQ(record.ipAddress, "kept");
    try {
        record.FromJson("{\"status\":3}");
        // FAIL returns from the test, so reaching it means FromJson accepted a number for the
        // string member status.
        FAIL() << "no exception";
    } catch (const Corvane::Framework::Core::Exceptions::ZVException& e) {
        EXPECT_EQ(e.ErrorCode(), 60400017);
        EXPECT_NE(std::string(e.what()).find("Error trying to parse JSON data"), std::string::npos);
        // The underlying parsing error stays attached to the wrapper, so callers can still get at
        // the cause.
        EXPECT_NE(e.RootException(), nullptr);
    }
}

TEST_F(RestRecordsTest, ParseErrorResponse) {
    using Http::HttpError;
    // With HttpError::None there is no error to describe, so no record is produced even though the
    // body is a readable object.
    EXPECT_FALSE(RestUtils::ParseErrorResponse("m", HttpError::None, "{}").has_value());

    struct Case {
        const char* name;
        std::optional<std::string> message;
        std::optional<std::string> body;
        std::int32_t code;
        std::optional<std::string> errorMessage;
        std::optional<std::string> raw;
        HttpError type;
    };
    const std::string backend = "{\"status\":\"error\",\"errorCode\":10002,\"errorMessage\":\"maintenance\"}";
    // The message comes from the body if it has one, then from the transport message, then from
    // the fixed text. For example, "<html>" with "HTTP/1.1 502" gives code 10000 and message
    // "HTTP/1.1 502". An unreadable or empty body also loses the raw text and turns the type into
    // Unknown. The literal null is different: it parses without failure, so the raw body and the
    // caller's type are kept while code and message still fall back.
    const std::vector<Case> cases = {
        {"backend record", "HTTP/1.1 500", backend, 10002, "maintenance", backend, HttpError::Client},
        {"empty body", "HTTP/1.1 500", "", 10000, "HTTP/1.1 500", std::nullopt, HttpError::Unknown},
        {"empty body and message", std::nullopt, std::nullopt, 10000, "Cannot parse error response",
         std::nullopt, HttpError::Unknown},
        {"garbage", "HTTP/1.1 502", "<html>", 10000, "HTTP/1.1 502", std::nullopt, HttpError::Unknown},
        {"wrong member type", "boom", "{\"errorCode\":\"x\"}", 10000, "boom", std::nullopt,
         HttpError::Unknown},
        {"null", "boom", "null", 10000, "boom", "null", HttpError::Client},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Client is passed in every case, so an Unknown result shows that the helper replaced the
        // caller's type.
        auto record = RestUtils::ParseErrorResponse(c.message, HttpError::Client, c.body);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->errorCode, c.code);
        EXPECT_EQ(record->errorMessage, c.errorMessage);
        EXPECT_EQ(record->rawResponse, c.raw);
        EXPECT_EQ(record->errorType, c.type);
    }
}

TEST_F(RestRecordsTest, GenericErrorRecord) {
    RestErrorResponse e = RestUtils::CreateGenericResponseParseError("Exception: x");
    EXPECT_EQ(e.status, "error");
    EXPECT_EQ(e.errorCode, Rest::RestConsts::RemoteCoreErrorCodes::Unknown);
    EXPECT_EQ(e.errorMessage, "Exception: x");
    EXPECT_FALSE(e.header.has_value());
    EXPECT_EQ(e.errorType, Http::HttpError::Unknown);
    // An empty message is treated like a missing one and replaced by the fixed text.
    EXPECT_EQ(RestUtils::CreateGenericResponseParseError("").errorMessage, "Cannot parse error response");
}

TEST_F(RestRecordsTest, HeaderHashJoinsTheArgumentsBeforeTheSecret) {
    // Without arguments there is nothing to sign, so the result is absent rather than a hash of
    // the secret alone.
    EXPECT_FALSE(RestUtils::CreateHeaderHash(RestTest::kSecret, {}).has_value());
    EXPECT_EQ(RestUtils::CreateHeaderHash(RestTest::kSecret, {"a"}),
              "ZWRiMGFjY2E1Y2JmYjM5OWQ1ZTQxOTMxODQ0MmMzMzA=");
    EXPECT_EQ(RestUtils::CreateHeaderHash(RestTest::kSecret, {"a", "b"}),
              "MDI5ZGQ4NDA0OTg4MzhiOWJhNjViODU4ZTc4NDM4ZWM=");
    // The length follows from Base64: 44 characters ending in one padding sign encode 32 bytes.
    EXPECT_EQ(RestUtils::CreateHeaderHash(RestTest::kSecret, {"a"})->size(), 44u);
}

TEST_F(RestRecordsTest, LogStringBuilders) {
    // The expected text includes two spaces before the HTTP method, unlike the other rows, so
    // tidying the alignment would break this comparison.
    EXPECT_EQ(RestUtils::CreateCallLogString("AB-API", "POST", "/v2/register", "https://ab.test/v2/register",
                                             "{\"a\":1}", "4.0.0"),
              "Calling service AB-API endpoint path \"/v2/register\"\n\t-- URL Path     : /v2/register"
              "\n\t-- URL          : https://ab.test/v2/register\n\t-- HTTP Method  :  POST"
              "\n\t-- RequestData  : {\"a\":1}\n\t-- SDKVersion   : 4.0.0");
    // The response data "{0}" looks like a format placeholder and must appear unchanged, which
    // shows that inserted values are not expanded again. The error type is printed by name, not as
    // a number.
    EXPECT_EQ(RestUtils::CreateResponseLogString("AB-API", "/v2/register", "https://ab.test/v2/register",
                                                 "{0}", Http::HttpError::Network, "refused"),
              "Response to service AB-API endpoint path \"/v2/register\"\n\t-- URL Path     : /v2/register"
              "\n\t-- URL          : https://ab.test/v2/register\n\t-- ResponseData : {0}"
              "\n\t-- HTTPError    : Network\n\t-- ErrorPayload : refused");
}

}  // namespace
