/*
 * Runs the asynchronous HTTP adapter against a real loopback server, and against a fake backend
 * where only the outgoing request matters. A request returns a task at once; the tests then step
 * frames until it completes and look at its response or its stored exception. Default headers, the
 * time-out and the certificate check are shared between adapters, so the order in which a test
 * makes its adapters decides what its requests do. The backend is process-wide too and has to be
 * installed before the request that should use it.
 */
#include "framework/core/Net/Http/Async/AsyncHttpAdapter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/WebCurlBackend.h"
#include "framework/core/Exceptions/ZVException.h"
#include "tests/framework/core/Net/NetTestSupport.h"
#include "tests/support/LoopbackServer.h"

namespace AsyncHttpTests {

using namespace std::chrono_literals;
using namespace Corvane::Framework::Core::Network::Http;
using namespace Corvane::Framework::Core::Network::Http::Async;
using Corvane::Framework::Core::Exceptions::ZVException;
using Clock = std::chrono::steady_clock;
using NetTest::Bytes;
using TestSupport::LoopbackServer;

class AsyncHttpAdapterTest : public NetTest::FrameTest {
protected:
    // Only registers the routes. Each test that needs this server starts it itself, and the
    // certificate test leaves it stopped and uses its own TLS server.
    void SetUp() override {
        FrameTest::SetUp();
        UseBackend({});
        server.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // The reply shows the two headers on either side of the bar; a missing one reads as
            // empty, so a bare request gives "GET |".
            res.set_content(req.method + " " + req.get_header_value("X-Default") + "|" +
                                req.get_header_value("X-Request"),
                            "text/plain");
        });
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        server.Put("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        server.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 503;
            res.set_content("down", "text/plain");
        });
        server.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            // Longer than both the 30 s and the 1 s time-out used with this route, so the client
            // has to give up before the answer comes.
            server.Hold(60s);
            res.set_content("late", "text/plain");
        });
    }
    // Undoes SetUp in reverse: both servers go before the base fixture is torn down.
    void TearDown() override {
        tls.reset();
        server.Stop();
        FrameTest::TearDown();
    }
    void UseBackend(Engine::WebCurlBackend::Options options) {
        Engine::WebBackend::Install(std::make_shared<Engine::WebCurlBackend>(std::move(options)));
    }
    // Steps frames until the task completes.
    void Await(const HttpTask& task, Clock::duration limit = 20s) {
        // The limit is wall-clock time, because the transfer runs in real time whatever frame time
        // is stepped. The short sleep keeps the loop from spinning while the server works.
        const auto end = Clock::now() + limit;
        while (!task.IsCompleted() && Clock::now() < end) {
            player->Step(0.016f);
            std::this_thread::sleep_for(1ms);
        }
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(task.IsCompleted());
    }
    static std::string Body(const HttpTask& task) {
        const auto& content = task.Result().Content;
        return std::string(content.begin(), content.end());
    }
    // The ZVException a failed task holds, and what caused it.
    static void ExpectRemoteCallError(const HttpTask& task, Engine::WebError cause) {
        ASSERT_TRUE(task.IsFaulted());
        try {
            // A stored exception can be examined only by throwing it again, so the outer error and
            // then its root cause are each rethrown and caught by type.
            std::rethrow_exception(task.Exception());
        } catch (const ZVException& e) {
            EXPECT_EQ(e.ErrorCode(), 60400012);
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test and any text may follow.
            EXPECT_EQ(
                std::string(e.what()).rfind("[60400012] Error occured during http adapter remote call.", 0),
                0u)
                << e.what();
            try {
                std::rethrow_exception(e.RootException());
            } catch (const HttpRequestError& root) {
                EXPECT_EQ(root.Kind(), cause) << root.what();
            } catch (...) {
                ADD_FAILURE() << "another root cause";
            }
        } catch (...) {
            ADD_FAILURE() << "not a ZVException";
        }
    }
    // Header errors are stored in the task as they are, without the ZVException that wraps a
    // failed remote call. The task must already be faulted here, since nothing waits for it.
    static void ExpectHeaderError(const HttpTask& task) {
        ASSERT_TRUE(task.IsFaulted());
        EXPECT_THROW(std::rethrow_exception(task.Exception()), HttpHeaderError);
    }

    LoopbackServer server;
    std::unique_ptr<LoopbackServer> tls;
};

