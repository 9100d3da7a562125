/*
 * Checks which id the user service ends its start with, what it logs and writes, and which
 * handlers it tells. The fixture puts a recording back end under the persistence service and
 * captures the log. A start test fills the store, loads the persistence service ahead of the user
 * service, then compares the id with the recorded calls and log lines, so the wording of both is
 * part of what is tested. Further tests cover a missing store, id generation, the duplicate set,
 * the change event, relaunches over one file and start-up through the app.
 */
#include "framework/user/UserService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/Reset.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Player.h"
#include "framework/app/ZVApp.h"
#include "framework/app/ZVAppConfig.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/interfaces/Services/User/IUserService.h"
#include "framework/user/UserServiceConsts.h"
#include "tests/framework/persistence/PersistenceFixture.h"
#include "tests/framework/user/UserTestSupport.h"
#include "tests/support/TestSupport.h"

namespace UserTest {
namespace {

using Corvane::Framework::Core::App::ZVApp;
using Corvane::Framework::Core::App::ZVAppConfig;
using Corvane::Framework::Core::Context::Context;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using Corvane::Framework::Logging::Logger;
using Corvane::Framework::Logging::LogLevel;
using Corvane::Framework::Services::User::IUserService;
using Corvane::Framework::Services::User::UserServiceConsts;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Must match the category text in the log entries exactly. With a mismatch ServiceLines() returns
// nothing, and a check that expects no lines would pass without testing anything.
constexpr const char* kCategory = "Corvane.Framework.Services.User.UserService";
// Has to satisfy IsUserId, because the start test checks the final id with it and some cases end
// with this one.
constexpr const char* kStoredId = "0123456789abcdef0123456789abcdef";

// Gives a test its own log capture and its own persistence service over a recording back end.
// Nothing is loaded into the service locator here, so a test decides what starts and when.
class UserServiceTest : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        SingletonTest::SetUp();
        capture.emplace();
        // The expected service lines are at INFO, so this category has to let that level through.
        Logger::Factory::Create<UserService>().Level(LogLevel::Info);
        // Shared between the persistence service, which calls it, and the test, which reads its
        // list of calls afterwards.
        recorder = std::make_shared<PersistenceTest::RecordingAdapter>();
        persistence =
            std::make_shared<PersistencyService>(std::vector<std::shared_ptr<IDataStoreAdapter>>{recorder});
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the capture began after the base set-up, so it ends before the
        // base tear-down.
        capture.reset();
        SingletonTest::TearDown();
    }

    // The user service's log lines as "LEVEL message".
    std::vector<std::string> ServiceLines() {
        // Picks out entries that carry both the "[ZV] [" prefix and this category, then joins the
        // level after the prefix with the text after the category. An entry containing "[ZV]
        // [INFO]" and later the category followed by "Generated" gives "INFO Generated".
        std::vector<std::string> out;
        const std::string category = std::string("[") + kCategory + "] ";
        for (const Engine::LogEntry& entry : capture->Sink().Entries()) {
            const std::size_t at = entry.text.find(category);
            const std::size_t zv = entry.text.find("[ZV] [");
            if (at == std::string::npos || zv == std::string::npos) {
                continue;
            }
            std::string message = entry.text.substr(at + category.size());
            // The closing colour tag is 8 characters long and belongs to the log's formatting, not
            // to the message.
            if (message.ends_with("</color>")) {
                message.resize(message.size() - 8);
            }
            // 6 is the length of "[ZV] [". With the prefix at 0 and level INFO, the bracket is
            // found at 10, and 10 - 0 - 6 = 4 characters are taken.
            const std::size_t levelEnd = entry.text.find(']', zv + 6);
            out.push_back(entry.text.substr(zv + 6, levelEnd - zv - 6) + " " + message);
        }
        return out;
    }
    // The writes of the user id that reached the storage back end.
    std::vector<std::string> IdWrites() {
        std::vector<std::string> out;
        for (const std::string& call : recorder->calls) {
            // rfind with position 0 can match only at the very start, so this is a prefix test:
            // recorded calls that name the key but do not begin with "Set" are left out.
            if (call.find(kUserIdKey) != std::string::npos && call.rfind("Set", 0) == 0) {
                out.push_back(call);
            }
        }
        return out;
    }

