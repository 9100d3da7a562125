#pragma once

// The A/B test service's tests: one launch of the service over a preference file (the real
// persistence service), a user of the test's choosing, the real analytics service over a
// recording back end, and either a scripted A/B API whose replies the test hands out or the back
// end's API against a loopback server.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "base/OrderedMap.h"
#include "engine/PreferenceStore.h"
#include "framework/abtest/ABTestInstanceData.h"
#include "framework/abtest/ABTestService.h"
#include "framework/abtest/ABTestServiceConsts.h"
#include "framework/abtest/ABTestServiceContextDef.h"
#include "framework/abtest/IABTestApiAdapter.h"
#include "framework/analytics/AnalyticsService.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Infra/ApplicationInfo.h"
#include "framework/core/Infra/DefaultApplicationInfo.h"
#include "framework/core/Json/JsonExtensions.h"
#include "framework/core/Net/Rest/Response/RestErrorResponse.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/interfaces/Services/User/IUserService.h"
#include "framework/persistence/Adapters/PlayerPrefsAdapter.h"
#include "framework/persistence/PersistencyService.h"
#include "tests/framework/abtest/ProviderAdapter.h"
#include "tests/framework/compliance/FakeTrackingCompliance.h"

namespace ABTestTests {

namespace ABTest = Corvane::Framework::Services::ABTest;
namespace Analytics = Corvane::Framework::Services::Analytics;
namespace Persistence = Corvane::Framework::Services::Persistence;
using ABTest::ABTestServiceConsts;
using Corvane::Framework::Core::Context::Context;
using Corvane::Framework::Core::Network::Rest::Response::RestErrorResponse;
using Corvane::Framework::Core::Services::Base::AbstractService;

inline constexpr const char* kVersion = "2.7.1";
inline constexpr std::int32_t kBuild = 271;
inline constexpr const char* kUserId = "user-3f9c";
// 2026-12-28 04:00:00 UTC.
inline constexpr std::int64_t kNow = 1798430400;

// The desktop facts with a version, build number and environment of the tests'.
class TestApplicationInfo final : public Corvane::Framework::Core::Infra::DefaultApplicationInfo {
public:
    std::string Version() const override { return kVersion; }
    std::int32_t BuildNumber() const override { return kBuild; }
    Corvane::Framework::Core::Infra::Environment Environment() const override {
        return Corvane::Framework::Core::Infra::Environment::Production;
    }
};

inline constexpr const char* kAppId = "com.corvane.tessara";

// The test's application facts, with the application id in the start-up's context.
inline void UseTestApplicationInfo() {
    Corvane::Framework::Core::Infra::ApplicationInfo::SetPlatformCreator(
        [] { return std::make_unique<TestApplicationInfo>(); });
    Context::GetInstance().CreateContext("ctx/common", false);
    (void)Context::GetInstance().PutData("ctx/common", "appid", std::string(kAppId), true);
}

// The process clock pinned to a time the test moves.
struct PinnedClock {
    std::int64_t seconds = kNow;
    PinnedClock() {
        ::Base::Clock::SetOverride([this] { return seconds * 1000; });
    }
    ~PinnedClock() { ::Base::Clock::Reset(); }
};

// One analytics event as the back end saw it, with the payload additions evaluated for it.
struct Tracked {
    std::string name;
    Analytics::AnalyticsTextMap parameters;
    std::vector<std::pair<std::string, std::optional<std::string>>> additions;
};

// An analytics back end that records events and the payload additions in force.
class RecordingAnalyticsAdapter final : public ProviderAdapter {
public:
    std::vector<Tracked> events;

    void TrackEvent(const std::string& eventName, const Analytics::AnalyticsTextMap* eventData) override {
        Tracked tracked{eventName, eventData ? *eventData : Analytics::AnalyticsTextMap(), Additions()};
        events.push_back(std::move(tracked));
    }
    std::string GetImplementationId() override { return "recording"; }

    // The additions as one record would carry them now.
    std::vector<std::pair<std::string, std::optional<std::string>>> Additions() const {
        std::vector<std::pair<std::string, std::optional<std::string>>> out;
        for (const auto& [key, provider] : providers) {
            out.emplace_back(key, provider());
        }
        return out;
    }
};

class FakeUser final : public AbstractService, public Corvane::Framework::Services::User::IUserService {
public:
    explicit FakeUser(bool firstInstall) : firstInstall_(firstInstall) {}
    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    std::string GetUserId() override { return kUserId; }
    bool IsFirstInstall() override { return firstInstall_; }

private:
    bool firstInstall_;
};

// One call the service made of the A/B API.
struct ApiCall {
    std::string kind;  // "register", "notify", "status"
    std::string testKey;
    std::optional<std::string> status;
    std::optional<std::string> reason;
    std::string body;
};

// An A/B API whose replies the test gives: each call waits until the test answers it, in order.
class ScriptedApi final : public ABTest::IABTestApiAdapter {
public:
    std::vector<ApiCall> calls;