TEST_F(AsyncHttpAdapterTest, RequestsCompleteWithTheResponseHttpErrorsIncluded) {
    server.Start();
    AsyncHttpAdapter adapter(5.0f, false);
    HttpTask get = adapter.Get(server.Url("/echo"));
    HttpTask post = adapter.Post(server.Url("/echo"), Bytes("bytes"), HttpHeaders{{"Content-Type", "x/y"}});
    // The text has two-byte characters and no charset in its media type; the adapter is expected
    // to send UTF-8 and add the charset. The next request gives an empty media type, which becomes
    // text/plain.
    HttpTask put = adapter.Put(server.Url("/echo"), "\xc3\xa9t\xc3\xa9", "application/json", std::nullopt);
    HttpTask plain = adapter.Put(server.Url("/echo"), "t", "", std::nullopt);
    HttpTask failing = adapter.Get(server.Url("/fail"));
    // No frame has been stepped yet, so the task is still open even if the server has answered,
    // and reading its result throws.
    EXPECT_FALSE(get.IsCompleted());
    EXPECT_THROW(get.Result(), std::logic_error);
    for (const HttpTask* t : {&get, &post, &put, &plain, &failing}) {
        Await(*t);
        // An HTTP error status is still a response: the 503 task completes without a fault and
        // keeps its status, headers and body.
        EXPECT_FALSE(t->IsFaulted());
    }
    EXPECT_EQ(Body(get), "GET |");
    EXPECT_EQ(Body(post), "x/y|bytes");
    EXPECT_EQ(Body(put), "application/json; charset=utf-8|\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(Body(plain), "text/plain; charset=utf-8|t");
    EXPECT_EQ(failing.Result().StatusCode, 503);
    EXPECT_EQ(Body(failing), "down");
    EXPECT_FALSE(failing.Result().Headers.empty());
}

TEST_F(AsyncHttpAdapterTest, HeadersGoWhereTheyBelong) {
    server.Start();
    AsyncHttpAdapter adapter(5.0f, false);
    adapter.SetDefaultRequestHeaders(HttpHeaders{{"X-Default", "d"}});
    adapter.SetDefaultRequestHeaders(std::nullopt);  // keeps them
    HttpTask sent =
        adapter.Send(HttpMethod::Get, server.Url("/echo"), std::nullopt, HttpHeaders{{"X-Request", "r"}});
    Await(sent);
    EXPECT_EQ(Body(sent), "GET d|r");

    // Request headers on the body and content headers on the request fail the task as they are.
    const std::size_t before = server.RequestCount();
    // These calls are checked without stepping a frame: the task is already faulted when the call
    // returns.
    ExpectHeaderError(
        adapter.Post(server.Url("/echo"), Bytes("x"), HttpHeaders{{"Authorization", "Bearer t"}}));
    ExpectHeaderError(adapter.Send(HttpMethod::Post, server.Url("/echo"), Bytes("x"),
                                   HttpHeaders{{"Content-Type", "a/b"}}));
    ExpectHeaderError(adapter.Put(server.Url("/echo"), "x", "a/b", HttpHeaders{{"Content-Type", "c/d"}}));
    ExpectHeaderError(adapter.Post(server.Url("/echo"), Bytes("x"), HttpHeaders{{"Content-Length", "7"}}));
    // A carriage return and line feed inside a value would begin a new header line on the wire, so
    // the value is refused.
    ExpectHeaderError(
        adapter.Post(server.Url("/echo"), Bytes("x"), HttpHeaders{{"Content-Type", "a\r\nX: y"}}));
    // There is no task to carry the error here, so it is thrown to the caller.
    EXPECT_THROW(adapter.SetDefaultRequestHeaders(HttpHeaders{{"Content-Type", "a/b"}}), HttpHeaderError);
    // Gives a request that was queued despite its error the chance to go out before the counts are
    // compared.
    Frames(3, 0.016f);
    EXPECT_EQ(server.RequestCount(), before);

    // A new adapter replaces the shared client: the default headers are gone.
    AsyncHttpAdapter next(5.0f, false);
    // Sent through the older adapter on purpose, to show that it too now uses the client made for
    // the newer one.
    HttpTask plain = adapter.Get(server.Url("/echo"));
    Await(plain);
    EXPECT_EQ(Body(plain), "GET |");
}

TEST_F(AsyncHttpAdapterTest, TheLastAdapterMadeSetsTheTimeOutForAll) {
    server.Start();
    AsyncHttpAdapter first(30.0f, false);
    AsyncHttpAdapter second(1.0f, false);
    const auto start = Clock::now();
    HttpTask stalled = first.Get(server.Url("/stall"));
    // The limit is above 30 s, so if the first adapter's own time-out applied, the task would
    // still complete and the elapsed-time check below would catch it.
    Await(stalled, 40s);
    // Far from the first adapter's 30 s, however loaded the machine.
    EXPECT_LT(Clock::now() - start, 20s);
    ExpectRemoteCallError(stalled, Engine::WebError::Timeout);

    HttpTask refused = second.Get("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/");
    Await(refused);
    ExpectRemoteCallError(refused, Engine::WebError::ConnectionFailed);
}

TEST_F(AsyncHttpAdapterTest, ManualValidationStillRefusesWhatTheStandardChecksRefuse) {
    TestSupport::TempDir dir;
    auto good = TestSupport::TestCertificate::Create(dir.Path(), "good", {"127.0.0.1"}, {});
    auto wrongHost = TestSupport::TestCertificate::Create(dir.Path(), "elsewhere", {}, {"elsewhere.invalid"});
    struct Case {
        const char* name;
        const TestSupport::TestCertificate* served;
        bool ok;
    };
    // Made once, before the backends are swapped in the loop, so each request has to go through
    // the backend installed at that moment.
    AsyncHttpAdapter adapter(5.0f, true);
    for (const Case& c : {Case{"trusted", &good, true}, Case{"host name mismatch", &wrongHost, false}}) {
        SCOPED_TRACE(c.name);
        // The backend gets the very certificate its server presents, which leaves the host name as
        // the difference between the two cases.
        UseBackend({c.served->certFile});
        tls = std::make_unique<LoopbackServer>(
            LoopbackServer::Options{c.served->certFile, c.served->keyFile, 4});
        tls->Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("secure", "text/plain");
        });
        tls->Start();
        HttpTask task = adapter.Get(tls->Url("/"));
        Await(task);
        if (c.ok) {
            EXPECT_FALSE(task.IsFaulted());
            EXPECT_EQ(Body(task), "secure");
        } else {
            ExpectRemoteCallError(task, Engine::WebError::Tls);
            // The TLS handshake fails before any HTTP is sent, so the server has counted no
            // request.
            EXPECT_EQ(tls->RequestCount(), 0u);
        }
        // The server is a fixture member and would otherwise outlive the local directory that
        // holds its certificate files.
        tls.reset();
    }
}

