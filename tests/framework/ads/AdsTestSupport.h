#pragma once

// Fixtures of the ad foundation tests: framework log records captured at Debug, a Java bridge
// that stands in for the Android runtime, compliance services with settable answers, the game's
// unit table and the ads context as the game's start-up fills it (dummy values of the right forms).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/Format.h"
#include "engine/Debug.h"
#include "engine/PreferenceStore.h"
#include "framework/ads/AdUnitInfo.h"
#include "framework/ads/AdsContext.h"
#include "framework/ads/AdsSettings.h"
#include "framework/ads/Platform/AdsPlatform.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Infra/AndroidApplicationInfo.h"
#include "framework/core/Infra/IJavaBridge.h"
#include "framework/core/Logging/IAppender.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/interfaces/Core/Compliance/IQNDLCoreComplianceService.h"
#include "framework/interfaces/Services/Compliance/IComplianceService.h"
#include "framework/persistence/Adapters/PlayerPrefsAdapter.h"
#include "framework/persistence/IPersistencyService.h"
#include "framework/persistence/PersistencyService.h"
#include "tests/framework/ads/FakeComplianceService.h"
#include "tests/framework/ads/ProductionContext.h"
#include "tests/framework/compliance/FakeTrackingCompliance.h"
#include "tests/support/TestSupport.h"

namespace AdsTest {

namespace Ads = Corvane::Framework::Services::Advertising;
namespace Compliance = Corvane::Framework::Services::Compliance;
namespace CoreCompliance = Corvane::Framework::Core::Compliance;
namespace Att = Corvane::Framework::AppTrackingTransparency;
using Corvane::Framework::Core::Infra::IJavaBridge;
using Corvane::Framework::Logging::LogLevel;

// One framework log call as written.
struct Line {
    LogLevel level;
    std::string category;
    std::string text;
    std::string exception;  // "Type: message", or empty
};

class RecordingAppender final : public Corvane::Framework::Logging::IAppender {
public:
    std::shared_ptr<Corvane::Framework::Logging::IFormatter> Formatter() const override { return nullptr; }
    void Write(const Corvane::Framework::Logging::LogData& record) override {
        lines.push_back({record.logLevel, record.fullCategoryName, Base::Format(record.message, record.args),
                         record.exception ? record.exception->ToString() : std::string()});
    }
    std::vector<Line> lines;
};

inline void SetScreen(int width, int height, float dpi) {
    Ads::AdsSettings::Screen(Ads::ScreenMetrics{width, height, dpi});
}

// Singletons reset, every framework logger down to Debug into a recording appender, the engine
// log captured, and a fixed screen.
class AdsFixture : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        SingletonTest::SetUp();
        capture_ = std::make_unique<Engine::ScopedLogCapture>();
        appender_ = std::make_shared<RecordingAppender>();
        Corvane::Framework::Logging::Logger::Global().Appender(appender_);
        Corvane::Framework::Logging::Logger::Global().Level(LogLevel::Debug);
        Screen(1080, 1920, 420.0f);
    }
    void TearDown() override {
        capture_.reset();
        SingletonTest::TearDown();
    }

    static void Screen(int width, int height, float dpi) { SetScreen(width, height, dpi); }
    // A fresh start within one test, for a table's next row.
    void Restart() {
        AdsFixture::TearDown();
        AdsFixture::SetUp();
    }

    std::vector<Line>& Lines() { return appender_->lines; }
    // The texts of the lines of a level whose category ends with the class name.
    std::vector<std::string> Texts(LogLevel level, std::string_view className = {}) const {
        std::vector<std::string> out;
        for (const Line& line : appender_->lines) {
            if (line.level == level && (className.empty() || line.category.ends_with(className))) {
                out.push_back(line.text);
            }
        }
        return out;
    }
    std::size_t Count(LogLevel level, std::string_view text) const {
        std::size_t n = 0;
        for (const Line& line : appender_->lines) {
            n += line.level == level && line.text == text;
        }
        return n;
    }
    bool Has(LogLevel level, std::string_view text) const { return Count(level, text) > 0; }
    Engine::CapturingLogSink& EngineLog() { return capture_->Sink(); }

