/*
 * Boots the analytics service on in-memory dependencies and lets a test read back what reached the
 * upload server. SetUp installs the attribution SDK, fills the context and registers the
 * compliance fake with the locator; Boot must come after that, and it injects the fakes before it
 * runs Awake and Start. Records and id mappings arrive at the same server, and the helpers tell
 * them apart by request target. The fakes stay reachable as members, so a test can prepare them
 * before booting or raise a failure afterwards.
 */
#pragma once

// The analytics service's tests: fakes of the services it depends on (persistence, user, core
// compliance), the context "AnalyticsService" as the game fills it, a recording attribution SDK,
// and the upload fixture's server, player and data folder.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"
#include "framework/analytics/AnalyticsService.h"
#include "framework/analytics/AttributionSdk.h"
#include "framework/analytics/AttributionSdkAnalyticsAdapter.h"
#include "framework/analytics/CorvaneAnalyticsAdapter.h"
#include "framework/analytics/DesktopAttributionSdk.h"
#include "framework/analytics/ZVA.h"
#include "framework/compliance/Core/Compliance/HandlerList.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/interfaces/Core/Compliance/IQNDLCoreComplianceService.h"
#include "framework/interfaces/Services/User/IUserService.h"
#include "framework/persistence/IPersistencyService.h"
#include "tests/framework/analytics/UploadFixture.h"
#include "tests/framework/compliance/FakeTrackingCompliance.h"

namespace AnalyticsTest {

namespace Analytics = Corvane::Framework::Services::Analytics;
namespace Att = Corvane::Framework::AppTrackingTransparency;
namespace Persistence = Corvane::Framework::Services::Persistence;
namespace CoreCompliance = Corvane::Framework::Core::Compliance;
using Corvane::Framework::Core::Context::Context;
using Corvane::Framework::Core::Infra::Platform;
using Corvane::Framework::Core::Services::Base::AbstractService;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using Corvane::Framework::Services::Persistence::IPersistencyService;
using Corvane::Framework::Services::User::IUserService;

// Values by key in memory; the adapter-failed event raised by the test.
class FakePersistence final : public AbstractService, public IPersistencyService {
public:
    void Awake() override {}
    void Start() override {}
    void Destroy() override {}

    ::Base::HandlerId AddOnAdapterFailed(AdapterFailedHandler handler) override {
        // The event passes only the arguments, while the handler also expects the service as its
        // first parameter, so the lambda adds *this. The id returned is the one
        // RemoveOnAdapterFailed needs, since the wrapped handler cannot be compared with the
        // original.
        return failed.Add([this, handler](const Persistence::Adapters::AdapterFailedEventArgs& args) {
            handler(*this, args);
        });
    }
    bool RemoveOnAdapterFailed(::Base::HandlerId id) override { return failed.Remove(id); }
    // Plays the part of a failing adapter: subscribed handlers are called with this payload while
    // no stored value changes.
    void Fail(Persistence::Adapters::AdapterFailedEventArgs::PayloadMap payload) {
        failed.Invoke(Persistence::Adapters::AdapterFailedEventArgs(std::move(payload)));
    }

    // Listeners are accepted and forgotten, so no setter here notifies anyone of a changed key.
    void AddListener(const std::string&, Persistence::OnKeyChangedEvent) override {}
    void RemoveListener(const std::string&, const Persistence::OnKeyChangedEvent&) override {}
    // The flag at the end is ignored in all setters, because the map is the only storage. The
    // value keeps the type of the setter that stored it.
    void SetFloat(const std::string& key, float v, bool) override { values[key] = v; }
    void SetLong(const std::string& key, std::int64_t v, bool) override { values[key] = v; }
    void SetInt(const std::string& key, std::int32_t v, bool) override { values[key] = v; }
    void SetString(const std::string& key, const std::string& v, bool) override { values[key] = v; }
    void SetBool(const std::string& key, bool v, bool) override { values[key] = v; }
    void Remove(const std::string& key) override { values.erase(key); }
    void DeleteAll() override { values.clear(); }
    std::vector<std::string> GetKeys() override {
        std::vector<std::string> keys;
        // Keys come out sorted, as std::map iterates, and not in the order they were set.
        for (const auto& [k, v] : values) {
            keys.push_back(k);
        }
        return keys;
    }
    void PersistData() override {}
    bool HasKey(const std::string& key) const override { return values.count(key) > 0; }
    template <class T>
    T Read(const std::string& key, T def) {
        // The default is returned for an absent key and also when TryGet finds no value of type T.
        // Nothing is converted or reported, so a test should read a key with the getter that
        // matches its setter.
        auto it = values.find(key);
        const T* v = it == values.end() ? nullptr : it->second.TryGet<T>();
        return v ? *v : def;
    }
    float GetFloat(const std::string& key, float def) override { return Read(key, def); }
    std::int64_t GetLong(const std::string& key, std::int64_t def) override { return Read(key, def); }
    std::int32_t GetInt(const std::string& key, std::int32_t def) override { return Read(key, def); }
    std::string GetString(const std::string& key, const std::string& def) override { return Read(key, def); }
    bool GetBool(const std::string& key, bool def) override { return Read(key, def); }

