#pragma once

#include <memory>

#include "base/Event.h"
#include "framework/core/Services/Base/IService.h"
#include "framework/interfaces/Services/ABTest/ABTestErrorArgs.h"
#include "framework/interfaces/Services/ABTest/ABTestEventArgs.h"

namespace Corvane::Framework::Services::ABTest {

class ABTestInstanceData;

// Puts the user into at most one remote A/B test. Each launch's work ends by raising its events;
// the application subscribes to them before the service is loaded.
class IABTestService : public Core::Services::Base::IService {
public:
    using TestEventHandler = ::Base::Callback<void(IABTestService& sender, const ABTestEventArgs& args)>;
    using TestErrorHandler = ::Base::Callback<void(IABTestService& sender, const ABTestErrorArgs& args)>;
    using BootFlowCompletedHandler = ::Base::Callback<void(IABTestService& sender)>;

    virtual void AddOnRegisterTestSuccess(const TestEventHandler& handler) = 0;
    virtual void RemoveOnRegisterTestSuccess(const TestEventHandler& handler) = 0;
    virtual void AddOnRegisterTestFail(const TestErrorHandler& handler) = 0;
    virtual void RemoveOnRegisterTestFail(const TestErrorHandler& handler) = 0;
    virtual void AddOnExitTest(const TestEventHandler& handler) = 0;
    virtual void RemoveOnExitTest(const TestEventHandler& handler) = 0;
    virtual void AddOnBootFlowCompleted(const BootFlowCompletedHandler& handler) = 0;
    virtual void RemoveOnBootFlowCompleted(const BootFlowCompletedHandler& handler) = 0;

    // The current test instance, or null.
    virtual std::shared_ptr<ABTestInstanceData> GetRegisteredTest() = 0;
    virtual bool IsInABTest() = 0;
    virtual bool IsABTestLoading() = 0;
    virtual bool IsABTestLoaded() = 0;
    [[nodiscard]] virtual bool ForceToExitCurrentTest() = 0;
};

}  // namespace Corvane::Framework::Services::ABTest