    // Optional so that capturing can begin and end at chosen points in SetUp and TearDown, not
    // with the fixture object's own lifetime.
    std::optional<Engine::ScopedLogCapture> capture;
    std::shared_ptr<PersistenceTest::RecordingAdapter> recorder;
    std::shared_ptr<PersistencyService> persistence;
};

// What the store holds before the start.
enum class Stored { Nothing, Id, DuplicateId, EmptyText, AnotherType };

// One row of the start table: the state before the start, then what must be seen after it.
struct StartCase {
    const char* name;
    Stored stored;
    // When true, GetUserId() is called before the service is loaded, so an id exists in memory
    // before the store has been looked at.
    bool requestBeforeStart;
    // True in the rows whose store lacks the key. A key with an empty or unreadable value still
    // counts as an earlier install.
    bool firstInstall;
    // The id the start ends with: "stored", "requested" (the id handed out before start) or "new".
    const char* finalId;
    // The log lines, with {stored}, {requested} and {new} for the ids.
    std::vector<std::string> lines;
};
// GoogleTest finds this through the argument's namespace and uses it to print the parameter, so it
// must stay in the same namespace as StartCase.
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

// Replaces each occurrence of name, searching from the beginning again after a replacement. The
// value must therefore not contain name, or the loop would not end; hexadecimal ids and empty
// texts meet this.
std::string Fill(std::string line, const std::string& name, const std::string& value) {
    for (std::size_t at; (at = line.find(name)) != std::string::npos;) {
        line.replace(at, name.size(), value);
    }
    return line;
}

// Adds the table parameter to the common fixture, so the plain tests can go on using
// UserServiceTest without one.
class UserServiceStartTest : public UserServiceTest, public ::testing::WithParamInterface<StartCase> {};

// Arranges the store, loads the persistence service, optionally asks for an id early, then loads
// the user service and compares id, install flag, writes and log lines with the row.
TEST_P(UserServiceStartTest, EndsWithAStoredIdAndItsLogLines) {
    const StartCase& c = GetParam();
    std::string stored;
    switch (c.stored) {
        case Stored::Nothing:
            break;
        case Stored::Id:
            stored = kStoredId;
            persistence->SetString(kUserIdKey, stored, false);
            break;
        case Stored::DuplicateId:
            stored = "ffffffffffffffff0000000000000000";
            // The id has to be in the set before the user service starts, since the start is where
            // a stored id is looked up and replaced.
            UserServiceConsts::KnownDuplicateUserIdMap().insert(stored);
            persistence->SetString(kUserIdKey, stored, false);
            break;
        case Stored::EmptyText:
            persistence->SetString(kUserIdKey, "", false);
            break;
        case Stored::AnotherType:
            persistence->SetInt(kUserIdKey, 7, false);
            break;
    }
    // The persistence service boots first, so that what the back end sees next is the user service's.
    EXPECT_TRUE(
        ServiceLocator::Instance().LoadServices(ServiceBatch().Add<IPersistencyService>(persistence)));
    // Forgets the writes made while arranging the store. The check below expects exactly one id
    // write, the one made by the user service's start.
    recorder->calls.clear();

    auto user = std::make_shared<UserService>();
    std::string requested;
    if (c.requestBeforeStart) {
        requested = user->GetUserId();
        ASSERT_TRUE(IsUserId(requested)) << requested;
        EXPECT_EQ(user->GetUserId(), requested);  // kept, not made anew
        EXPECT_THAT(IdWrites(), IsEmpty());       // and not stored
    }
    EXPECT_TRUE(ServiceLocator::Instance().LoadServices(ServiceBatch().Add<IUserService>(user)));
    ASSERT_TRUE(ServiceLocator::Instance().HasService<IUserService>());

    const std::string id = user->GetUserId();
    ASSERT_TRUE(IsUserId(id)) << id;
    EXPECT_EQ(user->IsFirstInstall(), c.firstInstall);
    const std::string finalId = c.finalId;
    // A "new" id must differ from both earlier ones: a duplicate may not survive the start, and an
    // id handed out before it would have to be reported as "requested".
    if (finalId == "stored") {
        EXPECT_EQ(id, stored);
    } else if (finalId == "requested") {
        EXPECT_EQ(id, requested);
    } else {
        EXPECT_NE(id, stored);
        EXPECT_NE(id, requested);
    }
    // Stored, flushed, on every start.
    EXPECT_THAT(IdWrites(), ElementsAre("SetString userService_UserId " + id + " 1"));
    // Reads back through the persistence service too, so the recorded write and the value later
    // readers get are both covered.
    EXPECT_EQ(persistence->GetString(kUserIdKey, ""), id);

    std::vector<std::string> expected;
    for (const std::string& line : c.lines) {
        // The ids are known only at run time, so the row's placeholders are filled here. In the
        // DuplicateId row {stored} becomes the ffff...0000 id and {new} the id that replaced it.
        expected.push_back(Fill(Fill(Fill(line, "{stored}", stored), "{requested}", requested), "{new}", id));
    }
    EXPECT_THAT(ServiceLines(), ElementsAreArray(expected));
}

