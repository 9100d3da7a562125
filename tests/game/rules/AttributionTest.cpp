// The game's conversion values: the manager's encoding and map, and the launch counter of the
// game's attribution service across launches.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Reset.h"
#include "engine/Debug.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/interfaces/Services/Attribution/IQNDLAttributionService.h"
#include "framework/persistence/PersistencyService.h"
#include "game/rules/Attribution/AttributionManager.h"
#include "game/rules/Attribution/AttributionService.h"
#include "game/rules/Attribution/AttributonServiceConsts.h"

namespace {

using Corvane::Framework::Core::Services::Base::AbstractService;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using Corvane::Framework::Logging::Logger;
using Corvane::Framework::Logging::LogLevel;
using Corvane::Framework::Services::Persistence::IPersistencyService;
using Corvane::Framework::Services::Persistence::PersistencyService;
namespace Attr = Corvane::Framework::Services::Attribution;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The name that SessionCount gets at session 0, in place of "SessionCount_0". The other 63 names
// are built from the event and the session number.
constexpr const char* kFirstInstallKey = "f6e0c134-47f3-4b02-b86b-2070fbb126f3";

// The 64 values are shared out evenly: 64 / 4 events = 16 sessions each, numbered 0 to 15.
TEST(AttributionManagerTest, EncodesFourEventsTimesSixteenSessions) {
    const AttributionManager& m = AttributionManager::Instance();
    EXPECT_NO_THROW(m.Validate());
    EXPECT_EQ(m.MaxCvCount(), 64);
    EXPECT_EQ(m.TotalSessionCount(), 16);
    EXPECT_EQ(m.MaxSessionValue(), 15);

    struct Row {
        AttributionEvent event;
        int session;
        const char* name;
        int cv;
    };
    // The value is the event's position * 16 + the session. RevenueLte399 is at position 2, so
    // session 3 gives 2 * 16 + 3 = 35; the last event at session 15 gives 3 * 16 + 15 = 63.
    const Row rows[] = {
        {AttributionEvent::SessionCount, 0, kFirstInstallKey, 0},
        {AttributionEvent::SessionCount, 1, "SessionCount_1", 1},
        {AttributionEvent::SessionCount, 15, "SessionCount_15", 15},
        {AttributionEvent::RevenueLte199, 0, "RevenueLte199_0", 16},
        {AttributionEvent::RevenueLte399, 3, "RevenueLte399_3", 35},
        {AttributionEvent::RevenueGt399, 15, "RevenueGt399_15", 63},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(m.GetAttributionEventName(r.event, r.session), r.name);
        EXPECT_EQ(m.GetCvValue(r.event, r.session), r.cv) << r.name;
    }
    // The two numbers just outside the range. Without the check, session 16 of SessionCount would
    // encode as 16, which already means RevenueLte199 at session 0.
    for (int session : {-1, 16}) {
        try {
            (void)m.GetCvValue(AttributionEvent::SessionCount, session);
            ADD_FAILURE() << "session " << session << " was accepted";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "Session number should be between 0 and 15");
        }
    }

    EXPECT_EQ(ToGraphName(AttributionEvent::SessionCount), "0");
    EXPECT_EQ(ToGraphName(AttributionEvent::RevenueLte199), "<=1.99$");
    EXPECT_EQ(ToGraphName(AttributionEvent::RevenueLte399), ">1.99$<=3.99$");
    EXPECT_EQ(ToGraphName(AttributionEvent::RevenueGt399), ">3.99$");
    // A number that is no enumerator gives an empty name and doesn't throw.
    EXPECT_EQ(ToGraphName(static_cast<AttributionEvent>(7)), "");
}

TEST(AttributionManagerTest, TheMapHoldsEveryValueOnceInItsOrder) {
    const AttributionManager::AttributionEventMap map =
        AttributionManager::Instance().GetAttributionEventMap();
    ASSERT_EQ(map.size(), 64u);
    int expected = 0;
    // Relies on the map yielding its entries in ascending value, so a gap, a repeat or a swap
    // shows up at the first entry that differs from the counter.
    for (const auto& [name, value] : map) {
        // TryGet gives null when the value holds another type, so this also checks that values are
        // stored as 32-bit integers.
        const auto* cv = value.TryGet<std::int32_t>();
        ASSERT_NE(cv, nullptr) << name;
        EXPECT_EQ(*cv, expected) << name;
        if (expected == 0) {
            EXPECT_EQ(name, kFirstInstallKey);
        } else {
            const char* events[] = {"SessionCount", "RevenueLte199", "RevenueLte399", "RevenueGt399"};
            // The encoding run backwards: 35 / 16 = 2 picks RevenueLte399 and 35 % 16 = 3 is the
            // session, giving "RevenueLte399_3".
            EXPECT_EQ(name, std::string(events[expected / 16]) + "_" + std::to_string(expected % 16));
        }
        ++expected;
    }
}

