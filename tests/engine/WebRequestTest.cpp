/*
 * Exercises web requests end to end through the libcurl back end, over real sockets to servers on
 * the loopback address. A typical test adds its routes, starts the server, builds a request and
 * passes it to Run, or to Send and PollUntil; completions arrive while the test polls the back
 * end. The outcome is then checked from both sides: what the request reports and what the server
 * recorded. The second fixture does the same over TLS, with certificates made for the test and a
 * back end that trusts a chosen one.
 */
#include "engine/WebRequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/Base64.h"
#include "engine/Debug.h"
#include "engine/WebBackend.h"
#include "engine/WebCurlBackend.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Engine::WebBytes;
using Engine::WebError;
using Engine::WebHeaders;
using Engine::WebMethod;
using Engine::WebRequest;
using Engine::WebResponse;
using TestSupport::LoopbackServer;

WebBytes Bytes(std::string_view s) {
    return WebBytes(s.begin(), s.end());
}

// Builds bytes in which a lost or shifted block shows up. 131 is odd, so 256 bytes in a row within
// a 4 KiB block are all different, and i / 4096 moves the sequence on by one per block: bytes 0, 1
// and 2 are 0, 131 and 6, and byte 4096 is 1 instead of 0. The whole repeats after 1 MiB.
WebBytes Pattern(std::size_t size) {
    WebBytes out(size);
    for (std::size_t i = 0; i < size; ++i) {
        out[i] = static_cast<std::uint8_t>((i * 131 + i / 4096) & 0xff);
    }
    return out;
}

// Header names lower-cased, with their values, so that sets can be compared.
std::map<std::string, std::string> HeaderSet(
    const std::vector<std::pair<std::string, std::string>>& headers) {
    std::map<std::string, std::string> out;
    for (const auto& [name, value] : headers) {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        // A repeated name keeps its last value only, so a header sent twice counts once here.
        out[lower] = value;
    }
    return out;
}

// Runs requests through a libcurl back end of its own against a loopback server, counting the
// completions each request gets.
class WebRequestTest : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        SingletonTest::SetUp();
        MakeBackend({});
    }
    // Replaces the back end in use, both in the fixture and in the process-wide slot. SetUp calls
    // it with default options and the TLS fixture calls it again, so it has to come before the
    // requests that should use it.
    void MakeBackend(Engine::WebCurlBackend::Options options) {
        backend_ = std::make_shared<Engine::WebCurlBackend>(std::move(options));
        Engine::WebBackend::Install(backend_);
    }
    // The slot and the fixture both let go of the back end before the server stops, so the client
    // side goes first. Stopping the server then also releases handlers that a test left waiting in
    // Hold.
    void TearDown() override {
        Engine::WebBackend::Install(nullptr);
        backend_.reset();
        server_.Stop();
        SingletonTest::TearDown();
    }

    // What a completion has recorded. The completion holds a shared reference to it, so it stays
    // valid when the test drops the request before the completion runs.
    struct Outcome {
        int calls = 0;
        WebResponse response;
    };

    // Sends the request with a completion that records into the returned outcome.
    std::shared_ptr<Outcome> Send(WebRequest& request) {
        auto outcome = std::make_shared<Outcome>();
        request.Send([outcome](const WebResponse& r) {
            ++outcome->calls;
            outcome->response = r;
        });
        return outcome;
    }

    // Polls frame after frame until the condition holds or the time runs out.
    void PollUntil(const std::function<bool()>& done, Clock::duration limit = 20s) {
        auto end = Clock::now() + limit;
        // Returns quietly when the time runs out, so the caller has to check the condition
        // afterwards. The condition is tested before the first poll: if it already holds, nothing
        // is polled. The short sleep keeps the loop from spinning.
        while (!done() && Clock::now() < end) {
            backend_->Poll();
            std::this_thread::sleep_for(1ms);
        }
    }

    // Sends, waits for the completion, then polls a few more frames to show it came once.
    std::shared_ptr<Outcome> Run(WebRequest& request) {
        auto outcome = Send(request);
        PollUntil([&] { return request.IsDone(); });
        for (int i = 0; i < 5; ++i) {
            backend_->Poll();
        }
        EXPECT_TRUE(request.IsDone());
        EXPECT_EQ(outcome->calls, 1);
        // This counts the whole back end, so Run only suits a moment when no other request is in
        // flight.
        EXPECT_EQ(backend_->InFlight(), 0u);
        return outcome;
    }

    // Not started by the fixture: a test registers its handlers first and then calls Start. Tests
    // that do not need it leave it unstarted.
    LoopbackServer server_;
    std::shared_ptr<Engine::WebCurlBackend> backend_;
};