    // Public, so that a test can place or inspect values directly without going through the
    // interface.
    std::map<std::string, ::Base::Value> values;
    ::Base::Event<const Persistence::Adapters::AdapterFailedEventArgs&> failed;
};

class FakeUser final : public AbstractService, public IUserService {
public:
    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    std::string GetUserId() override { return "user-1"; }
    // Stays true however often the service is booted, so a test that needs a returning user has to
    // use another fake.
    bool IsFirstInstall() override { return true; }
};

using FakeCoreCompliance = ComplianceTest::FakeTrackingCompliance;

class ServiceFixture : public UploadFixture {
protected:
    using Sdk = Analytics::AttributionSdk::DesktopAttributionSdk;

    void SetUp() override {
        // Comes first because the steps below use what the base fixture owns, among them the
        // server that receives the mapping handler.
        UploadFixture::SetUp();
        // Lets lines of low severity through as well, so that Said can count them.
        Corvane::Framework::Logging::Logger::Global().Level(LogLevel::Debug);
        sdk = std::make_shared<Sdk>();
        // The test keeps its own pointer to the object it makes current, and can therefore ask the
        // SDK afterwards what the service did with it.
        Analytics::AttributionSdk::Current(sdk);
        FillContext();
        // The client finds the core compliance service in the locator.
        ASSERT_TRUE(ServiceLocator::Instance().LoadServices(
            ServiceBatch().Add<CoreCompliance::IQNDLCoreComplianceService>(compliance)));
        // The attribution endpoint: the upload base followed by "/id-mapping".
        server.Post("//id-mapping", [this](const httplib::Request&, httplib::Response& res) {
            // Looked up for every request, so a test can let one mapping fail with status 500 and
            // the next succeed without registering the handler again.
            if (failMapping) {
                res.status = 500;
                return;
            }
            res.set_content("ok", "text/plain");
        });
    }

    // The context as the game's initializer fills it.
    static void FillContext() {
        Context& context = Context::GetInstance();
        context.CreateContext("AnalyticsService", false);
        Put("AdjustAppToken", std::string("q8m2x7k4p9r3"));
        // Built as a std::string, because a bare literal would offer the Value a pointer to
        // characters instead of a string.
        Put("ApplicationId", std::string("com.corvane.tessara"));
        Put("AdjustAttributionEventToken", std::string());
        Put("AdjustRevenueEventToken", std::string());
        Put("AdjustCustomEventTokenMap", Analytics::AttributionSdkAnalyticsAdapter::TokenMap{});
        Put("BufferType", SDK::Enums::BufferType::Sync);
        Put("PayloadExtras", Analytics::CorvaneAnalyticsAdapter::PayloadExtras{});
    }
    static void Put(const std::string& key, ::Base::Value value) {
        // A failed ASSERT leaves this helper only, so FillContext carries on with the next entry
        // and the test is marked as failed.
        ASSERT_TRUE(Context::GetInstance().PutData("AnalyticsService", key, std::move(value), true));
    }

