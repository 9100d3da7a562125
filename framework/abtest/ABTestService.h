#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "framework/abtest/ABTestConfigData.h"
#include "framework/abtest/ABTestInstanceData.h"
#include "framework/abtest/ABTestUserData.h"
#include "framework/abtest/IABTest.h"
#include "framework/abtest/IABTestApiAdapter.h"
#include "framework/compliance/Core/Compliance/HandlerList.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceDependency.h"
#include "framework/interfaces/Services/ABTest/IABTestService.h"
#include "framework/interfaces/Services/Analytics/IAnalyticsService.h"
#include "framework/interfaces/Services/User/IUserService.h"
#include "framework/persistence/IPersistencyService.h"

namespace Corvane::Framework::Services::ABTest {

// Puts the user into at most one remote A/B test at a time. Each launch runs one flow: a user in
// no test is registered with the back end (at most once per register limit), a user in a test
// has its status asked. The flow ends by raising the application's events, the specific one
// first and OnBootFlowCompleted last. While the user is in a test every analytics event carries
// "test_key" and "variant_key". Main thread only.
class ABTestService final : public Core::Services::Base::AbstractService, public IABTestService {
public:
    ABTestService();
    // With an API adapter of the caller's choice (Awake makes the back end's otherwise).
    explicit ABTestService(std::shared_ptr<IABTestApiAdapter> apiAdapter);
    ~ABTestService() override;

    void Awake() override;
    void Start() override;
    void Destroy() override;

    void AddOnRegisterTestSuccess(const TestEventHandler& handler) override {
        onRegisterTestSuccess_.Add(handler);
    }
    void RemoveOnRegisterTestSuccess(const TestEventHandler& handler) override {
        onRegisterTestSuccess_.Remove(handler);
    }
    void AddOnRegisterTestFail(const TestErrorHandler& handler) override { onRegisterTestFail_.Add(handler); }
    void RemoveOnRegisterTestFail(const TestErrorHandler& handler) override {
        onRegisterTestFail_.Remove(handler);
    }
    void AddOnExitTest(const TestEventHandler& handler) override { onExitTest_.Add(handler); }
    void RemoveOnExitTest(const TestEventHandler& handler) override { onExitTest_.Remove(handler); }
    void AddOnBootFlowCompleted(const BootFlowCompletedHandler& handler) override {
        onBootFlowCompleted_.Add(handler);
    }
    void RemoveOnBootFlowCompleted(const BootFlowCompletedHandler& handler) override {
        onBootFlowCompleted_.Remove(handler);
    }

    std::shared_ptr<ABTestInstanceData> GetRegisteredTest() override;
    bool IsInABTest() override;
    bool IsABTestLoading() override { return _isAbTestLoading; }
    bool IsABTestLoaded() override { return _isAbTestLoaded; }
    // Leaves the current test at once (moved to the history, the tags removed) and tells the back
    // end; the key stays in the forced-exit list until the back end confirms. Always true.
    [[nodiscard]] bool ForceToExitCurrentTest() override;

    // The persisted bookkeeping (null before Awake).
    const std::shared_ptr<ABTestConfigData>& ConfigData() const { return _abTestServiceConfigData; }

private:
    using RestErrorResponse = Core::Network::Rest::Response::RestErrorResponse;

    void ReadTestImplementationsFromContext();
    void ReadLocalABTestServiceConfigData();
    void ReadLocalABTestInstanceData();

    void CallRegister();
    void CallNotifyStatus(const std::string& testKey, const std::string& testInstanceStatus,
                          const std::optional<std::string>& rejectReason);
    void CallGetTestStatus(const std::string& testKey);

    void RegisterServiceSuccessHandler(const RegisterResponse& response);
    void RegisterServiceErrorHandler(const RestErrorResponse& error);
    void NotifyServiceSuccessHandler(const NotifyStatusResponse& response);
    void NotifyServiceErrorHandler(const RestErrorResponse& error);
    void GetTestStatusServiceSuccessHandler(const GetTestStatusResponse& response);
    void GetTestStatusServiceErrorHandler(const RestErrorResponse& error);
    // Runs a reply handler's work; an exception is logged at Error and ends a flow that is still
    // running silently, so no exception reaches the REST layer and the flow never stays loading.
    template <class F>
    void Guarded(const char* what, F&& work);

    void RejectForcedExit(const std::string& testKey);
    void FinishSilently();
    void FinishWithError(std::int32_t errorCode, const std::string& errorMessage);
    void FinishWithSuccess();
    void FinishWithExitTest(const std::shared_ptr<ABTestInstanceData>& instance);
    void EndFlow();
    void RaiseBootFlowCompleted();

    void SetABTestDataToAnalyticsPayload();
    void ClearABTestDataFromAnalyticsPayload();
    void MoveCurrentTestToHistory();
    // The persisted history; an unreadable one is logged at Error and read as empty.
    ABTestInstanceHistoryData::List ReadHistory();

    void PersistConfigData();
    void PersistCurrentInstance();
    void PersistHistory();

    // Whether the key is in the forced-exit list, and where.
    [[nodiscard]] bool CheckIfTestKeyInForcedExitButNotNotifiedTestKeyList(const std::string& testKey,
                                                                           std::size_t& position) const;
    [[nodiscard]] bool HasImplementation(const std::optional<std::string>& testSlug) const;
    std::string UserId();
    static std::string Now();

    Core::Compliance::HandlerList<TestEventHandler> onRegisterTestSuccess_;
    Core::Compliance::HandlerList<TestErrorHandler> onRegisterTestFail_;
    Core::Compliance::HandlerList<TestEventHandler> onExitTest_;
    Core::Compliance::HandlerList<BootFlowCompletedHandler> onBootFlowCompleted_;

    Core::Services::Base::ServiceDependency<Persistence::IPersistencyService> _persistenceService{this};
    Core::Services::Base::ServiceDependency<User::IUserService> _userService{this};
    Core::Services::Base::ServiceDependency<Analytics::IAnalyticsService> _analyticsService{this};

    // Shared so that the analytics tags can hold it weakly.
    std::shared_ptr<ABTestUserData> _abTestUserData;
    std::shared_ptr<ABTestConfigData> _abTestServiceConfigData;
    std::shared_ptr<IABTestApiAdapter> _apiAdapter;
    bool _analyticsPayloadSetFlag = false;
    bool _isAbTestLoading = false;
    bool _isAbTestLoaded = false;
    std::unordered_map<std::string, std::shared_ptr<IABTest>> _testImplMap;
    // Replies hold it weakly: one that arrives after the service has gone does nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Corvane::Framework::Services::ABTest