TEST_F(WebRequestTest, SendsMethodBodyAndOnlyTheHeadersAskedFor) {
    server_.Get("/echo", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Alpha", "1");
        res.set_header("x-beta", "two");
        res.set_content("got GET", "text/plain");
    });
    server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("got POST " + std::to_string(req.body.size()), "text/plain");
    });
    server_.Put("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("got PUT " + std::to_string(req.body.size()), "text/plain");
    });
    server_.Start();
    const std::string host = "127.0.0.1:" + std::to_string(server_.Port());

    struct Case {
        WebMethod method;
        WebBytes body;
        WebHeaders headers;
        // Compared as a whole set with lower-cased names, so a header that libcurl adds by itself,
        // such as its default Accept, fails the case just as a missing one does.
        std::map<std::string, std::string> expectedOnWire;
        std::string expectedText;
    };
    const WebBytes big = Pattern(2 * 1024 * 1024);  // large enough for curl to want "Expect"
    const std::vector<Case> cases = {
        {WebMethod::Get, {}, {{"X-Test", "get"}}, {{"host", host}, {"x-test", "get"}}, "got GET"},
        // A body handed to a GET is not sent.
        {WebMethod::Get, Bytes("ignored"), {}, {{"host", host}}, "got GET"},
        {WebMethod::Post,
         Bytes("{\"a\":1}"),
         {{"Content-Type", "application/json"}, {"User-Agent", "Tessara/1.0"}, {"Accept", "text/plain"}},
         {{"host", host},
          {"content-length", "7"},
          {"content-type", "application/json"},
          {"user-agent", "Tessara/1.0"},
          {"accept", "text/plain"}},
         "got POST 7"},
        // A raw body gets no form content type and no "Expect", however large.
        {WebMethod::Post, big, {}, {{"host", host}, {"content-length", "2097152"}}, "got POST 2097152"},
        {WebMethod::Post, {}, {}, {{"host", host}, {"content-length", "0"}}, "got POST 0"},
        {WebMethod::Put,
         Bytes("abc"),
         {{"X-Test", "put"}},
         {{"host", host}, {"content-length", "3"}, {"x-test", "put"}},
         "got PUT 3"},
        {WebMethod::Put, big, {}, {{"host", host}, {"content-length", "2097152"}}, "got PUT 2097152"},
    };

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const Case& c = cases[i];
        WebRequest request(c.method, server_.Url("/echo?case=" + std::to_string(i)), c.body);
        for (const auto& [name, value] : c.headers) {
            request.SetRequestHeader(name, value);
        }
        auto outcome = Run(request);

        auto recorded = server_.Requests();
        ASSERT_EQ(recorded.size(), i + 1);
        const auto& got = recorded.back();
        EXPECT_EQ(got.method, Engine::WebMethodText(c.method));
        EXPECT_EQ(got.target, "/echo?case=" + std::to_string(i));
        EXPECT_EQ(HeaderSet(got.headers), c.expectedOnWire);
        if (c.method != WebMethod::Get) {
            // A bare comparison in EXPECT_TRUE keeps a mismatch from printing two bodies of 2 MiB.
            EXPECT_TRUE(got.body == std::string(c.body.begin(), c.body.end()));
        } else {
            EXPECT_TRUE(got.body.empty());
        }

        EXPECT_EQ(request.ResponseCode(), 200);
        EXPECT_EQ(request.Text(), c.expectedText);
        EXPECT_EQ(outcome->response.body, request.Bytes());
        EXPECT_FALSE(request.IsNetworkError());
        EXPECT_FALSE(request.IsHttpError());
        EXPECT_EQ(request.Error(), "");
    }
}

TEST_F(WebRequestTest, ResponseHeadersKeepOrderAndCase) {
    server_.Get("/h", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Alpha", "1");
        // Trailing blanks are not part of a header value in HTTP, so "two words " is expected back
        // as "two words".
        res.set_header("x-beta", "two words ");
        res.set_content("ok", "text/plain");
    });
    server_.Start();
    WebRequest request = WebRequest::Get(server_.Url("/h"));
    Run(request);

    const WebHeaders& headers = request.ResponseHeaders();
    auto at = [&](const std::string& name) {
        // Names are compared exactly here, although HTTP ignores their case: a client that turned
        // "x-beta" into "X-Beta" would fail the test.
        return std::find_if(headers.begin(), headers.end(), [&](const auto& h) { return h.first == name; });
    };
    ASSERT_NE(at("X-Alpha"), headers.end());
    ASSERT_NE(at("x-beta"), headers.end());
    EXPECT_LT(at("X-Alpha"), at("x-beta"));
    EXPECT_EQ(at("X-Alpha")->second, "1");
    EXPECT_EQ(at("x-beta")->second, "two words");
    EXPECT_EQ(at("Content-Type")->second, "text/plain");
    EXPECT_EQ(request.Response().statusLine, "HTTP/1.1 200 OK");
}

