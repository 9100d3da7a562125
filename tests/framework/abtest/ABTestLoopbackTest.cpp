/*
 * Runs the A/B test service against a local HTTP server and checks both what goes over the wire
 * and how the flow ends. The fixture routes register, notify and status calls to handlers that a
 * test can replace. A test sets its handlers, starts the server, builds a launch over the shared
 * preference file and runs its flow until the journal ends with "boot". Because that file outlives
 * a launch, later launches carry on from what earlier ones stored. For refused connections, an
 * HTTP wrapper sends chosen calls to another address.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/abtest/ABTestInstanceHistoryData.h"
#include "framework/abtest/CorvaneABTestApiAdapter.h"
#include "framework/core/Net/Http/EngineWebRequestHttpAdapter.h"
#include "framework/core/Net/Rest/RestAdapterData.h"
#include "tests/framework/abtest/ABTestSupport.h"
#include "tests/framework/instruments/InstrumentsTestSupport.h"

namespace ABTestTests {

using ::testing::ElementsAre;
using ::testing::StartsWith;
using Http = Corvane::Framework::Core::Network::Http::IHttpAdapter;
using Corvane::Framework::Core::Network::Http::HttpHeaders;
using Corvane::Framework::Core::Network::Http::HttpResponseHandler;

// The engine's HTTP adapter, with the requests of one call sent to another base address.
class DivertingHttp final : public Http {
public:
    // The request part of a URL selects what is diverted: from is the base address to replace, to
    // is its replacement, and an empty pathPart turns diversion off, so the wrapper can stay in
    // place for cases that need none.
    DivertingHttp(std::shared_ptr<Http> inner, std::string from, std::string to, std::string pathPart)
        : inner_(std::move(inner)),
          from_(std::move(from)),
          to_(std::move(to)),
          pathPart_(std::move(pathPart)) {}

    // The overrides change nothing but the URL. Payload, headers, callback and flags go on to the
    // inner adapter, so replies and errors reach the caller as that adapter reports them.
    void Get(const std::string& url, HttpResponseHandler callback, bool onlyBytes, bool withHeaders,
             std::optional<HttpHeaders> headers) override {
        inner_->Get(Divert(url), std::move(callback), onlyBytes, withHeaders, std::move(headers));
    }
    void Post(const std::string& url, Engine::WebBytes payload, HttpResponseHandler callback,
              bool withHeaders, std::optional<HttpHeaders> headers) override {
        inner_->Post(Divert(url), std::move(payload), std::move(callback), withHeaders, std::move(headers));
    }
    // The optional payload arrives as a const reference, so it is passed on as it is; an absent
    // body stays distinct from an empty one.
    void Post(const std::string& url, const std::optional<std::string>& payload, HttpResponseHandler callback,
              bool withHeaders, std::optional<HttpHeaders> headers) override {
        inner_->Post(Divert(url), payload, std::move(callback), withHeaders, std::move(headers));
    }
    void Put(const std::string& url, Engine::WebBytes payload, HttpResponseHandler callback, bool withHeaders,
             std::optional<HttpHeaders> headers) override {
        inner_->Put(Divert(url), std::move(payload), std::move(callback), withHeaders, std::move(headers));
    }
    void Put(const std::string& url, const std::optional<std::string>& payload, HttpResponseHandler callback,
             bool withHeaders, std::optional<HttpHeaders> headers) override {
        inner_->Put(Divert(url), payload, std::move(callback), withHeaders, std::move(headers));
    }

private:
    std::string Divert(const std::string& url) const {
        // A URL is left alone unless it contains pathPart_ and starts with from_; rfind with
        // position 0 matches only at the start. With from_ "A", to_ "B" and pathPart_
        // "/v2/register", "A/v2/register" becomes "B/v2/register", while "A/v2/test/x" is
        // unchanged.
        if (pathPart_.empty() || url.find(pathPart_) == std::string::npos || url.rfind(from_, 0) != 0) {
            return url;
        }
        return to_ + url.substr(from_.size());
    }
    std::shared_ptr<Http> inner_;
    std::string from_;
    std::string to_;
    std::string pathPart_;
};

// Holds the server routes, the preference directory and the current launch. The routes are fixed
// in SetUp, while the replies come from the three handler members, which tests replace as they
// need.
class ABTestLoopbackTest : public ClientTest::LoopbackFixture {
protected:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    void SetUp() override {
        LoopbackFixture::SetUp();
        UseTestApplicationInfo();
        FillABContext();
        // The route lambdas capture this and look up the handler member on each request, so a
        // handler assigned after SetUp takes effect without registering the route again. Capturing
        // the handler itself would freeze the default "{}" reply.
        server.Post("/v2/register",
                    [this](const httplib::Request& req, httplib::Response& res) { onRegister(req, res); });
        server.Post(R"(/v2/test/(.+)/notify-status)",
                    [this](const httplib::Request& req, httplib::Response& res) { onNotify(req, res); });
        // This pattern would also match a path ending in "/notify-status", but that route takes
        // POST and this one GET, so the method keeps them apart.
        server.Get(R"(/v2/test/(.+))",
                   [this](const httplib::Request& req, httplib::Response& res) { onStatus(req, res); });
    }
    void TearDown() override {
        // The launch goes first, while the server and the rest of the base fixture still exist.
        launch.reset();
        LoopbackFixture::TearDown();
    }

    // Builds a handler that owns its copy of the body, so it can be called repeatedly and outlive
    // the string it was made from.
    static Handler Json(std::string body, int status = 200) {
        return [body = std::move(body), status](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "application/json");
        };
    }

    // Base() is read only once the server has started, and the production URL is then set to it.
    // Call this before building a launch or reading the URL mappings.
    void StartServer() {
        server.Start();
        ABTestServiceConsts::Api::ProductionUrl(Base());
    }
    // A launch over the test's preference file, with the service's own API adapter or the given one.
    Launch& NewLaunch(bool firstInstall, std::shared_ptr<ABTest::IABTestApiAdapter> api = nullptr) {
        // The old launch must be destroyed before the new one is built. Assigning the result of
        // make_unique alone would construct the new launch while the old one was still alive over
        // the same preference file. References returned by earlier calls become invalid here.
        launch.reset();
        launch = std::make_unique<Launch>(dir.Path() / "prefs.dat", firstInstall, std::move(api));
        return *launch;
    }
    // Boots the launch and steps frames until its flow has ended.
    void RunFlow(Launch& l) {
        l.Boot();
        // The empty check guards back(), which is undefined on an empty vector. Waiting for "boot"
        // as the last entry works for success, failure and exit alike, since each of these comes
        // before it in the journal.
        StepUntil([&] { return !l.journal.entries.empty() && l.journal.entries.back() == "boot"; });
        // A few frames more: a flow that ended must not end again.
        Frames(5);
    }
    // Returns copies of the recorded requests whose target starts with the prefix, in recorded
    // order. Nothing is cleared between launches, so counts and indices are cumulative over a
    // test.
    std::vector<TestSupport::RecordedRequest> RequestsTo(const std::string& prefix) const {
        std::vector<TestSupport::RecordedRequest> out;
        for (const auto& r : server.Requests()) {
            if (r.target.rfind(prefix, 0) == 0) {
                out.push_back(r);
            }
        }
        return out;
    }

    // The defaults are valid JSON without any fields, so a test has to set the handlers whose
    // replies matter to it.
    Handler onRegister = Json("{}");
    Handler onNotify = Json("{}");
    Handler onStatus = Json("{}");
    TestSupport::TempDir dir;
    std::unique_ptr<Launch> launch;
};

// ---- the wire, over three launches ---------------------------------------------------------------

TEST_F(ABTestLoopbackTest, RegisterConfirmAndReleaseOverThreeLaunches) {
    // The key holds characters that would break a URL if sent raw: "/" would split the segment,
    // "?" would start a query and "#" a fragment. Encoded, they become %2F, %20 for the space,
    // %3F, %23 and %25 for the percent sign itself.
    const std::string key = "exp/1 ?#%";
    const std::string encoded = "exp%2F1%20%3F%23%25";
    onRegister = Json(Offer(key));
    int notifies = 0;
    onNotify = [&](const httplib::Request&, httplib::Response& res) {
        // The first confirmation fails; the next launch sends it again.
        if (notifies++ == 0) {
            res.status = 500;
            res.set_content(R"({"status":"error","errorCode":10002,"errorMessage":"under maintenance"})",
                            "application/json");
            return;
        }
        res.set_content(NotifyReply(key, "ACCEPTED"), "application/json");
    };
    // The counters live outside the launch blocks, so they run on across launches: the first
    // status request gets "PUBLISHED" in launch 2 and the second gets "USERS_RELEASED" in launch
    // 3.
    int statuses = 0;
    onStatus = [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(StatusReply(statuses++ == 0 ? "PUBLISHED" : "USERS_RELEASED"), "application/json");
    };
    StartServer();

    // Launch 1: a new user registers and is assigned; the confirmation fails.
    {
        Launch& l = NewLaunch(true);
        RunFlow(l);
        // No success entry appears although the user was assigned, because the confirmation
        // failed.
        EXPECT_THAT(l.journal.entries, ElementsAre("boot"));
        const auto registers = RequestsTo("/v2/register");
        ASSERT_EQ(registers.size(), 1u);
        EXPECT_EQ(registers[0].method, "POST");
        const auto body = nlohmann::ordered_json::parse(registers[0].body);
        EXPECT_EQ(body.at("type"), "NEW_USER");
        EXPECT_EQ(body.at("userId"), kUserId);
        EXPECT_EQ(body.at("appId"), kAppId);
        EXPECT_EQ(body.at("appVersion"), kVersion);
        EXPECT_EQ(body.at("sdkVersion"), "4.0.0");
        EXPECT_EQ(body.at("platform"), "android");
        const auto notify = RequestsTo("/v2/test/");
        // Exactly one notify request also shows that the failed confirmation is not repeated
        // within the same launch.
        ASSERT_EQ(notify.size(), 1u);
        EXPECT_EQ(notify[0].method, "POST");
        // The key is one path segment, and only there.
        EXPECT_EQ(notify[0].target, "/v2/test/" + encoded + "/notify-status");
        const auto notifyBody = nlohmann::ordered_json::parse(notify[0].body);
        EXPECT_EQ(notifyBody.at("testInstanceStatus"), "ACCEPTED");
        EXPECT_TRUE(notifyBody.at("reason").is_null());
        EXPECT_FALSE(notifyBody.contains("testKey"));
        // Searching the raw body catches the key under any field name, which the check for
        // "testKey" alone would miss.
        EXPECT_EQ(notify[0].body.find("exp/1"), std::string::npos);
        auto stored = ABTest::ABTestInstanceData::FromJson(
            l.Stored(ABTestServiceConsts::PersistencyCurrentABTestInstance));
        ASSERT_TRUE(stored);
        // The stored status stays at "ASSIGNED" rather than "ACCEPTED". This record is what lets
        // the next launch ask for the status and confirm again.
        EXPECT_EQ(stored->testInstanceStatus, "ASSIGNED");
        EXPECT_EQ(stored->testKey, key);
    }
    // Launch 2: the status is asked; "PUBLISHED" sends the acceptance again, now confirmed.
    {
        Launch& l = NewLaunch(false);
        RunFlow(l);
        EXPECT_THAT(l.journal.entries, ElementsAre("success:" + key + ":ACCEPTED", "boot"));
        const auto calls = RequestsTo("/v2/test/");
        // Three in total: the failed notify from launch 1, then the status request and the
        // repeated notify of this launch.
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[1].method, "GET");
        EXPECT_EQ(calls[1].target, "/v2/test/" + encoded + "?appVersion=" + kVersion);
        EXPECT_EQ(calls[2].target, "/v2/test/" + encoded + "/notify-status");
        EXPECT_EQ(l.TagsNow(), (std::vector<std::pair<std::string, std::optional<std::string>>>{
                                   {"test_key", key}, {"variant_key", "v2"}}));
        EXPECT_EQ(RequestsTo("/v2/register").size(), 1u);
    }
    // Launch 3: the back end released the user.
    {
        Launch& l = NewLaunch(false);
        RunFlow(l);
        EXPECT_THAT(l.journal.entries, ElementsAre("exit:" + key, "boot"));
        // Leaving the test stores the JSON text "null" under the key; the instance moves to the
        // history list checked below.
        EXPECT_EQ(l.Stored(ABTestServiceConsts::PersistencyCurrentABTestInstance), "null");
        const auto history = ABTest::ABTestInstanceHistoryData::ListFromJson(
            l.Stored(ABTestServiceConsts::PersistencyABTestHistory));
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0].testKey, key);
        EXPECT_EQ(history[0].leaveAppVersion, kVersion);
        EXPECT_TRUE(l.TagsNow().empty());
    }
    // Launch 4: out of the test, but the register limit still holds.
    {
        Launch& l = NewLaunch(false);
        RunFlow(l);
        EXPECT_THAT(l.journal.entries, ElementsAre("boot"));
        EXPECT_EQ(RequestsTo("/v2/register").size(), 1u);
        EXPECT_TRUE(Logged("AB test register call is throttled"));
    }
}

// ---- every failure ends the flow once ------------------------------------------------------------

TEST_F(ABTestLoopbackTest, EveryFailureAtEveryCallEndsTheFlowOnce) {
    enum class At { Register, Notify, Status };
    struct Failure {
        const char* name;
        Handler handler;  // null: the connection is refused
        // What the register call's failure ends with ("fail:<code>" prefix, or the whole entry).
        std::string registerEnd;
        // Set for a fault that can only occur in a register reply; the loop skips it for the other
        // two calls.
        bool registerOnly = false;
    };
    // The expected text shows where each failure is recognised. An error record passes its own
    // code and message through, an unreadable reply gives 10000, and replies that parse but lack a
    // key or carry a bad variant give 904 and 905. The garbage body states its length of 5 because
    // its first byte is zero, which would otherwise end the string at once.
    const std::vector<Failure> failures = {
        {"http 500 with an error record",
         Json(R"({"status":"error","errorCode":10002,"errorMessage":"under maintenance"})", 500),
         "fail:10002:under maintenance"},
        {"http 500 with garbage", Json(std::string("\x00\xff<{[", 5), 500), "fail:10000:"},
        {"a body that is no JSON", Json("<html>hi</html>"),
         "fail:10000:the reply is not the JSON of a RegisterResponse"},
        {"a member of the wrong type",
         Json(R"({"testKey":5,"testInstanceStatus":["ACCEPTED"],"testStatus":7})"),
         "fail:10000:the reply is not the JSON of a RegisterResponse"},
        {"no test key", Json(R"({"status":"ok"})"), "fail:904:INVALID_JSON"},
        // Only an offer carries variant data.
        {"an array as variant", Json(Offer("t-1", "ACCEPTED", "[1,2]")), "fail:905:INVALID_VARIANT", true},
        {"a stall past the time-out",
         [this](const httplib::Request&, httplib::Response& res) {
             server.Hold(std::chrono::seconds(30));
             res.set_content("{}", "application/json");
         },
         "fail:"},
        {"a refused connection", nullptr, "fail:"},
    };
    StartServer();
    const std::string refused = RefusedBase();
    // Eight failures at three calls, less the register-only one at two of them, make 22 runs.
    for (At at : {At::Register, At::Notify, At::Status}) {
        for (const Failure& f : failures) {
            const char* atName = at == At::Register ? "register" : at == At::Notify ? "notify" : "status";
            if (f.registerOnly && at != At::Register) {
                continue;
            }
            SCOPED_TRACE(std::string(atName) + ": " + f.name);
            // Each run starts without stored state. A test instance or register limit left by the
            // run before could keep the register call from being made.
            std::filesystem::remove(dir.Path() / "prefs.dat");
            onRegister = Json(Offer("t-1"));
            onNotify = Json(NotifyReply("t-1", "ACCEPTED"));
            onStatus = Json(StatusReply("PUBLISHED"));
            // All three handlers have just been reset to good replies, so only the one referred to
            // here is broken. For a refused connection it stays good, and the diverting adapter
            // causes the failure instead.
            Handler& failing = at == At::Register ? onRegister : at == At::Notify ? onNotify : onStatus;
            if (f.handler) {
                failing = f.handler;
            }
            if (at == At::Status) {
                // The status call needs a stored test instance, so one is written through a
                // temporary launch. The block destroys that launch before the launch under test is
                // built.
                Launch seed(dir.Path() / "prefs.dat", true, nullptr);
                ABTest::ABTestInstanceData inTest(
                    "t-1", "v2",
                    ABTest::ABTestInstanceData::Variant(nlohmann::ordered_json::parse(R"({"a":"1"})")),
                    "PUBLISHED", "1", std::nullopt, std::nullopt, std::nullopt, "ACCEPTED", "2.0", "20", "s");
                seed.persistence->SetString(ABTestServiceConsts::PersistencyCurrentABTestInstance,
                                            inTest.ToJson(), true);
            }
            // An empty path part leaves every URL alone when a handler supplies the failure.
            // Otherwise the part selects the call to refuse; "/v2/test/" matches notify URLs as
            // well, but in the status runs the status request comes first.
            auto http = std::make_shared<DivertingHttp>(
                std::make_shared<Corvane::Framework::Core::Network::Http::EngineWebRequestHttpAdapter>(
                    std::make_shared<Corvane::Framework::Core::Scene::CoroutineController>(), 1.0f),
                Base(), refused,
                f.handler ? std::string()
                          : (at == At::Register ? "/v2/register"
                             : at == At::Notify ? "/notify-status"
                                                : "/v2/test/"));
            auto api = std::make_shared<ABTest::CorvaneABTestApiAdapter>(
                Corvane::Framework::Core::Network::Rest::RestAdapterData(
                    "AB-API", "4.0.0", "", ABTestServiceConsts::Api::UrlMappings(), false),
                http);
            Launch& l = NewLaunch(true, api);
            Log().Clear();
            RunFlow(l);
            ASSERT_FALSE(l.journal.entries.empty());
            EXPECT_EQ(l.journal.entries.back(), "boot");
            // A failure must still leave the service finished, neither loading nor unloaded,
            // whichever call failed.
            EXPECT_FALSE(l.service->IsABTestLoading());
            EXPECT_TRUE(l.service->IsABTestLoaded());
            if (at == At::Register) {
                // One failure entry and one "boot": a flow that reported its failure twice would
                // make this count larger.
                ASSERT_EQ(l.journal.entries.size(), 2u);
                EXPECT_THAT(l.journal.entries[0], StartsWith(f.registerEnd));
                // A failure the REST layer reports carries a message.
                EXPECT_NE(l.journal.entries[0], "fail:10000:");
            } else {
                // A notify or status failure ends the flow silently; the user keeps the test.
                EXPECT_THAT(l.journal.entries, ElementsAre("boot"));
                EXPECT_TRUE(l.service->IsInABTest());
            }
        }
    }
}

// No adapter is passed to NewLaunch, so the service builds its own. The time-out has to be in the
// context before the launch is made.
TEST_F(ABTestLoopbackTest, TheServicesOwnAdapterTakesItsTimeOutFromTheContext) {
    PutAB(ABTestServiceConsts::Context::KeyServiceTimeout, 1.0f);
    onRegister = [this](const httplib::Request&, httplib::Response& res) {
        server.Hold(std::chrono::seconds(60));
        res.set_content("{}", "application/json");
    };
    StartServer();
    Launch& l = NewLaunch(true);
    // Timing starts after the launch is built, so only the flow is measured, and the steady clock
    // is not affected by changes to the system time.
    const auto start = std::chrono::steady_clock::now();
    RunFlow(l);
    // Well below the 15 s default and the server's 60 s hold, on any machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(12));
    // The short run alone could also mean that no request was made; the failure entry before
    // "boot" shows that the register call was tried and given up.
    ASSERT_EQ(l.journal.entries.size(), 2u);
    EXPECT_THAT(l.journal.entries[0], StartsWith("fail:"));
}

}  // namespace ABTestTests
