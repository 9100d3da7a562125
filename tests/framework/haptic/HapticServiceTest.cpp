/*
 * Checks the haptic service between its two neighbours: the adapter that plays patterns and the
 * persistence service that stores the disabled switch. Most tests boot both services through the
 * ServiceLocator, trigger patterns or flip the switch, and compare what the recording adapter, the
 * store and the captured log took down. The stored switch is read while the service starts, so a
 * value meant to count at boot has to be written before Boot. The last tests put the adapter over
 * HapticsLibrary in place of the recording one. Locator, loggers and library are shared by the
 * whole process, which is why the fixture builds on SingletonTest.
 */
#include "framework/haptic/HapticService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Reset.h"
#include "engine/Debug.h"
#include "engine/PreferenceStore.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/haptic/DesktopHapticsLibrary.h"
#include "framework/haptic/HapticServiceConstants.h"
#include "framework/haptic/HapticsLibrary.h"
#include "framework/haptic/VibrationLibraryHapticAdapter.h"
#include "framework/persistence/Adapters/PlayerPrefsAdapter.h"
#include "framework/persistence/PersistencyService.h"
#include "tests/framework/persistence/PersistenceFixture.h"
#include "tests/support/TestSupport.h"

namespace {

namespace Haptic = Corvane::Framework::Services::HapticService;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using Corvane::Framework::Logging::Logger;
using Corvane::Framework::Logging::LogLevel;
using Corvane::Framework::Services::Persistence::IPersistencyService;
using Corvane::Framework::Services::Persistence::PersistencyService;
using Corvane::Framework::Services::Persistence::Adapters::IDataStoreAdapter;
using Corvane::Framework::Services::Persistence::Adapters::PlayerPrefsAdapter;
using Haptic::HapticService;
using Haptic::HapticType;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The logger's category as it stands in brackets in a log line; ServiceLines finds the service's
// own lines by it.
constexpr const char* kServiceCategory = "Corvane.Framework.Services.HapticService.HapticService";
// Level and message in the form ServiceLines returns, so a comparison checks both at once.
constexpr const char* kNoAdapter = "FATAL Haptic adapter cannot be null!";
constexpr const char* kNoDependency = "FATAL Service dependency did not work";

// Every call it gets, as text.
class RecordingAdapter final : public Haptic::IHapticAdapter {
public:
    void Init() override { calls.push_back("Init"); }
    void TriggerHaptic(HapticType type) override {
        // Recorded as a number, so that values without a name can be told apart too.
        calls.push_back("TriggerHaptic " + std::to_string(static_cast<std::int32_t>(type)));
    }
    void Destroy() override { calls.push_back("Destroy"); }
    bool IsSupported() override {
        // Questions about support go in the same list, so one asked before playing would break the
        // expected sequence.
        calls.push_back("IsSupported");
        return supported;
    }
    std::vector<std::string> calls;
    bool supported = true;
};

class RecordingLibrary final : public Haptic::IHapticsLibrary {
public:
    void Haptic(std::int32_t pattern) override { patterns.push_back(pattern); }
    bool IsSupported() override { return supported; }
    std::vector<std::int32_t> patterns;
    bool supported = true;
};

// Makes a type of any number, including ones without a name such as 12, to show that the service
// does not check the range.
HapticType Type(std::int32_t number) {
    return static_cast<HapticType>(number);
}

class HapticServiceTest : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        SingletonTest::SetUp();
        // The capture lives inside the base class's set-up and tear-down: it is made after the one
        // and dropped before the other.
        capture.emplace();
        store = std::make_shared<PersistenceTest::RecordingAdapter>();
        persistence =
            std::make_shared<PersistencyService>(std::vector<std::shared_ptr<IDataStoreAdapter>>{store});
    }
    void TearDown() override {
        capture.reset();
        SingletonTest::TearDown();
    }

    // Boots the persistence service and the haptic service, which is registered under its class.
    std::shared_ptr<HapticService> Boot(std::shared_ptr<Haptic::IHapticAdapter> with) {
        auto service = std::make_shared<HapticService>(std::move(with));
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and so does not
        // compile in a function that returns one.
        EXPECT_TRUE(ServiceLocator::Instance().LoadServices(
            ServiceBatch().Add<IPersistencyService>(persistence).Add<HapticService>(service)));
        return service;
    }

    // The haptic service's log lines as "LEVEL message".
    std::vector<std::string> ServiceLines() {
        std::vector<std::string> out;
        // Cuts a line of the form "[ZV] [LEVEL] ... [category] message" into "LEVEL message".
        // Lines lacking either mark come from elsewhere and are passed over.
        const std::string category = std::string("[") + kServiceCategory + "] ";
        for (const Engine::LogEntry& entry : capture->Sink().Entries()) {
            const std::size_t at = entry.text.find(category);
            const std::size_t zv = entry.text.find("[ZV] [");
            if (at == std::string::npos || zv == std::string::npos) {
                continue;
            }
            std::string message = entry.text.substr(at + category.size());
            if (message.ends_with("</color>")) {
                // Eight is the length of "</color>", the closing tag that some lines end with.
                message.resize(message.size() - 8);
            }
            // "[ZV] [" has six characters, so the level begins at zv + 6. With zv at 0, "FATAL"
            // fills 6 to 10, the bracket is at 11, and the length is 11 - 0 - 6 = 5.
            const std::size_t levelEnd = entry.text.find(']', zv + 6);
            out.push_back(entry.text.substr(zv + 6, levelEnd - zv - 6) + " " + message);
        }
        return out;
    }
    // The stored writes of the switch.
    std::vector<std::string> SwitchWrites() {
        std::vector<std::string> out;
        for (const std::string& call : store->calls) {
            // With a start of 0, rfind can match at the beginning alone, so this is a prefix test.
            // Reads of the switch and writes of other keys are left out.
            if (call.rfind("SetBool haptics_disabled", 0) == 0) {
                out.push_back(call);
            }
        }
        return out;
    }

    std::optional<Engine::ScopedLogCapture> capture;
    std::shared_ptr<PersistenceTest::RecordingAdapter> store;
    std::shared_ptr<PersistencyService> persistence;
    // The test framework makes a new fixture object for each test, so the list of calls starts out
    // empty.
    std::shared_ptr<RecordingAdapter> adapter = std::make_shared<RecordingAdapter>();
};