TEST_F(WebRequestTest, RefusesHeadersThatCouldSplitTheRequest) {
    WebRequest request = WebRequest::Get("http://127.0.0.1:9/");
    // A line break in a value would end the header early and start another, and a blank or colon
    // would garble the name. The NUL case is built with its length of 3, since a plain literal
    // would be cut to "a".
    for (auto [name, value] :
         std::vector<std::pair<std::string, std::string>>{{"X-A", "one\r\nInjected: yes"},
                                                          {"X-A", "one\ntwo"},
                                                          {"X-A", std::string("a\0b", 3)},
                                                          {"Bad Name", "v"},
                                                          {"Bad:Name", "v"},
                                                          {"", "v"},
                                                          {"X\r\nY", "v"}}) {
        EXPECT_THROW(request.SetRequestHeader(name, value), std::invalid_argument) << name;
    }
    // A refused call must leave nothing behind: seven throws, and still no header.
    EXPECT_TRUE(request.RequestHeaders().empty());

    request.SetRequestHeader("x-token", "1");
    // The same name in another case: the value is replaced, the first spelling stays, and no
    // second header appears.
    request.SetRequestHeader("X-Token", "2");
    EXPECT_EQ(request.RequestHeaders(), (WebHeaders{{"x-token", "2"}}));
    EXPECT_THROW(request.Timeout(-1), std::invalid_argument);
}

TEST_F(WebRequestTest, ARequestIsSentOnce) {
    server_.Get("/",
                [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
    server_.Start();
    WebRequest request = WebRequest::Get(server_.Url("/"));
    Run(request);
    // A finished request cannot be used again. Sending it and changing its settings both throw
    // logic_error, a different type from the invalid_argument for bad values, and the server still
    // has one request at the end.
    EXPECT_THROW(request.Send(), std::logic_error);
    EXPECT_THROW(request.SetRequestHeader("X-Late", "1"), std::logic_error);
    EXPECT_THROW(request.Timeout(3), std::logic_error);
    EXPECT_EQ(server_.RequestCount(), 1u);
}

TEST_F(WebRequestTest, FollowsRedirectsLikeABrowser) {
    server_.Get("/final", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Final", "yes");
        res.set_content("final GET", "text/plain");
    });
    server_.Post("/final", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("final POST " + req.body, "text/plain");
    });
    server_.Put("/final", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("final PUT " + req.body, "text/plain");
    });
    auto redirect = [](const httplib::Request& req, httplib::Response& res) {
        // Marks the hop, so that the check below can tell whether a redirect response leaked into
        // the reported headers.
        res.set_header("X-Hop", "1");
        res.set_redirect("/final", std::stoi(req.get_param_value("code")));
    };
    server_.Get("/hop", redirect);
    server_.Post("/hop", redirect);
    server_.Put("/hop", redirect);
    server_.Start();

    struct Case {
        WebMethod method;
        int code;
        std::string finalMethod;
        std::string text;
    };
    // As in browsers, 302 and 303 turn a POST into a GET and drop its body, whereas 307 and 308
    // repeat method and body. The last two columns hold the result: a POST with 302 ends as "final
    // GET", with 307 as "final POST body".
    const std::vector<Case> cases = {
        {WebMethod::Get, 301, "GET", "final GET"},         {WebMethod::Get, 302, "GET", "final GET"},
        {WebMethod::Post, 303, "GET", "final GET"},        {WebMethod::Post, 302, "GET", "final GET"},
        {WebMethod::Post, 307, "POST", "final POST body"}, {WebMethod::Put, 307, "PUT", "final PUT body"},
        {WebMethod::Put, 308, "PUT", "final PUT body"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Engine::WebMethodText(c.method)) + " " + std::to_string(c.code));
        std::size_t before = server_.RequestCount();
        WebRequest request(c.method, server_.Url("/hop?code=" + std::to_string(c.code)), Bytes("body"));
        Run(request);
        auto recorded = server_.Requests();
        // Two more per case, the hop and its target: the second case starts with 2 recorded
        // requests and ends with 4.
        ASSERT_EQ(recorded.size(), before + 2);
        EXPECT_EQ(recorded.back().method, c.finalMethod);
        EXPECT_EQ(recorded.back().target, "/final");
        EXPECT_EQ(request.ResponseCode(), 200);
        EXPECT_EQ(request.Text(), c.text);
        // Only the final response's headers are reported.
        auto headers = HeaderSet(request.ResponseHeaders());
        // Only the GET handler of /final sets X-Final, so the header is expected exactly where the
        // chain ended in a GET.
        EXPECT_EQ(headers.count("x-final"), c.finalMethod == "GET" ? 1u : 0u);
        EXPECT_EQ(headers.count("x-hop"), 0u);
        EXPECT_EQ(headers.count("location"), 0u);
    }
}