// The two early-request rows show the precedence. With an empty store the requested id is adopted
// and generated just once, without a "cannot be found" line; with a stored id, the stored one wins
// and the requested one is dropped. The final lambda turns the row's name into the test's name, so
// names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserServiceStartTest,
    ::testing::Values(
        StartCase{"CleanStore",
                  Stored::Nothing,
                  false,
                  true,
                  "new",
                  {"INFO Generated Id for user: {new}",
                   "INFO User cannot be found in data storage (firstInstall:True). Generated userId: {new}"}},
        StartCase{"StoredId",
                  Stored::Id,
                  false,
                  false,
                  "stored",
                  {"INFO User found in data storage. Reading userId from database: {stored}"}},
        StartCase{"DuplicateId",
                  Stored::DuplicateId,
                  false,
                  false,
                  "new",
                  {"INFO User found in data storage. Reading userId from database: {stored}",
                   "INFO Generated Id for user: {new}",
                   "INFO User id is in known duplicate user id's map, so regenerating [oldUserId:{stored}], "
                   "[newUserId: {new}]"}},
        StartCase{
            "EmptyStoredId",
            Stored::EmptyText,
            false,
            false,
            "new",
            {"INFO User found in data storage. Reading userId from database: ",
             "INFO Generated Id for user: {new}",
             "INFO User cannot be found in data storage (firstInstall:False). Generated userId: {new}"}},
        // A value of another type under the key reads as no text: treated like an empty id.
        StartCase{
            "StoredValueOfAnotherType",
            Stored::AnotherType,
            false,
            false,
            "new",
            {"INFO User found in data storage. Reading userId from database: ",
             "INFO Generated Id for user: {new}",
             "INFO User cannot be found in data storage (firstInstall:False). Generated userId: {new}"}},
        StartCase{"RequestBeforeAFirstStart",
                  Stored::Nothing,
                  true,
                  true,
                  "requested",
                  {"INFO Generated Id for user: {requested}"}},
        StartCase{"RequestBeforeAStartWithAStoredId",
                  Stored::Id,
                  true,
                  false,
                  "stored",
                  {"INFO Generated Id for user: {requested}",
                   "INFO User found in data storage. Reading userId from database: {stored}"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Awake and Start are called by hand with nothing injected. The start must neither log nor create
// an id; the first GetUserId() creates it.
TEST_F(UserServiceTest, WithoutThePersistenceServiceStartDoesNothing) {
    UserService user;
    user.Awake();
    user.Start();
    EXPECT_FALSE(user.IsFirstInstall());
    EXPECT_THAT(ServiceLines(), IsEmpty());
    const std::string id = user.GetUserId();
    EXPECT_TRUE(IsUserId(id)) << id;
    EXPECT_EQ(user.GetUserId(), id);  // kept in memory for the rest of the process
    // A second start must leave the id in memory alone. The single log line expected below also
    // shows that no other id was generated.
    user.Start();
    EXPECT_EQ(user.GetUserId(), id);
    EXPECT_THAT(ServiceLines(), ElementsAre("INFO Generated Id for user: " + id));
}

TEST_F(UserServiceTest, GeneratedIdsAreThirtyTwoLowerCaseHexDigitsAndDiffer) {
    UserService user;
    std::set<std::string> ids;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = user.GenerateQuendleUserId();
        ASSERT_TRUE(IsUserId(id)) << id;
        ids.insert(id);
    }
    // A set drops repeats, so a size of 1000 means that no two of the generated ids were equal.
    EXPECT_EQ(ids.size(), 1000u);
}

TEST_F(UserServiceTest, TheDuplicateSetHoldsTheDeploymentsIds) {
    // A copy, not a reference: the insert below changes the shared set, and the last check needs
    // its earlier contents.
    const std::unordered_set<std::string> deployed = UserServiceConsts::KnownDuplicateUserIdMap();
    for (const std::string& id : deployed) {
        EXPECT_TRUE(IsUserId(id)) << id;
        EXPECT_TRUE(UserService::IsUserIdInKnownDuplicateUserIdsMap(id));
    }
    const std::string shared = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
    EXPECT_FALSE(UserService::IsUserIdInKnownDuplicateUserIdsMap(shared));
    UserServiceConsts::KnownDuplicateUserIdMap().insert(shared);
    EXPECT_TRUE(UserService::IsUserIdInKnownDuplicateUserIdsMap(shared));
    // The lookup is case-sensitive: the upper-case form of an id just added is not a match.
    EXPECT_FALSE(UserService::IsUserIdInKnownDuplicateUserIdsMap("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"));
    EXPECT_FALSE(UserService::IsUserIdInKnownDuplicateUserIdsMap(""));
    // A reset brings back exactly the deployment's set.
    ::Base::ResetAllSingletons();
    EXPECT_EQ(UserServiceConsts::KnownDuplicateUserIdMap(), deployed);
}

TEST_F(UserServiceTest, UserIdChangeIsRaisedOnceWithTheServiceAndTheFinalId) {
    auto user = std::make_shared<UserService>();
    std::vector<std::string> calls;
    // Handlers are kept in named variables because removal has to be given the handler that was
    // added.
    const UserService::UserIdChangeHandler first = [&](UserService& sender, const std::string& id) {
        EXPECT_EQ(&sender, user.get());
        calls.push_back("first " + id);
    };
    const UserService::UserIdChangeHandler second = [&](UserService&, const std::string& id) {
        calls.push_back("second " + id);
    };
    const UserService::UserIdChangeHandler removed = [&](UserService&, const std::string&) {
        calls.push_back("removed");
    };
    // The list grows to first, removed, second, second, first. Taking out removed and then the
    // last first leaves first, second, second, which is the order expected below. A handler added
    // twice is called twice.
    user->AddUserIdChange(first);
    user->AddUserIdChange(removed);
    user->AddUserIdChange(second);
    user->AddUserIdChange(second);
    user->AddUserIdChange(first);
    user->RemoveUserIdChange(removed);
    user->RemoveUserIdChange(first);    // its last occurrence
    user->RemoveUserIdChange(removed);  // no longer there: nothing

    persistence->SetString(kUserIdKey, kStoredId, false);
    EXPECT_TRUE(ServiceLocator::Instance().LoadServices(
        ServiceBatch().Add<IPersistencyService>(persistence).Add<IUserService>(user)));
    // The leading space lets the expected texts be built as "first" + id, matching the "first " +
    // id that the handler records.
    const std::string id = std::string(" ") + kStoredId;
    EXPECT_THAT(calls, ElementsAre("first" + id, "second" + id, "second" + id));
    // Reading the id after the start must not raise the event again, so the count stays at 3.
    user->GetUserId();
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(UserServiceTest, UserIdChangeHandlersMayBeAddedAndRemovedFromAnyThread) {
    UserService user;
    std::atomic<int> called{0};
    constexpr int kThreads = 8;
    constexpr int kPerThread = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            std::vector<UserService::UserIdChangeHandler> mine;
            for (int i = 0; i < kPerThread; ++i) {
                // The vector may move its elements as it grows, so the later removal must not
                // depend on a handler's address. The counter is captured by reference and outlives
                // the threads, which matters because the handlers run after they have ended.
                mine.emplace_back([&](UserService&, const std::string&) { called.fetch_add(1); });
                user.AddUserIdChange(mine.back());
            }
            // Every other one out again, while the other threads go on adding theirs.
            for (int i = 0; i < kPerThread; i += 2) {
                user.RemoveUserIdChange(mine[static_cast<std::size_t>(i)]);
            }
        });
    }
    // All adding and removing is finished before the start, so the number of handlers to be called
    // is fixed.
    for (std::thread& thread : threads) {
        thread.join();
    }
    // The service locator is not used here, so the persistence service is handed over directly.
    // Without it Start() does nothing and no handler would run.
    Inject(user, persistence);
    user.Start();
    // 8 threads add 400 handlers each, 3200 in all, and take out those at 0, 2, ... 398, which is
    // 200 each. The remaining 1600 must be called once each; a lost or doubled entry changes the
    // sum.
    EXPECT_EQ(called.load(), kThreads * kPerThread / 2);
}

