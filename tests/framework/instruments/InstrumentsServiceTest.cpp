/*
 * Tests the service that fetches the public IP address, its location and a server timestamp over
 * HTTP and answers a call through a success or an error callback. The first fixture works over a
 * fake back end and looks at what is sent; the second runs a loopback server and looks at how
 * replies and failures end. The order matters: addresses and environment are set first, then the
 * service is made and woken, then called. Answers to requests come in later frames, so tests step
 * with Frames or StepUntil before they read the Answers object that collected them.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/Infra/ApplicationInfo.h"
#include "framework/core/Infra/DefaultApplicationInfo.h"
#include "framework/core/Net/Http/EngineWebRequestHttpAdapter.h"
#include "framework/core/Net/Rest/RestAdapterData.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/instruments/CorvaneInstrumentsServiceLocationApiAdapter.h"
#include "framework/instruments/CorvaneInstrumentsServiceTimeApiAdapter.h"
#include "framework/instruments/InstrumentsService.h"
#include "framework/instruments/InstrumentsServiceConsts.h"
#include "tests/framework/instruments/InstrumentsTestSupport.h"

namespace InstrumentsServiceTests {

using namespace Corvane::Framework::Services::Instruments;
using Corvane::Framework::Core::Infra::ApplicationInfo;
using Corvane::Framework::Core::Infra::DefaultApplicationInfo;
using Corvane::Framework::Core::Infra::Environment;
using Corvane::Framework::Core::Infra::IApplicationInfo;
using Corvane::Framework::Core::Network::Http::EngineWebRequestHttpAdapter;
using Corvane::Framework::Core::Network::Rest::RestAdapterData;
using Corvane::Framework::Core::Scene::CoroutineController;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;

// A dummy of the deployment's secret, for these tests only.
const std::string kLocationSecret = "TestOnlyLocationSecret0123456789";
// Lies in a range reserved for documentation, so it belongs to no real host.
const std::string kAddress = "203.0.113.77";

// Every answer one call received.
struct Answers {
    int errors = 0;
    std::vector<std::string> ips;
    std::vector<std::vector<std::string>> locations;
    std::vector<std::int64_t> times;

    // Successes and errors together. Comparing this with the number of calls made catches a
    // missing answer as well as a second one, whichever callback it came through.
    int Calls() const { return errors + static_cast<int>(ips.size() + locations.size() + times.size()); }
    IInstrumentsService::ErrorCallback Error() {
        // The callbacks made here hold a pointer to this object, so it must stay where it is until
        // its answers have come.
        return [this] { ++errors; };
    }
    IInstrumentsService::PublicIpCallback Ip() {
        return [this](const std::string& ip) { ips.push_back(ip); };
    }
    IInstrumentsService::PublicIpAndLocationCallback Location() {
        return [this](const std::string& ip, const std::string& country, const std::string& location) {
            // Kept in the order address, country, location, the same as the values in the table of
            // replies.
            locations.push_back({ip, country, location});
        };
    }
    IInstrumentsService::ServerTimestampCallback Time() {
        return [this](std::int64_t t) { times.push_back(t); };
    }
};

// The desktop facts with another environment.
class EnvironmentInfo final : public DefaultApplicationInfo {
public:
    using Kind = Corvane::Framework::Core::Infra::Environment;
    explicit EnvironmentInfo(Kind environment) : environment_(environment) {}
    // Inside this class the method hides the enum of the same name, which is why the type is
    // called Kind here.
    Kind Environment() const override { return environment_; }

private:
    Kind environment_;
};

// Takes effect for services made afterwards, so it has to be called before one is built. The
// environment is copied into the creator, which can run long after this function has returned.
void UseEnvironment(Environment environment) {
    ApplicationInfo::SetPlatformCreator([environment]() -> std::unique_ptr<IApplicationInfo> {
        return std::make_unique<EnvironmentInfo>(environment);
    });
}

// ---- over the fake back end: paths, addresses, time-outs, settings -----------------------------

class InstrumentsRequestTest : public ClientTest::FakeBackendFixture {
protected:
    void SetUp() override {
        FakeBackendFixture::SetUp();
        // Sandbox and production get different hosts, so the address of a sent request shows which
        // one was chosen. The time API has a single address for both.
        InstrumentsServiceConsts::LocationApi::SandboxUrl("https://sandbox.instruments.test/v1");
        InstrumentsServiceConsts::LocationApi::ProductionUrl("https://instruments.test/v1");
        InstrumentsServiceConsts::LocationApi::SharedSecret(kLocationSecret);
        InstrumentsServiceConsts::TimeApi::Url("https://time.test");
    }
};

TEST_F(InstrumentsRequestTest, EachCallIsAGetOfItsPathOnTheAddressOfTheEnvironment) {
    struct Case {
        Environment environment;
        const char* ip;
        const char* location;
        const char* time;
    };
    // Development and Test go to the sandbox, Staging and Production to the production address.
    // The time API has no path of its own, so its requests go to the bare address with a slash.
    const std::vector<Case> cases = {
        {Environment::Development, "https://sandbox.instruments.test/v1/ip",
         "https://sandbox.instruments.test/v1/ipAndLocation", "https://time.test/"},
        {Environment::Test, "https://sandbox.instruments.test/v1/ip",
         "https://sandbox.instruments.test/v1/ipAndLocation", "https://time.test/"},
        {Environment::Staging, "https://instruments.test/v1/ip", "https://instruments.test/v1/ipAndLocation",
         "https://time.test/"},
        {Environment::Production, "https://instruments.test/v1/ip",
         "https://instruments.test/v1/ipAndLocation", "https://time.test/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.environment));
        UseEnvironment(c.environment);
        // The fake keeps the requests of earlier cases, so this case's three are found by counting
        // from here.
        const std::size_t before = fake->Sent().size();
        InstrumentsService service;
        service.Awake();
        Answers answers;
        service.GetPublicIp(answers.Ip(), answers.Error());
        service.GetPublicIpAndLocation(answers.Location(), answers.Error());
        service.GetServerTimestamp(answers.Time(), answers.Error());
        ASSERT_EQ(fake->Sent().size(), before + 3);
        // In the order of the three calls above, which is also the order in which the fake
        // recorded them.
        const std::vector<std::string> urls = {c.ip, c.location, c.time};
        for (std::size_t i = 0; i < urls.size(); ++i) {
            const Engine::WebSentRequest& sent = fake->Sent()[before + i];
            EXPECT_EQ(sent.url, urls[i]);
            EXPECT_EQ(sent.method, Engine::WebMethod::Get);
            EXPECT_TRUE(sent.headers.empty());
            EXPECT_TRUE(sent.body.empty());
            // The time-out, in seconds, when the service makes its own adapters.
            EXPECT_EQ(sent.timeoutSeconds, 5);
        }
        EXPECT_EQ(answers.Calls(), 0);  // nothing answers inside the call
    }
}

TEST_F(InstrumentsRequestTest, WithoutAnAddressACallFailsAtOnceAndLogsWhy) {
    struct Case {
        const char* name;
        std::function<void()> settings;
    };
    const std::vector<Case> cases = {
        {"an environment without addresses", [] { UseEnvironment(Environment::Unknown); }},
        {"no address set",
         [] {
             InstrumentsServiceConsts::LocationApi::ProductionUrl("");
             InstrumentsServiceConsts::TimeApi::Url("");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.settings();
        // Each case has to log its own lines; those of the case before would satisfy the checks
        // below.
        Log().Clear();
        InstrumentsService service;
        service.Awake();
        Answers answers;
        service.GetPublicIp(answers.Ip(), answers.Error());
        service.GetPublicIpAndLocation(answers.Location(), answers.Error());
        service.GetServerTimestamp(answers.Time(), answers.Error());
        // No frame has been stepped yet, so the error callbacks ran inside the calls themselves.
        // With an address set, nothing answers that early.
        EXPECT_EQ(answers.errors, 3);  // before the calls returned
        EXPECT_EQ(answers.Calls(), 3);
        for (const char* call : {"GetPublicIp", "GetPublicIpAndLocation", "GetServerTimestamp"}) {
            EXPECT_TRUE(
                Log().Contains(Engine::LogType::Error,
                               std::string("An exception occured during adapter.") + call +
                                   " remote call. (Corvane.Framework.Core.Exceptions.ZVException:[60400018]"))
                << call;
        }
        // Some further frames show that no second answer follows and that no request goes out
        // late.
        Frames(3);
        EXPECT_EQ(answers.Calls(), 3);
        EXPECT_TRUE(fake->Sent().empty());
    }
}

TEST_F(InstrumentsRequestTest, AServiceThatIsNotAwakeAnswersWithTheErrorCallback) {
    // Awake is left out on purpose. The call must still end in the error callback, without a crash
    // and without a request.
    InstrumentsService service;
    Answers answers;
    service.GetPublicIp(answers.Ip(), answers.Error());
    service.GetServerTimestamp(answers.Time(), nullptr);  // no callback to call is no fault either
    // One error, from the first call; the second had no error callback to run.
    EXPECT_EQ(answers.errors, 1);
    EXPECT_TRUE(fake->Sent().empty());
}

TEST_F(InstrumentsRequestTest, BootsThroughTheLocatorAsTheStartUpSlotMakesIt) {
    // Awake is not called here: loading through the locator is what readies the service, as the
    // answered call below shows.
    ASSERT_TRUE(ServiceLocator::Instance().LoadServices(
        ServiceBatch().Add<IInstrumentsService>(InstrumentsService::Create())));
    ASSERT_TRUE(ServiceLocator::Instance().HasService<IInstrumentsService>());
    // Queued before the call, so that the reply is there when the request goes out.
    fake->QueueResponse(200, R"({"ipAddress":"203.0.113.77"})");
    Answers answers;
    ServiceLocator::Instance().GetService<IInstrumentsService>()->GetPublicIp(answers.Ip(), answers.Error());
    Frames(3);
    EXPECT_EQ(answers.ips, std::vector<std::string>{kAddress});
}

TEST(InstrumentsRecordsTest, ValidationTextsJoinTheMembersWithTheSecret) {
    GetPublicIpResponse ip;
    ip.responseTimestamp = 1700000000;
    ip.ipAddress = kAddress;
    // The members are joined by dashes, with the timestamp first and the secret last.
    EXPECT_EQ(ip.CreateValidationString("S"), "1700000000-203.0.113.77-S");
    ip.ipAddress.reset();
    // A missing address leaves its place empty and keeps both dashes, so the later parts do not
    // move up.
    EXPECT_EQ(ip.CreateValidationString("S"), "1700000000--S");

    GetPublicIpAndLocationResponse location;
    location.responseTimestamp = 5;
    location.ipAddress = kAddress;
    location.country = "US";
    location.location = "CA";
    // The city stands between country and location, whatever order the members are set in. Without
    // it "US" and "CA" are parted by two dashes.
    EXPECT_EQ(location.CreateValidationString("S"), "5-203.0.113.77-US--CA-S");  // no city
    location.city = "Fresno";
    // With an empty secret the text still ends in the dash that comes before it.
    EXPECT_EQ(location.CreateValidationString(""), "5-203.0.113.77-US-Fresno-CA-");

    GetServerTimestampResponse time;
    time.responseTimestamp = -3;
    // The first dash is the sign of the timestamp and the second is the separator.
    EXPECT_EQ(time.CreateValidationString("S"), "-3-S");
}

// ---- against a loopback server: reply rules, failures, logs ------------------------------------

class InstrumentsLoopbackTest : public ClientTest::LoopbackFixture {
protected:
    // Points the service at the server: the location API at "/loc", the time API at "/time".
    void Configure(const std::string& base) {
        // Only the production address is set, so these tests count on an environment that uses it.
        InstrumentsServiceConsts::LocationApi::ProductionUrl(base + "/loc");
        InstrumentsServiceConsts::LocationApi::SharedSecret(kLocationSecret);
        InstrumentsServiceConsts::TimeApi::Url(base + "/time");
    }
    void Reply(const std::string& path, const std::string& body) {
        // The body is copied into the handler, because the server answers from a thread of its own
        // after this function has returned. Routes are added before server.Start(), as the list of
        // handlers is not meant to change while requests are served.
        server.Get(path, [body](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, "application/json");
        });
    }
};

TEST_F(InstrumentsLoopbackTest, RepliesFollowTheRules) {
    struct Case {
        const char* name;
        const char* path;  // "ip", "location" or "time"
        std::string body;
        bool success;
        std::vector<std::string> values;  // what the success callback got
    };
    // An address must be a string that is not empty. For a location the address alone decides: a
    // missing country or location arrives as empty text, and the city is not passed on. A time
    // must be a number above zero, so text with the same digits fails. The deeply nested reply,
    // 100000 brackets each way, has to end as an ordinary error and not use up the stack.
    const std::vector<Case> cases = {
        {"address", "ip", R"({"ipAddress":"203.0.113.77","status":""})", true, {kAddress}},
        {"empty address", "ip", R"({"ipAddress":""})", false, {}},
        {"no address", "ip", R"({"status":"ok"})", false, {}},
        {"null address", "ip", R"({"ipAddress":null})", false, {}},
        {"address and location, city dropped",
         "location",
         R"({"ipAddress":"2001:db8::7","country":"US","city":"Fresno","location":"CA"})",
         true,
         {"2001:db8::7", "US", "CA"}},
        {"address without country or location",
         "location",
         R"({"ipAddress":"198.51.100.2"})",
         true,
         {"198.51.100.2", "", ""}},
        {"location without address", "location", R"({"country":"US","location":"CA"})", false, {}},
        {"time", "time", R"({"responseTimestamp":1700000123})", true, {"1700000123"}},
        {"time missing", "time", R"({"status":"ok"})", false, {}},
        {"time zero", "time", R"({"responseTimestamp":0})", false, {}},
        {"time before the epoch", "time", R"({"responseTimestamp":-5})", false, {}},
        {"time as text", "time", R"({"responseTimestamp":"1700000123"})", false, {}},
        {"reply that is a list", "ip", R"([1,2])", false, {}},
        {"reply that is null", "ip", "null", false, {}},
        {"empty reply", "time", "", false, {}},
        {"deep nesting",
         "ip",
         R"({"ipAddress":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
         false,
         {}},
    };
    // What follows the case's prefix in a request: the "/loc" or "/time" that Configure adds, then
    // the path of the call. The time API asks for the bare address with a slash, hence "/time/".
    const std::map<std::string, std::string> routes = {
        {"ip", "/loc/ip"}, {"location", "/loc/ipAndLocation"}, {"time", "/time/"}};
    std::size_t i = 0;
    for (const Case& c : cases) {
        // Each case has a prefix of its own, so all the replies can be in place before the server
        // starts. The fourth case, for example, is served at "/case3/loc/ip".
        Reply("/case" + std::to_string(i++) + routes.at(c.path), c.body);
    }
    server.Start();
    // Counts from 0 again, so that a case meets the prefix it was registered under. Both loops
    // must go through the table in the same order.
    i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configure(Base() + "/case" + std::to_string(i++));
        InstrumentsService service;
        service.Awake();
        Answers answers;
        const std::string path = c.path;
        if (path == "ip") {
            service.GetPublicIp(answers.Ip(), answers.Error());
        } else if (path == "location") {
            service.GetPublicIpAndLocation(answers.Location(), answers.Error());
        } else {
            service.GetServerTimestamp(answers.Time(), answers.Error());
        }
        StepUntil([&] { return answers.Calls() > 0; });
        // The wait ends at the first answer; five more frames give a wrong second one time to
        // arrive and be counted.
        Frames(5);
        ASSERT_EQ(answers.Calls(), 1);
        EXPECT_EQ(answers.errors, c.success ? 0 : 1);
        // One call and one error are already established, so no success callback can have run and
        // there are no values to compare.
        if (!c.success) {
            continue;
        }
        if (path == "ip") {
            EXPECT_EQ(answers.ips, c.values);
        } else if (path == "location") {
            ASSERT_EQ(answers.locations.size(), 1u);
            EXPECT_EQ(answers.locations[0], c.values);
        } else {
            ASSERT_EQ(answers.times.size(), 1u);
            // The table holds its values as text, so the number is turned into text for the
            // comparison.
            EXPECT_EQ(std::to_string(answers.times[0]), c.values[0]);
        }
    }
}

TEST_F(InstrumentsLoopbackTest, EveryFailureEndsInOneErrorCallback) {
    const std::vector<ClientTest::BadAnswer> bad = ClientTest::BadAnswers(server);
    for (std::size_t i = 0; i < bad.size(); ++i) {
        // Each faulty handler serves both an address request and a time request, under a prefix
        // with its own number, so both adapters meet the same failure.
        server.Get("/bad" + std::to_string(i) + "/loc/ip", bad[i].handler);
        server.Get("/bad" + std::to_string(i) + "/time/", bad[i].handler);
    }
    server.Start();
    struct Case {
        std::string name;
        std::string base;
    };
    std::vector<Case> cases;
    for (std::size_t i = 0; i < bad.size(); ++i) {
        cases.push_back({bad[i].name, Base() + "/bad" + std::to_string(i)});
    }
    // Added by hand, since a connection that is refused reaches no handler.
    cases.push_back({"refused connection", RefusedBase()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configure(c.base);
        // Adapters with a time-out of one second, so that the stall ends soon.
        auto http =
            std::make_shared<EngineWebRequestHttpAdapter>(std::make_shared<CoroutineController>(), 1.0f);
        // Built from given adapters, because those the service makes itself would wait five
        // seconds. Both share one HTTP adapter. UrlMappings is read here, after Configure, so that
        // the mappings carry this case's address. The time adapter gets an empty secret.
        InstrumentsService service(
            std::make_shared<CorvaneInstrumentsServiceLocationApiAdapter>(
                RestAdapterData(InstrumentsServiceConsts::ServiceModuleName,
                                InstrumentsServiceConsts::SdkVersion, kLocationSecret,
                                InstrumentsServiceConsts::LocationApi::UrlMappings(), false),
                http),
            std::make_shared<CorvaneInstrumentsServiceTimeApiAdapter>(
                RestAdapterData(InstrumentsServiceConsts::ServiceModuleName,
                                InstrumentsServiceConsts::SdkVersion, "",
                                InstrumentsServiceConsts::TimeApi::UrlMappings(), false),
                http));
        service.Awake();
        Answers answers;
        service.GetPublicIp(answers.Ip(), answers.Error());
        service.GetServerTimestamp(answers.Time(), answers.Error());
        // Two calls are open, so two answers are awaited. The checks below then want both to be
        // errors and, after five more frames, no third answer.
        StepUntil([&] { return answers.Calls() >= 2; });
        Frames(5);
        EXPECT_EQ(answers.errors, 2);
        EXPECT_EQ(answers.Calls(), 2);
    }
    // No request is left open after all the cases, including those that ended by time-out.
    EXPECT_EQ(backend->InFlight(), 0u);
}

TEST_F(InstrumentsLoopbackTest, OverlappingCallsEachGetTheirOwnAnswer) {
    // The first reply comes last.
    server.Get("/a/loc/ip", [this](const httplib::Request&, httplib::Response& res) {
        // Keeps the first reply back for 300 ms while the other path answers at once, so the
        // answer to the second call overtakes the first.
        server.Hold(std::chrono::milliseconds(300));
        res.set_content(R"({"ipAddress":"198.51.100.1"})", "application/json");
    });
    server.Get("/b/loc/ip", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"ipAddress":"198.51.100.2"})", "application/json");
    });
    server.Start();
    Configure(Base() + "/a");
    InstrumentsService first;
    first.Awake();
    // The address changes after the first service woke and before it is called. It still asks
    // "/a", so a service takes its address no later than Awake.
    Configure(Base() + "/b");
    InstrumentsService second;
    second.Awake();
    Answers a;
    Answers b;
    first.GetPublicIp(a.Ip(), a.Error());
    second.GetPublicIp(b.Ip(), b.Error());
    StepUntil([&] { return a.Calls() > 0 && b.Calls() > 0; });
    // The two addresses differ, so an answer given to the wrong callback would show here.
    EXPECT_EQ(a.ips, std::vector<std::string>{"198.51.100.1"});
    EXPECT_EQ(b.ips, std::vector<std::string>{"198.51.100.2"});
}

TEST_F(InstrumentsLoopbackTest, NoLineAboveDebugCarriesTheAddressAndNoLineTheSecret) {
    Reply("/loc/ip", R"({"ipAddress":"203.0.113.77"})");
    Reply("/loc/ipAndLocation", R"({"ipAddress":"203.0.113.77","country":"US","location":"CA"})");
    server.Start();
    Configure(Base());
    InstrumentsService service;
    service.Awake();
    Answers answers;
    service.GetPublicIp(answers.Ip(), answers.Error());
    service.GetPublicIpAndLocation(answers.Location(), answers.Error());
    StepUntil([&] { return answers.Calls() >= 2; });
    // Both calls must have succeeded. Otherwise the address might never have been received, and
    // its absence from the log would prove nothing.
    ASSERT_EQ(answers.ips.size(), 1u);
    ASSERT_EQ(answers.locations.size(), 1u);
    EXPECT_TRUE(Logged(kAddress));  // the call lines are there, at Debug
    // The address may appear at Debug, where the check above finds it, but at no higher level. The
    // secret, checked next, may not appear at any level.
    EXPECT_FALSE(LoggedAboveDebug(kAddress));
    EXPECT_FALSE(Logged(kLocationSecret));
}

}  // namespace InstrumentsServiceTests