TEST_F(WebRequestTest, StopsAtRedirectLoopsAndOtherSchemes) {
    TestSupport::TempDir dir;
    std::ofstream(dir.File("secret.txt")) << "local file";
    server_.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    const std::string fileUrl = "file://" + dir.File("secret.txt");
    server_.Get("/to-file",
                [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(fileUrl); });
    server_.Start();

    WebRequest loop = WebRequest::Get(server_.Url("/loop"));
    Run(loop);
    EXPECT_EQ(loop.ErrorKind(), WebError::Other);
    EXPECT_TRUE(loop.IsNetworkError());
    // The first request plus one for each redirect followed. This is checked before the file
    // cases, because the first of them adds to the count.
    EXPECT_EQ(server_.RequestCount(), static_cast<std::size_t>(Engine::WebCurlBackend::kMaxRedirects + 1));

    // A local file must not be readable by way of a redirect, nor when it is named directly, so
    // both URLs have to fail.
    for (const std::string& url : {server_.Url("/to-file"), fileUrl}) {
        SCOPED_TRACE(url);
        WebRequest request = WebRequest::Get(url);
        Run(request);
        EXPECT_EQ(request.ErrorKind(), WebError::Other);
        EXPECT_NE(request.Text(), "local file");
    }
}

TEST_F(WebRequestTest, RefusedConnectionIsANetworkError) {
    // Nothing listens on the port, so the connection is refused before a status line exists. That
    // is why the response code is 0 and the HTTP error flag stays off.
    WebRequest request =
        WebRequest::Get("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/");
    Run(request);
    EXPECT_EQ(request.ErrorKind(), WebError::ConnectionFailed);
    EXPECT_TRUE(request.IsNetworkError());
    EXPECT_FALSE(request.IsHttpError());
    EXPECT_EQ(request.ResponseCode(), 0);
    EXPECT_FALSE(request.Error().empty());
}

TEST_F(WebRequestTest, ConnectionDroppedMidBodyKeepsWhatArrived) {
    server_.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
        // Announces 1 MiB but delivers four chunks of 16 KiB, at offsets 0 to 48 KiB; the call at
        // offset 64 KiB returns false. The client can tell that the body is short because its
        // length was announced.
        res.set_content_provider(1024 * 1024, "application/octet-stream",
                                 [](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset >= 64 * 1024) {
                                         return false;  // drop the connection part way
                                     }
                                     std::string chunk(16 * 1024, 'x');
                                     sink.write(chunk.data(), chunk.size());
                                     return true;
                                 });
    });
    server_.Start();
    WebRequest request = WebRequest::Get(server_.Url("/cut"));
    Run(request);
    EXPECT_EQ(request.ErrorKind(), WebError::Other);
    EXPECT_TRUE(request.IsNetworkError());
    EXPECT_EQ(request.ResponseCode(), 200);
    EXPECT_GT(request.Bytes().size(), 0u);
    EXPECT_LT(request.Bytes().size(), 1024u * 1024u);
    EXPECT_FALSE(request.Error().empty());
}

TEST_F(WebRequestTest, StallEndsAtTheTimeOutWhilePollsNeverWait) {
    // Shared with the handler, which the server's stop releases after the test body.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    server_.Get("/stall", [this, answered](const httplib::Request&, httplib::Response& res) {
        server_.Hold(60s);
        *answered = true;
        res.set_content("late", "text/plain");
    });
    server_.Start();
    WebRequest timed = WebRequest::Get(server_.Url("/stall"));
    timed.Timeout(1);
    WebRequest open = WebRequest::Get(server_.Url("/stall"));  // no time-out of its own
    auto start = Clock::now();
    auto outcome = Send(timed);
    Send(open);
    // Half of the server's 60 s hold: if the time-out failed to fire, the wait would end with the
    // request still open and not through a late answer.
    PollUntil([&] { return timed.IsDone(); }, 30s);
    auto elapsed = Clock::now() - start;

    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(timed.ErrorKind(), WebError::Timeout);
    EXPECT_TRUE(timed.IsNetworkError());
    // A little under the one second asked for, to allow for timer rounding. An end well before it
    // would mean that the failure had another cause.
    EXPECT_GE(elapsed, 900ms);
    // A poll that waited for the network would have waited for the server's answer, a minute
    // away, for the request without a time-out.
    EXPECT_FALSE(open.IsDone());
    EXPECT_FALSE(*answered);
}

TEST_F(WebRequestTest, HttpErrorStatusIsNoTransportError) {
    server_.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("{\"error\":\"boom\"}", "application/json");
    });
    server_.Start();
    WebRequest request = WebRequest::Get(server_.Url("/fail"));
    Run(request);
    EXPECT_EQ(request.ResponseCode(), 500);
    EXPECT_TRUE(request.IsHttpError());
    EXPECT_FALSE(request.IsNetworkError());
    // The exchange itself worked, so the kind is None and the body is kept. The failure shows in
    // the HTTP flag and in Error, which takes the status line as its text.
    EXPECT_EQ(request.ErrorKind(), WebError::None);
    EXPECT_EQ(request.Error(), "HTTP/1.1 500 Internal Server Error");
    EXPECT_EQ(request.Text(), "{\"error\":\"boom\"}");
}