    void Register(const ABTest::RegisterRequest& request, SuccessHandler<ABTest::RegisterResponse> success,
                  ErrorHandler error) override {
        calls.push_back({"register", "", std::nullopt, std::nullopt, nlohmann::ordered_json(request).dump()});
        Queue<ABTest::RegisterResponse>(std::move(success), std::move(error));
    }
    void NotifyStatus(const ABTest::NotifyStatusRequest& request,
                      SuccessHandler<ABTest::NotifyStatusResponse> success, ErrorHandler error) override {
        calls.push_back({"notify", request.testKey.value_or(""), request.testInstanceStatus, request.reason,
                         nlohmann::ordered_json(request).dump()});
        Queue<ABTest::NotifyStatusResponse>(std::move(success), std::move(error));
    }
    void GetTestStatus(const ABTest::GetTestStatusRequest& request,
                       SuccessHandler<ABTest::GetTestStatusResponse> success, ErrorHandler error) override {
        calls.push_back({"status", request.testKey.value_or(""), std::nullopt, std::nullopt,
                         nlohmann::ordered_json(request).dump()});
        Queue<ABTest::GetTestStatusResponse>(std::move(success), std::move(error));
    }

    std::size_t Pending() const { return pending_.size(); }
    // Answers the oldest call with a reply body, as the REST layer hands a readable one over.
    void Reply(const std::string& body) {
        ASSERT_FALSE(pending_.empty()) << "no call is waiting for a reply";
        last_ = std::move(pending_.front());
        pending_.pop_front();
        last_.reply(body);
    }
    // Answers the last answered call once more, as a duplicated delivery would.
    void ReplyAgain(const std::string& body) {
        ASSERT_TRUE(last_.reply) << "no call was answered";
        last_.reply(body);
    }
    // Answers the oldest call with an error record.
    void Fail(std::int32_t code, const std::string& message, const std::string& raw = "{}") {
        ASSERT_FALSE(pending_.empty()) << "no call is waiting for a reply";
        Answer answer = std::move(pending_.front());
        pending_.pop_front();
        RestErrorResponse error;
        error.errorCode = code;
        error.errorMessage = message;
        error.rawResponse = raw;
        answer.fail(error);
    }
    // The notify calls as (key, status, reason).
    std::vector<std::tuple<std::string, std::string, std::string>> Notifies() const {
        std::vector<std::tuple<std::string, std::string, std::string>> out;
        for (const ApiCall& call : calls) {
            if (call.kind == "notify") {
                out.emplace_back(call.testKey, call.status.value_or("<null>"),
                                 call.reason.value_or("<null>"));
            }
        }
        return out;
    }
    std::vector<std::string> Kinds() const {
        std::vector<std::string> out;
        for (const ApiCall& call : calls) {
            out.push_back(call.kind);
        }
        return out;
    }

private:
    struct Answer {
        std::function<void(const std::string&)> reply;
        std::function<void(const RestErrorResponse&)> fail;
    };
    template <class T>
    void Queue(SuccessHandler<T> success, ErrorHandler error) {
        pending_.push_back(Answer{[success](const std::string& body) {
                                      std::optional<T> record =
                                          Corvane::Framework::Core::Json::JsonExtensions::Deserialize<T>(
                                              body);
                                      ASSERT_TRUE(record) << body;
                                      record->rawResponse = body;
                                      if (!record->status || record->status->empty()) {
                                          record->status = "ok";
                                      }
                                      success(*record);
                                  },
                                  error});
    }
    std::deque<Answer> pending_;
    Answer last_;
};

// Fills the service's dependency members as the service locator does.
template <class S>
void Inject(S& service,
            const std::vector<std::pair<const std::type_info*, std::shared_ptr<void>>>& services) {
    for (auto* dependency : service.Dependencies()) {
        for (const auto& [type, instance] : services) {
            if (dependency->Dependency() == *type) {
                dependency->Inject(instance);
            }
        }
    }
}

template <class I, class C>
std::pair<const std::type_info*, std::shared_ptr<void>> As(const std::shared_ptr<C>& service) {
    std::shared_ptr<I> typed = service;
    return {&typeid(I), std::shared_ptr<void>(typed, typed.get())};
}

// What the four events delivered, in order: "success:<key>:<status>", "fail:<code>:<message>",
// "exit:<key>", "boot". Each event also checks that the flow's flags were set before it.
struct Journal {
    std::vector<std::string> entries;
    std::vector<std::shared_ptr<ABTest::ABTestInstanceData>> instances;