TEST_F(HapticServiceTest, BootsUnderItsOwnClassAndPassesEveryTypeThroughUnchanged) {
    std::shared_ptr<HapticService> service = Boot(adapter);
    ASSERT_TRUE(ServiceLocator::Instance().HasService<HapticService>());
    EXPECT_EQ(ServiceLocator::Instance().GetService<HapticService>(), service);
    EXPECT_FALSE(service->IsDisabled());

    // -1 and 1000 reach the adapter as they are: the service neither clamps nor rejects a number.
    for (const std::int32_t number : {0, 1, 2, 3, 4, 5, 6, 7, -1, 1000}) {
        service->TriggerHaptic(Type(number));
    }
    // Init once on waking; no question about support before playing.
    EXPECT_THAT(adapter->calls,
                ElementsAre("Init", "TriggerHaptic 0", "TriggerHaptic 1", "TriggerHaptic 2",
                            "TriggerHaptic 3", "TriggerHaptic 4", "TriggerHaptic 5", "TriggerHaptic 6",
                            "TriggerHaptic 7", "TriggerHaptic -1", "TriggerHaptic 1000"));

    adapter->supported = false;
    EXPECT_FALSE(service->IsSupported());
    // Destroying the locator also ends the service, which passes the call on to its adapter.
    ServiceLocator::Instance().Destroy();
    EXPECT_EQ(adapter->calls.back(), "Destroy");
    EXPECT_THAT(ServiceLines(), IsEmpty());
}

TEST_F(HapticServiceTest, AStoredSwitchDisablesEveryPattern) {
    // Stored before the boot, because the service reads the switch as it starts. No flush is
    // needed: the same persistence object is registered afterwards.
    persistence->SetBool(Haptic::HapticServiceConstants::PERSISTENCY_KEY__HAPTICS_DISABLED, true, false);
    std::shared_ptr<HapticService> service = Boot(adapter);
    EXPECT_TRUE(service->IsDisabled());
    service->TriggerHaptic(HapticType::HeavyImpact);
    // The adapter is set up even when haptics are disabled, so that switching them on later works
    // at once, as the next step shows.
    EXPECT_THAT(adapter->calls, ElementsAre("Init"));

    service->ToggleHaptics();
    service->TriggerHaptic(HapticType::Success);
    EXPECT_THAT(adapter->calls, ElementsAre("Init", "TriggerHaptic 1"));
}

