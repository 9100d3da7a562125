/*
 * Builds the start-up options by moving each argument into its member, so the configuration owns
 * its texts and callbacks; the culture text alone is handled in the body, because an empty one has
 * to end up as an unset option.
 */
#include "framework/app/ZVAppConfig.h"

#include <utility>

namespace Corvane::Framework::Core::App {

// No argument is checked here: an empty application id is stored as it is and shows only when
// Validate returns false. ServiceFactory is not a parameter, so its slots start empty and the
// caller fills them on the finished object.
ZVAppConfig::ZVAppConfig(std::string zvAppId, std::optional<Infra::Mode> mode,
                         ABTestEventHandler onABTestRegisterSuccessCallback,
                         ABTestErrorHandler onABTestRegisterFailCallback,
                         ABTestEventHandler onABTestExitTestCallback,
                         ABTestBootFlowCompletedHandler onABTestBootFlowCompletedCallback,
                         DeleteDataFromDevice onDeleteDataFromDeviceCallback,
                         bool skipUsingFutureDatabaseAdapters, const std::string& forceCultureThreadInfo,
                         std::shared_ptr<Compliance::IQNDLAppleTrackingOnboardingViewController>
                             appleTrackingOnboardingViewController,
                         bool displayAppleTrackingOnboardingViewControllerOnEachStartIfNotResponded)
    : AppleTrackingOnboardingViewController(std::move(appleTrackingOnboardingViewController)),
      zvAppId_(std::move(zvAppId)),
      mode_(mode),
      onABTestRegisterSuccessCallback_(std::move(onABTestRegisterSuccessCallback)),
      onABTestRegisterFailCallback_(std::move(onABTestRegisterFailCallback)),
      onABTestExitTestCallback_(std::move(onABTestExitTestCallback)),
      onABTestBootFlowCompletedCallback_(std::move(onABTestBootFlowCompletedCallback)),
      onDeleteDataFromDeviceCallback_(std::move(onDeleteDataFromDeviceCallback)),
      skipUsingFutureDatabaseAdapters_(skipUsingFutureDatabaseAdapters),
      displayAppleTrackingOnboardingViewControllerOnEachStartIfNotResponded_(
          displayAppleTrackingOnboardingViewControllerOnEachStartIfNotResponded) {
    // Readers can test the optional alone, as it never holds an empty text. The text is stored
    // with its letter case untouched.
    if (!forceCultureThreadInfo.empty()) {
        forceCultureThreadInfo_ = forceCultureThreadInfo;
    }
}

}  // namespace Corvane::Framework::Core::App
