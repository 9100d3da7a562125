#pragma once

// What the attribution tests share: fresh singletons, the engine log captured with the framework's
// loggers at Debug, the "attr_skan" payloads given to analytics recorded, a pinned clock, a recording
// SKAdNetwork bridge, an in-memory persistence service that can be told to fail, and launches of
// the attribution service over them as the service locator would boot it.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Debug.h"
#include "framework/attribution/AttributionDevice.h"
#include "framework/attribution/IAppleSKANNativeBridge.h"
#include "framework/attribution/QNDLAttributionService.h"
#include "framework/attribution/QNDLAttributionServiceConsts.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/interfaces/Services/Analytics/IAnalyticsService.h"
#include "framework/interfaces/Services/User/IUserService.h"
#include "framework/persistence/PersistencyService.h"
#include "tests/support/SilentAnalyticsService.h"
#include "tests/support/TestSupport.h"

namespace AttributionTest {

namespace Attr = Corvane::Framework::Services::Attribution;
namespace Analytics = Corvane::Framework::Services::Analytics;
using Corvane::Framework::Core::Context::Context;
using Corvane::Framework::Core::Infra::Platform;
using Corvane::Framework::Core::Services::Base::AbstractService;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using Corvane::Framework::Services::Persistence::IPersistencyService;
using Corvane::Framework::Services::Persistence::PersistencyService;
using Consts = Attr::QNDLAttributionServiceConsts;

// A payload as (key, text) pairs in its order; an entry without text reads "<null>".
using PayloadTexts = std::vector<std::pair<std::string, std::string>>;

inline PayloadTexts TextsOf(const Analytics::AnalyticsTextMap& payload) {
    PayloadTexts out;
    for (const auto& [key, value] : payload) {
        out.emplace_back(key, value.value_or("<null>"));
    }
    return out;
}

inline std::string N(std::int64_t value) {
    return std::to_string(value);
}

// The SKAdNetwork calls, recorded as "supported?" and "update <value>"; answers supported.
class RecordingSKANBridge final : public Attr::IAppleSKANNativeBridge {
public:
    bool supported = true;
    std::vector<std::string> calls;
    // Called before each answer to QNDL_AppleSKAN_IsSupported with the number of the call (1 on).
    std::function<void(int call)> onSupported;

    bool QNDL_AppleSKAN_IsSupported() override {
        calls.push_back("supported?");
        if (onSupported) {
            onSupported(++supportedCalls);
        }
        return supported;
    }
    int supportedCalls = 0;
    void QNDL_AppleSKAN_UpdateConversionValue(std::int32_t conversionValue) override {
        calls.push_back("update " + std::to_string(conversionValue));
    }
    void QNDL_AppleSKAN_RegisterAppForAdNetworkAttribution() override { calls.push_back("register"); }
    std::int32_t QNDL_TEST(std::int32_t value) override {
        calls.push_back("test " + std::to_string(value));
        return 0;
    }

    // The conversion values set, in order.
    std::vector<std::string> Updates() const {
        std::vector<std::string> out;
        for (const std::string& call : calls) {
            if (call.rfind("update ", 0) == 0) {
                out.push_back(call.substr(7));
            }
        }
        return out;
    }
};

class FakeUserService final : public AbstractService,
                              public Corvane::Framework::Services::User::IUserService {
public:
    bool firstInstall = true;
    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    std::string GetUserId() override { return "0123456789abcdef0123456789abcdef"; }
    bool IsFirstInstall() override { return firstInstall; }
};

class FakeAnalyticsService final : public TestSupport::SilentAnalyticsService {
public:
    std::vector<ImplementationEventDelegate> implementationDelegates;
    int removedDelegates = 0;
    // Told every tracked event.
    std::function<void(const std::string& name, const Analytics::AnalyticsTextMap* data)> onTrack;

    void AddImplementationEventDelegate(const ImplementationEventDelegate& listener) override {
        implementationDelegates.push_back(listener);
    }
    void RemoveImplementationEventDelegate(const ImplementationEventDelegate&) override {
        ++removedDelegates;
    }
    void TrackEvent(const std::string& name, const Analytics::AnalyticsTextMap* data) override {
        if (onTrack) {
            onTrack(name, data);
        }
    }
};

// The persistence service over no back end (its cache is the store), counting the flushed text
// writes per key; with failWrites every text write throws.
class TestPersistence final : public PersistencyService {
public:
    TestPersistence() : PersistencyService({}) {}

    bool failWrites = false;
    std::vector<std::string> flushedKeys;

