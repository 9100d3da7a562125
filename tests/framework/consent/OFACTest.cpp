/*
 * Tests the check that decides whether a network address is allowed, from the signed message on
 * the wire up to the answer a caller gets. The adapter tests use a fake back end whose sent
 * requests can be read, the service tests a loopback HTTP server that verifies the signature
 * itself. A device check looks up its address through the instruments service, asks the risk
 * service about it, then answers the caller and reports to analytics; CheckIp takes the address
 * from its caller and leaves out the cache and analytics. A valid reject blocks, while failures on
 * the way answer allowed. A pinned clock moves the device check through its 600 second cooldown.
 * Endpoint and key are static settings, which the fixtures fill before an adapter or service needs
 * them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Base64.h"
#include "framework/consent/OFAC/OFACIntegrationService.h"
#include "framework/consent/OFAC/OFACIntegrationServiceConsts.h"
#include "framework/consent/OFAC/OFACPlintharAdapter.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/instruments/InstrumentsService.h"
#include "framework/instruments/InstrumentsServiceConsts.h"
#include "tests/framework/consent/ConsentTestSupport.h"
#include "tests/framework/instruments/InstrumentsTestSupport.h"
#include "tests/support/SilentAnalyticsService.h"

namespace OFACTests {

using namespace Corvane::Framework::Services::OFAC;
using Corvane::Framework::Core::Network::Rest::RestAdapterData;
using Corvane::Framework::Core::Network::Rest::Response::RestErrorResponse;
using Corvane::Framework::Core::Services::Base::AbstractService;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using Corvane::Framework::Services::Analytics::AnalyticsTextMap;
using Corvane::Framework::Services::Analytics::IAnalyticsService;
using Corvane::Framework::Services::Instruments::IInstrumentsService;
using Corvane::Framework::Services::Instruments::InstrumentsService;
using Corvane::Framework::Services::Instruments::InstrumentsServiceConsts;
using Json = nlohmann::json;

// A dummy of the deployment's signing key, for these tests only.
const std::string kKey = "Zq7Wx3K";
// Taken from a block reserved for documentation, so it belongs to no real host. The loopback
// lookup returns the same address, which lets tests predict the signed message.
const std::string kIp = "203.0.113.9";

// The msg and sig of an address, made with OpenSSL from the JSON text expected.
std::string Msg(const std::string& json) {
    // Encoded by the test support and not by the adapter, so a mistake in the adapter's encoding
    // cannot appear on both sides of a comparison.
    return ConsentTest::UrlSafe(ConsentTest::Base64(json));
}
// The HMAC runs over the encoded msg, not over the JSON. The order is JSON, Base64, URL-safe form,
// HMAC, then Base64 and URL-safe form again.
std::string Sig(const std::string& msg) {
    return ConsentTest::UrlSafe(ConsentTest::Base64(ConsentTest::HmacSha1(kKey, msg)));
}

// Real time as the test sets it.
class PinnedClock final : public Corvane::Framework::Core::Chrono::IEngineTimeWrapper {
public:
    // Moves just when a test assigns it, so cooldown limits can be hit exactly. The start's check
    // in Boot therefore happens at 100.
    float now = 100.0f;
    float GetRealtimeSinceStartup() override { return now; }
    float GetTimeSinceLevelLoad() override { return now; }
};

// Records every event it is asked to track; throws on request.
class RecordingAnalytics final : public TestSupport::SilentAnalyticsService {
public:
    // A copy of one event. The optional keeps a null value apart from an empty text.
    struct Tracked {
        std::string name;
        std::vector<std::pair<std::string, std::optional<std::string>>> data;
    };
    std::vector<Tracked> events;
    bool throws = false;

    // Flattens each event to "key=value", for example "type=blocked", and checks on the way that
    // it has the expected name and a single entry. An event without data fails the size check and
    // then throws from at(0), because EXPECT does not stop the method.
    std::vector<std::string> Types() const {
        std::vector<std::string> types;
        for (const Tracked& t : events) {
            EXPECT_EQ(t.name, "ofac_iap_status");
            EXPECT_EQ(t.data.size(), 1u);
            types.push_back(t.data.at(0).first + "=" + t.data.at(0).second.value_or("<null>"));
        }
        return types;
    }

    void TrackEvent(const std::string& eventName, const AnalyticsTextMap* eventData) override {
        // Thrown before anything is recorded, so a failed call leaves no entry in events.
        if (throws) {
            throw std::runtime_error("analytics is down");
        }
        Tracked t{eventName, {}};
        // The map is passed by pointer and may be null; such an event is recorded with empty data.
        if (eventData) {
            for (const auto& [key, value] : *eventData) {
                t.data.emplace_back(key, value);
            }
        }
        events.push_back(std::move(t));
    }
};

// ---- the wire format, over the fake back end ---------------------------------------------------

class OFACAdapterTest : public ClientTest::FakeBackendFixture {
protected:
    void SetUp() override {
        FakeBackendFixture::SetUp();
        OFACIntegrationServiceConsts::Api::plintharApiEndpoint("https://risk.test");
        OFACIntegrationServiceConsts::Api::SharedSecretKey(kKey);
    }
    // Reads the static settings at the moment of the call, so a test that wants another endpoint
    // sets it before building its adapter.
    static RestAdapterData Data() {
        return RestAdapterData(OFACIntegrationServiceConsts::ServiceModuleName,
                               OFACIntegrationServiceConsts::SdkVersion,
                               OFACIntegrationServiceConsts::Api::SharedSecretKey(),
                               OFACIntegrationServiceConsts::Api::EnvironmentUrlMap(), false);
    }
};

TEST(OFACMessageTest, MsgAndSigAreTheUrlSafeBase64OfTheAddressJsonAndOfItsHmac) {
    struct Case {
        std::string ip;
        std::string json;  // the text signed, as the risk service expects it
    };
    // The space after the colon belongs to the signed text. A compact JSON dump would leave it out
    // and give another msg and another sig.
    const std::vector<Case> cases = {
        {"203.0.113.9", R"({"ip_address": "203.0.113.9"})"},
        {"2001:db8::1", R"({"ip_address": "2001:db8::1"})"},
        {"::ffff:192.0.2.128", R"({"ip_address": "::ffff:192.0.2.128"})"},
        {"fe80::1%eth0", R"({"ip_address": "fe80::1%eth0"})"},
        {"", R"({"ip_address": ""})"},
        // Text from a reply or a caller cannot change the structure of the signed message.
        {R"(1.2.3.4", "admin": "1)", R"({"ip_address": "1.2.3.4\", \"admin\": \"1"})"},
        {"a\\b\n", R"({"ip_address": "a\\b\n"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ip);
        const std::string msg = OFACPlintharAdapter::BuildMsg(c.ip);
        EXPECT_EQ(msg, Msg(c.json));
        // With none of these three characters, msg can stand in the query string without
        // percent-encoding.
        EXPECT_EQ(msg.find_first_of("+/="), std::string::npos);
        EXPECT_EQ(OFACPlintharAdapter::BuildSig(msg, kKey), Sig(msg));
        // Parsing the expected text back shows one field that equals the input. The address with a
        // quoted "admin" part therefore stays a single value and adds no second field.
        const Json decoded = Json::parse(c.json);
        EXPECT_EQ(decoded.size(), 1u);
        EXPECT_EQ(decoded["ip_address"], c.ip);
    }
}

TEST_F(OFACAdapterTest, ACheckIsOneGetWithClientMsgAndSig) {
    OFACPlintharAdapter adapter(Data());
    // Both callbacks may be null. The request is already with the back end when the call returns,
    // as no frame is run before it is inspected.
    adapter.CheckIp(CheckIpRequest(kIp), nullptr, nullptr);
    ASSERT_EQ(fake->Sent().size(), 1u);
    const Engine::WebSentRequest& sent = fake->Sent()[0];
    const std::string msg = Msg(R"({"ip_address": "203.0.113.9"})");
    EXPECT_EQ(sent.url,
              "https://risk.test/riskservice/riskservice?client=corvane&msg=" + msg + "&sig=" + Sig(msg));
    EXPECT_EQ(sent.method, Engine::WebMethod::Get);
    EXPECT_TRUE(sent.headers.empty());
    EXPECT_TRUE(sent.body.empty());
    // In seconds. The wait for a stalled server in the last test of the service relies on this
    // limit.
    EXPECT_EQ(sent.timeoutSeconds, 5);
}

// With success true, action and reason are taken over and error is ignored. With success false or
// absent, the reply's own action and reason are dropped: the action becomes "unknown" and the
// reason is the error text, so "bad signature" replaces "r".
TEST_F(OFACAdapterTest, RepliesMapToTheCheckAnswer) {
    struct Case {
        const char* name;
        std::string body;
        std::string status;
        bool responseStatus;
        std::optional<std::string> action;
        std::optional<std::string> reason;
    };
    const std::vector<Case> cases = {
        {"reject", R"({"success":true,"probCb":"0.9","action":"reject","reason":"listed","error":"x"})", "ok",
         true, "reject", "listed"},
        {"screen", R"({"success":true,"action":"screen"})", "ok", true, "screen", std::nullopt},
        {"no action", R"({"success":true})", "ok", true, std::nullopt, std::nullopt},
        {"unsuccessful", R"({"success":false,"action":"reject","reason":"r","error":"bad signature"})",
         "error", false, "unknown", "bad signature"},
        {"no success", R"({"action":"reject"})", "error", false, "unknown", std::nullopt},
    };
    OFACPlintharAdapter adapter(Data());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake->QueueResponse(200, c.body);
        // Collected in a list and not in a single variable, so that a callback made twice fails
        // the size check.
        std::vector<CheckIpResponse> answers;
        int errors = 0;
        adapter.CheckIp(
            CheckIpRequest(kIp), [&](const CheckIpResponse& r) { answers.push_back(r); },
            [&](const RestErrorResponse&) { ++errors; });
        Frames(3);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(errors, 0);
        EXPECT_EQ(answers[0].status, c.status);
        EXPECT_EQ(answers[0].ResponseStatus, c.responseStatus);
        EXPECT_EQ(answers[0].Action, c.action);
        EXPECT_EQ(answers[0].Reason, c.reason);
        EXPECT_FALSE(answers[0].Detail.has_value());
        EXPECT_EQ(answers[0].rawResponse, c.body);
    }
    // These arrive with status 200 but cannot be read as a reply: a JSON null, text that is not
    // JSON, and a success that is not a boolean. They go to the error callback and never to the
    // answer callback.
    for (const char* unreadable : {"null", "<html>", R"({"success":"yes"})"}) {
        SCOPED_TRACE(unreadable);
        fake->QueueResponse(200, unreadable);
        int answers = 0;
        int errors = 0;
        adapter.CheckIp(
            CheckIpRequest(kIp), [&](const CheckIpResponse&) { ++answers; },
            [&](const RestErrorResponse&) { ++errors; });
        Frames(3);
        EXPECT_EQ(answers, 0);
        EXPECT_EQ(errors, 1);
    }
}

TEST_F(OFACAdapterTest, ACheckThatCannotBeSetUpAnswersMalformedAtOnce) {
    // Has to come before Data(), which the adapter is built from.
    OFACIntegrationServiceConsts::Api::plintharApiEndpoint("");
    OFACPlintharAdapter adapter(Data());
    std::vector<CheckIpResponse> answers;
    adapter.CheckIp(
        CheckIpRequest(kIp), [&](const CheckIpResponse& r) { answers.push_back(r); }, nullptr);
    // No frame has run yet, so the answer came from inside CheckIp. It uses the answer callback,
    // although it describes a failure.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].ResponseStatus);
    EXPECT_EQ(answers[0].status, "error");
    EXPECT_EQ(answers[0].Action, "unknown");
    EXPECT_EQ(answers[0].Reason, "MALFORMED_RESPONSE");
    ASSERT_TRUE(answers[0].Detail.has_value());
    // Looks for the bracketed code alone, which leaves the wording around it free to change.
    EXPECT_NE(answers[0].Detail->find("[60400018]"), std::string::npos);
    EXPECT_FALSE(answers[0].IsActionValid());
    EXPECT_TRUE(fake->Sent().empty());
}

// The comparison is case-sensitive, and an absent or empty action counts as valid.
TEST(CheckIpResponseTest, OnlyAnEmptyRejectOrScreenActionIsValid) {
    const std::vector<std::pair<std::optional<std::string>, bool>> cases = {
        {std::nullopt, true}, {"", true},        {"reject", true}, {"screen", true},
        {"unknown", false},   {"Reject", false}, {"review", false}};
    for (const auto& [action, valid] : cases) {
        CheckIpResponse r;
        r.Action = action;
        EXPECT_EQ(r.IsActionValid(), valid) << action.value_or("<absent>");
        r.status = "ok";
        // Validate asks a different question from IsActionValid: whether an action is there at
        // all. "review" passes Validate but is no valid action, while an absent action is valid
        // but fails Validate.
        EXPECT_EQ(r.Validate(), action && !action->empty());
        EXPECT_EQ(r.CreateValidationString("k"), "");
    }
}

// ---- the service with the real instruments service, against a loopback server ----------------

class OFACServiceTest : public ClientTest::LoopbackFixture {
protected:
    void SetUp() override {
        LoopbackFixture::SetUp();
        // Handlers run on the server's threads, not on the test's, which is why the counters are
        // atomic and the other shared fields sit behind a mutex.
        server.Get("/loc/ip", [this](const httplib::Request&, httplib::Response& res) {
            // Counted before the failure branch, so failed lookups are included in ipRequests.
            ++ipRequests;
            if (ipFails) {
                res.status = 500;
                return;
            }
            res.set_content(R"({"ipAddress":"203.0.113.9"})", "application/json");
        });
        server.Get("/riskservice/riskservice", [this](const httplib::Request& req, httplib::Response& res) {
            ++riskRequests;
            // The server checks the signature with the test key.
            const std::string msg = req.get_param_value("msg");
            // A wrong signature gets a 403, which the service would turn into "allowed". Tests
            // that expect a blocked answer therefore also prove that the signature was accepted.
            if (req.get_param_value("client") != "corvane" || req.get_param_value("sig") != Sig(msg)) {
                res.status = 403;
                return;
            }
            std::lock_guard lock(mutex);
            // Set after the signature check, so LastMsg returns the last message that was signed
            // correctly.
            lastMsg = msg;
            res.status = riskStatus;
            res.set_content(riskBody, "application/json");
        });
    }
    // Every test of this fixture calls it, directly or through Boot, before a service is woken.
    void Start() {
        server.Start();
        InstrumentsServiceConsts::LocationApi::ProductionUrl(Base() + "/loc");
        OFACIntegrationServiceConsts::Api::plintharApiEndpoint(Base());
        OFACIntegrationServiceConsts::Api::SharedSecretKey(kKey);
    }
    // Boots the instruments service, the analytics fake and the sanctions check; Start runs the
    // first device check, which this waits for.
    void Boot() {
        Start();
        ASSERT_TRUE(ServiceLocator::Instance().LoadServices(
            ServiceBatch()
                .Add<IInstrumentsService>(std::make_shared<InstrumentsService>())
                .Add<IAnalyticsService>(analytics)
                .Add<IOFACIntegrationService>(service)));
        ASSERT_TRUE(ServiceLocator::Instance().HasService<IOFACIntegrationService>());
        // The start's check offers no callback to the test, so its analytics event is the sign
        // that it has finished.
        StepUntil([&] { return !analytics->events.empty(); });
        ASSERT_EQ(analytics->events.size(), 1u);
    }
    // One device check at the given real time; its answer.
    std::optional<bool> DeviceCheck(float now) {
        clock->now = now;
        std::optional<bool> answer;
        int calls = 0;
        service->CheckStatusForClient([&](bool allowed) {
            answer = allowed;
            ++calls;
        });
        StepUntil([&] { return calls > 0; });
        // Further frames give a second callback the chance to show up in the count.
        Frames(3);
        EXPECT_EQ(calls, 1);
        return answer;
    }
    std::string LastMsg() {
        std::lock_guard lock(mutex);
        return lastMsg;
    }
    // Changes status and body under one lock, so the handler cannot combine an old status with a
    // new body. Call it before the check that should see the reply.
    void Answer(int status, std::string body) {
        std::lock_guard lock(mutex);
        riskStatus = status;
        riskBody = std::move(body);
    }

    // Must be declared before service, whose initializer passes it on; members are initialized in
    // order of declaration.
    std::shared_ptr<PinnedClock> clock = std::make_shared<PinnedClock>();
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::shared_ptr<OFACIntegrationService> service = std::make_shared<OFACIntegrationService>(clock);
    std::atomic<int> ipRequests{0};
    std::atomic<int> riskRequests{0};
    std::atomic<bool> ipFails{false};
    std::mutex mutex;
    int riskStatus = 200;
    std::string riskBody = R"({"success":true,"action":"screen"})";
    std::string lastMsg;
};

TEST_F(OFACServiceTest, AnswersByOutcome) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool allowed;
        // Whether the second check is answered without another request to the risk service.
        bool cached;
    };
    const std::vector<Case> cases = {
        {"reject", 200, R"({"success":true,"action":"reject","reason":"listed"})", false, true},
        {"screen", 200, R"({"success":true,"action":"screen"})", true, true},
        {"empty action", 200, R"({"success":true,"action":""})", true, true},
        {"no action", 200, R"({"success":true})", true, true},
        {"another action", 200, R"({"success":true,"action":"review"})", true, false},
        {"unsuccessful", 200, R"({"success":false,"action":"reject","error":"bad"})", true, false},
        {"http 500", 500, R"({"errorCode":1})", true, false},
        {"not JSON", 200, "<html>", true, false},
        {"nothing", 200, "null", true, false},
    };
    Start();
    auto instruments = std::make_shared<InstrumentsService>();
    instruments->Awake();
    ASSERT_TRUE(
        ServiceLocator::Instance().LoadServices(ServiceBatch().Add<IInstrumentsService>(instruments)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answer(c.status, c.body);
        // A fresh service for each case; the locator's instruments service is found by the fallback.
        auto fresh = std::make_shared<OFACIntegrationService>(clock);
        fresh->Awake();
        std::vector<bool> answers;
        // The counter runs on through all cases, so each one measures its own difference.
        const int before = riskRequests;
        // The checks are 100 seconds apart, well inside the cooldown, so a second request means
        // that the first answer was not kept. That holds for "review", which is allowed but no
        // valid action and costs two requests, while "reject" costs one.
        for (float now : {100.0f, 200.0f}) {
            clock->now = now;
            fresh->CheckStatusForClient([&](bool allowed) { answers.push_back(allowed); });
            // Waits for one answer after the first check and for two after the second, so that the
            // requests do not overlap.
            StepUntil([&] { return answers.size() == (now == 100.0f ? 1u : 2u); });
        }
        Frames(3);
        ASSERT_EQ(answers.size(), 2u);
        EXPECT_EQ(answers[0], c.allowed);
        EXPECT_EQ(answers[1], c.allowed);
        EXPECT_EQ(riskRequests - before, c.cached ? 1 : 2);
    }
}

TEST_F(OFACServiceTest, BootsWithItsDependenciesAndChecksTheDeviceAtStart) {
    Answer(200, R"({"success":true,"action":"reject"})");
    Boot();
    EXPECT_EQ(analytics->Types(), std::vector<std::string>{"type=blocked"});
    EXPECT_TRUE(Log().Contains(Engine::LogType::Log, "OFAC Plinthar initial check result status: False"));
    // The signed address is the one the lookup returned, which shows that the two requests are
    // chained.
    EXPECT_EQ(LastMsg(), Msg(R"({"ip_address": "203.0.113.9"})"));
    // Nothing of the address, the message or the key above Debug.
    EXPECT_FALSE(LoggedAboveDebug(kIp));
    EXPECT_FALSE(LoggedAboveDebug(LastMsg()));
    EXPECT_FALSE(LoggedAboveDebug(Sig(LastMsg())));
    EXPECT_FALSE(Logged(kKey));
}

TEST_F(OFACServiceTest, TheCooldownRunsSixHundredSecondsFromTheRemoteStart) {
    Answer(200, R"({"success":true,"action":"reject"})");
    Boot();  // remote at 100
    ASSERT_EQ(riskRequests, 1);
    // At 300 seconds this is a cached answer, and it must not restart the cooldown. If it did, the
    // check at 700.5 would be 300.5 seconds in and would still say blocked.
    EXPECT_EQ(DeviceCheck(400.0f), false);
    EXPECT_EQ(DeviceCheck(700.0f), false);  // exactly 600 s: still the cache
    EXPECT_EQ(riskRequests, 1);
    EXPECT_EQ(ipRequests, 1);
    EXPECT_TRUE(
        Log().Contains(Engine::LogType::Log,
                       "Waiting for cooldown period in order to make a new request, elapsed time: 600"));
    // The reply changes before the next remote check, so an allowed answer can come just from a
    // new request.
    Answer(200, R"({"success":true,"action":"screen"})");
    EXPECT_EQ(DeviceCheck(700.5f), true);  // 600.5 s: remote again
    EXPECT_EQ(riskRequests, 2);
    // Every answer is reported, the cached ones too.
    EXPECT_EQ(analytics->Types(),
              (std::vector<std::string>{"type=blocked", "type=blocked", "type=blocked", "type=enabled"}));
}

TEST_F(OFACServiceTest, AFailedAddressLookupAnswersAllowedAndRestartsTheCooldown) {
    Answer(200, R"({"success":true,"action":"reject"})");
    Boot();  // a valid "reject" from the remote check at 100
    ipFails = true;
    // 700 seconds after the start's check, so the cache is not consulted. Without an address there
    // is nothing to ask the risk service, and its count stays at 1.
    EXPECT_EQ(DeviceCheck(800.0f), true);  // the lookup fails: allowed, remote start now 800
    EXPECT_EQ(ipRequests, 2);
    EXPECT_EQ(riskRequests, 1);
    // The previous helper stays and serves the next 600 s from 800.
    EXPECT_EQ(DeviceCheck(1400.0f), false);
    EXPECT_EQ(ipRequests, 2);
    ipFails = false;
    EXPECT_EQ(DeviceCheck(1400.5f), false);  // remote again, still rejected
    EXPECT_EQ(ipRequests, 3);
    EXPECT_EQ(riskRequests, 2);
}

TEST_F(OFACServiceTest, CheckIpTouchesNeitherTheCacheNorAnalytics) {
    Answer(200, R"({"success":true,"action":"screen"})");
    Boot();
    Answer(200, R"({"success":true,"action":"reject"})");
    std::vector<bool> answers;
    // The address comes from the caller, so the message must carry this one and not the device's.
    service->CheckIp("198.51.100.4", [&](bool allowed) { answers.push_back(allowed); });
    StepUntil([&] { return !answers.empty(); });
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(LastMsg(), Msg(R"({"ip_address": "198.51.100.4"})"));
    EXPECT_EQ(analytics->events.size(), 1u);  // only the start's check
    // The device's cached answer is still the start's "screen".
    const int before = riskRequests;
    // 50 seconds after the start's check. Had the reject for the other address been cached, the
    // device would now be blocked.
    EXPECT_EQ(DeviceCheck(150.0f), true);
    EXPECT_EQ(riskRequests, before);
}

TEST_F(OFACServiceTest, AnalyticsFailuresAreLoggedAndNeverChangeTheAnswer) {
    Answer(200, R"({"success":true,"action":"reject"})");
    Boot();
    // Set after Boot, which waits for a recorded event and would not see one from analytics that
    // throws.
    analytics->throws = true;
    EXPECT_EQ(DeviceCheck(200.0f), false);
    EXPECT_TRUE(Log().Contains(Engine::LogType::Error,
                               "An exception thrown during analyticsService.TrackEvent('ofac_iap_status') "
                               "(std.runtime_error:analytics is "
                               "down)"));
}

TEST_F(OFACServiceTest, WithoutServicesTheCheckAnswersAllowed) {
    Start();
    // Neither injected nor registered: no instruments service and no analytics.
    auto alone = std::make_shared<OFACIntegrationService>(clock);
    alone->Awake();
    std::vector<bool> answers;
    alone->CheckStatusForClient([&](bool allowed) { answers.push_back(allowed); });
    // Checked without running a frame, so the callback was made inside CheckStatusForClient.
    EXPECT_EQ(answers, std::vector<bool>{true});  // at once
    EXPECT_TRUE(Log().Contains(Engine::LogType::Error,
                               "Unable to process request when the service is not initialized yet"));
    EXPECT_TRUE(Log().Contains(Engine::LogType::Warning, "Analytics service not available"));
    EXPECT_EQ(ipRequests, 0);

    // Not awake: a check answers allowed too.
    OFACIntegrationService asleep(clock);
    answers.clear();
    asleep.CheckIp(kIp, [&](bool allowed) { answers.push_back(allowed); });
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(riskRequests, 0);
}

TEST_F(OFACServiceTest, EveryTransportFailureAnswersAllowed) {
    const std::vector<ClientTest::BadAnswer> bad = ClientTest::BadAnswers(server);
    // Each faulty handler gets a prefix of its own on the same server. The service adds its usual
    // path to the endpoint, so choosing a base chooses the fault. The routes are added before the
    // server starts.
    for (std::size_t i = 0; i < bad.size(); ++i) {
        server.Get("/bad" + std::to_string(i) + "/riskservice/riskservice", bad[i].handler);
    }
    Start();
    std::vector<std::string> bases;
    for (std::size_t i = 0; i < bad.size(); ++i) {
        bases.push_back(Base() + "/bad" + std::to_string(i));
    }
    bases.push_back(RefusedBase());
    bases.push_back("");  // no address: fails before anything is sent
    for (std::size_t i = 0; i < bases.size(); ++i) {
        // The faulty handlers come first in bases, so index bad.size() is the refused connection
        // and the one after it the missing address.
        SCOPED_TRACE(i < bad.size() ? bad[i].name : i == bad.size() ? "refused connection" : "no address");
        OFACIntegrationServiceConsts::Api::plintharApiEndpoint(bases[i]);
        // A new service for each endpoint, so no state from one failure reaches the next.
        OFACIntegrationService check(clock);
        check.Awake();
        std::vector<bool> answers;
        check.CheckIp(kIp, [&](bool allowed) { answers.push_back(allowed); });
        StepUntil([&] { return !answers.empty(); }, std::chrono::seconds(20));  // the stall ends at 5 s
        Frames(5);
        EXPECT_EQ(answers, std::vector<bool>{true});
    }
    // After all failures, including the stalled request, the back end must hold no request that is
    // still open.
    EXPECT_EQ(backend->InFlight(), 0u);
}

}  // namespace OFACTests
