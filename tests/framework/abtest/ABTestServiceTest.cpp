/*
 * Drives the A/B test service through its whole flow against an API whose replies the tests supply
 * by hand. A test seeds the preferences file, boots a launch, answers the waiting calls in order
 * and then compares events, notify calls, analytics tags and stored records. Start either ends the
 * flow at once or sends a register or status call; a reply may lead to a notify call, and a
 * finished flow reports "boot". The preferences file carries state from one launch to the next, so
 * the table tests delete it before each case. The clock is pinned to make timestamps and the call
 * limit exact. The last test loads the same service through the service locator.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "base/Reset.h"
#include "engine/Debug.h"
#include "framework/abtest/ABTestInstanceHistoryData.h"
#include "framework/abtest/AbstractABTest.h"
#include "framework/core/Exceptions/ZVException.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "tests/framework/abtest/ABTestSupport.h"
#include "tests/framework/instruments/InstrumentsTestSupport.h"

namespace ABTestTests {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Notify = std::tuple<std::string, std::string, std::string>;
using Tags = std::vector<std::pair<std::string, std::optional<std::string>>>;

// No tags at all. This differs from tags that are present without a value, which is what remains
// after the service object is gone.
const Tags kNoTags{};

// The default "v2" is the variant key of the instances built by InTest, and the one expected for
// the tests' offers.
Tags TagsOf(const std::string& key, const std::string& variant = "v2") {
    return {{"test_key", key}, {"variant_key", variant}};
}

// A client implementation that records what it is told.
class RecordingTest final : public ABTest::AbstractABTest {
public:
    // The slug is what ties an implementation to an offer: under the strict policy an offer whose
    // slug matches no listed implementation is refused.
    explicit RecordingTest(std::string slug) : AbstractABTest(std::move(slug)) {}
    void RegisterSuccessHandler(const std::shared_ptr<ABTest::ABTestInstanceData>& data) override {
        // A record without a key is noted as "registered:" with nothing after it, so an odd call
        // shows up in the comparison instead of throwing.
        calls.push_back("registered:" + data->testKey.value_or(""));
    }
    void ExitTestHandler(const std::string& testKey, const std::string& testSlug) override {
        calls.push_back("left:" + testKey + ":" + testSlug);
    }
    // Both handlers write to one list, so the order of calls is kept too.
    std::vector<std::string> calls;
};

// Holds one launch at a time over a preferences file that outlives it. Tests can therefore end a
// launch and start another on the same stored data, as after an app restart.
class ABTestServiceFlowTest : public ClientTest::ClientFixture {
protected:
    void SetUp() override {
        ClientFixture::SetUp();
        UseTestApplicationInfo();
        // Pins the time before a launch exists, so each timestamp the service takes can be
        // compared with kNow.
        clock.emplace();
        FillABContext();
    }
    void TearDown() override {
        // The launch goes first, while the pinned clock and the base fixture's state are still
        // there for it, and the rest follows in the reverse order of SetUp.
        launch.reset();
        clock.reset();
        ClientFixture::TearDown();
    }

    // Ends the running launch before opening the next one on the same file. References to the
    // earlier launch are invalid afterwards, and the new ScriptedApi starts with no recorded
    // calls, so later checks see this launch's calls alone.
    Launch& NewLaunch(bool firstInstall = true) {
        launch.reset();
        api = std::make_shared<ScriptedApi>();
        launch = std::make_unique<Launch>(dir.Path() / "prefs.dat", firstInstall, api);
        return *launch;
    }
    // A launch whose store already holds these texts.
    Launch& LaunchWith(const std::vector<std::pair<const char*, std::string>>& stored,
                       bool firstInstall = false) {
        {
            // A short-lived launch without an API writes the texts through the real persistence
            // service, so they are stored in its own format. It is never booted, and the inner
            // scope ends it before the tested launch opens the file.
            Launch seed(dir.Path() / "prefs.dat", true, nullptr);
            for (const auto& [key, text] : stored) {
                seed.persistence->SetString(key, text, true);
            }
        }
        return NewLaunch(firstInstall);
    }
    // The stored instance of a test the user is in.
    static std::string InTest(const std::string& key, const std::string& status,
                              const std::string& slug = "slug_a") {
        // The arguments are pasted in without escaping, so they must not contain quotes or
        // backslashes. The register time, version "2.6.0" and build "260" are fixed values which
        // the history checks later look for.
        return R"({"testKey":")" + key +
               R"(","variantKey":"v2","variantData":{"a":"1"},"testStatus":"PUBLISHED","registerTimestamp":"1798000000","leaveTimestamp":null,"startDate":null,"endDate":null,"testInstanceStatus":")" +
               status + R"(","registerAppVersion":"2.6.0","registerBuildNumber":"260","testSlug":")" + slug +
               R"("})";
    }
    std::shared_ptr<ABTest::ABTestInstanceData> StoredInstance() {
        // Gives null when the stored text is "null". When nothing is stored the text is
        // "<absent>", which is no JSON and makes the reader throw, so call this after something
        // has been stored.
        return ABTest::ABTestInstanceData::FromJson(
            launch->Stored(ABTestServiceConsts::PersistencyCurrentABTestInstance));
    }

    // Members are destroyed in reverse order, so the directory outlasts the launch that has its
    // file there.
    TestSupport::TempDir dir;
    std::optional<PinnedClock> clock;
    std::shared_ptr<ScriptedApi> api;
    std::unique_ptr<Launch> launch;
};

// ---- Start ---------------------------------------------------------------------------------------

TEST_F(ABTestServiceFlowTest, StartChoosesBetweenDisabledStatusThrottleAndRegister) {
    // One way for Start to go. Cases with no API call must already have the "boot" event, and
    // cases with a call must have no event yet, because the reply is still to come.
    struct Case {
        const char* name;
        bool forceDisable;
        std::string storedInstance;         // empty: none
        std::int64_t lastRegisterAgo;       // -1: never called
        std::optional<std::int64_t> limit;  // "registertestcalltimelimit"
        bool firstInstall;
        std::vector<std::string> calls;
        std::string userType;  // of the register call
        Tags tagsAtStart;
        std::vector<std::string> events;
        // A part of the log line is enough, as the short entries such as 'register' show.
        const char* logged;
    };
    // The order of decisions is visible here: the force-disable flag beats a stored test, and a
    // stored test beats the limit, since the assigned case asks for the status 10 seconds after a
    // register call. With the default limit, 600 seconds after a call leaves 43200 - 600 = 42600
    // to wait. An age of exactly 43200 is already enough, so the limit itself counts as passed.
    const std::vector<Case> cases = {
        {"forced off",
         true,
         "",
         -1,
         std::nullopt,
         true,
         {},
         "",
         kNoTags,
         {"boot"},
         "AB test service forced to disable by the application..."},
        {"forced off while in a test",
         true,
         InTest("t-1", "ACCEPTED"),
         -1,
         std::nullopt,
         false,
         {},
         "",
         kNoTags,
         {"boot"},
         "AB test service forced to disable by the application..."},
        {"in an accepted test",
         false,
         InTest("t-1", "ACCEPTED"),
         -1,
         std::nullopt,
         false,
         {"status"},
         "",
         TagsOf("t-1"),
         {},
         "User is already in an AB test, skipping AB Test service \"register\" API call. [TestKey:t-1 | "
         "VariantKey:v2]"},
        {"in an assigned test",
         false,
         InTest("t-1", "ASSIGNED"),
         10,
         std::nullopt,
         false,
         {"status"},
         "",
         kNoTags,
         {},
         "skipping AB Test service"},
        {"throttled",
         false,
         "",
         600,
         std::nullopt,
         false,
         {},
         "",
         kNoTags,
         {"boot"},
         "AB test register call is throttled (for another 42600 seconds)..."},
        {"throttled by a limit of its own, the log still counts from 43200",
         false,
         "",
         600,
         3600,
         false,
         {},
         "",
         kNoTags,
         {"boot"},
         "AB test register call is throttled (for another 42600 seconds)..."},
        {"limit passed",
         false,
         "",
         43200,
         std::nullopt,
         false,
         {"register"},
         "EXISTING_USER",
         kNoTags,
         {},
         "User is not in an AB test, calling AB Test service 'register' API call! [SDK Test Implementation "
         "policy: Weak]"},
        {"own limit passed",
         false,
         "",
         700,
         600,
         false,
         {"register"},
         "EXISTING_USER",
         kNoTags,
         {},
         "'register'"},
        {"first install",
         false,
         "",
         -1,
         std::nullopt,
         true,
         {"register"},
         "NEW_USER",
         kNoTags,
         {},
         "'register'"},
        {"never registered, not a first install",
         false,
         "",
         -1,
         std::nullopt,
         false,
         {"register"},
         "EXISTING_USER",
         kNoTags,
         {},
         "'register'"},
        {"stored null instance",
         false,
         "null",
         -1,
         std::nullopt,
         true,
         {"register"},
         "NEW_USER",
         kNoTags,
         {},
         "'register'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first cases set the force-disable flag and later ones expect it gone, so the context
        // has to be filled again before each case adds its own keys.
        FillABContext();
        if (c.forceDisable) {
            PutAB(ABTestServiceConsts::Context::KeyForceDisable, true);
        }
        if (c.limit) {
            PutAB(ABTestServiceConsts::Context::KeyCallRegisterTimeLimit, *c.limit);
        }
        // Removes what the previous case stored; otherwise its instance or call time would decide
        // this case.
        std::filesystem::remove(dir.Path() / "prefs.dat");
        std::vector<std::pair<const char*, std::string>> stored;
        if (!c.storedInstance.empty()) {
            stored.emplace_back(ABTestServiceConsts::PersistencyCurrentABTestInstance, c.storedInstance);
        }
        // For -1 the record is left out altogether, so the service has to come up with its own
        // default. Otherwise the call time is counted back from the pinned clock.
        if (c.lastRegisterAgo >= 0) {
            stored.emplace_back(ABTestServiceConsts::PersistencyABTestServiceConfig,
                                R"({"lastRegisterCalledTimestamp":)" +
                                    std::to_string(kNow - c.lastRegisterAgo) +
                                    R"(,"forcedExitButNotNotifiedTestKeyList":null})");
        }
        Launch& l = LaunchWith(stored, c.firstInstall);
        // Drops whatever was logged while seeding and building, so the expected line has to come
        // from Boot.
        Log().Clear();
        l.Boot();

        EXPECT_EQ(api->Kinds(), c.calls);
        // A user type is given for register cases alone. NEW_USER is expected on a first install
        // and EXISTING_USER otherwise, even when no earlier register call is known.
        if (!c.userType.empty()) {
            EXPECT_EQ(nlohmann::ordered_json::parse(api->calls.at(0).body).at("type"), c.userType);
            // The call time is stored when the call is made.
            EXPECT_EQ(l.service->ConfigData()->lastRegisterCalledTimestamp, kNow);
            // Checked in the store as well as in memory, and before any reply. The next launch is
            // then held back by the limit even if the app ends while the call is open.
            EXPECT_EQ(
                nlohmann::ordered_json::parse(l.Stored(ABTestServiceConsts::PersistencyABTestServiceConfig))
                    .at("lastRegisterCalledTimestamp"),
                kNow);
        }
        EXPECT_EQ(l.TagsNow(), c.tagsAtStart);
        EXPECT_EQ(l.journal.entries, c.events);
        // An empty event list means the flow is waiting for a reply, so the service must report
        // loading and not loaded; after "boot" it is the other way round.
        EXPECT_EQ(l.service->IsABTestLoaded(), !c.events.empty());
        EXPECT_EQ(l.service->IsABTestLoading(), c.events.empty());
        EXPECT_TRUE(Logged(c.logged)) << c.logged;
    }
}

TEST_F(ABTestServiceFlowTest, StartWithoutEverySubscriberFailsWithTheInternalError) {
    // The launch is used for its services here and is not booted. A second service object gets
    // them by hand, so that the test can decide which events have a subscriber.
    Launch& l = NewLaunch();
    auto bare = std::make_shared<ABTest::ABTestService>(api);
    Inject(*bare, {As<Persistence::IPersistencyService>(l.persistence),
                   As<Corvane::Framework::Services::User::IUserService>(l.user),
                   As<Analytics::IAnalyticsService>(l.analytics)});
    // One of the events gets a handler, which is not enough: Start has to insist on all of its
    // required subscribers.
    bare->AddOnBootFlowCompleted([](ABTest::IABTestService&) {});
    bare->Awake();
    try {
        // If Start returns normally, FAIL marks the test as failed; the checks in the handler
        // below would otherwise be skipped without notice.
        bare->Start();
        FAIL() << "Start went on without subscribers";
    } catch (const Corvane::Framework::Core::Exceptions::ZVException& e) {
        EXPECT_EQ(e.ErrorCode(), 60400013);
        EXPECT_THAT(e.what(),
                    ::testing::HasSubstr("Events were not assigned, they must be assigned beforeloading "
                                         "the service through the ServiceLocator"));
    }
    // The failure has to be logged as well as thrown, and it must come before any call to the API.
    EXPECT_TRUE(Log().Contains(Engine::LogType::Error, "Events were not assigned"));
    EXPECT_THAT(api->calls, IsEmpty());
}

// ---- the register reply --------------------------------------------------------------------------

TEST_F(ABTestServiceFlowTest, RegisterReplyTakesRejectsOrWaitsForTheConfirmation) {
    // One offer and what becomes of it. Empty events mean that the flow still waits for the reply
    // to its own notify call.
    struct Case {
        const char* name;
        ABTest::TestImplPolicy policy;
        bool implemented;  // the slug has a client implementation
        std::string reply;
        bool keyInForcedExitList;
        std::vector<Notify> notifies;
        std::vector<std::string> events;
        std::optional<std::string> storedStatus;  // of the persisted instance; nullopt: none stored
        Tags tags;
    };
    using P = ABTest::TestImplPolicy;
    // Without a test key there is nothing to name in a notify call, so 904 is reported to the game
    // alone. A variant that is no object gives 905, and a refusal by policy or by an earlier
    // forced exit gives 906; these also tell the back end REJECTED with the same reason. An
    // offered status of ACCEPTED is final at once. Any other, even REJECTED, is stored as ASSIGNED
    // and answered with ACCEPTED.
    const std::vector<Case> cases = {
        {"weak, accepted at once",
         P::Weak,
         false,
         Offer("t-1", "ACCEPTED"),
         false,
         {},
         {"success:t-1:ACCEPTED", "boot"},
         "ACCEPTED",
         TagsOf("t-1")},
        {"weak, assigned waits for the notify reply",
         P::Weak,
         false,
         Offer("t-1"),
         false,
         {{"t-1", "ACCEPTED", "<null>"}},
         {},
         "ASSIGNED",
         kNoTags},
        {"weak, any offered status counts as assigned",
         P::Weak,
         false,
         Offer("t-1", "REJECTED"),
         false,
         {{"t-1", "ACCEPTED", "<null>"}},
         {},
         "ASSIGNED",
         kNoTags},
        {"strict with an implementation",
         P::Strict,
         true,
         Offer("t-1", "ACCEPTED"),
         false,
         {},
         {"success:t-1:ACCEPTED", "boot"},
         "ACCEPTED",
         TagsOf("t-1")},
        {"strict without an implementation",
         P::Strict,
         false,
         Offer("t-1"),
         false,
         {{"t-1", "REJECTED", "NO_CLIENT_TEST_INSTANCE_IMPL"}},
         {"fail:906:NO_CLIENT_TEST_INSTANCE_IMPL", "boot"},
         std::nullopt,
         kNoTags},
        {"strict with an empty slug",
         P::Strict,
         true,
         Offer("t-1", "ASSIGNED", R"({"a":"1"})", ""),
         false,
         {{"t-1", "REJECTED", "NO_CLIENT_TEST_INSTANCE_IMPL"}},
         {"fail:906:NO_CLIENT_TEST_INSTANCE_IMPL", "boot"},
         std::nullopt,
         kNoTags},
        {"no test key",
         P::Weak,
         false,
         R"({"status":"ok","testKey":"","variantData":{"a":"1"}})",
         false,
         {},
         {"fail:904:INVALID_JSON", "boot"},
         std::nullopt,
         kNoTags},
        {"no test at all",
         P::Weak,
         false,
         R"({})",
         false,
         {},
         {"fail:904:INVALID_JSON", "boot"},
         std::nullopt,
         kNoTags},
        {"no variant",
         P::Weak,
         false,
         Offer("t-1", "ACCEPTED", "null"),
         false,
         {{"t-1", "REJECTED", "INVALID_VARIANT"}},
         {"fail:905:INVALID_VARIANT", "boot"},
         std::nullopt,
         kNoTags},
        {"an array as variant",
         P::Weak,
         false,
         Offer("t-1", "ACCEPTED", R"(["8","dusk"])"),
         false,
         {{"t-1", "REJECTED", "INVALID_VARIANT"}},
         {"fail:905:INVALID_VARIANT", "boot"},
         std::nullopt,
         kNoTags},
        {"a text as variant",
         P::Weak,
         false,
         Offer("t-1", "ACCEPTED", R"("board_size=8")"),
         false,
         {{"t-1", "REJECTED", "INVALID_VARIANT"}},
         {"fail:905:INVALID_VARIANT", "boot"},
         std::nullopt,
         kNoTags},
        {"forced out before, even with the weak policy",
         P::Weak,
         false,
         Offer("t-1", "ACCEPTED"),
         true,
         {{"t-1", "REJECTED", "CLIENT_FORCED_TO_REJECT"}},
         {"fail:906:CLIENT_FORCED_TO_REJECT", "boot"},
         std::nullopt,
         kNoTags},
        {"forced out before, another test offered",
         P::Weak,
         false,
         Offer("t-2", "ACCEPTED"),
         true,
         {},
         {"success:t-2:ACCEPTED", "boot"},
         "ACCEPTED",
         TagsOf("t-2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillABContext(c.policy);
        // The slug equals the one in the default offer. The object exists in every case but is
        // listed in the context for some, so its calls can be checked in all of them.
        auto impl = std::make_shared<RecordingTest>("board_size_test");
        if (c.implemented) {
            PutAB(ABTestServiceConsts::Context::KeyTestImplementations,
                  ABTestServiceConsts::Config::TestImplementationList{impl});
        }
        std::filesystem::remove(dir.Path() / "prefs.dat");
        std::vector<std::pair<const char*, std::string>> stored;
        // The list names "t-1" and nothing else. An offer of "t-1" must be refused because of it,
        // while "t-2" has to pass untouched.
        if (c.keyInForcedExitList) {
            stored.emplace_back(
                ABTestServiceConsts::PersistencyABTestServiceConfig,
                R"({"lastRegisterCalledTimestamp":-1,"forcedExitButNotNotifiedTestKeyList":["t-1"]})");
        }
        Launch& l = LaunchWith(stored, true);
        l.Boot();
        // Stops the case when no register call is waiting, because the reply below would have
        // nothing to answer.
        ASSERT_EQ(api->Kinds(), std::vector<std::string>{"register"});
        api->Reply(c.reply);

        EXPECT_EQ(api->Notifies(), c.notifies);
        EXPECT_EQ(l.journal.entries, c.events);
        // A refused offer must never reach the store, so the key is absent. That differs from a
        // test which was joined and left, where "null" is stored.
        const std::string stored_ = l.Stored(ABTestServiceConsts::PersistencyCurrentABTestInstance);
        if (c.storedStatus) {
            auto instance = StoredInstance();
            ASSERT_TRUE(instance);
            EXPECT_EQ(instance->testInstanceStatus, *c.storedStatus);
            // The register time, version and build are facts of the client at the moment of
            // joining. The start and end times further down come from the offer.
            EXPECT_EQ(instance->registerTimestamp, std::to_string(kNow));
            EXPECT_EQ(instance->registerAppVersion, kVersion);
            EXPECT_EQ(instance->registerBuildNumber, std::to_string(kBuild));
            EXPECT_EQ(instance->testStartTimestamp, "1798000000");
            EXPECT_EQ(instance->testEndTimestamp, "1799000000");
            EXPECT_TRUE(l.service->IsInABTest());
        } else {
            EXPECT_EQ(stored_, "<absent>");
            EXPECT_FALSE(l.service->IsInABTest());
        }
        EXPECT_EQ(l.TagsNow(), c.tags);
        // The client implementation is told only by a confirming notify reply.
        EXPECT_THAT(impl->calls, IsEmpty());
    }
}

// An offer that reaches a user already in a test (a duplicated delivery) is refused.
TEST_F(ABTestServiceFlowTest, AnOfferWhileInATestIsRejected) {
    // The first offer puts the user into t-1, and the second one, for t-2, arrives through the
    // same register call.
    struct Case {
        const char* name;
        std::string firstStatus;  // of the first offer, t-1
        bool secondKeyForcedOut;
        std::vector<Notify> notifies;  // after the first offer's own
        std::vector<std::string> events;
    };
    // A refusal for ALREADY_IN_TEST reports no failure, just another "boot". In the assigned case
    // even that is missing, because the notify call for t-1 is still open and its reply ends the
    // flow. The last case meets two grounds for refusal, being in t-1 and having been forced out
    // of t-2; the forced exit is looked at first and gives 906.
    const std::vector<Case> cases = {
        {"in an accepted test",
         "ACCEPTED",
         false,
         {{"t-2", "REJECTED", "ALREADY_IN_TEST"}},
         {"success:t-1:ACCEPTED", "boot", "boot"}},
        {"in an assigned test: the notify reply ends the flow",
         "ASSIGNED",
         false,
         {{"t-1", "ACCEPTED", "<null>"}, {"t-2", "REJECTED", "ALREADY_IN_TEST"}},
         {}},
        {"the offered test was left by force",
         "ACCEPTED",
         true,
         {{"t-2", "REJECTED", "CLIENT_FORCED_TO_REJECT"}},
         {"success:t-1:ACCEPTED", "boot", "fail:906:CLIENT_FORCED_TO_REJECT", "boot"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir.Path() / "prefs.dat");
        std::vector<std::pair<const char*, std::string>> stored;
        if (c.secondKeyForcedOut) {
            stored.emplace_back(
                ABTestServiceConsts::PersistencyABTestServiceConfig,
                R"({"lastRegisterCalledTimestamp":-1,"forcedExitButNotNotifiedTestKeyList":["t-2"]})");
        }
        Launch& l = LaunchWith(stored, true);
        l.Boot();
        api->Reply(Offer("t-1", c.firstStatus));
        // Answers the register call a second time, although its first reply has already been
        // handled.
        api->ReplyAgain(Offer("t-2", "ACCEPTED"));
        EXPECT_EQ(api->Notifies(), c.notifies);
        EXPECT_EQ(l.journal.entries, c.events);
        // The user stays in the first test.
        EXPECT_EQ(StoredInstance()->testKey, "t-1");
        EXPECT_EQ(StoredInstance()->testInstanceStatus, c.firstStatus);
        // Tags belong to an accepted test. In the assigned case there are none yet, and the
        // refused t-2 must not set them either.
        EXPECT_EQ(l.TagsNow(), c.firstStatus == "ACCEPTED" ? TagsOf("t-1") : kNoTags);
    }
}

TEST_F(ABTestServiceFlowTest, ASuccessHandlerReadsTheVariantAsAMap) {
    Launch& l = NewLaunch();
    l.Boot();
    // One member of each simple JSON kind, to see what a game reads from the map.
    api->Reply(
        Offer("t-1", "ACCEPTED", R"({"board_size":"8","combo":3,"ratio":0.5,"hard":true,"none":null})"));
    ASSERT_EQ(l.journal.instances.size(), 1u);
    const auto& instance = l.journal.instances[0];
    // The event hands out the very instance that the service keeps, not a copy, so a handler that
    // changes it changes the service's record.
    EXPECT_EQ(instance, l.service->GetRegisteredTest());
    const auto dict = instance->VariantDataAsDict();
    ASSERT_TRUE(dict);
    // The map keeps the order of the reply. The null member keeps its place as well, so a key can
    // be present without having a value.
    EXPECT_EQ(dict->keys(), (std::vector<std::string>{"board_size", "combo", "ratio", "hard", "none"}));
    EXPECT_EQ(dict->at("board_size").Get<std::string>(), "8");
    // Numbers keep their kind: 3 is read as a 64-bit integer and 0.5 as a double, while the quoted
    // "8" stays text and is not turned into a number.
    EXPECT_EQ(dict->at("combo").Get<std::int64_t>(), 3);
    EXPECT_EQ(dict->at("ratio").Get<double>(), 0.5);
    EXPECT_TRUE(dict->at("hard").Get<bool>());
    EXPECT_TRUE(dict->at("none").IsNull());
}

TEST_F(ABTestServiceFlowTest, ARegisterErrorEndsWithTheErrorsCodeAndMessage) {
    Launch& l = NewLaunch();
    l.Boot();
    // The code and message have to reach the failure event unchanged, unlike 904 to 906, which the
    // client sets itself. The third argument is the raw body, which appears in the log line.
    api->Fail(10002, "under maintenance", R"({"errorCode":10002})");
    EXPECT_THAT(l.journal.entries, ElementsAre("fail:10002:under maintenance", "boot"));
    EXPECT_TRUE(Logged("Register API call returned ERROR. [{\"errorCode\":10002}]"));
    EXPECT_TRUE(Logged("Finishing AB Test flow with error"));
    // The failed call still counts for the limit.
    EXPECT_EQ(l.service->ConfigData()->lastRegisterCalledTimestamp, kNow);
}

// ---- the notify reply ----------------------------------------------------------------------------

TEST_F(ABTestServiceFlowTest, OnlyAConfirmationOfTheSameTestAcceptsIt) {
    // One reply to the ACCEPTED notify call. The offer before it is the same each time, so the
    // reply alone decides the outcome.
    struct Case {
        const char* name;
        std::optional<std::string> reply;  // nullopt: the call fails
        std::vector<std::string> events;
        std::string storedStatus;
        Tags tags;
        std::vector<std::string> implCalls;
    };
    // Three things are needed together: the same test key, an instance status of ACCEPTED and a
    // status that is not "error". If one is missing the flow still ends, with "boot" and no
    // failure event, and the instance stays ASSIGNED. The next launch then asks for the test's
    // status and can confirm again.
    const std::vector<Case> cases = {
        {"confirmed",
         NotifyReply("t-1", "ACCEPTED"),
         {"success:t-1:ACCEPTED", "boot"},
         "ACCEPTED",
         TagsOf("t-1"),
         {"registered:t-1"}},
        {"confirmed with the status ok",
         R"({"status":"ok","testKey":"t-1","testInstanceStatus":"ACCEPTED"})",
         {"success:t-1:ACCEPTED", "boot"},
         "ACCEPTED",
         TagsOf("t-1"),
         {"registered:t-1"}},
        {"another test key", NotifyReply("t-9", "ACCEPTED"), {"boot"}, "ASSIGNED", kNoTags, {}},
        {"rejected", NotifyReply("t-1", "REJECTED"), {"boot"}, "ASSIGNED", kNoTags, {}},
        {"status error",
         R"({"status":"error","testKey":"t-1","testInstanceStatus":"ACCEPTED"})",
         {"boot"},
         "ASSIGNED",
         kNoTags,
         {}},
        {"call failed", std::nullopt, {"boot"}, "ASSIGNED", kNoTags, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillABContext(ABTest::TestImplPolicy::Strict);
        auto impl = std::make_shared<RecordingTest>("board_size_test");
        // The strict policy needs a listed implementation with the offer's slug. Without it the
        // offer would be refused and there would be no ACCEPTED notify call to answer.
        PutAB(ABTestServiceConsts::Context::KeyTestImplementations,
              ABTestServiceConsts::Config::TestImplementationList{impl});
        std::filesystem::remove(dir.Path() / "prefs.dat");
        Launch& l = NewLaunch();
        l.Boot();
        api->Reply(Offer("t-1"));
        // The register call has been answered, so the one still waiting is the notify call. The
        // next Reply or Fail goes to that one.
        ASSERT_EQ(api->Pending(), 1u);
        if (c.reply) {
            api->Reply(*c.reply);
        } else {
            api->Fail(0, "");
        }
        EXPECT_EQ(l.journal.entries, c.events);
        EXPECT_EQ(StoredInstance()->testInstanceStatus, c.storedStatus);
        EXPECT_EQ(l.TagsNow(), c.tags);
        // The client implementation hears of the test together with the success event, and not
        // when the offer arrives.
        EXPECT_EQ(impl->calls, c.implCalls);
    }
}

// Follows a test that an earlier launch left ASSIGNED. The status reply leads to a second ACCEPTED
// notify call, and the confirmation of that call ends the flow.
TEST_F(ABTestServiceFlowTest, ALateConfirmationStillSucceedsButOtherLateRepliesEndNothing) {
    Launch& l =
        LaunchWith({{ABTestServiceConsts::PersistencyCurrentABTestInstance, InTest("t-1", "ASSIGNED")}});
    l.Boot();
    api->Reply(StatusReply("PUBLISHED"));
    ASSERT_EQ(api->Notifies(), (std::vector<Notify>{{"t-1", "ACCEPTED", "<null>"}}));
    // A published status does not end the flow for an assigned test. Were "boot" reported here,
    // the game would go on before knowing whether it is in the test.
    ASSERT_THAT(l.journal.entries, IsEmpty());
    api->Reply(NotifyReply("t-1", "ACCEPTED"));
    EXPECT_THAT(l.journal.entries, ElementsAre("success:t-1:ACCEPTED", "boot"));
}

// ---- the status reply ----------------------------------------------------------------------------

TEST_F(ABTestServiceFlowTest, StatusReplyKeepsReleasesOrConfirmsTheTest) {
    // One status reply for a stored test. A released case must also move the instance into the
    // history.
    struct Case {
        const char* name;
        std::string instanceStatus;
        std::optional<std::string> reply;  // nullopt: the call fails
        std::vector<std::string> events;
        std::vector<Notify> notifies;
        bool released;
        Tags tags;
    };
    // ABORTED and USERS_RELEASED let the user go; COMPLETED, STOPPED, an empty status or none keep
    // the test. PUBLISHED on an assigned test asks for confirmation and leaves the flow open. Tags
    // of an accepted test are set at Start, so they survive a failed call. An assigned test gets
    // them from a reply that keeps it, which is why the two failed calls differ.
    const std::vector<Case> cases = {
        {"accepted, published", "ACCEPTED", StatusReply("PUBLISHED"), {"boot"}, {}, false, TagsOf("t-1")},
        {"assigned, published: accepted again",
         "ASSIGNED",
         StatusReply("PUBLISHED"),
         {},
         {{"t-1", "ACCEPTED", "<null>"}},
         false,
         kNoTags},
        {"accepted, empty status", "ACCEPTED", R"({"testStatus":""})", {"boot"}, {}, false, TagsOf("t-1")},
        {"assigned, no status", "ASSIGNED", R"({})", {"boot"}, {}, false, TagsOf("t-1")},
        {"assigned, completed", "ASSIGNED", StatusReply("COMPLETED"), {"boot"}, {}, false, TagsOf("t-1")},
        {"accepted, stopped", "ACCEPTED", StatusReply("STOPPED"), {"boot"}, {}, false, TagsOf("t-1")},
        {"accepted, aborted", "ACCEPTED", StatusReply("ABORTED"), {"exit:t-1", "boot"}, {}, true, kNoTags},
        {"assigned, users released",
         "ASSIGNED",
         StatusReply("USERS_RELEASED"),
         {"exit:t-1", "boot"},
         {},
         true,
         kNoTags},
        {"accepted, call failed", "ACCEPTED", std::nullopt, {"boot"}, {}, false, TagsOf("t-1")},
        {"assigned, call failed", "ASSIGNED", std::nullopt, {"boot"}, {}, false, kNoTags},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillABContext(ABTest::TestImplPolicy::Strict);
        // Uses the default slug of InTest, so the exit handler can be found by the slug in the
        // stored instance.
        auto impl = std::make_shared<RecordingTest>("slug_a");
        PutAB(ABTestServiceConsts::Context::KeyTestImplementations,
              ABTestServiceConsts::Config::TestImplementationList{impl});
        std::filesystem::remove(dir.Path() / "prefs.dat");
        // One older entry is put into the history, so that a release which replaced the list
        // instead of adding to it would be noticed.
        Launch& l = LaunchWith(
            {{ABTestServiceConsts::PersistencyCurrentABTestInstance, InTest("t-1", c.instanceStatus)},
             {ABTestServiceConsts::PersistencyABTestHistory,
              R"([{"testKey":"t-0","variantKey":"a","registerTimestamp":"1","registerAppVersion":"1.0","registerBuildNumber":"100","leaveTimestamp":"2","leaveAppVersion":"1.0","leaveBuildNumber":"100","testSlug":"s0"}])"}});
        // Moves on by 50 seconds before booting. The leave time must then be kNow + 50, which
        // cannot be mistaken for a time taken at kNow.
        clock->seconds = kNow + 50;
        l.Boot();
        ASSERT_EQ(api->Kinds(), std::vector<std::string>{"status"});
        EXPECT_EQ(api->calls[0].testKey, "t-1");
        if (c.reply) {
            api->Reply(*c.reply);
        } else {
            api->Fail(500, "broken");
        }
        EXPECT_EQ(l.journal.entries, c.events);
        EXPECT_EQ(api->Notifies(), c.notifies);
        EXPECT_EQ(l.TagsNow(), c.tags);
        if (c.released) {
            // Leaving writes "null" over the instance and does not remove the key. The reader
            // takes that as no test, so the next launch can register again.
            EXPECT_EQ(l.Stored(ABTestServiceConsts::PersistencyCurrentABTestInstance), "null");
            EXPECT_FALSE(l.service->GetRegisteredTest());
            const auto history = ABTest::ABTestInstanceHistoryData::ListFromJson(
                l.Stored(ABTestServiceConsts::PersistencyABTestHistory));
            ASSERT_EQ(history.size(), 2u);
            // The older entry stays in front and the test just left is added at the end.
            EXPECT_EQ(history[0].testKey, "t-0");
            EXPECT_EQ(history[1].testKey, "t-1");
            // The register facts come from the stored instance, here version "2.6.0". The leave
            // facts below are those of the running app and the moment of release.
            EXPECT_EQ(history[1].registerTimestamp, "1798000000");
            EXPECT_EQ(history[1].registerAppVersion, "2.6.0");
            EXPECT_EQ(history[1].leaveTimestamp, std::to_string(kNow + 50));
            EXPECT_EQ(history[1].leaveAppVersion, kVersion);
            EXPECT_EQ(history[1].leaveBuildNumber, std::to_string(kBuild));
            EXPECT_EQ(history[1].testSlug, "slug_a");
            // The event carries a copy of what was left.
            ASSERT_EQ(l.journal.instances.size(), 1u);
            // The event still names t-1 although the service no longer has a current test, so
            // handlers should read the instance they are given.
            EXPECT_EQ(l.journal.instances[0]->testKey, "t-1");
            EXPECT_EQ(impl->calls, std::vector<std::string>{"left:t-1:slug_a"});
            EXPECT_TRUE(Logged("So releasing user 'user-3f9c' from test 't-1'"));
        } else {
            // Without a release the stored instance must remain, and the implementation must hear
            // nothing.
            ASSERT_TRUE(StoredInstance());
            EXPECT_THAT(impl->calls, IsEmpty());
        }
    }
}

// ---- forced exits --------------------------------------------------------------------------------

TEST_F(ABTestServiceFlowTest, ForcedExitLeavesAtOnceAndKeepsTheKeyUntilTheBackEndConfirms) {
    // Starts in an accepted test whose flow has already ended, so anything seen after the forced
    // exit is its own doing.
    Launch& l =
        LaunchWith({{ABTestServiceConsts::PersistencyCurrentABTestInstance, InTest("t-1", "ACCEPTED")}});
    l.Boot();
    api->Reply(StatusReply("PUBLISHED"));
    ASSERT_THAT(l.journal.entries, ElementsAre("boot"));
    ASSERT_EQ(l.TagsNow(), TagsOf("t-1"));

    // The user is out as soon as this returns. Tags, current instance, history and key list are
    // checked before the back end has answered the notify call.
    EXPECT_TRUE(l.service->ForceToExitCurrentTest());
    EXPECT_EQ(api->Notifies(), (std::vector<Notify>{{"t-1", "REJECTED", "CLIENT_FORCED_TO_REJECT"}}));
    // Refers into the recorder's list, so it has to be read before another event is added.
    const Tracked& exitEvent = l.recorder->events.back();
    EXPECT_EQ(exitEvent.name, "abtest_forced_exit");
    EXPECT_EQ(exitEvent.parameters.at("quendle_id"), kUserId);
    EXPECT_EQ(exitEvent.parameters.at("test_key"), "t-1");
    EXPECT_EQ(l.TagsNow(), kNoTags);
    // The exit leaves "null" in the store, just like a release by the back end, and adds one
    // history entry.
    EXPECT_EQ(l.Stored(ABTestServiceConsts::PersistencyCurrentABTestInstance), "null");
    EXPECT_EQ(ABTest::ABTestInstanceHistoryData::ListFromJson(
                  l.Stored(ABTestServiceConsts::PersistencyABTestHistory))
                  .size(),
              1u);
    // The key is already in the stored list while the notify call is open. If the app ends before
    // the reply, the next launch still knows that this test has to be refused.
    EXPECT_THAT(nlohmann::ordered_json::parse(l.Stored(ABTestServiceConsts::PersistencyABTestServiceConfig))
                    .at("forcedExitButNotNotifiedTestKeyList")
                    .dump(),
                R"(["t-1"])");
    // No event and no further flow end.
    EXPECT_THAT(l.journal.entries, ElementsAre("boot"));
    // A second call finds no test.
    EXPECT_TRUE(l.service->ForceToExitCurrentTest());
    // The two calls are the status call and the first notify call. The second exit has no test to
    // report, yet it returns true as well.
    EXPECT_EQ(api->calls.size(), 2u);

    // The notify fails: the key stays.
    api->Fail(503, "unavailable");
    EXPECT_TRUE(Logged("Server call for force exit current test test  't-1' completed with error... [{}]"));
    EXPECT_EQ(l.service->ConfigData()->forcedExitButNotNotifiedTestKeyList,
              (std::vector<std::optional<std::string>>{"t-1"}));

    // The next launch is offered the same test: rejected, and the confirmed rejection drops the key.
    clock->seconds += 43200;
    // Ends the first launch, so l must not be used from here on. The key list survives in the
    // preferences file, and that is the only way the new launch can know of t-1.
    Launch& next = NewLaunch(false);
    next.Boot();
    ASSERT_EQ(api->Kinds(), std::vector<std::string>{"register"});
    // The offer says ACCEPTED and the policy is weak, so without the stored key the user would be
    // put back into the test.
    api->Reply(Offer("t-1", "ACCEPTED"));
    EXPECT_THAT(next.journal.entries, ElementsAre("fail:906:CLIENT_FORCED_TO_REJECT", "boot"));
    EXPECT_TRUE(Logged("Client forced to exit registered test before, so sending REJECTED status"));
    EXPECT_EQ(api->Notifies(), (std::vector<Notify>{{"t-1", "REJECTED", "CLIENT_FORCED_TO_REJECT"}}));
    // Confirms the rejection. This is the point where the key may be dropped, because the back end
    // now knows that the user has left.
    api->Reply(NotifyReply("t-1", "REJECTED"));
    EXPECT_TRUE(
        Logged("Force to exit successfully notified successfully, removing from "
               "ForcedExitButNotNotifiedTestKeyList.(0)"));
    // The list ends up as an empty array and not as null, since removing the last key keeps the
    // list itself.
    EXPECT_EQ(nlohmann::ordered_json::parse(next.Stored(ABTestServiceConsts::PersistencyABTestServiceConfig))
                  .at("forcedExitButNotNotifiedTestKeyList")
                  .dump(),
              "[]");
    // The flow had ended: the late reply ends nothing more.
    EXPECT_THAT(next.journal.entries, ElementsAre("fail:906:CLIENT_FORCED_TO_REJECT", "boot"));
}

// The short way round: the first notify call is confirmed, so the key goes within the same launch
// and no later offer is needed. The game's events stay as they were before the exit.
TEST_F(ABTestServiceFlowTest, AConfirmedForcedExitDropsTheKeyAtOnce) {
    Launch& l =
        LaunchWith({{ABTestServiceConsts::PersistencyCurrentABTestInstance, InTest("t-1", "ACCEPTED")}});
    l.Boot();
    api->Reply(StatusReply("PUBLISHED"));
    EXPECT_TRUE(l.service->ForceToExitCurrentTest());
    api->Reply(NotifyReply("t-1", "REJECTED"));
    EXPECT_TRUE(Logged("Server call for force exit current test test  't-1' completed with success..."));
    // Compares with a list that exists but has no entries; an unset list would not be equal.
    EXPECT_EQ(l.service->ConfigData()->forcedExitButNotNotifiedTestKeyList,
              (std::vector<std::optional<std::string>>{}));
    EXPECT_THAT(l.journal.entries, ElementsAre("boot"));
}

// The register call is still open, so there is no test to leave. The exit returns true but must
// send no notify call, store nothing and track no event. "<absent>" shows that not even a "null"
// was written.
TEST_F(ABTestServiceFlowTest, ForcedExitOutsideATestChangesNothing) {
    Launch& l = NewLaunch();
    l.Boot();
    EXPECT_TRUE(l.service->ForceToExitCurrentTest());
    EXPECT_EQ(api->Kinds(), std::vector<std::string>{"register"});
    EXPECT_EQ(l.Stored(ABTestServiceConsts::PersistencyCurrentABTestInstance), "<absent>");
    EXPECT_EQ(l.Stored(ABTestServiceConsts::PersistencyABTestHistory), "<absent>");
    EXPECT_THAT(l.recorder->events, IsEmpty());
}

// ---- analytics tags, Destroy, unreadable records -------------------------------------------------

TEST_F(ABTestServiceFlowTest, TagsFollowTheCurrentTestAndAnswerNoneOnceTheServiceIsGone) {
    Launch& l = NewLaunch();
    l.Boot();
    api->Reply(Offer("t-1", "ACCEPTED"));
    ASSERT_EQ(l.TagsNow(), TagsOf("t-1"));
    // Destroy ends the loaded state but leaves the object and its instance in place, because the
    // launch still owns it.
    l.service->Destroy();
    EXPECT_FALSE(l.service->IsABTestLoaded());
    // The tags stay registered after Destroy, and still read the service's data.
    EXPECT_EQ(l.TagsNow(), TagsOf("t-1"));
    // Lets go of the service itself. The tags keep their names and lose their values, so whatever
    // answers them must neither keep the service alive nor read from it once it is gone.
    l.service.reset();
    EXPECT_EQ(l.TagsNow(), (Tags{{"test_key", std::nullopt}, {"variant_key", std::nullopt}}));
}

// The service object still exists when the reply comes, so the reply has to be dropped because of
// Destroy and not because its receiver is gone. Neither an event nor a stored instance may result.
TEST_F(ABTestServiceFlowTest, RepliesAfterDestroyAreDropped) {
    Launch& l = NewLaunch();
    l.Boot();
    l.service->Destroy();
    api->Reply(Offer("t-1", "ACCEPTED"));
    EXPECT_THAT(l.journal.entries, IsEmpty());
    EXPECT_EQ(l.Stored(ABTestServiceConsts::PersistencyCurrentABTestInstance), "<absent>");
}

// A history that cannot be read is not fatal, unlike the instance and the bookkeeping, which make
// Awake fail. The loss is logged, and leaving the test goes on.
TEST_F(ABTestServiceFlowTest, AnUnreadableHistoryIsTakenAsEmptyAndTheFlowStillEnds) {
    Launch& l =
        LaunchWith({{ABTestServiceConsts::PersistencyCurrentABTestInstance, InTest("t-1", "ACCEPTED")},
                    {ABTestServiceConsts::PersistencyABTestHistory, "[{\"testKey\":"}});
    l.Boot();
    api->Reply(StatusReply("ABORTED"));
    EXPECT_THAT(l.journal.entries, ElementsAre("exit:t-1", "boot"));
    EXPECT_TRUE(Log().Contains(Engine::LogType::Error, "history data cannot be read"));
    const auto history = ABTest::ABTestInstanceHistoryData::ListFromJson(
        l.Stored(ABTestServiceConsts::PersistencyABTestHistory));
    // The new list replaces the broken text and holds just the test that was left, so the next
    // read works again.
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].testKey, "t-1");
}

// An exception in a handler must end in the log. The journal's handlers still get the failure and
// then "boot", and the service must not stay in the loading state.
TEST_F(ABTestServiceFlowTest, AThrowingSubscriberNeitherStopsTheOthersNorKeepsTheFlowLoading) {
    Launch& l = NewLaunch();
    l.service->AddOnRegisterTestFail([](ABTest::IABTestService&, const ABTest::ABTestErrorArgs&) {
        throw std::runtime_error("handler broke");
    });
    l.Boot();
    // An empty reply has no test key, which is a quick way to the failure event that the throwing
    // handler listens to.
    api->Reply(R"({})");
    EXPECT_THAT(l.journal.entries, ElementsAre("fail:904:INVALID_JSON", "boot"));
    EXPECT_TRUE(Log().Contains(Engine::LogType::Error, "handler broke"));
    EXPECT_FALSE(l.service->IsABTestLoading());
}

// The closing brace is missing, so the same text is broken for either record. Awake is called
// directly, so the exception is seen before Start could run.
TEST_F(ABTestServiceFlowTest, UnreadableStoredRecordsFailAwake) {
    for (const char* key : {ABTestServiceConsts::PersistencyABTestServiceConfig,
                            ABTestServiceConsts::PersistencyCurrentABTestInstance}) {
        SCOPED_TRACE(key);
        std::filesystem::remove(dir.Path() / "prefs.dat");
        Launch& l = LaunchWith({{key, "{\"lastRegisterCalledTimestamp\":\"soon\""}});
        EXPECT_THROW(l.service->Awake(), Corvane::Framework::Core::Exceptions::ZVException);
    }
}

}  // namespace ABTestTests

namespace ABTestTests {

// Through the service locator, as start-up loads it: a context that does not validate or a stored
// record that cannot be read leaves the service unregistered, and the other services stay.
TEST(ABTestLocatorTest, AServiceThatCannotWakeIsLeftUnregistered) {
    using Corvane::Framework::Core::Services::Base::ServiceBatch;
    using Corvane::Framework::Core::Services::Base::ServiceLocator;
    // One start-up: a stored text or none, a good or bad context, and whether the A/B test service
    // is registered afterwards.
    struct Case {
        const char* name;
        const char* key;  // a stored text, or nullptr
        std::string text;
        bool badContext;
        bool registered;
    };
    // The stored texts cover JSON that is cut off as well as "[]", which is valid JSON but no
    // instance. The bad flag is a text where a bool is needed, so the context check refuses it
    // although nothing is wrong in the store.
    const std::vector<Case> cases = {
        {"a good start", nullptr, "", false, true},
        {"an unreadable bookkeeping record", ABTestServiceConsts::PersistencyABTestServiceConfig, "{\"last",
         false, false},
        {"an unreadable instance", ABTestServiceConsts::PersistencyCurrentABTestInstance, "[1,2", false,
         false},
        {"an instance of the wrong shape", ABTestServiceConsts::PersistencyCurrentABTestInstance, "[]", false,
         false},
        {"a forced-off flag that is no bool", nullptr, "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::Base::ResetAllSingletons();
        // Each case begins after a reset of all singletons and with its own log capture. A service
        // registered, or an error logged, by the case before cannot be mistaken for this one's.
        Engine::ScopedLogCapture capture;
        // Application info and context are shared state, so both have to be filled again after the
        // reset.
        UseTestApplicationInfo();
        FillABContext();
        if (c.badContext) {
            PutAB(ABTestServiceConsts::Context::KeyForceDisable, std::string("yes"));
        }
        TestSupport::TempDir dir;
        {
            // Writes the bad text in a launch of its own, which ends before the tested one opens
            // the same file. The directory is new for each case, so nothing has to be deleted
            // first.
            Launch seed(dir.Path() / "prefs.dat", true, nullptr);
            if (c.key) {
                seed.persistence->SetString(c.key, c.text, true);
            }
        }
        // Supplies the service objects here and is not booted; loading them is left to the
        // locator.
        Launch l(dir.Path() / "prefs.dat", true, std::make_shared<ScriptedApi>());
        ServiceBatch batch;
        // The A/B test service is added together with the persistence, user and analytics services
        // that it gets by injection.
        batch.Add<Persistence::IPersistencyService>(l.persistence)
            .Add<Corvane::Framework::Services::User::IUserService>(l.user)
            .Add<Corvane::Framework::Core::Compliance::IQNDLCoreComplianceService>(l.compliance)
            .Add<Analytics::IAnalyticsService>(l.analytics)
            .Add<ABTest::IABTestService>(l.service);
        (void)ServiceLocator::Instance().LoadServices(batch);
        // The result of loading is discarded, so success is judged by what can be found
        // afterwards. Analytics must be there in every case: one service that fails does not take
        // the others down.
        EXPECT_EQ(ServiceLocator::Instance().HasService<ABTest::IABTestService>(), c.registered);
        EXPECT_TRUE(ServiceLocator::Instance().HasService<Analytics::IAnalyticsService>());
        // The error has to appear exactly when the service is missing. A good start that logs it
        // fails too, as does a refusal that goes unlogged.
        EXPECT_EQ(capture.Sink().Contains(Engine::LogType::Error, "Unable to initialize service"),
                  !c.registered);
    }
    ::Base::ResetAllSingletons();
}

}  // namespace ABTestTests