TEST_F(UserServiceTest, TheIdIsKeptAcrossRelaunchesUntilItsKeyIsRemoved) {
    TestSupport::TempDir dir;
    const std::string file = dir.File("prefs.dat");
    std::string first;
    {
        // The inner scope ends this launch before the next one opens the same file.
        Launch launch(file);
        auto user = launch.StartUser();
        EXPECT_TRUE(user->IsFirstInstall());
        first = user->GetUserId();
        // No orderly shut-down: the flushed write alone must carry the id to the next launch.
    }
    // Two relaunches, because the start itself writes the id again: the second shows that the
    // first one's write left it unchanged.
    for (int run = 0; run < 2; ++run) {
        Launch launch(file);
        auto user = launch.StartUser();
        EXPECT_FALSE(user->IsFirstInstall());
        EXPECT_EQ(user->GetUserId(), first);
    }
    {
        Launch launch(file);
        // The user service is not started in this launch, since its start would store an id again.
        // PersistData() then writes the removal out for the next launch to see.
        launch.persistence->Remove(kUserIdKey);
        launch.persistence->PersistData();
    }
    Launch launch(file);
    auto user = launch.StartUser();
    EXPECT_TRUE(user->IsFirstInstall());
    EXPECT_TRUE(IsUserId(user->GetUserId()));
    EXPECT_NE(user->GetUserId(), first);
}