private:
    std::unique_ptr<Engine::ScopedLogCapture> capture_;
    std::shared_ptr<RecordingAppender> appender_;
};

// The Android runtime as the ad code uses it: the current activity, its resources with their
// configuration and display metrics, and static calls, which it records. Remembers which objects
// are held, so that a test sees every one released; one chosen step can fail by throwing or by
// answering Java's null.
class FakeJavaBridge final : public IJavaBridge {
public:
    enum class Failure { None, Throw, Null };

    std::int32_t smallestScreenWidthDp = 600;
    std::int32_t densityDpi = 320;
    std::string failingStep;  // "currentActivity", "getResources", "getConfiguration",
                              // "getDisplayMetrics", "smallestScreenWidthDp", "densityDpi", "setLDU"
    Failure failure = Failure::None;

    struct StaticCall {
        std::string className;
        std::string method;
        std::vector<Argument> args;
    };
    std::vector<StaticCall> staticCalls;
    std::map<std::string, int> fieldReads;
    std::vector<Object> badReleases;

    std::size_t Held() const { return live_.size(); }

    Object CallStaticObject(std::string_view className, std::string_view method,
                            std::span<const Argument> args) override {
        staticCalls.push_back({std::string(className), std::string(method), {args.begin(), args.end()}});
        Fail(std::string(method));
        return NoObject;
    }
    Object GetStaticObjectField(std::string_view className, std::string_view field) override {
        EXPECT_EQ(className, Corvane::Framework::Core::Infra::AndroidApplicationInfo::EnginePlayerClass);
        return Step(std::string(field), "activity");
    }
    Object CallObject(Object target, std::string_view method, std::span<const Argument>) override {
        const std::string kind = Kind(target);
        if (method == "getResources" && kind == "activity") {
            return Step("getResources", "resources");
        }
        if (method == "getConfiguration" && kind == "resources") {
            return Step("getConfiguration", "configuration");
        }
        if (method == "getDisplayMetrics" && kind == "resources") {
            return Step("getDisplayMetrics", "metrics");
        }
        throw std::logic_error("unexpected call " + std::string(method) + " on " + kind);
    }
    std::string CallString(Object, std::string_view method) override {
        throw std::logic_error("unexpected string call " + std::string(method));
    }
    std::int32_t GetIntField(Object target, std::string_view field) override {
        const std::string kind = Kind(target);
        ++fieldReads[std::string(field)];
        Fail(std::string(field));
        if (field == "smallestScreenWidthDp" && kind == "configuration") {
            return smallestScreenWidthDp;
        }
        if (field == "densityDpi" && kind == "metrics") {
            return densityDpi;
        }
        throw std::logic_error("unexpected field " + std::string(field) + " of " + kind);
    }
    void Release(Object object) override {
        if (live_.erase(object) == 0) {
            badReleases.push_back(object);
        }
    }

private:
    void Fail(const std::string& step) {
        if (step == failingStep && failure == Failure::Throw) {
            throw std::runtime_error("java.lang.RuntimeException in " + step);
        }
    }
    Object Step(const std::string& step, std::string kind) {
        if (step == failingStep && failure == Failure::Null) {
            return NoObject;
        }
        Fail(step);
        live_[next_] = std::move(kind);
        return next_++;
    }
    std::string Kind(Object object) const {
        auto it = live_.find(object);
        if (it == live_.end()) {
            throw std::logic_error("use of an object that is not held");
        }
        return it->second;
    }

    std::map<Object, std::string> live_;
    Object next_ = 1;
};

using FakeCoreComplianceService = ComplianceTest::FakeTrackingCompliance;

// One launch of what the privacy listeners stand on: the compliance services (fakes) and the
// persistence service over a preference-store file, loaded into the service locator.
struct ListenerServices {
    explicit ListenerServices(const std::string& prefsFile)
        : store(prefsFile),
          adapter(std::make_shared<Corvane::Framework::Services::Persistence::Adapters::PlayerPrefsAdapter>(
              store, false, "")),
          persistence(std::make_shared<Corvane::Framework::Services::Persistence::PersistencyService>(
              std::vector<
                  std::shared_ptr<Corvane::Framework::Services::Persistence::Adapters::IDataStoreAdapter>>{
                  adapter})) {}

