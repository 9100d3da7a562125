/*
 * Holds what the application decides before boot: its id, the callbacks, the culture option, the
 * tracking onboarding controller and the factory for the services. The private options are fixed
 * by the constructor and can only be read afterwards, while the two public members, the controller
 * and ServiceFactory, stay writable. A caller therefore constructs the object, fills the factory
 * slots it needs, and only then hands it to start-up. Validate looks at the application id alone,
 * so null callbacks and empty slots still pass.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/app/ZVAppServiceFactory.h"
#include "framework/core/Infra/Mode.h"
#include "framework/interfaces/Core/Compliance/IQNDLAppleTrackingOnboardingViewController.h"
#include "framework/interfaces/Services/ABTest/IABTestService.h"
#include "framework/interfaces/Services/Compliance/ComplianceServiceConsts.h"

namespace Corvane::Framework::Core::App {

// The start-up options of ZVApp::Init, built once by the application at launch.
class ZVAppConfig {
public:
    using ABTestEventHandler = Framework::Services::ABTest::IABTestService::TestEventHandler;
    using ABTestErrorHandler = Framework::Services::ABTest::IABTestService::TestErrorHandler;
    using ABTestBootFlowCompletedHandler =
        Framework::Services::ABTest::IABTestService::BootFlowCompletedHandler;
    using DeleteDataFromDevice =
        Framework::Services::Compliance::ComplianceServiceConsts::DeleteDataFromDevice;

    // forceCultureThreadInfo: "invariant" (any letter case) or a culture name; an empty text leaves
    // the option unset. Null callbacks are allowed: they are not subscribed.
    explicit ZVAppConfig(std::string zvAppId, std::optional<Infra::Mode> mode = std::nullopt,
                         ABTestEventHandler onABTestRegisterSuccessCallback = nullptr,
                         ABTestErrorHandler onABTestRegisterFailCallback = nullptr,
                         ABTestEventHandler onABTestExitTestCallback = nullptr,
                         ABTestBootFlowCompletedHandler onABTestBootFlowCompletedCallback = nullptr,
                         DeleteDataFromDevice onDeleteDataFromDeviceCallback = nullptr,
                         bool skipUsingFutureDatabaseAdapters = false,
                         const std::string& forceCultureThreadInfo = {},
                         std::shared_ptr<Compliance::IQNDLAppleTrackingOnboardingViewController>
                             appleTrackingOnboardingViewController = nullptr,
                         bool displayAppleTrackingOnboardingViewControllerOnEachStartIfNotResponded = false);

    // Returns a reference into this object, like the other reference accessors here; copy the
    // value if it has to outlive the configuration.
    const std::string& ZVAppId() const { return zvAppId_; }
    // Stored; nothing reads it.
    const std::optional<Infra::Mode>& Mode() const { return mode_; }
    // Comes back empty when the application passed none, so test it before calling or subscribing.
    // The same holds for the other callback accessors below.
    const ABTestEventHandler& OnABTestRegisterSuccessCallback() const {
        return onABTestRegisterSuccessCallback_;
    }
    const ABTestErrorHandler& OnABTestRegisterFailCallback() const { return onABTestRegisterFailCallback_; }
    const ABTestEventHandler& OnABTestExitTestCallback() const { return onABTestExitTestCallback_; }
    const ABTestBootFlowCompletedHandler& OnABTestBootFlowCompletedCallback() const {
        return onABTestBootFlowCompletedCallback_;
    }
    // The ComplianceService slot of the factory takes a callback of this type as its only
    // argument.
    const DeleteDataFromDevice& OnDeleteDataFromDeviceCallback() const {
        return onDeleteDataFromDeviceCallback_;
    }
    // Stored; nothing reads it.
    bool SkipUsingFutureDatabaseAdapters() const { return skipUsingFutureDatabaseAdapters_; }
    // Unset means that no culture was asked for; when set, the text is not empty, as the
    // constructor filters that case out.
    const std::optional<std::string>& ForceCultureThreadInfo() const { return forceCultureThreadInfo_; }
    bool DisplayAppleTrackingOnboardingViewControllerOnEachStartIfNotResponded() const {
        return displayAppleTrackingOnboardingViewControllerOnEachStartIfNotResponded_;
    }

    // Whether the application id is set.
    [[nodiscard]] bool Validate() const { return !zvAppId_.empty(); }

    // May be null.
    std::shared_ptr<Compliance::IQNDLAppleTrackingOnboardingViewController>
        AppleTrackingOnboardingViewController;

    // How start-up makes the services of the other subsystems; empty slots leave them out.
    ZVAppServiceFactory ServiceFactory;

private:
    // Members are initialised in the order of their declaration, whatever order the initialiser
    // list has. The constructor lists them in this same order, after the public controller, so
    // keep both in step when adding one.
    std::string zvAppId_;
    std::optional<Infra::Mode> mode_;
    ABTestEventHandler onABTestRegisterSuccessCallback_;
    ABTestErrorHandler onABTestRegisterFailCallback_;
    ABTestEventHandler onABTestExitTestCallback_;
    ABTestBootFlowCompletedHandler onABTestBootFlowCompletedCallback_;
    DeleteDataFromDevice onDeleteDataFromDeviceCallback_;
    bool skipUsingFutureDatabaseAdapters_;
    // Missing from the constructor's initialiser list on purpose of its default: it starts unset
    // and gets a value only in the constructor's body.
    std::optional<std::string> forceCultureThreadInfo_;
    bool displayAppleTrackingOnboardingViewControllerOnEachStartIfNotResponded_;
};

}  // namespace Corvane::Framework::Core::App