TEST_F(WebRequestTest, CarriesTenMebibytesBothWays) {
    const WebBytes payload = Pattern(10 * 1024 * 1024);
    server_.Get("/big", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(reinterpret_cast<const char*>(payload.data()), payload.size(),
                        "application/octet-stream");
    });
    server_.Put("/big", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.body, "application/octet-stream");
    });
    server_.Start();

    WebRequest down = WebRequest::Get(server_.Url("/big"));
    WebRequest up = WebRequest::Put(server_.Url("/big"), payload);
    auto downOutcome = Send(down);
    auto upOutcome = Send(up);
    // Both transfers run side by side, so the same polls have to move the two forward. With the
    // echoed upload 30 MiB cross the loopback, hence a limit above the default 20 s.
    PollUntil([&] { return down.IsDone() && up.IsDone(); }, 60s);
    EXPECT_EQ(downOutcome->calls, 1);
    EXPECT_EQ(upOutcome->calls, 1);
    EXPECT_TRUE(down.Bytes() == payload);
    EXPECT_TRUE(up.Bytes() == payload);
    EXPECT_TRUE(server_.Requests().back().body.size() == payload.size());
}

TEST_F(WebRequestTest, ABodyPastItsCapEndsTheTransferAtTheCap) {
    using TestSupport::StreamedBody;
    using Framing = StreamedBody::Framing;
    constexpr std::size_t kCap = 1024 * 1024;
    constexpr std::uint64_t kEndless = StreamedBody::kEndless;
    // Process-wide, and set before the requests are built; the cases with an ownCap of 0 rely on
    // it.
    WebRequest::DefaultMaxBodyBytes(kCap);

    struct Case {
        const char* name;
        std::uint64_t length;
        Framing framing;
        std::size_t ownCap;  // 0: the process-wide cap
        // The cap is inclusive: a body of exactly 1048576 bytes fits, one of 1048577 does not.
        bool fits;
    };
    const std::vector<Case> cases = {
        {"announced, at the cap", kCap, Framing::Announced, 0, true},
        {"announced, one byte over", kCap + 1, Framing::Announced, 0, false},
        {"announced, a tebibyte", std::uint64_t{1} << 40, Framing::Announced, 0, false},
        {"chunked, at the cap", kCap, Framing::Chunked, 0, true},
        {"chunked, one byte over", kCap + 1, Framing::Chunked, 0, false},
        {"chunked, without end", kEndless, Framing::Chunked, 0, false},
        {"until the connection closes, without end", kEndless, Framing::UntilClose, 0, false},
        {"a larger cap of its own", 3 * kCap, Framing::Announced, 4 * kCap, true},
        {"a larger cap of its own, chunked", 3 * kCap, Framing::Chunked, 4 * kCap, true},
        {"a larger cap of its own, without end", kEndless, Framing::Chunked, 4 * kCap, false},
    };
    // Each server stops at 16 caps, so that a client without a cap cannot fill the memory.
    std::vector<StreamedBody> streams;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // 16 MiB is well past the largest cap used here, 4 MiB, so ReachedLimit can tell a client
        // that stopped by itself from one that read on.
        streams.emplace_back(cases[i].length, cases[i].framing, 16 * kCap);
        // The handler gets its own copy of the stream, since a later emplace_back may move the
        // vector's elements.
        server_.Get("/stream/" + std::to_string(i),
                    [stream = streams.back()](const httplib::Request&, httplib::Response& res) {
                        stream.Serve(res);
                    });
    }
    server_.Start();

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        WebRequest request = WebRequest::Get(server_.Url("/stream/" + std::to_string(i)));
        if (c.ownCap != 0) {
            // Set before Run, which sends. A 3 MiB body is over the process-wide 1 MiB but fits
            // the 4 MiB given here, so the request's own cap has to win.
            request.MaxBodyBytes(c.ownCap);
        }
        Run(request);
        const std::size_t cap = c.ownCap != 0 ? c.ownCap : kCap;
        EXPECT_EQ(request.ResponseCode(), 200);
        EXPECT_FALSE(streams[i].ReachedLimit());  // the client stopped by itself
        if (c.fits) {
            EXPECT_EQ(request.ErrorKind(), WebError::None) << request.Error();
            EXPECT_TRUE(request.Text() == StreamedBody::Expected(static_cast<std::size_t>(c.length)));
        } else {
            EXPECT_EQ(request.ErrorKind(), WebError::Other);
            EXPECT_TRUE(request.IsNetworkError());
            EXPECT_EQ(request.Error(),
                      "Response body larger than the limit of " + std::to_string(cap) + " bytes");
            // Unlike a dropped connection, which keeps the part received, a body over the cap is
            // discarded whole.
            EXPECT_TRUE(request.Bytes().empty());
        }
    }
}