    // Boots the service as the locator does: its dependencies are the fakes, then Awake and Start.
    std::shared_ptr<Analytics::AnalyticsService> Boot(std::shared_ptr<Analytics::AnalyticsService> service) {
        // Matches each declared dependency by the exact type of its interface. One of any other
        // type is passed over without a message, so a new dependency of the service needs a branch
        // of its own here.
        for (auto* dependency : service->Dependencies()) {
            const std::type_info& type = dependency->Dependency();
            if (type == typeid(IPersistencyService)) {
                // The fake has two base classes, so the cast selects the interface part. The
                // resulting pointer shares ownership with the fixture's member, and both see the
                // same object.
                dependency->Inject(std::static_pointer_cast<IPersistencyService>(persistence));
            } else if (type == typeid(IUserService)) {
                dependency->Inject(std::static_pointer_cast<IUserService>(user));
            } else if (type == typeid(CoreCompliance::IQNDLCoreComplianceService)) {
                dependency->Inject(
                    std::static_pointer_cast<CoreCompliance::IQNDLCoreComplianceService>(compliance));
            }
        }
        // Runs once all dependencies are in place, and Awake goes before Start, so both phases can
        // rely on the injected fakes.
        service->Awake();
        service->Start();
        return service;
    }
    std::shared_ptr<Analytics::AnalyticsService> BootDefault(Platform platform = Platform::Android) {
        return Boot(std::make_shared<Analytics::AnalyticsService>(std::nullopt, platform));
    }

    // Keeps the order of Adapters(), so a test can check the order of registration along with the
    // set.
    static std::vector<std::string> Ids(const Analytics::AnalyticsService& service) {
        std::vector<std::string> ids;
        for (const auto& adapter : service.Adapters()) {
            ids.push_back(adapter->GetImplementationId());
        }
        return ids;
    }

    // Every captured line holding the text, whatever its type.
    std::size_t Said(std::string_view text) {
        std::size_t n = 0;
        for (const Engine::LogEntry& entry : Log().Entries()) {
            // Counts entries and not occurrences: a line that holds the text twice adds one.
            n += entry.text.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    // The records uploaded to the analytics endpoint (not the id mappings), decoded.
    std::vector<SDK::Event> ServerRecords() const {
        std::vector<SDK::Event> records;
        for (const auto& request : server.Requests()) {
            if (request.target == "/") {
                // A body that is not a valid record makes FromJson throw EventFormatError, so
                // malformed uploads fail the test and are not skipped.
                records.push_back(SDK::Event::FromJson(request.body));
            }
        }
        return records;
    }
    // Decodes every record just to count them, so it throws on a malformed body too.
    std::size_t Uploads() const { return ServerRecords().size(); }
    // The id mappings posted to the attribution endpoint, decoded.
    std::vector<SDK::Event> Mappings() const {
        std::vector<SDK::Event> records;
        for (const auto& request : server.Requests()) {
            // The upload base already ends in a slash, hence the two at the front. With a single
            // one no mapping would be found.
            if (request.target == "//id-mapping") {
                records.push_back(SDK::Event::FromJson(request.body));
            }
        }
        return records;
    }
    // Each received record as its kind, or "c:" and the event name for a custom one.
    std::vector<std::string> ServerKinds() const {
        std::vector<std::string> kinds;
        for (const SDK::Event& ev : ServerRecords()) {
            // The pointer is null when the details have no "ev", and the text behind it may itself
            // be null. A custom record named endgame gives "c:endgame", one without the key gives
            // "c", and an install gives "i".
            const auto* name = ev.d.get("ev");
            kinds.push_back(ev.e == "c" && name ? "c:" + name->value_or("") : ev.e);
        }
        return kinds;
    }

    // GoogleTest builds a new fixture object for each test, so the fakes start fresh and stored
    // values do not leak from one test into the next.
    std::shared_ptr<FakePersistence> persistence = std::make_shared<FakePersistence>();
    std::shared_ptr<FakeUser> user = std::make_shared<FakeUser>();
    std::shared_ptr<FakeCoreCompliance> compliance = std::make_shared<FakeCoreCompliance>();
    std::shared_ptr<Sdk> sdk;
    // Atomic because the test sets it while the server's handler reads it on another thread.
    std::atomic<bool> failMapping{false};
};

}  // namespace AnalyticsTest