    void Load() {
        using Corvane::Framework::Core::Services::Base::ServiceBatch;
        using Corvane::Framework::Core::Services::Base::ServiceLocator;
        ServiceBatch batch;
        batch.Add<Compliance::IComplianceService>(compliance)
            .Add<CoreCompliance::IQNDLCoreComplianceService>(coreCompliance)
            .Add<Corvane::Framework::Services::Persistence::IPersistencyService>(persistence);
        EXPECT_TRUE(ServiceLocator::Instance().LoadServices(batch));
    }

    Engine::PreferenceStore store;
    std::shared_ptr<Corvane::Framework::Services::Persistence::Adapters::PlayerPrefsAdapter> adapter;
    std::shared_ptr<Corvane::Framework::Services::Persistence::PersistencyService> persistence;
    std::shared_ptr<FakeComplianceService> compliance = std::make_shared<FakeComplianceService>();
    std::shared_ptr<FakeCoreComplianceService> coreCompliance = std::make_shared<FakeCoreComplianceService>();
};

// A fixture whose launches each start the listeners' services afresh over one preference file, as
// a relaunch of the process does: singletons reset, the services new, the stored values kept.
class ListenerFixture : public AdsFixture {
protected:
    // Ends the launch before (the locator first: it holds the services), then starts a new one
    // with the bridge given (none: the desktop).
    ListenerServices& Launch(std::shared_ptr<FakeJavaBridge> bridge = nullptr) {
        if (services_) {
            Restart();
        }
        services_.reset();
        Ads::AdsSettings::FacebookAndroidHelperClassName("com.example.tessara.FacebookHelper");
        Ads::AdsPlatform::JavaBridge(bridge);
        services_.emplace(dir_.File("prefs.dat"));
        services_->Load();
        return *services_;
    }
    void TearDown() override {
        AdsFixture::TearDown();
        services_.reset();
    }

private:
    TestSupport::TempDir dir_;
    std::optional<ListenerServices> services_;
};

// The game's unit table with dummy network ids: each placement once for phones, once for tablets.
inline std::vector<Ads::AdUnitInfo> GameTable() {
    using Ads::AdDeviceType;
    using Ads::AdType;
    return {
        {AdDeviceType::Mobile, "BANNER", "a0000000000000000000000000000001", AdType::Banner},
        {AdDeviceType::Mobile, "INTERSTITIAL", "a0000000000000000000000000000002", AdType::Interstitial},
        {AdDeviceType::Mobile, "REWARDED_VID", "a0000000000000000000000000000003", AdType::RewardedVideo},
        {AdDeviceType::Tablet, "BANNER", "b0000000000000000000000000000001", AdType::Banner},
        {AdDeviceType::Tablet, "INTERSTITIAL", "b0000000000000000000000000000002", AdType::Interstitial},
        {AdDeviceType::Tablet, "REWARDED_VID", "b0000000000000000000000000000003", AdType::RewardedVideo},
    };
}

// The test units' ids as the settings give them.
inline void SetTestUnitIds() {
    using Ads::AdDeviceType;
    using Ads::AdType;
    Ads::AdsSettings::TestAdUnitId(AdDeviceType::Mobile, AdType::Banner, "c0000000000000000000000000000001");
    Ads::AdsSettings::TestAdUnitId(AdDeviceType::Mobile, AdType::Interstitial,
                                   "c0000000000000000000000000000002");
    Ads::AdsSettings::TestAdUnitId(AdDeviceType::Mobile, AdType::RewardedVideo,
                                   "c0000000000000000000000000000003");
    Ads::AdsSettings::TestAdUnitId(AdDeviceType::Tablet, AdType::Banner, "d0000000000000000000000000000001");
    Ads::AdsSettings::TestAdUnitId(AdDeviceType::Tablet, AdType::Interstitial,
                                   "d0000000000000000000000000000002");
    Ads::AdsSettings::TestAdUnitId(AdDeviceType::Tablet, AdType::RewardedVideo,
                                   "d0000000000000000000000000000003");
}

}  // namespace AdsTest