TEST_F(UserServiceTest, FillsTheFirstTierSlotOfStartUp) {
    // Declared before the player so that the directory is removed only after the player is gone.
    TestSupport::TempDir data;
    Engine::Player player;
    Engine::Application::SetDataPath(data.Path().string());
    Context::GetInstance().CreateContext("AnalyticsService", false);
    auto config = std::make_shared<ZVAppConfig>("app-1");
    // The factory puts the service into the app's own start-up, in place of the direct loading
    // used by the other tests.
    config->ServiceFactory.UserService = [] { return std::make_shared<UserService>(); };
    ZVApp::Init(config);
    // Five frames of a sixtieth of a second, about 83 ms of player time, are what start-up gets to
    // register the service.
    for (int i = 0; i < 5; ++i) {
        player.Step(1.0f / 60.0f);
    }
    ASSERT_TRUE(ServiceLocator::Instance().HasService<IUserService>());
    std::shared_ptr<IUserService> user = ServiceLocator::Instance().GetService<IUserService>();
    EXPECT_TRUE(user->IsFirstInstall());
    const std::string id = user->GetUserId();
    EXPECT_TRUE(IsUserId(id)) << id;
    // Asks the persistence service that start-up registered, not the fixture's own, which is not
    // loaded in this test.
    EXPECT_EQ(ServiceLocator::Instance().GetService<IPersistencyService>()->GetString(kUserIdKey, ""), id);
}

}  // namespace
}  // namespace UserTest
