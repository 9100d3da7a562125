// Start-up's third tier with the framework's own attribution service in its slot: ZVApp's
// first-install answers come from it, and its reports reach the analytics service of tier 2.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Player.h"
#include "framework/app/ZVApp.h"
#include "framework/app/ZVAppConfig.h"
#include "framework/attribution/AttributionDevice.h"
#include "framework/attribution/IAppleSKANNativeBridge.h"
#include "framework/attribution/QNDLAttributionService.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "tests/framework/app/ZVAppFakes.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace ZVAppFakes;
namespace Attr = Corvane::Framework::Services::Attribution;
using Corvane::Framework::Core::App::ZVApp;
using Corvane::Framework::Core::App::ZVAppConfig;
using Corvane::Framework::Core::Context::Context;
using Corvane::Framework::Core::Infra::Platform;
using Corvane::Framework::Core::Services::Base::ServiceLocator;

// The device's clock is fixed at this value, so the first-install timestamp and the window figures
// in the reports can be compared exactly.
constexpr std::int64_t kNow = 1700000000;

// Unlike FakeUserService, which always claims a first install, this one answers what the test case
// chose. It still notes its start in the shared journal.
class InstallUserService final : public FakeBase, public Svc::User::IUserService {
public:
    InstallUserService(std::shared_ptr<Journal> journal, bool firstInstall)
        : FakeBase(std::move(journal), "User"), firstInstall_(firstInstall) {}
    void Awake() override {}
    void Start() override { Note(); }
    void Destroy() override {}
    std::string GetUserId() override { return "0123456789abcdef0123456789abcdef"; }
    bool IsFirstInstall() override { return firstInstall_; }

private:
    bool firstInstall_;
};

// A device that supports SKAdNetwork; counts the values it is given.
class CountingSKANBridge final : public Attr::IAppleSKANNativeBridge {
public:
    // Starts at zero with each new bridge. The test makes a new one per case, so counts do not add
    // up across cases.
    int updates = 0;
    bool QNDL_AppleSKAN_IsSupported() override { return true; }
    void QNDL_AppleSKAN_UpdateConversionValue(std::int32_t) override { ++updates; }
    void QNDL_AppleSKAN_RegisterAppForAdNetworkAttribution() override {}
    std::int32_t QNDL_TEST(std::int32_t) override { return 0; }
};

class ZVAppAttributionTest : public TestSupport::SingletonTest {
protected:
    // The log capture exists before the player, so whatever the player logs from its creation on
    // is counted. The data path is set here because Boot starts the services at once.
    void SetUp() override {
        SingletonTest::SetUp();
        capture.emplace();
        player.emplace();
        data.emplace();
        Engine::Application::SetDataPath(data->Path().string());
        Context::GetInstance().CreateContext("AnalyticsService", false);
    }
    // The player goes first, while the capture still listens, and the temporary directory goes
    // last, so it is still there while the singletons are torn down.
    void TearDown() override {
        player.reset();
        capture.reset();
        SingletonTest::TearDown();
        data.reset();
    }

    // Boots to the end of tier 4 with the attribution slot filled by the framework's factory.
    void Boot(bool firstInstall, Platform platform) {
        auto config = std::make_shared<ZVAppConfig>("app-1");
        // This assignment fills every slot, so the user and attribution slots must be replaced
        // after it; done earlier, they would be overwritten by the fakes.
        config->ServiceFactory = fakes.Factory();
        auto user = std::make_shared<InstallUserService>(fakes.journal, firstInstall);
        config->ServiceFactory.UserService = [user] { return user; };
        Attr::AttributionDevice device;
        device.platform = platform;
        device.epochSeconds = [] { return kNow; };
        // The device takes the bridge the fixture holds now. A bridge swapped in after Boot would
        // not be the one that counts.
        device.skanBridge = bridge;
        config->ServiceFactory.AttributionService = Attr::QNDLAttributionService::Factory(device);
        ZVApp::Init(config);
        // Four frames pass both signals the fakes raise: core compliance is ready on frame 1 and
        // the boot checks complete on frame 2.
        for (int i = 0; i < 4; ++i) {
            player->Step(1.0f / 60.0f);
        }
    }

    // The payloads the analytics service was given for "attr_skan", as "key=value" lists.
    std::vector<std::vector<std::string>> AttributionReports() const {
        // Events with another name or without data are skipped. Pairs keep the iteration order of
        // the map, and a key without a value reads "<null>", so a missing value differs from an
        // empty one.
        std::vector<std::vector<std::string>> out;
        for (const auto& tracked : fakes.analytics->tracked) {
            if (tracked.name != "attr_skan" || !tracked.data) {
                continue;
            }
            std::vector<std::string> pairs;
            for (const auto& [key, value] : *tracked.data) {
                pairs.push_back(key + "=" + value.value_or("<null>"));
            }
            out.push_back(pairs);
        }
        return out;
    }

    // Optional, like the capture and the player, so that SetUp and TearDown can rebuild them
    // several times within one test.
    std::optional<TestSupport::TempDir> data;
    std::optional<Engine::ScopedLogCapture> capture;
    std::optional<Engine::Player> player;
    FakeSet fakes;
    std::shared_ptr<CountingSKANBridge> bridge = std::make_shared<CountingSKANBridge>();
};

TEST_F(ZVAppAttributionTest, TheFirstInstallAnswersComeFromTheAttributionService) {
    struct Case {
        const char* name;
        bool firstInstall;
        Platform platform;
        std::int64_t timestamp;
        std::size_t reports;  // "attr_skan" events that reached analytics
    };
    const std::vector<Case> cases{
        {"first install on iOS", true, Platform::Ios, kNow, 3},
        {"first install on Android", true, Platform::Android, kNow, 0},
        {"older installation on iOS", false, Platform::Ios, 1451606400, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp for the test, so each case first undoes the previous
        // set-up and then makes a new one. The last SetUp is matched by the framework's own
        // TearDown.
        TearDown();
        SetUp();
        // Assigning in place keeps the address that the factory's lambdas capture, and the new
        // set's journal is also the one the listener fake writes to.
        fakes = FakeSet();
        bridge = std::make_shared<CountingSKANBridge>();
        // Before Init there is no service to ask, and the answers are false and -1.
        EXPECT_FALSE(ZVApp::IsFirstInstallSession());
        EXPECT_EQ(ZVApp::GetFirstInstallTimestamp(), -1);

        Boot(c.firstInstall, c.platform);

        ASSERT_TRUE(ZVApp::Initialized());
        EXPECT_TRUE(ServiceLocator::Instance().HasService<Svc::Attribution::IQNDLAttributionService>());
        EXPECT_EQ(ZVApp::IsFirstInstallSession(), c.firstInstall);
        EXPECT_EQ(ZVApp::GetFirstInstallTimestamp(), c.timestamp);
        const auto reports = AttributionReports();
        EXPECT_EQ(reports.size(), c.reports);
        // Two cases expect no reports, so indexing is guarded. In the iOS case the window figure
        // is 86399 - 1700000000 = -1699913601, and three reports go with a single conversion value
        // update.
        if (!reports.empty()) {
            EXPECT_EQ(reports[0], (std::vector<std::string>{"method=method_init", "cv=-1",
                                                            "attr_win_left=" + std::to_string(86399 - kNow),
                                                            "attr_win_started=-1", "est_attr_time=-1"}));
            EXPECT_EQ(bridge->updates, 1);
        }
        EXPECT_EQ(capture->Sink().Count(Engine::LogType::Error), 0u);
        EXPECT_EQ(capture->Sink().Count(Engine::LogType::Exception), 0u);
    }
}

}  // namespace
