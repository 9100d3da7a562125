/*
 * Drives the engine-based and the legacy HTTP adapter through a fake backend, so no network is
 * involved. A test queues outcomes first, then makes requests with a handler that records
 * responses, steps frames, and compares the recorded responses or the requests the backend was
 * given. Callbacks arrive on later frames, so nothing is recorded until frames are stepped. The
 * last tests look at the response record by itself, mainly at how its text and raw bytes share
 * storage.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Time.h"
#include "framework/core/Net/Http/EngineWebRequestHttpAdapter.h"
#include "framework/core/Net/Http/HttpAdapterConsts.h"
#include "framework/core/Net/Http/WWWHttpAdapter.h"
#include "tests/framework/core/Net/NetTestSupport.h"

namespace {

using namespace Corvane::Framework::Core::Network::Http;
using Engine::WebError;
using Engine::WebMethod;
using NetTest::Bytes;
using NetTest::Responses;
using NetTest::Text;

class HttpAdapterTest : public NetTest::FakeBackendTest {
protected:
    // Inside this class a plain Engine means this method, yet Engine:: still finds the namespace,
    // because lookup before a scope operator skips functions. Both makers return the interface, so
    // one test body can run against either adapter.
    std::shared_ptr<IHttpAdapter> Engine(float timeout = 5.0f) {
        return std::make_shared<EngineWebRequestHttpAdapter>(controller, timeout);
    }
    std::shared_ptr<IHttpAdapter> Legacy(float timeout = 5.0f) {
        return std::make_shared<WWWHttpAdapter>(controller, timeout);
    }
};

TEST_F(HttpAdapterTest, EngineAdapterMapsEachOutcomeOnTheNextFrame) {
    struct Case {
        const char* name;
        std::function<void(Engine::WebFakeBackend&)> queue;
        bool onlyBytes;
        bool includeHeaders;
        std::string body;
        std::string rawBody;
        // No value means the headers were not asked for; an empty map means they were asked for
        // and none came.
        std::optional<HttpHeaders> headers;
        std::int64_t status;
        HttpError error;
        std::optional<std::string> message;
    };
    const std::vector<Case> cases = {
        {"text with repeated header",
         [](auto& f) {
             // Header names match without regard to case: the later x-a joins X-A under its first
             // spelling, in order of arrival, as "1, 2".
             f.QueueResponse(200, "h\xc3\xa9llo", {{"X-A", "1"}, {"Date", "d"}, {"x-a", "2"}});
         },
         false, true, "h\xc3\xa9llo", "h\xc3\xa9llo", HttpHeaders{{"X-A", "1, 2"}, {"Date", "d"}}, 200,
         HttpError::None, std::nullopt},
        {"bytes only", [](auto& f) { f.QueueResponse(200, "raw"); }, true, true, "", "raw", HttpHeaders{},
         200, HttpError::None, std::nullopt},
        {"http error keeps its text", [](auto& f) { f.QueueResponse(404, "missing"); }, true, true, "missing",
         "missing", HttpHeaders{}, 404, HttpError::Client, "HTTP/1.1 404"},
        {"headers left out",
         [](auto& f) {
             f.QueueResponse(200, "x", {{"X-A", "1"}});
         },
         false, false, "x", "x", std::nullopt, 200, HttpError::None, std::nullopt},
        {"refused", [](auto& f) { f.QueueError(WebError::ConnectionFailed, "Connection refused"); }, false,
         true, "", "", HttpHeaders{}, 0, HttpError::Network, "Connection refused"},
        {"time-out is a network error",
         [](auto& f) { f.QueueError(WebError::Timeout, "Operation timed out after 5000 milliseconds"); },
         false, true, "", "", HttpHeaders{}, 0, HttpError::Network,
         "Operation timed out after 5000 milliseconds"},
        {"ill-formed text", [](auto& f) { f.QueueResponse(200, "a\xff"); }, false, true, "a\xef\xbf\xbd",
         "a\xff", HttpHeaders{}, 200, HttpError::None, std::nullopt},
    };
    // One adapter serves all the cases, so no outcome may leave anything behind that changes the
    // next.
    auto adapter = Engine();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.queue(*fake);
        Responses got;
        adapter->Get("http://api.test/x", got.Handler(), c.onlyBytes, c.includeHeaders);
        EXPECT_EQ(got.Count(), 0u);  // never inside the call
        Frames(1);
        // Notes the number of the first frame after the call. The three further frames then show
        // that the callback came neither later than that nor twice.
        const std::int64_t frame = player->time().frameCount;
        Frames(3);
        ASSERT_EQ(got.Count(), 1u);
        EXPECT_EQ(got.FrameOf(0), frame);
        const ResponseData& r = got[0];
        EXPECT_EQ(r.Body(), c.body);
        EXPECT_EQ(Text(r.RawBody()), c.rawBody);
        EXPECT_EQ(r.Headers(), c.headers);
        // Failures without an HTTP response, such as a refused connection, report status 0.
        EXPECT_EQ(r.StatusCode(), c.status);
        EXPECT_EQ(r.ErrorType(), c.error);
        EXPECT_EQ(r.ErrorMessage(), c.message);
    }
}

TEST_F(HttpAdapterTest, EngineAdapterSendsWhatItWasGiven) {
    auto adapter = Engine(2.2f);
    Responses got;
    adapter->Get("http://api.test/q?a=1", got.Handler(), false, false,
                 HttpHeaders{{"X-One", "1"}, {"Accept", "a/b"}});
    adapter->Post("http://api.test/p", std::optional<std::string>("\xc3\xa9t\xc3\xa9"), got.Handler(), false);
    adapter->Put("http://api.test/u", Bytes("\x01\x02"), got.Handler(), false);
    adapter->Post("http://api.test/empty", Engine::WebBytes{}, got.Handler(), false);

    // The fake records a request as soon as it is made, in call order, so the requests can be
    // checked without stepping a frame.
    const auto& sent = fake->Sent();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].method, WebMethod::Get);
    EXPECT_EQ(sent[0].url, "http://api.test/q?a=1");
    EXPECT_EQ(sent[0].headers, (Engine::WebHeaders{{"X-One", "1"}, {"Accept", "a/b"}}));
    EXPECT_TRUE(sent[0].body.empty());
    EXPECT_EQ(sent[0].timeoutSeconds, 3);  // rounded up to whole seconds
    EXPECT_EQ(sent[1].method, WebMethod::Post);
    EXPECT_EQ(sent[1].body, Bytes("\xc3\xa9t\xc3\xa9"));
    EXPECT_TRUE(sent[1].headers.empty());  // no content type of its own
    EXPECT_EQ(sent[2].method, WebMethod::Put);
    EXPECT_EQ(sent[2].body, Bytes("\x01\x02"));
    EXPECT_EQ(sent[3].method, WebMethod::Post);  // an empty byte payload still goes out
    EXPECT_TRUE(sent[3].body.empty());
    EXPECT_FALSE(sent[0].certificateCheck);
}

TEST_F(HttpAdapterTest, AnAbsentOrEmptyTextPayloadIsRefusedThroughTheCallback) {
    for (bool legacy : {false, true}) {
        auto adapter = legacy ? Legacy() : Engine();
        // Only text payloads are refused when empty; an empty byte payload is sent, as the test
        // above shows.
        for (const std::optional<std::string>& payload :
             {std::optional<std::string>(), std::optional<std::string>("")}) {
            SCOPED_TRACE(std::string(legacy ? "legacy" : "engine") + (payload ? " empty" : " absent"));
            Responses got;
            adapter->Post("http://api.test/p", payload, got.Handler(), true);
            adapter->Put("http://api.test/u", payload, got.Handler(), true);
            // Even a refusal that needs no transfer is delivered on a later frame, never inside
            // the call.
            EXPECT_EQ(got.Count(), 0u);
            Frames(3);
            ASSERT_EQ(got.Count(), 2u);
            for (std::size_t i = 0; i < 2; ++i) {
                // Both refusals were made before any frame was stepped, so they arrive on the same
                // one.
                EXPECT_EQ(got.FrameOf(i), got.FrameOf(0));
                EXPECT_EQ(got[i].ErrorType(), HttpError::Client);
                EXPECT_EQ(got[i].ErrorMessage(), std::string(AbstractHttpAdapter::EmptyPayloadMessage));
                EXPECT_EQ(got[i].StatusCode(), 0);
            }
        }
    }
    EXPECT_TRUE(fake->Sent().empty());
}

TEST_F(HttpAdapterTest, AHeaderTheEngineRefusesReachesTheCallbackNotTheCaller) {
    // The line break in the second value would begin a header of its own. One valid header beside
    // it does not save the request.
    const HttpHeaders split{{"X-Ok", "1"}, {"X-Bad", "a\r\nInjected: yes"}};
    for (bool legacy : {false, true}) {
        SCOPED_TRACE(legacy ? "legacy" : "engine");
        auto adapter = legacy ? Legacy() : Engine();
        Responses got;
        EXPECT_NO_THROW(adapter->Get("http://api.test/g", got.Handler(), false, false, split));
        EXPECT_NO_THROW(adapter->Put("http://api.test/u", Bytes("x"), got.Handler(), false, split));
        Frames(3);
        ASSERT_EQ(got.Count(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(got[i].ErrorType(), HttpError::Client);
            // The message has to name the offending header. An absent message becomes an empty
            // string here, so it fails the check instead of being dereferenced.
            EXPECT_NE(got[i].ErrorMessage().value_or("").find("X-Bad"), std::string::npos);
        }
    }
    EXPECT_TRUE(fake->Sent().empty());
}

TEST_F(HttpAdapterTest, AnUnsupportedMethodEndsItsRoutineWithoutACallback) {
    // Made as the concrete type because the test calls ProcessRequest itself, with a request that
    // it fills in by hand.
    EngineWebRequestHttpAdapter adapter(controller, 5.0f);
    Responses got;
    RequestData request;
    // A value that no request kind handles. The error is thrown inside the routine, so it ends up
    // in the log and the callback is never called.
    request.Method(static_cast<HttpMethod>(7));
    request.Url("http://api.test/x");
    request.Callback(got.Handler());
    controller->Start(adapter.ProcessRequest(request));
    Frames(2);
    EXPECT_EQ(got.Count(), 0u);
    EXPECT_TRUE(Log().Contains(Engine::LogType::Exception, "Method not supported: 7"));
    EXPECT_TRUE(fake->Sent().empty());
}

TEST_F(HttpAdapterTest, AThrowingCallbackEndsOnlyItsOwnRequest) {
    auto adapter = Engine();
    fake->QueueResponse(200, "one");
    fake->QueueResponse(200, "two");
    Responses got;
    // The throwing handler belongs to the first of two requests in flight, so the second response
    // shows that the exception did not stop the others.
    adapter->Get(
        "http://api.test/1", [](const ResponseData&) { throw std::runtime_error("handler broke"); }, false,
        false);
    adapter->Get("http://api.test/2", got.Handler(), false, false);
    Frames(2);
    ASSERT_EQ(got.Count(), 1u);
    EXPECT_EQ(got[0].Body(), "two");
    EXPECT_TRUE(Log().Contains(Engine::LogType::Exception, "handler broke"));
}

TEST_F(HttpAdapterTest, ResponsesStillArriveAfterTheAdapterHasGone) {
    fake->QueueResponse(200, "late", {}, 3);
    fake->QueueResponse(200, "late too", {}, 3);
    Responses got;
    {
        auto engine = Engine();
        auto legacy = Legacy();
        engine->Get("http://api.test/1", got.Handler(), false, true);
        legacy->Get("http://api.test/2", got.Handler(), false, true);
        // Lets both requests get under way before the block ends and drops the test's only
        // pointers to the adapters. The routines must then finish without them.
        Frames(1);
    }
    Frames(4);
    ASSERT_EQ(got.Count(), 2u);
    EXPECT_EQ(got[0].Body(), "late");
    EXPECT_EQ(got[1].Body(), "late too");
}

TEST_F(HttpAdapterTest, LegacyTimerGivesTheTimeoutResponseTheFrameAfterItPassesTheLimit) {
    Frames(1, 0.25f);  // the frame time the timer counts from at creation
    fake->QueueStall();
    auto adapter = Legacy(1.0f);
    Responses got;
    adapter->Get("http://api.test/slow", got.Handler(), false, false);
    // Checks before adding: 0, 0.25, 0.5, 0.75, then 1.0 is not past the limit; 1.25 is.
    Frames(4);
    EXPECT_EQ(got.Count(), 0u);
    Frames(1);
    ASSERT_EQ(got.Count(), 1u);
    const ResponseData& r = got[0];
    EXPECT_EQ(r.ErrorType(), HttpError::Timeout);
    EXPECT_EQ(r.Body(), "Timeout");
    EXPECT_EQ(r.ErrorMessage(), "Timeout");
    EXPECT_FALSE(r.RawBody().has_value());
    EXPECT_FALSE(r.Headers().has_value());
    EXPECT_EQ(r.StatusCode(), 0);
    // Giving the response and dropping the transfer take separate steps, so one more frame is
    // needed. It also shows that the callback is not called twice.
    Frames(1);
    EXPECT_EQ(fake->InFlight(), 0u);  // the transfer was abandoned
    EXPECT_EQ(got.Count(), 1u);
}

TEST_F(HttpAdapterTest, LegacyTimerStandsStillWhileTheTimeScaleIsZero) {
    fake->QueueStall();
    auto adapter = Legacy(1.0f);
    Responses got;
    Engine::Time::timeScale(0.0f);
    adapter->Get("http://api.test/slow", got.Handler(), false, false);
    // A hundred seconds of frames against a limit of one second: with the scale at zero none of it
    // reaches the timer.
    Frames(100, 1.0f);
    EXPECT_EQ(got.Count(), 0u);
    Engine::Time::timeScale(1.0f);
    // The timer checks before it adds. Counting from 0, the checks see 0, 1 and 2, and only the 2
    // is past the limit of 1, so it takes all three frames.
    Frames(3, 1.0f);
    EXPECT_EQ(got.Count(), 1u);
}

TEST_F(HttpAdapterTest, LegacyAdapterMapsEachOutcome) {
    struct Case {
        const char* name;
        std::function<void(Engine::WebFakeBackend&)> queue;
        bool put;
        std::optional<HttpHeaders> headers;
        std::int64_t status;
        HttpError error;
        std::optional<std::string> message;
    };
    const std::vector<Case> cases = {
        // GET and POST deliver the response headers whatever was asked, and no status.
        {"get success",
         [](auto& f) {
             f.QueueResponse(200, "body", {{"X-A", "1"}});
         },
         false, HttpHeaders{{"X-A", "1"}}, 0, HttpError::None, std::nullopt},
        {"get http error", [](auto& f) { f.QueueResponse(500, "body"); }, false, HttpHeaders{}, 0,
         HttpError::Client, "HTTP/1.1 500"},
        {"get refused", [](auto& f) { f.QueueError(WebError::ConnectionFailed, "refused"); }, false,
         HttpHeaders{}, 0, HttpError::Client, "refused"},
        // PUT leaves the headers out unless asked, and every failure is Client too.
        {"put success",
         [](auto& f) {
             f.QueueResponse(201, "body", {{"X-A", "1"}});
         },
         true, std::nullopt, 0, HttpError::None, std::nullopt},
        {"put time-out", [](auto& f) { f.QueueError(WebError::Timeout, "timed out"); }, true, std::nullopt, 0,
         HttpError::Client, "timed out"},
        {"put http error", [](auto& f) { f.QueueResponse(409, "body"); }, true, std::nullopt, 0,
         HttpError::Client, "HTTP/1.1 409"},
    };
    auto adapter = Legacy(2.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The outcome has to be queued before the request that is to receive it.
        c.queue(*fake);
        Responses got;
        if (c.put) {
            adapter->Put("http://api.test/u", Bytes("up"), got.Handler(), false);
        } else {
            // Asks for bytes only and no headers, yet the checks below expect the text and the
            // headers all the same: this adapter's GET pays no heed to either flag.
            adapter->Get("http://api.test/g", got.Handler(), true, false);
        }
        Frames(3);
        ASSERT_EQ(got.Count(), 1u);
        EXPECT_EQ(got[0].Headers(), c.headers);
        // Stays 0 in every case, even for the 201 and the 500: the legacy adapter does not pass
        // the status on.
        EXPECT_EQ(got[0].StatusCode(), c.status);
        EXPECT_EQ(got[0].ErrorType(), c.error);
        EXPECT_EQ(got[0].ErrorMessage(), c.message);
        // The condition joins before the choice: a message without "HTTP/", such as "refused",
        // means no response came and the body is empty. Success has no message, and an HTTP error
        // has "HTTP/" in its message, so both keep "body".
        const std::string body = c.message && c.message->find("HTTP/") == std::string::npos ? "" : "body";
        EXPECT_EQ(Text(got[0].RawBody()), body);
        EXPECT_EQ(got[0].Body(), body);
    }
    const auto& sent = fake->Sent();
    ASSERT_EQ(sent.size(), cases.size());
    EXPECT_EQ(sent[0].method, WebMethod::Get);
    EXPECT_EQ(sent[0].timeoutSeconds, 0);  // the adapter times GET and POST itself
    // The first three cases are GETs, so index 3 is the first PUT. Unlike them it leaves the
    // time-out to the backend, with 2.5 s rounded up to 3.
    EXPECT_EQ(sent[3].method, WebMethod::Put);
    EXPECT_EQ(sent[3].timeoutSeconds, 3);
}

TEST_F(HttpAdapterTest, LegacyRequestIsAPostExactlyWhenItHasABody) {
    auto adapter = Legacy();
    Responses got;
    adapter->Get("http://api.test/g", got.Handler(), false, false, HttpHeaders{{"X-H", "v"}});
    adapter->Post("http://api.test/p", Bytes("data"), got.Handler(), false);
    // What counts is that a body was given, not its length: zero bytes still make a POST, while
    // the GET above stays a GET although it has headers.
    adapter->Post("http://api.test/e", Engine::WebBytes{}, got.Handler(), false, HttpHeaders{{"X-H", "w"}});
    const auto& sent = fake->Sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].method, WebMethod::Get);
    EXPECT_EQ(sent[0].headers, (Engine::WebHeaders{{"X-H", "v"}}));
    EXPECT_EQ(sent[1].method, WebMethod::Post);
    EXPECT_EQ(sent[1].body, Bytes("data"));
    EXPECT_EQ(sent[2].method, WebMethod::Post);
    EXPECT_EQ(sent[2].headers, (Engine::WebHeaders{{"X-H", "w"}}));
}

TEST(ResponseDataTest, TimeoutResponseCarriesOnlyTheTimeout) {
    ResponseData r = ResponseData::TimeoutResponse();
    // The text is set while the raw bytes are absent, so code that reads only the raw body sees
    // nothing for a time-out.
    EXPECT_EQ(r.Body(), "Timeout");
    EXPECT_EQ(r.ErrorMessage(), "Timeout");
    EXPECT_EQ(r.ErrorType(), HttpError::Timeout);
    EXPECT_FALSE(r.RawBody().has_value());
    EXPECT_FALSE(r.Headers().has_value());
    EXPECT_EQ(r.StatusCode(), 0);
}

TEST(ResponseDataTest, CopiesShareTheReceivedBodyButNotLaterChanges) {
    ResponseData received;
    // The second argument asks for a text form beside the raw bytes.
    received.ReceivedBody(Bytes("caf\xc3\xa9"), true);
    const ResponseData copy = received;
    EXPECT_EQ(copy.Body(), "caf\xc3\xa9");
    // Equal addresses show that well-formed text is not stored twice: the copy's text and the
    // original's raw bytes are one buffer.
    EXPECT_EQ(static_cast<const void*>(copy.Body()->data()),
              static_cast<const void*>(received.RawBody()->data()));

    // Setting one side of a record leaves the other side, and every copy, as it was.
    received.RawBody(Bytes("other"));
    EXPECT_EQ(received.Body(), "caf\xc3\xa9");
    EXPECT_EQ(Text(copy.RawBody()), "caf\xc3\xa9");
    received.Body(std::string("text"));
    EXPECT_EQ(received.Body(), "text");
    EXPECT_EQ(Text(received.RawBody()), "other");
    // Clearing both sides of the original must not empty the buffer that the copy still reads.
    received.Body(std::nullopt);
    received.RawBody(std::nullopt);
    EXPECT_FALSE(received.Body().has_value());
    EXPECT_FALSE(received.RawBody().has_value());
    EXPECT_EQ(copy.Body(), "caf\xc3\xa9");

    // Ill-formed bytes keep their raw form; their text has the replacement character instead.
    ResponseData binary;
    binary.ReceivedBody(Bytes("\xff\x01"), true);
    // The byte 0xFF can never occur in UTF-8, so it becomes the three-byte replacement character,
    // while 0x01 is valid and stays. Text and raw bytes now differ and cannot share a buffer.
    EXPECT_EQ(binary.Body(), "\xef\xbf\xbd\x01");
    EXPECT_EQ(Text(binary.RawBody()), "\xff\x01");
    ResponseData bytesOnly;
    bytesOnly.ReceivedBody(Bytes("\xff"), false);
    // Without a text form the body is an empty string, not an absent one; the comparison would
    // fail if it had no value.
    EXPECT_EQ(bytesOnly.Body(), "");
    EXPECT_EQ(Text(bytesOnly.RawBody()), "\xff");
}

}  // namespace