    void SetString(const std::string& key, const std::string& valueToSet, bool flush) override {
        if (failWrites) {
            throw std::runtime_error("disk full");
        }
        if (flush) {
            flushedKeys.push_back(key);
        }
        PersistencyService::SetString(key, valueToSet, flush);
    }
};

class AttributionFixture : public TestSupport::SingletonTest {
protected:
    static constexpr std::int64_t kStart = 1700000000;

    void SetUp() override {
        SingletonTest::SetUp();
        capture.emplace();
        Corvane::Framework::Logging::Logger::Factory::Create("Corvane").Level(
            Corvane::Framework::Logging::LogLevel::Debug);
        analytics->onTrack = [this](const std::string& name, const Analytics::AnalyticsTextMap* data) {
            EXPECT_EQ(name, "attr_skan");
            ASSERT_NE(data, nullptr);
            events.push_back(TextsOf(*data));
        };
        ASSERT_TRUE(ServiceLocator::Instance().LoadServices(
            ServiceBatch().Add<Analytics::IAnalyticsService>(analytics)));
    }
    void TearDown() override {
        capture.reset();
        SingletonTest::TearDown();
    }

    // A fresh start of the test within a table: new singletons, fakes, store and clock.
    void Restart() {
        TearDown();
        now = kStart;
        events.clear();
        bridge = std::make_shared<RecordingSKANBridge>();
        user = std::make_shared<FakeUserService>();
        analytics = std::make_shared<FakeAnalyticsService>();
        persistence = std::make_shared<TestPersistence>();
        SetUp();
    }

    Attr::AttributionDevice Device(Platform platform) {
        Attr::AttributionDevice device;
        device.platform = platform;
        device.epochSeconds = [this] { return now; };
        device.skanBridge = bridge;
        return device;
    }

    // The context of the service and its providers, made when missing.
    static void PutSetting(const char* key, Base::Value value) {
        Context::GetInstance().CreateContext(Consts::Context::Name, false);
        ASSERT_TRUE(Context::GetInstance().PutData(Consts::Context::Name, key, std::move(value), true));
    }

    // A service over this test's persistence, user and device, its dependencies filled as the
    // locator fills them, awake and started.
    std::shared_ptr<Attr::QNDLAttributionService> Launch(Platform platform = Platform::Ios) {
        auto service = std::make_shared<Attr::QNDLAttributionService>(Device(platform));
        for (auto* dependency : service->Dependencies()) {
            if (dependency->Dependency() == typeid(IPersistencyService)) {
                dependency->Inject(
                    std::shared_ptr<void>(persistence, static_cast<IPersistencyService*>(persistence.get())));
            } else if (dependency->Dependency() == typeid(Corvane::Framework::Services::User::IUserService)) {
                dependency->Inject(std::shared_ptr<void>(
                    user, static_cast<Corvane::Framework::Services::User::IUserService*>(user.get())));
            }
        }
        service->Awake();
        service->Start();
        return service;
    }

    std::string Stored(const std::string& key) { return persistence->GetString(key, "<none>"); }

    // The lines of one logger category as "LEVEL message", in the order written.
    std::vector<std::string> Lines(const std::string& category) {
        std::vector<std::string> out;
        const std::string tag = "[" + category + "] ";
        for (const Engine::LogEntry& entry : capture->Sink().Entries()) {
            std::size_t at = entry.text.find(tag);
            std::size_t zv = entry.text.find("[ZV] [");
            if (at == std::string::npos || zv == std::string::npos) {
                continue;
            }
            std::size_t levelEnd = entry.text.find(']', zv + 6);
            std::string message = entry.text.substr(at + tag.size());
            if (message.size() >= 8 && message.compare(message.size() - 8, 8, "</color>") == 0) {
                message.resize(message.size() - 8);
            }
            out.push_back(entry.text.substr(zv + 6, levelEnd - zv - 6) + " " + message);
        }
        return out;
    }
    std::vector<std::string> ProviderLines() {
        return Lines("Corvane.Framework.Services.Attribution.AbstractAttributionProvider");
    }
    std::vector<std::string> ServiceLines() {
        return Lines("Corvane.Framework.Services.Attribution.QNDLAttributionService");
    }

    std::int64_t now = kStart;
    std::optional<Engine::ScopedLogCapture> capture;
    std::vector<PayloadTexts> events;
    std::shared_ptr<RecordingSKANBridge> bridge = std::make_shared<RecordingSKANBridge>();
    std::shared_ptr<FakeUserService> user = std::make_shared<FakeUserService>();
    std::shared_ptr<FakeAnalyticsService> analytics = std::make_shared<FakeAnalyticsService>();
    std::shared_ptr<TestPersistence> persistence = std::make_shared<TestPersistence>();
};

}  // namespace AttributionTest