// Three events don't divide 64 evenly, and an empty list would mean dividing by zero. Both have to
// end in the same error.
TEST(AttributionManagerTest, AnEncodingThatDoesNotDivideIsRefused) {
    for (const std::vector<AttributionEvent>& events :
         {std::vector<AttributionEvent>{AttributionEvent::SessionCount, AttributionEvent::RevenueLte199,
                                        AttributionEvent::RevenueLte399},
          std::vector<AttributionEvent>{}}) {
        // The constructor accepts a bad list; it is Validate that refuses it, which is why the
        // construction stands outside the try block.
        const AttributionManager m(events);
        try {
            m.Validate();
            ADD_FAILURE() << events.size() << " events were accepted";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "AttributionEvent enum events count is not dividable of Max CV Value: 64");
        }
    }
}

TEST(AttributionManagerTest, TheDebugTableHasItsRulersHeaderAndRows) {
    Base::ResetAllSingletons();
    Engine::ScopedLogCapture capture;
    // The level is set before the map is built, because building the map is what writes the table
    // to the log.
    Logger::Factory::Create<AttributionManager>().Level(LogLevel::Debug);
    const AttributionManager m({AttributionEvent::SessionCount, AttributionEvent::RevenueLte199,
                                AttributionEvent::RevenueLte399, AttributionEvent::RevenueGt399});
    (void)m.GetAttributionEventMap();
    std::string table;
    // Searches the captured entries for the title of the table, so other log lines don't disturb
    // the test.
    for (const Engine::LogEntry& e : capture->Entries()) {
        if (e.text.find("Beginning Of Attribution Event Map") != std::string::npos) {
            table = e.text;
        }
    }
    ASSERT_FALSE(table.empty());
    // The text counts 39 characters with its leading line break, so 51 equals signs fill it up to
    // 90. The closing ruler has no leading break: 32 characters and 58 signs.
    const std::string begin = "\n== Beginning Of Attribution Event Map ";
    const std::string header =
        "        revenue   sessions   Bits (First 2)    Bits (Last 4)       CV   CV Value \n";
    // 35 is 100011 in binary. The first two bits, 10, are the event's position 2, and the last
    // four, 0011, are session 3.
    const std::string row35 =
        ">1.99$<=3.99$          3               10             0011   100011         35 \n";
    EXPECT_THAT(table, HasSubstr(begin + std::string(90 - begin.size(), '=') + "\n" + header));
    EXPECT_THAT(table, HasSubstr(row35));
    const std::string end = "== End Of Attribution Event Map ";
    EXPECT_THAT(table, HasSubstr(end + std::string(90 - end.size(), '=') + "\n"));
    // This test has no fixture to clean up after it, so it resets the singletons itself.
    Base::ResetAllSingletons();
}

// The core attribution service as far as the game's service uses it.
class FakeCoreAttribution final : public AbstractService, public Attr::IQNDLAttributionService {
public:
    // Run sets this before the services load, so that a question asked during the boot already
    // gets the answer for this launch.
    bool firstInstall = true;
    std::vector<std::string> sent;

    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    void AddOnApplicationAttributionSignalSent(const SignalSentHandler&) override {}
    void RemoveOnApplicationAttributionSignalSent(const SignalSentHandler&) override {}
    bool IsFirstInstallSession() override { return firstInstall; }
    std::int64_t GetFirstInstallTimestamp() override { return 0; }
    void RegisterAttributionEvent(const std::string&, const std::string&, const Base::Value&) override {}
    // Keeps the key alone; the parameters are ignored, so these tests say nothing about them.
    void SendAttributionEvent(const std::string& eventKey, const EventParameters*) override {
        sent.push_back(eventKey);
    }
};

// One launch of the game over the device's store: fresh singletons, the services booted, the
// session event sent once after the batch.
struct Launch {
    std::vector<std::string> sent;
    std::vector<std::string> warnings;
    std::int32_t sessionValue = -1;
};

class AttributionServiceTest : public ::testing::Test {
protected:
    void TearDown() override { Base::ResetAllSingletons(); }

    Launch Run(bool firstInstall) {
        // The reset comes at the start and not at the end, so the services of the last launch stay
        // in the locator after Run returns. TheLaunchNumberIsWorkedOutOncePerProcess needs that.
        Base::ResetAllSingletons();
        Engine::ScopedLogCapture capture;
        auto store = std::make_shared<PersistencyService>(std::vector<PersistencyService::AdapterPtr>{});
        // Filled before the services load, because the game's service works out its launch number
        // from the store.
        for (const auto& [key, value] : stored) {
            store->SetInt(key, value, false);
        }
        auto core = std::make_shared<FakeCoreAttribution>();
        core->firstInstall = firstInstall;
        auto service = std::make_shared<AttributionService>();
        EXPECT_TRUE(ServiceLocator::Instance().LoadServices(ServiceBatch()
                                                                .Add<IPersistencyService>(store)
                                                                .Add<Attr::IQNDLAttributionService>(core)
                                                                .Add<IAttributionService>(service)));
        service->SendEvent(AttributionEvent::SessionCount);
        Launch launch;
        launch.sent = core->sent;
        // Read while the capture is still alive, as it ends with this function.
        launch.warnings = capture->Lines(Engine::LogType::Warning);
        launch.sessionValue = AttributionService::CachedSessionValue();
        stored.clear();
        // A missing key leaves the list empty, which keeps "nothing stored" apart from a stored 0.
        // Only this one key is carried over to the next launch.
        if (store->HasKey(AttributonServiceConsts::PersistencyKeySessionValue)) {
            stored.emplace_back(AttributonServiceConsts::PersistencyKeySessionValue,
                                store->GetInt(AttributonServiceConsts::PersistencyKeySessionValue, 0));
        }
        return launch;
    }