    void Subscribe(ABTest::IABTestService& service) {
        service.AddOnRegisterTestSuccess(
            [this](ABTest::IABTestService& sender, const ABTest::ABTestEventArgs& args) {
                CheckFlags(sender);
                instances.push_back(args.InstanceData());
                entries.push_back("success:" + args.InstanceData()->testKey.value_or("") + ":" +
                                  args.InstanceData()->testInstanceStatus.value_or(""));
            });
        service.AddOnRegisterTestFail(
            [this](ABTest::IABTestService& sender, const ABTest::ABTestErrorArgs& args) {
                CheckFlags(sender);
                entries.push_back("fail:" + std::to_string(args.ErrorCode()) + ":" + args.ErrorMessage());
            });
        service.AddOnExitTest([this](ABTest::IABTestService& sender, const ABTest::ABTestEventArgs& args) {
            CheckFlags(sender);
            instances.push_back(args.InstanceData());
            entries.push_back("exit:" +
                              (args.InstanceData() ? args.InstanceData()->testKey.value_or("") : "<none>"));
        });
        service.AddOnBootFlowCompleted([this](ABTest::IABTestService& sender) {
            CheckFlags(sender);
            entries.push_back("boot");
        });
    }
    static void CheckFlags(ABTest::IABTestService& sender) {
        EXPECT_TRUE(sender.IsABTestLoaded());
        EXPECT_FALSE(sender.IsABTestLoading());
    }
};

// One launch of the application: its own persistence service over the preference file, the
// user, the analytics service over a recording back end, and the A/B test service.
struct Launch {
    Launch(const std::filesystem::path& file, bool firstInstall,
           std::shared_ptr<ABTest::IABTestApiAdapter> api)
        : prefs(file),
          prefsAdapter(std::make_shared<Persistence::Adapters::PlayerPrefsAdapter>(prefs, false, "")),
          persistence(std::make_shared<Persistence::PersistencyService>(
              std::vector<std::shared_ptr<Persistence::Adapters::IDataStoreAdapter>>{prefsAdapter})),
          user(std::make_shared<FakeUser>(firstInstall)),
          compliance(std::make_shared<ComplianceTest::FakeTrackingCompliance>()),
          recorder(std::make_shared<RecordingAnalyticsAdapter>()),
          analytics(std::make_shared<Analytics::AnalyticsService>(
              Analytics::AnalyticsService::AdapterList{recorder})),
          service(std::make_shared<ABTest::ABTestService>(std::move(api))) {
        persistence->Awake();
        Context::GetInstance().CreateContext(Analytics::AnalyticsService::ContextName, false);
        Inject(*analytics,
               {As<Persistence::IPersistencyService>(persistence),
                As<Corvane::Framework::Services::User::IUserService>(user),
                As<Corvane::Framework::Core::Compliance::IQNDLCoreComplianceService>(compliance)});
        analytics->Awake();
        analytics->Start();
        Inject(*service, {As<Persistence::IPersistencyService>(persistence),
                          As<Corvane::Framework::Services::User::IUserService>(user),
                          As<Analytics::IAnalyticsService>(analytics)});
        journal.Subscribe(*service);
    }

    // Awake and Start as the locator calls them (the context definition checked first).
    void Boot() {
        std::string reason;
        ASSERT_TRUE(ABTest::ABTestServiceContextDef().Validate(reason)) << reason;
        service->Awake();
        service->Start();
    }

    std::string Stored(const char* key) { return persistence->GetString(key, "<absent>"); }
    // An analytics event tracked now, and the payload additions it carried.
    std::vector<std::pair<std::string, std::optional<std::string>>> TagsNow() {
        analytics->TrackEvent("probe", nullptr);
        return recorder->events.back().additions;
    }

    Engine::PreferenceStore prefs;
    std::shared_ptr<Persistence::Adapters::PlayerPrefsAdapter> prefsAdapter;
    std::shared_ptr<Persistence::PersistencyService> persistence;
    std::shared_ptr<FakeUser> user;
    std::shared_ptr<ComplianceTest::FakeTrackingCompliance> compliance;
    std::shared_ptr<RecordingAnalyticsAdapter> recorder;
    std::shared_ptr<Analytics::AnalyticsService> analytics;
    std::shared_ptr<ABTest::ABTestService> service;
    Journal journal;
};

// The context "ctx/abservice" as the game fills it, with extra keys.
inline void FillABContext(ABTest::TestImplPolicy policy = ABTest::TestImplPolicy::Weak) {
    Context& context = Context::GetInstance();
    context.CreateContext(ABTestServiceConsts::Context::Name, true);
    (void)context.PutData(ABTestServiceConsts::Context::Name,
                          ABTestServiceConsts::Context::KeyTestImplementationPolicy, policy, true);
}

inline void PutAB(const char* key, ::Base::Value value) {
    ASSERT_TRUE(
        Context::GetInstance().PutData(ABTestServiceConsts::Context::Name, key, std::move(value), true));
}

// A register reply offering one test.
inline std::string Offer(const std::string& key, const std::string& instanceStatus = "ASSIGNED",
                         const std::string& variantData = R"({"board_size":"8","theme":"dusk"})",
                         const std::string& slug = "board_size_test") {
    return R"({"status":"ok","testKey":")" + key + R"(","variantKey":"v2","variantData":)" + variantData +
           R"(,"testStatus":"PUBLISHED","leaveTimestamp":"1800000000","startDate":"1798000000","endDate":"1799000000","testInstanceStatus":")" +
           instanceStatus + R"(","testSlug":")" + slug + R"("})";
}

inline std::string NotifyReply(const std::string& key, const std::string& instanceStatus) {
    return R"({"testKey":")" + key + R"(","testInstanceStatus":")" + instanceStatus + R"("})";
}

inline std::string StatusReply(const std::string& testStatus) {
    return R"({"testStatus":")" + testStatus + R"("})";
}

}  // namespace ABTestTests