TEST_F(HapticServiceTest, ToggledTwiceTheSwitchHoldsFalseFlushedBothTimes) {
    std::shared_ptr<HapticService> service = Boot(adapter);
    service->ToggleHaptics();
    EXPECT_TRUE(service->IsDisabled());
    EXPECT_TRUE(persistence->GetBool("haptics_disabled", false));
    service->ToggleHaptics();
    EXPECT_FALSE(service->IsDisabled());
    // Switching back stores False and does not remove the key. The read below passes true as its
    // default, so a missing key would fail the test.
    EXPECT_TRUE(persistence->HasKey("haptics_disabled"));
    EXPECT_FALSE(persistence->GetBool("haptics_disabled", true));
    // value, then the flush flag
    EXPECT_THAT(SwitchWrites(),
                ElementsAre("SetBool haptics_disabled True 1", "SetBool haptics_disabled False 1"));

    // Setting the value it already has is written again: two writes from the toggles and two from
    // here make four.
    service->SetDisabled(true);
    service->SetDisabled(true);
    EXPECT_TRUE(service->IsDisabled());
    EXPECT_EQ(SwitchWrites().size(), 4u);
}

TEST_F(HapticServiceTest, TheSwitchSurvivesARelaunch) {
    TestSupport::TempDir dir;
    const std::string file = dir.File("prefs.dat");
    auto launch = [&](const std::function<void(HapticService&)>& run) {
        // A new store on the same file for each launch, so the switch can pass from one to the
        // next through the file alone. It is declared first and so outlives the local adapter that
        // works on it.
        Engine::PreferenceStore prefs(file);
        auto onDisk = std::make_shared<PlayerPrefsAdapter>(prefs, false, "");
        auto service = std::make_shared<HapticService>(adapter);
        EXPECT_TRUE(ServiceLocator::Instance().LoadServices(
            ServiceBatch()
                .Add<IPersistencyService>(std::make_shared<PersistencyService>(
                    std::vector<std::shared_ptr<IDataStoreAdapter>>{onDisk}))
                .Add<HapticService>(service)));
        run(*service);
        // The process ends without an orderly shut-down: only flushed writes reached the file.
        ::Base::ResetAllSingletons();
        // The reset above clears process-wide state, so the capture is set up anew for the next
        // launch.
        capture.emplace();
    };
    launch([](HapticService& s) {
        EXPECT_FALSE(s.IsDisabled());
        s.ToggleHaptics();
    });
    // Reads back the True written by the first launch, and leaves a False for the third.
    launch([](HapticService& s) {
        EXPECT_TRUE(s.IsDisabled());
        s.TriggerHaptic(HapticType::LightImpact);
        s.ToggleHaptics();
    });
    launch([](HapticService& s) { EXPECT_FALSE(s.IsDisabled()); });
    // One Init for each launch. The LightImpact of the second is missing because haptics were
    // disabled then.
    EXPECT_THAT(adapter->calls, ElementsAre("Init", "Init", "Init"));
}

TEST_F(HapticServiceTest, WithoutAnAdapterEveryUseLogsAtFatalAndGoesOn) {
    std::shared_ptr<HapticService> service = Boot(nullptr);
    ASSERT_TRUE(ServiceLocator::Instance().HasService<HapticService>());
    EXPECT_THAT(ServiceLines(), ElementsAre(kNoAdapter));  // Awake
    service->TriggerHaptic(HapticType::Selection);
    EXPECT_FALSE(service->IsSupported());
    service->Destroy();
    // One line for each use of the missing adapter: Awake, TriggerHaptic, IsSupported and Destroy.
    // The calls return normally, and IsSupported answers false.
    EXPECT_THAT(ServiceLines(), ElementsAre(kNoAdapter, kNoAdapter, kNoAdapter, kNoAdapter));
    // The logger's FATAL lines reach the engine's log under its Error type.
    EXPECT_EQ(capture->Sink().Count(Engine::LogType::Error), 4u);

    // The switch needs no adapter; a disabled service returns before looking for one.
    service->SetDisabled(true);
    service->TriggerHaptic(HapticType::Selection);
    EXPECT_EQ(ServiceLines().size(), 4u);
}