    // What the device keeps between launches.
    std::vector<std::pair<std::string, std::int32_t>> stored;
};

// Looks for a piece of text within a string. The matcher of the same name in GoogleMock, which
// looks for an element in a container, is not imported here.
MATCHER_P(Contains, part, "") {
    return arg.find(part) != std::string::npos;
}

// Launch n has session value n - 1. Launch 1 gives 0 and sends nothing, launch 2 sends
// SessionCount_1, and launch 16 sends SessionCount_15, the last value that can be encoded.
TEST_F(AttributionServiceTest, ANewInstallSendsOneEventPerLaunchUpToTheCap) {
    const Launch first = Run(true);
    EXPECT_EQ(first.sessionValue, 0);
    EXPECT_THAT(first.sent, IsEmpty());  // the SKAdNetwork provider sets 0 at its first start
    EXPECT_THAT(first.warnings, ElementsAre(Contains("Install attribution event already handled by "
                                                     "QNDLAttributionService. This log is expected to see on "
                                                     "first time of session event call.")));
    for (int launch = 2; launch <= 16; ++launch) {
        const Launch next = Run(false);
        EXPECT_EQ(next.sessionValue, launch - 1);
        EXPECT_THAT(next.sent, ElementsAre("SessionCount_" + std::to_string(launch - 1))) << launch;
        EXPECT_THAT(next.warnings, IsEmpty());
    }
    // The counter keeps rising past the cap, to 16 and 17; only the sending stops, with a warning
    // on each launch.
    for (int launch = 17; launch <= 18; ++launch) {
        const Launch capped = Run(false);
        EXPECT_EQ(capped.sessionValue, launch - 1);
        EXPECT_THAT(capped.sent, IsEmpty());
        EXPECT_THAT(capped.warnings,
                    ElementsAre(Contains("Cannot send attribution event SessionCount. Current "
                                         "session value exceed max value 15.")));
    }
}

// Not a first install and no counter stored: the value is -1. Nothing is written to the store, so
// the second launch finds the same state and ends the same way. A stored number would turn this
// install into a counted one.
TEST_F(AttributionServiceTest, AnInstallOlderThanTheCounterNeverSends) {
    for (int launch = 1; launch <= 2; ++launch) {
        const Launch old = Run(false);
        EXPECT_EQ(old.sessionValue, -1);
        EXPECT_THAT(old.sent, IsEmpty());
        // The first warning doesn't mention an event; the second is about the SessionCount event
        // that Run sends.
        EXPECT_THAT(old.warnings,
                    ElementsAre(Contains("Attribution events cannot work on pre-iOS 14 existing users."),
                                Contains("Cannot send attribution event SessionCount. Attribution events "
                                         "cannot work on pre-iOS 14 existing users.")));
        EXPECT_THAT(stored, IsEmpty());
    }
}

TEST_F(AttributionServiceTest, TheLaunchNumberIsWorkedOutOncePerProcess) {
    // A stored 2 stands for two launches after the install launch, so this one becomes 3.
    stored = {{AttributonServiceConsts::PersistencyKeySessionValue, 2}};
    const Launch third = Run(false);
    EXPECT_THAT(third.sent, ElementsAre("SessionCount_3"));
    // A second service in the same process keeps the number and does not count again.
    auto store = ServiceLocator::Instance().GetService<IPersistencyService>();
    auto again = std::make_shared<AttributionService>();
    // Called directly, without adding the service to the locator. The number cached by the first
    // service is kept, so both the cache and the store stay at 3 and don't move to 4.
    again->Awake();
    EXPECT_EQ(AttributionService::CachedSessionValue(), 3);
    EXPECT_EQ(store->GetInt(AttributonServiceConsts::PersistencyKeySessionValue, 0), 3);
}

TEST_F(AttributionServiceTest, AStoredValueItNeverWroteCountsAsNone) {
    // A key that is present but negative is not the same as no key. With no key this launch would
    // give -1, as for an old install; here the count starts over at 0, and as on an install launch
    // nothing is sent for 0.
    stored = {{AttributonServiceConsts::PersistencyKeySessionValue, -40}};
    const Launch launch = Run(false);
    EXPECT_EQ(launch.sessionValue, 0);
    EXPECT_THAT(launch.sent, IsEmpty());
}

}  // namespace