TEST_F(WebRequestTest, AbortDeliversOneAbortedCompletionAtTheNextPoll) {
    server_.Get("/stall", [&](const httplib::Request&, httplib::Response&) { server_.Hold(20s); });
    server_.Start();

    WebRequest request = WebRequest::Get(server_.Url("/stall"));
    auto outcome = Send(request);
    // Waits until the server has the request, so that the abort hits a transfer under way and not
    // one still connecting.
    PollUntil([&] { return server_.RequestCount() == 1; });
    request.Abort();
    // Abort only asks for the end. The completion is left to the next poll, so it does not run
    // inside the caller's own Abort call.
    EXPECT_FALSE(request.IsDone());
    EXPECT_EQ(outcome->calls, 0);
    backend_->Poll();
    EXPECT_TRUE(request.IsDone());
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(request.ErrorKind(), WebError::Aborted);
    EXPECT_TRUE(request.IsNetworkError());

    request.Abort();  // done: nothing more happens
    for (int i = 0; i < 3; ++i) {
        backend_->Poll();
    }
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(backend_->InFlight(), 0u);
}

TEST_F(WebRequestTest, DroppingARequestInFlightAbortsIt) {
    server_.Get("/stall", [&](const httplib::Request&, httplib::Response&) { server_.Hold(20s); });
    server_.Start();

    std::shared_ptr<Outcome> outcome;
    {
        WebRequest request = WebRequest::Get(server_.Url("/stall"));
        outcome = Send(request);
        PollUntil([&] { return server_.RequestCount() == 1; });
    }
    // The request object is gone, but its transfer counts until a poll has delivered the aborted
    // completion. That completion writes to the outcome, which the test still holds.
    EXPECT_EQ(backend_->InFlight(), 1u);
    backend_->Poll();
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->response.error, WebError::Aborted);
    EXPECT_EQ(backend_->InFlight(), 0u);
}

TEST_F(WebRequestTest, CompletionsArriveInCompletionOrder) {
    // The slow answer waits until the fast one was delivered (or, should that never come, for
    // less time than the test waits, so the handler never outlives the state it shares).
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    auto gate = std::make_shared<Gate>();
    server_.Get("/slow", [gate](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(gate->mutex);
        gate->opened.wait_for(lock, 10s, [&] { return gate->open; });
        res.set_content("slow", "text/plain");
    });
    server_.Get("/fast", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("fast", "text/plain");
    });
    server_.Start();

    std::vector<std::string> order;
    WebRequest slow = WebRequest::Get(server_.Url("/slow"));
    WebRequest fast = WebRequest::Get(server_.Url("/fast"));
    slow.Send([&](const WebResponse&) { order.push_back("slow"); });
    fast.Send([&](const WebResponse&) {
        order.push_back("fast");
        std::lock_guard lock(gate->mutex);
        // Opened from inside the completion, so that within the handler's ten seconds the slow
        // answer cannot leave the server before the fast one was recorded. The order then does not
        // depend on the speed of the machine.
        gate->open = true;
        gate->opened.notify_all();
    });
    PollUntil([&] { return order.size() == 2; });
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
}

TEST_F(WebRequestTest, ManyRequestsInFlightEachCompleteOnce) {
    server_.Get(R"(/n/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        // The answer repeats the number from the path, so an answer given to the wrong request
        // shows: request 7 must read "n7".
        res.set_content("n" + req.matches[1].str(), "text/plain");
    });
    server_.Start();
    std::vector<std::unique_ptr<WebRequest>> requests;
    std::vector<std::shared_ptr<Outcome>> outcomes;
    for (int i = 0; i < 40; ++i) {
        // Held by pointer, so that the growing vector does not move requests already in flight.
        requests.push_back(
            std::make_unique<WebRequest>(WebRequest::Get(server_.Url("/n/" + std::to_string(i)))));
        outcomes.push_back(Send(*requests.back()));
    }
    PollUntil([&] { return backend_->InFlight() == 0; });
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(outcomes[i]->calls, 1) << i;
        EXPECT_EQ(requests[i]->Text(), "n" + std::to_string(i));
    }
}