class AsyncHttpAdapterFakeTest : public NetTest::FakeBackendTest {};

// The same adapter sends one request before and one after the manual adapter is made; only the
// second carries the check. The 2.5 s time-out goes out as 3 whole seconds.
TEST_F(AsyncHttpAdapterFakeTest, ManualValidationAsksAboutEveryLaterRequest) {
    AsyncHttpAdapter standard(2.5f, false);
    (void)standard.Get("https://api.test/a");
    AsyncHttpAdapter manual(2.5f, true);
    (void)standard.Get("https://api.test/b");
    (void)manual.Get("https://api.test/c");
    const auto& sent = fake->Sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_FALSE(sent[0].certificateCheck);
    EXPECT_TRUE(sent[1].certificateCheck);  // the check is process-wide
    EXPECT_TRUE(sent[2].certificateCheck);
    EXPECT_EQ(sent[2].timeoutSeconds, 3);
}

TEST(CertificateValidationTest, OnlyACertificateWithoutFaultsPasses) {
    const Engine::WebBytes cert = {1, 2, 3};
    const Engine::WebPeerChain chain{{cert}};
    // The certificate and chain are the same in all the calls, so only the reported policy error
    // can change the answer.
    EXPECT_TRUE(AsyncHttpAdapter::SHA256CertificateManualValidation(cert, chain, SslPolicyErrors::None));
    for (SslPolicyErrors e :
         {SslPolicyErrors::RemoteCertificateNotAvailable, SslPolicyErrors::RemoteCertificateNameMismatch,
          SslPolicyErrors::RemoteCertificateChainErrors}) {
        EXPECT_FALSE(AsyncHttpAdapter::SHA256CertificateManualValidation(cert, chain, e));
    }
}

// Waits on a task from a frame-driven routine.
Engine::Coroutine AwaitInRoutine(HttpTask task, std::vector<std::string>* log) {
    log->push_back("waiting");
    // The routine holds its own copy of the task while suspended, but only a pointer to the log,
    // which must therefore outlive it.
    co_await task.Wait();
    log->push_back(task.IsFaulted() ? "faulted" : "done");
}

TEST_F(AsyncHttpAdapterTest, ContinuationsAndRoutinesSeeTheTaskComplete) {
    server.Start();
    AsyncHttpAdapter adapter(5.0f, false);
    HttpTask task = adapter.Get(server.Url("/echo"));
    std::vector<std::string> log;
    task.ContinueWith(
        [&](const HttpTask& t) { log.push_back("continued " + std::to_string(t.Result().StatusCode)); });
    // Placed between two others to show that a throwing continuation is logged and does not keep
    // the next one from running.
    task.ContinueWith([](const HttpTask&) { throw std::runtime_error("continuation broke"); });
    task.ContinueWith([&](const HttpTask&) { log.push_back("still continued"); });
    controller->Start(AwaitInRoutine(task, &log));
    Await(task);
    // Gives the waiting routine frames in which to resume after the task has completed.
    Frames(2, 0.016f);
    // No frame is stepped before the log is compared, so a continuation added to a completed task
    // has to run inside this call.
    task.ContinueWith([&](const HttpTask&) { log.push_back("at once"); });
    EXPECT_EQ(log,
              (std::vector<std::string>{"waiting", "continued 200", "still continued", "done", "at once"}));
    EXPECT_TRUE(Log().Contains(Engine::LogType::Exception, "continuation broke"));
}

}  // namespace AsyncHttpTests