TEST_F(HapticServiceTest, DisabledAtStartWithoutAnAdapterLogsNothingWhenTriggered) {
    persistence->SetBool("haptics_disabled", true, false);
    auto service = std::make_shared<HapticService>(nullptr);
    EXPECT_TRUE(ServiceLocator::Instance().LoadServices(
        ServiceBatch().Add<IPersistencyService>(persistence).Add<HapticService>(service)));
    // Removes the line that Awake logs about the missing adapter, so the empty list below speaks
    // for the triggers alone.
    capture->Sink().Clear();
    service->TriggerHaptic(HapticType::Warning);
    service->TriggerHaptic(HapticType::HeavyImpact);
    EXPECT_THAT(ServiceLines(), IsEmpty());
}

TEST_F(HapticServiceTest, WithoutThePersistenceServiceTheSwitchIsNeitherReadNorChanged) {
    HapticService service(adapter);
    // Without the locator the test takes the service through its start itself: Awake sets up the
    // adapter, then Start looks for the stored switch.
    service.Awake();
    service.Start();
    EXPECT_THAT(ServiceLines(), ElementsAre(kNoDependency));
    // Both calls log the missing dependency and leave the switch as it was. The value is not
    // changed in memory either, so it cannot differ from what is stored.
    service.SetDisabled(true);
    service.ToggleHaptics();
    EXPECT_FALSE(service.IsDisabled());
    EXPECT_THAT(ServiceLines(), ElementsAre(kNoDependency, kNoDependency, kNoDependency));
    // Patterns still play.
    service.TriggerHaptic(HapticType::Failure);
    EXPECT_THAT(adapter->calls, ElementsAre("Init", "TriggerHaptic 3"));
}

TEST_F(HapticServiceTest, TheLibraryAdapterHandsEveryPatternNumberToTheLibrary) {
    auto library = std::make_shared<RecordingLibrary>();
    // The library is set for the whole process, and the adapter made below reaches it without
    // being handed it.
    Haptic::HapticsLibrary::Use(library);
    std::shared_ptr<HapticService> service = Boot(std::make_shared<Haptic::VibrationLibraryHapticAdapter>());
    for (const std::int32_t number : {0, 1, 2, 3, 4, 5, 6, 9, -3}) {
        service->TriggerHaptic(Type(number));
    }
    EXPECT_THAT(library->patterns, ElementsAre(0, 1, 2, 3, 4, 5, 6, 9, -3));
    EXPECT_TRUE(service->IsSupported());
    // The answer changes at once, so neither service nor adapter keeps an earlier one.
    library->supported = false;
    EXPECT_FALSE(service->IsSupported());
    ServiceLocator::Instance().Destroy();
    // Still the nine patterns from above: ending the service plays nothing.
    EXPECT_EQ(library->patterns.size(), 9u);
}

TEST_F(HapticServiceTest, TheDesktopStandInLogsEachPatternAtDebugAndIsUnsupported) {
    // Until a library is set, and again after a reset, the stand-in answers.
    Haptic::HapticsLibrary::Use(std::make_shared<RecordingLibrary>());
    ::Base::ResetAllSingletons();
    capture.emplace();
    Haptic::VibrationLibraryHapticAdapter adapterOverLibrary;
    EXPECT_FALSE(adapterOverLibrary.IsSupported());

    adapterOverLibrary.TriggerHaptic(HapticType::LightImpact);  // the default level keeps Debug quiet
    EXPECT_EQ(capture->Sink().Entries().size(), 0u);

    // The level is lowered after the silent trigger, so the same kind of call shows both sides: no
    // entry before, one entry for each trigger after.
    Logger::Factory::Create<Haptic::DesktopHapticsLibrary>().Level(LogLevel::Debug);
    adapterOverLibrary.TriggerHaptic(HapticType::MediumImpact);
    adapterOverLibrary.TriggerHaptic(Type(12));
    const std::vector<std::string> lines = capture->Sink().Lines(Engine::LogType::Log);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], ::testing::HasSubstr("[DEBUG]"));
    EXPECT_THAT(lines[0],
                ::testing::HasSubstr("No haptics on this device; pattern 5 (MediumImpact) not played"));
    // A number without a name is printed in the place of the name as well.
    EXPECT_THAT(lines[1], ::testing::HasSubstr("pattern 12 (12) not played"));
}

}  // namespace