// HTTPS against a loopback server with a self-signed certificate, the back end trusting the
// certificate named.
class WebTlsTest : public WebRequestTest {
protected:
    // Serves "/" and whatever routes adds, trusting the certificate named.
    void StartServer(const TestSupport::TestCertificate& served, const std::string& trusted,
                     const std::function<void(LoopbackServer&)>& routes = {}) {
        // Drops the back end from SetUp or from an earlier call, so that a test can start several
        // servers in turn.
        StopServer();
        MakeBackend({trusted});
        tls_ = std::make_unique<LoopbackServer>(LoopbackServer::Options{served.certFile, served.keyFile, 4});
        tls_->Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("secure", "text/plain");
        });
        if (routes) {
            routes(*tls_);
        }
        tls_->Start();
    }
    void StopServer() {
        // Client side first, then the server, as in the base TearDown. backend_ stays null until
        // the next MakeBackend, so nothing may be polled through it in between.
        backend_.reset();
        Engine::WebBackend::Install(nullptr);
        tls_.reset();
    }
    void TearDown() override {
        StopServer();
        WebRequestTest::TearDown();
    }
    // Reads the first certificate of a PEM file as raw DER bytes, the form in which the check gets
    // its chain. It takes the text between the first line break and "-----END" and joins the
    // lines: "MIIB" and "AAAA" become "MIIBAAAA". If decoding fails, the test is marked as failed
    // and the result is empty.
    static WebBytes CertificateDer(const std::string& pemFile) {
        std::ifstream in(pemFile);
        std::string pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto begin = pem.find('\n') + 1;
        std::string b64;
        for (char c : pem.substr(begin, pem.find("-----END") - begin)) {
            if (c != '\n') {
                b64 += c;
            }
        }
        auto der = Base::Base64DecodeStrict(b64);
        // EXPECT and not ASSERT: the fatal form returns without a value, which does not compile in
        // a function that has to return one.
        EXPECT_TRUE(der.has_value());
        return der ? Bytes(*der) : WebBytes{};
    }

    TestSupport::TempDir dir_;
    std::unique_ptr<LoopbackServer> tls_;
};

TEST_F(WebTlsTest, TrustedPeerPassesAndTheCheckSeesItsChain) {
    // Self-signed, so the certificate is its own authority and the same file can be served and
    // trusted. The name has to be the address in the URL, or the host check would fail.
    auto cert = TestSupport::TestCertificate::Create(dir_.Path(), "good", {"127.0.0.1"}, {});
    StartServer(cert, cert.certFile);

    // Runs first and without a check, so that a kept-alive connection to the server may be left
    // over. The checked request must not ride on it: without a new handshake there would be no
    // chain to look at, and the check would be skipped.
    WebRequest plain = WebRequest::Get(tls_->Url("/"));
    Run(plain);
    EXPECT_EQ(plain.ErrorKind(), WebError::None) << plain.Error();
    EXPECT_EQ(plain.Text(), "secure");

    std::vector<Engine::WebPeerChain> seen;
    WebRequest checked = WebRequest::Get(tls_->Url("/"));
    checked.CertificateCheck([&](const Engine::WebPeerChain& chain) {
        seen.push_back(chain);
        return true;
    });
    Run(checked);
    EXPECT_EQ(checked.ErrorKind(), WebError::None) << checked.Error();
    ASSERT_EQ(seen.size(), 1u);  // a fresh connection, so the check really ran
    ASSERT_EQ(seen[0].certificates.size(), 1u);
    EXPECT_TRUE(seen[0].certificates[0] == CertificateDer(cert.certFile));
}

TEST_F(WebTlsTest, TheCheckCanRejectAPeer) {
    auto cert = TestSupport::TestCertificate::Create(dir_.Path(), "reject", {"127.0.0.1"}, {});
    StartServer(cert, cert.certFile);
    Engine::ScopedLogCapture log;

    WebRequest refused = WebRequest::Get(tls_->Url("/"));
    // The certificate is trusted and matches the host, so it is the check's answer alone that
    // fails this request.
    refused.CertificateCheck([](const Engine::WebPeerChain&) { return false; });
    Run(refused);
    EXPECT_EQ(refused.ErrorKind(), WebError::Tls);

    // A check that throws rejects too, and the exception is logged.
    WebRequest throwing = WebRequest::Get(tls_->Url("/"));
    throwing.CertificateCheck(
        [](const Engine::WebPeerChain&) -> bool { throw std::runtime_error("check broke"); });
    Run(throwing);
    EXPECT_EQ(throwing.ErrorKind(), WebError::Tls);
    EXPECT_TRUE(log->Contains(Engine::LogType::Exception, "check broke"));

    // Nothing was sent to the rejected peer.
    EXPECT_EQ(tls_->RequestCount(), 0u);
}

TEST_F(WebTlsTest, VerificationCannotBeTalkedAround) {
    // Both name the same address, so that only the authority is wrong in the first case. In the
    // second case the certificate is trusted but names a host other than 127.0.0.1.
    auto served = TestSupport::TestCertificate::Create(dir_.Path(), "served", {"127.0.0.1"}, {});
    auto other = TestSupport::TestCertificate::Create(dir_.Path(), "other", {"127.0.0.1"}, {});
    auto wrongHost =
        TestSupport::TestCertificate::Create(dir_.Path(), "wronghost", {}, {"elsewhere.invalid"});

    struct Case {
        const char* name;
        const TestSupport::TestCertificate* served;
        std::string trusted;
    };
    for (const Case& c : {Case{"untrusted authority", &served, other.certFile},
                          Case{"host name mismatch", &wrongHost, wrongHost.certFile}}) {
        SCOPED_TRACE(c.name);
        StartServer(*c.served, c.trusted);
        int checks = 0;
        for (bool withCheck : {false, true}) {
            WebRequest request = WebRequest::Get(tls_->Url("/"));
            if (withCheck) {
                // Returns true throughout, to show that approval by the check cannot make up for a
                // failed verification.
                request.CertificateCheck([&](const Engine::WebPeerChain&) {
                    ++checks;
                    return true;
                });
            }
            Run(request);
            EXPECT_EQ(request.ErrorKind(), WebError::Tls) << request.Error();
        }
        EXPECT_EQ(tls_->RequestCount(), 0u);
        // In the host name case the chain itself verifies, so no count of checks is asserted for
        // it.
        if (std::string(c.name) == "untrusted authority") {
            EXPECT_EQ(checks, 0);  // never asked about a chain that failed verification
        }
    }
}

