/*
 * Sends real HTTP requests through the adapters and the libcurl back end to a server on the
 * loopback interface, and checks what reaches the callbacks. A test registers its routes, starts
 * the server, issues requests and then steps frames until the callbacks have fired, because
 * responses are delivered while the player steps. Two clocks run side by side: real time, which
 * the transfers and wait limits use, and frame time, which advances 16 ms per step. A few extra
 * frames after each wait would expose a second callback. The memory test repeats this in a forked
 * child to measure one run's peak on its own.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/WebCurlBackend.h"
#include "framework/core/Exceptions/ZVException.h"
#include "framework/core/Net/Http/Async/AsyncHttpAdapter.h"
#include "framework/core/Net/Http/EngineWebRequestHttpAdapter.h"
#include "framework/core/Net/Http/WWWHttpAdapter.h"
#include "framework/core/Net/Rest/AbstractApiAdapter.h"
#include "tests/framework/core/Net/NetTestSupport.h"
#include "tests/framework/core/Net/RestTestRecords.h"
#include "tests/support/LoopbackServer.h"

namespace HttpLoopbackTests {

using namespace std::chrono_literals;
using namespace Corvane::Framework::Core::Network;
using Clock = std::chrono::steady_clock;
using Http::HttpError;
using Http::ResponseData;
using NetTest::Responses;
using TestSupport::LoopbackServer;

// The adapters over the libcurl back end against a loopback server, frames stepped in real time.
class HttpLoopbackTest : public NetTest::FrameTest {
protected:
    // The base set-up comes first, and the back end is installed before a test body can build a
    // request.
    void SetUp() override {
        FrameTest::SetUp();
        backend = std::make_shared<Engine::WebCurlBackend>();
        Engine::WebBackend::Install(backend);
    }
    // The server stops first, which also releases handlers still holding a request. The base then
    // drops the player and uninstalls the back end, and the fixture's own reference goes last, so
    // the back end outlives the player's teardown.
    void TearDown() override {
        server.Stop();
        FrameTest::TearDown();
        backend.reset();
    }
    // Steps 16 ms frames until the condition holds or the time runs out.
    void StepUntil(const std::function<bool()>& done, Clock::duration limit = 30s) {
        // The condition is tested before the first step, so one that already holds costs no frame.
        // Running out of time is not reported here, which is why callers assert on the counts
        // afterwards.
        const auto end = Clock::now() + limit;
        while (!done() && Clock::now() < end) {
            // Each step adds 16 ms of frame time but sleeps for only about 1 ms, so frame time can
            // run well ahead of real time. The sleep gives the server and the transfers a chance
            // to progress.
            player->Step(0.016f);
            std::this_thread::sleep_for(1ms);
        }
    }
    // Steps a few frames more, to show that nothing else arrives.
    void Settle() { Frames(5, 0.016f); }

    LoopbackServer server;
    // Shared with the engine through Install; kept here so that tests can ask how many transfers
    // are still in flight.
    std::shared_ptr<Engine::WebCurlBackend> backend;
};

// Builds a text whose content depends on position. Stepping by 7 visits all 26 letters before
// repeating, and i / 1000 shifts the pattern by one every 1000 characters. Index 1 gives 'h';
// index 1000 gives 7001 % 26 = 7, also 'h', where the unshifted pattern would give 'g'. A block
// displaced by a multiple of 26 can therefore still show up in a comparison.
std::string Letters(std::size_t size) {
    std::string out(size, 'a');
    for (std::size_t i = 0; i < size; ++i) {
        out[i] = static_cast<char>('a' + (i * 7 + i / 1000) % 26);
    }
    return out;
}

TEST_F(HttpLoopbackTest, EachOutcomeGetsOneCallbackWithItsError) {
    // Announces 1 MiB but writes four chunks of 16 KiB, at offsets 0, 16, 32 and 48 KiB, and gives
    // up at 64 KiB. The status line has been sent by then, so the client sees status 200 together
    // with a transport error.
    server.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(1024 * 1024, "application/octet-stream",
                                 [](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset >= 64 * 1024) {
                                         return false;  // the connection drops part way
                                     }
                                     std::string chunk(16 * 1024, 'x');
                                     sink.write(chunk.data(), chunk.size());
                                     return true;
                                 });
    });
    server.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("{\"errorCode\":10002}", "application/json");
    });
    server.Get("/garbage", [](const httplib::Request&, httplib::Response& res) {
        // The length is passed explicitly because the literal starts with a zero byte, where a
        // plain C string would end.
        res.set_content(std::string("\x00\xff<{[", 5), "application/json");
    });
    server.Start();

    // One outcome per row: the expected status is 0 when no response line arrived at all, and
    // stays 200 when the connection broke after the headers.
    struct Case {
        const char* name;
        std::string url;
        HttpError error;
        std::int64_t status;
    };
    // The garbage row expects no error, since the adapter hands on the bytes of a 200 without
    // judging them as JSON. The 500 row counts as a client error although the transfer itself
    // completed.
    const std::vector<Case> cases = {
        {"refused", "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/",
         HttpError::Network, 0},
        {"reset mid-body", server.Url("/cut"), HttpError::Network, 200},
        {"http 500", server.Url("/fail"), HttpError::Client, 500},
        {"garbage body", server.Url("/garbage"), HttpError::None, 200},
    };
    Http::EngineWebRequestHttpAdapter adapter(controller, 5.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh collector per case, so a count of one refers to this request alone.
        Responses got;
        adapter.Get(c.url, got.Handler(), false, true);
        StepUntil([&] { return got.Count() > 0; });
        // The wait ends at the first callback, so these frames are what would let a duplicate
        // arrive before the count is checked.
        Settle();
        ASSERT_EQ(got.Count(), 1u);
        EXPECT_EQ(got[0].ErrorType(), c.error);
        EXPECT_EQ(got[0].StatusCode(), c.status);
        // A message has to be present exactly when there is an error, so the success row also
        // checks that none is set.
        EXPECT_EQ(got[0].ErrorMessage().has_value(), c.error != HttpError::None);
    }
    // Failed and broken transfers must have left the back end as well, not just the successful
    // one.
    EXPECT_EQ(backend->InFlight(), 0u);
}

TEST_F(HttpLoopbackTest, AStallEndsAtTheTimeOutWhileFramesKeepTheirPace) {
    // Shared with the handler, which the server's stop releases after the test body.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    // The flag is set only after the hold ends, so it tells whether the server got as far as
    // answering while the test was waiting.
    server.Get("/stall", [this, answered](const httplib::Request&, httplib::Response& res) {
        server.Hold(60s);
        *answered = true;
        res.set_content("late", "text/plain");
    });
    server.Start();

    Http::EngineWebRequestHttpAdapter engine(controller, 0.6f);  // one whole second
    Http::WWWHttpAdapter legacy(controller, 0.5f);               // half a second of frame time
    Responses engineGot;
    Responses legacyGot;
    // Both baselines, the real time and the frame number, are read before the requests go out, so
    // the differences below include the whole wait.
    const auto start = Clock::now();
    const std::int64_t firstFrame = player->time().frameCount;
    engine.Get(server.Url("/stall"), engineGot.Handler(), false, false);
    legacy.Get(server.Url("/stall"), legacyGot.Handler(), false, false);
    // Both collectors must have something: the legacy request ends after about half a second of
    // frame time, the engine one after a second of real time, so the engine request decides how
    // long this takes.
    StepUntil([&] { return engineGot.Count() > 0 && legacyGot.Count() > 0; });
    const auto elapsed = Clock::now() - start;
    Settle();

    ASSERT_EQ(engineGot.Count(), 1u);
    EXPECT_EQ(engineGot[0].ErrorType(), HttpError::Network);
    ASSERT_EQ(legacyGot.Count(), 1u);
    EXPECT_EQ(legacyGot[0].ErrorType(), HttpError::Timeout);
    // The legacy timer counts frame time: 0.5 s in 16 ms frames is past on the 33rd frame.
    EXPECT_EQ(legacyGot.FrameOf(0) - firstFrame, 33);
    // The whole second of the engine time-out less 100 ms of tolerance. The 33 frames of the
    // legacy time-out alone could pass much faster, as each sleeps for about a millisecond.
    EXPECT_GE(elapsed, 900ms);
    // No frame waited on the network: the legacy request has no time-out of its own below the
    // adapter, so a frame that waited for it would have waited for the answer, a minute away.
    EXPECT_FALSE(*answered);
    EXPECT_EQ(backend->InFlight(), 0u);  // the abandoned transfer went too
}

TEST_F(HttpLoopbackTest, TenMebibytesBothWays) {
    // 10485760 bytes, so that both directions need many reads and writes rather than a single
    // buffer.
    const std::string payload = Letters(10 * 1024 * 1024);
    server.Get("/big", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(payload, "application/octet-stream");
    });
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.body, "application/octet-stream");
    });
    server.Start();

    Http::EngineWebRequestHttpAdapter adapter(controller, 60.0f);
    Responses down;
    Responses up;
    adapter.Get(server.Url("/big"), down.Handler(), false, false);
    // Both transfers are started before any frame is stepped and so overlap, each with its own
    // collector.
    adapter.Post(server.Url("/echo"), Engine::WebBytes(payload.begin(), payload.end()), up.Handler(), false);
    StepUntil([&] { return down.Count() > 0 && up.Count() > 0; }, 60s);
    Settle();
    ASSERT_EQ(down.Count(), 1u);
    ASSERT_EQ(up.Count(), 1u);
    for (const Responses* r : {&down, &up}) {
        EXPECT_EQ((*r)[0].ErrorType(), HttpError::None);
        // Compared inside EXPECT_TRUE, so a mismatch does not print two texts of 10 MiB.
        EXPECT_TRUE((*r)[0].Body() == payload);
        // The checks below dereference the raw body, so its absence has to end the test here.
        ASSERT_TRUE((*r)[0].RawBody().has_value());
        EXPECT_EQ((*r)[0].RawBody()->size(), payload.size());
        // The text is the received bytes themselves, not a copy of them.
        EXPECT_EQ(static_cast<const void*>((*r)[0].Body()->data()),
                  static_cast<const void*>((*r)[0].RawBody()->data()));
    }
}

TEST_F(HttpLoopbackTest, ABodyPastTheCapIsATransportErrorOnEveryPath) {
    using TestSupport::StreamedBody;
    // 262144 bytes, the number that the expected message below spells out.
    constexpr std::size_t kCap = 256 * 1024;
    // Set before the requests are made, so that all four paths run under the same small cap.
    Engine::WebRequest::DefaultMaxBodyBytes(kCap);
    // The body has no announced length, so the cap can act only on bytes as they arrive. The
    // server's own limit is 64 times the cap, 16 MiB, which leaves a wide gap between a client
    // that stops at the cap and one that reads on.
    const StreamedBody endless(StreamedBody::kEndless, StreamedBody::Framing::Chunked, 64 * kCap);
    server.Get("/endless",
               [endless](const httplib::Request&, httplib::Response& res) { endless.Serve(res); });
    server.Put("/endless",
               [endless](const httplib::Request&, httplib::Response& res) { endless.Serve(res); });
    server.Start();
    const std::string text = "Response body larger than the limit of 262144 bytes";

    Http::EngineWebRequestHttpAdapter engine(controller, 30.0f);
    Http::WWWHttpAdapter legacy(controller, 30.0f);
    Http::Async::AsyncHttpAdapter async(30.0f, false);
    Responses engineGot;
    Responses legacyGot;
    Responses legacyPutGot;
    engine.Get(server.Url("/endless"), engineGot.Handler(), false, true);
    legacy.Get(server.Url("/endless"), legacyGot.Handler(), false, true);
    legacy.Put(server.Url("/endless"), Engine::WebBytes{'x'}, legacyPutGot.Handler(), true);
    Http::Async::HttpTask task = async.Get(server.Url("/endless"));
    // Three callback paths and one task have to finish. The sum must be exactly three, and the
    // later count per path shows that no path reported twice in place of another.
    StepUntil([&] {
        return engineGot.Count() + legacyGot.Count() + legacyPutGot.Count() == 3 && task.IsCompleted();
    });
    Settle();

    // The same transport failure is classified differently by adapter: the engine adapter calls it
    // Network, the legacy one Client, for both GET and PUT. The message is the same.
    struct Path {
        const char* name;
        const Responses* got;
        HttpError error;
    };
    for (const Path& p :
         {Path{"engine", &engineGot, HttpError::Network}, Path{"legacy", &legacyGot, HttpError::Client},
          Path{"legacy PUT", &legacyPutGot, HttpError::Client}}) {
        SCOPED_TRACE(p.name);
        ASSERT_EQ(p.got->Count(), 1u);
        EXPECT_EQ((*p.got)[0].ErrorType(), p.error);
        EXPECT_EQ((*p.got)[0].ErrorMessage(), text);
        // The body must be present and empty. An absent one would turn into "<absent>", which has
        // 8 characters, and fail the comparison with 0.
        EXPECT_EQ((*p.got)[0].Body().value_or("<absent>").size(), 0u);
        ASSERT_TRUE((*p.got)[0].RawBody().has_value());
        EXPECT_EQ((*p.got)[0].RawBody()->size(), 0u);
    }
    // Asserted first because the code below rethrows the task's exception.
    ASSERT_TRUE(task.IsFaulted());
    // The failure is wrapped: the task holds a ZVException, whose root is the HttpRequestError
    // with the back end's kind and message. Rethrowing at each level is how the stored exception
    // pointers are inspected, and an exception of another type escapes the handlers and fails the
    // test.
    try {
        std::rethrow_exception(task.Exception());
    } catch (const Corvane::Framework::Core::Exceptions::ZVException& e) {
        try {
            std::rethrow_exception(e.RootException());
        } catch (const Http::Async::HttpRequestError& root) {
            EXPECT_EQ(root.Kind(), Engine::WebError::Other);
            EXPECT_EQ(std::string(root.what()), text);
        }
    }
    // If the server had sent its full 16 MiB, the client would have gone on reading far past the
    // cap.
    EXPECT_FALSE(endless.ReachedLimit());
    EXPECT_EQ(backend->InFlight(), 0u);
}

// What a run in a child process of its own reports: how far its resident set grew above what it
// was at the start (the peak from getrusage), and the text the run returned.
struct ChildRun {
    // Stays false when the pipe or the fork failed, the child did not exit normally, or it sent no
    // complete first line; the other fields then hold no result.
    bool finished = false;
    // In bytes, and signed because it is the difference of two measurements.
    std::int64_t growth = 0;
    std::string text;
};

// The first two numbers in statm are the total and the resident size, both in pages, hence the
// multiplication: 2000 pages of 4096 bytes are 8192000 bytes. If the file cannot be read, the
// result is 0.
std::int64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0;
    std::int64_t resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::int64_t>(::sysconf(_SC_PAGESIZE));
}

// Runs `run` in a forked child, so that the peak is this run's alone.
ChildRun InChild(const std::function<std::string()>& run) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // Taken before the run, so that memory the child inherited from the parent process is
        // subtracted from its peak.
        const std::int64_t before = ResidentBytes();
        std::string text;
        // An exception must not unwind into the child's copy of the test runner, so it is turned
        // into text that the parent's comparison will reject.
        try {
            text = run();
        } catch (const std::exception& e) {
            text = std::string("exception: ") + e.what();
        }
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        // Linux reports ru_maxrss in KiB, while the starting value is in bytes, so the peak is
        // multiplied by 1024 first.
        const std::string out = std::to_string(std::int64_t{usage.ru_maxrss} * 1024 - before) + "\n" + text;
        // A write to a pipe may take only part of the data, so the loop continues from what was
        // accepted. The _exit after it ends the child without running the destructors and exit
        // handlers copied from the parent.
        for (std::size_t written = 0; written < out.size();) {
            const ssize_t n = ::write(fds[1], out.data() + written, out.size() - written);
            if (n <= 0) {
                break;
            }
            written += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    // The parent has just closed its own write end. While that stayed open, the read loop below
    // would never see the end of the data.
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof(buffer))) > 0;) {
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    // A failed fork also lands here: nothing was written, so the read loop ended at once. A child
    // killed by a signal fails WIFEXITED, and a missing newline means that the first line was cut
    // off.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        out.find('\n') == std::string::npos) {
        return {};
    }
    ChildRun result;
    result.finished = true;
    // For "1048576\nNone 200" the growth is 1048576 and the text is "None 200"; later newlines
    // stay part of the text.
    result.growth = std::stoll(out.substr(0, out.find('\n')));
    result.text = out.substr(out.find('\n') + 1);
    return result;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPlainAllocator = false;  // the sanitizer keeps freed blocks and adds its own
#else
constexpr bool kPlainAllocator = true;
#endif

TEST_F(HttpLoopbackTest, TheMemoryOfABodyStaysNearTheBodyAndNeverPassesTheCap) {
    using TestSupport::StreamedBody;
    constexpr std::int64_t kMiB = 1024 * 1024;
    struct Case {
        const char* name;
        std::uint64_t length;
        StreamedBody::Framing framing;
        std::size_t cap;
        std::string outcome;
        // In bytes. For the 48 MiB body the bound of 72 MiB is one and a half times its size, so
        // holding it twice, 96 MiB, would fail. For the endless body it is twice the 16 MiB cap.
        std::int64_t bound;
    };
    // A body near the default cap is held once (received bytes, text and raw bytes alike), and
    // an endless one no further than its cap; generous bounds, well below three copies.
    const std::vector<Case> cases = {
        {"48 MiB announced, under the default cap", 48 * kMiB, StreamedBody::Framing::Announced,
         Engine::kDefaultMaxWebBodyBytes, "None 200 50331648 50331648 shared", 72 * kMiB},
        {"without end, under a 16 MiB cap", StreamedBody::kEndless, StreamedBody::Framing::Chunked, 16 * kMiB,
         "Network 200 0 0 Response body larger than the limit of 16777216 bytes", 32 * kMiB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildRun child = InChild([&] {
            // Changes the child's copy of the setting, so the parent keeps its own default.
            Engine::WebRequest::DefaultMaxBodyBytes(c.cap);
            // Created inside the child because fork carries over only the calling thread; a server
            // started in the parent would have no threads here to answer.
            LoopbackServer local(LoopbackServer::Options{{}, {}, 2});
            const StreamedBody stream(c.length, c.framing, 8 * c.cap);
            local.Get("/body",
                      [stream](const httplib::Request&, httplib::Response& res) { stream.Serve(res); });
            local.Start();
            Http::EngineWebRequestHttpAdapter adapter(controller, 60.0f);
            Responses got;
            adapter.Get(local.Url("/body"), got.Handler(), false, false);
            StepUntil([&] { return got.Count() > 0; }, 60s);
            // Everything is returned as text, because an expectation that failed in the child
            // would not count in the parent's test result.
            if (got.Count() != 1) {
                return std::string("no response");
            }
            const ResponseData& r = got[0];
            const std::string_view body = r.Body().value_or(std::string_view());
            const std::size_t raw = r.RawBody() ? r.RawBody()->size() : 0;
            // The parts are error, status, text size, raw size and then the message or a word on
            // sharing. A good 48 MiB run gives "None 200 50331648 50331648 shared".
            std::string text = Base::EnumName(r.ErrorType()) + " " + std::to_string(r.StatusCode()) + " " +
                               std::to_string(body.size()) + " " + std::to_string(raw) + " ";
            if (r.ErrorMessage()) {
                text += *r.ErrorMessage();
            } else {
                // Equal addresses show that text and raw bytes are one buffer, which is what keeps
                // the peak near a single body.
                text +=
                    body.data() == reinterpret_cast<const char*>(r.RawBody()->data()) ? "shared" : "copied";
            }
            // The suffix appears in no expected outcome, so a client that let the server run to
            // its limit fails the comparison.
            return text + (stream.ReachedLimit() ? " (the server reached its limit)" : "");
        });
        ASSERT_TRUE(child.finished);
        EXPECT_EQ(child.text, c.outcome);
        std::printf("[ peak     ] %s: %.1f MiB above the start\n", c.name,
                    static_cast<double>(child.growth) / static_cast<double>(kMiB));
        // The outcome text is checked in either build; the memory bound only where the allocator
        // does not distort it.
        if (kPlainAllocator) {
            EXPECT_LT(child.growth, c.bound);
        }
    }
}

// A minimal REST adapter pointed at the loopback server. It registers the address for Production
// alone and leaves the response check enabled, so each call has to ask to skip it.
class LoopbackIpApi final : public Rest::AbstractApiAdapter {
public:
    LoopbackIpApi(std::shared_ptr<Corvane::Framework::Core::Scene::ICoroutineController> controller,
                  const std::string& baseUrl)
        : AbstractApiAdapter(
              Rest::RestAdapterData("INSTRUMENTS-API", "4.0.0", RestTest::kSecret,
                                    {{Corvane::Framework::Core::Infra::Environment::Production, baseUrl}},
                                    false),
              typeid(LoopbackIpApi)) {
        // Assigned in the body because httpAdapter belongs to the base, which must be constructed
        // first.
        httpAdapter = std::make_shared<Http::EngineWebRequestHttpAdapter>(std::move(controller), 5.0f);
    }
    using AbstractApiAdapter::Get;
};

TEST_F(HttpLoopbackTest, RestCallsGetOneHandlerEach) {
    server.Get("/maintenance", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("{\"status\":\"error\",\"errorCode\":10002,\"errorMessage\":\"under maintenance\"}",
                        "application/json");
    });
    server.Get("/crash", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("Internal error", "text/plain");
    });
    server.Get("/garbage", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"ipAddress\":", "application/json");
    });
    // Echoes a query parameter back, so the success row also shows that the parameter was sent and
    // decoded correctly.
    server.Get("/ip", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("{\"ipAddress\":\"" + req.get_param_value("echo") + "\"}", "application/json");
    });
    server.Start();

    // A failed call keeps the server's code and message only when its body was an error record, as
    // for /maintenance. The other failures get code 10000 and type Unknown, with the status line
    // or a fixed message as text.
    struct Case {
        const char* path;
        bool ok;
        std::int32_t code;
        std::string message;
        HttpError type;
    };
    const std::vector<Case> cases = {
        {"/maintenance", false, 10002, "under maintenance", HttpError::Client},
        {"/crash", false, 10000, "HTTP/1.1 500 Internal Server Error", HttpError::Unknown},
        {"/garbage", false, 10000, "response validation has failed", HttpError::Unknown},
        {"/ip", true, 0, "", HttpError::None},
    };
    LoopbackIpApi api(controller, server.Url(""));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The lists are owned jointly with the handlers, so a callback that comes late still has
        // somewhere valid to write.
        auto ok = std::make_shared<std::vector<RestTest::IpResponse>>();
        auto errors = std::make_shared<std::vector<Rest::Response::RestErrorResponse>>();
        api.Get<RestTest::IpResponse>(
            c.path, {{"echo", "203.0.113.7"}}, [ok](const RestTest::IpResponse& r) { ok->push_back(r); },
            [errors](const Rest::Response::RestErrorResponse& e) { errors->push_back(e); }, true);
        StepUntil([&] { return ok->size() + errors->size() > 0; });
        Settle();
        // One call in total over both handlers; the branches below then check that it was the
        // right one.
        ASSERT_EQ(ok->size() + errors->size(), 1u);
        if (c.ok) {
            ASSERT_EQ(ok->size(), 1u);
            EXPECT_EQ(ok->front().ipAddress, "203.0.113.7");
        } else {
            ASSERT_EQ(errors->size(), 1u);
            EXPECT_EQ(errors->front().errorCode, c.code);
            EXPECT_EQ(errors->front().errorMessage, c.message);
            EXPECT_EQ(errors->front().errorType, c.type);
        }
    }
}

}  // namespace HttpLoopbackTests