TEST_F(WebTlsTest, AnHttpsRequestIsNeverRedirectedToHttp) {
    // The plain server a hostile redirect points at; nothing may reach it.
    auto plainAnswer = [](const httplib::Request&, httplib::Response& res) {
        res.set_content("plain", "text/plain");
    };
    // Answers GET, POST and PUT on whatever path, so that a request which got here would be served
    // and counted.
    server_.Get(".*", plainAnswer);
    server_.Post(".*", plainAnswer);
    server_.Put(".*", plainAnswer);
    server_.Start();
    const std::string plainHost = "127.0.0.1:" + std::to_string(server_.Port());

    auto cert = TestSupport::TestCertificate::Create(dir_.Path(), "hops", {"127.0.0.1"}, {});
    StartServer(cert, cert.certFile, [](LoopbackServer& tls) {
        auto hop = [](const httplib::Request& req, httplib::Response& res) {
            res.set_redirect(req.get_param_value("to"), std::stoi(req.get_param_value("code")));
        };
        tls.Get("/hop", hop);
        tls.Post("/hop", hop);
        tls.Put("/hop", hop);
        tls.Post("/final", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("final " + req.body, "text/plain");
        });
    });

    struct Case {
        WebMethod method;
        int code;
        std::string to;
        bool followed;
    };
    const std::string plain = "http://" + plainHost + "/collect";
    // A redirect that leaves https is refused whatever the code, the method or the spelling of the
    // scheme, and ftp counts as leaving too. Even 303, which turns the POST into a GET without a
    // body, is refused: headers set on the request would still go along.
    const std::vector<Case> cases = {
        {WebMethod::Get, 302, plain, false},
        {WebMethod::Post, 307, plain, false},
        {WebMethod::Put, 308, plain, false},
        {WebMethod::Post, 303, plain, false},
        {WebMethod::Post, 301, "HTTP://" + plainHost + "/collect", false},
        {WebMethod::Post, 307, "ftp://" + plainHost + "/collect", false},
        // Within https a redirect is followed as before.
        {WebMethod::Post, 307, tls_->Url("/final"), true},
        {WebMethod::Post, 307, "/final", true},
    };
    for (bool upperCaseScheme : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(Engine::WebMethodText(c.method)) + " " + std::to_string(c.code) +
                         " to " + c.to + (upperCaseScheme ? " from HTTPS://" : ""));
            std::string url = tls_->Url("/hop?code=" + std::to_string(c.code) + "&to=" + c.to);
            if (upperCaseScheme) {
                url.replace(0, 5, "HTTPS");
            }
            WebRequest request(c.method, url, Bytes("secret body"));
            request.SetRequestHeader("X-Api-Key", "key-1234");
            Run(request);
            if (c.followed) {
                EXPECT_EQ(request.ErrorKind(), WebError::None) << request.Error();
                EXPECT_EQ(request.Text(), "final secret body");
            } else {
                EXPECT_EQ(request.ErrorKind(), WebError::Other);
                EXPECT_EQ(request.Error(), Engine::WebCurlBackend::kDowngradeRefused);
                // The refused redirect is the last response received, so its own status, such as
                // 307, is what the request reports.
                EXPECT_EQ(request.ResponseCode(), c.code);
            }
        }
    }
    EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(WebTlsTest, AnHttpRequestStillFollowsARedirectUpToHttps) {
    auto cert = TestSupport::TestCertificate::Create(dir_.Path(), "up", {"127.0.0.1"}, {});
    // Also installs the back end that trusts the certificate; the plain first hop goes through the
    // same one. The TLS server has to be up before its URL is taken for the redirect below.
    StartServer(cert, cert.certFile);
    const std::string target = tls_->Url("/");
    server_.Get("/up",
                [target](const httplib::Request&, httplib::Response& res) { res.set_redirect(target); });
    server_.Start();
    WebRequest request = WebRequest::Get(server_.Url("/up"));
    Run(request);
    EXPECT_EQ(request.ErrorKind(), WebError::None) << request.Error();
    EXPECT_EQ(request.Text(), "secure");
}

}  // namespace
