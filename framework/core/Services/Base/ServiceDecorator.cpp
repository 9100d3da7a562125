/*
 * Runs each lifecycle step of a service between two status changes. It sees the same object in two
 * ways: as IService for the step and as AbstractService for the status. An exception from a step
 * passes on to the caller and leaves the status at the value set before it, such as Starting.
 */
#include "framework/core/Services/Base/ServiceDecorator.h"

#include <string>
#include <utility>

#include "base/TypeName.h"
#include "framework/core/Exceptions/ZVCoreErrors.h"
#include "framework/core/Exceptions/ZVExceptionHelper.h"

namespace Corvane::Framework::Core::Services::Base {

using Exceptions::ZVCoreErrors;
using Exceptions::ZVExceptionHelper;

// The two bases are unrelated, so the second view needs a dynamic_cast. A null service also casts
// to null and fails the same check, with an empty name in the message.
ServiceDecorator::ServiceDecorator(std::shared_ptr<IService> service)
    : serviceToDecorate_(std::move(service)),
      serviceAsAbstractService_(dynamic_cast<AbstractService*>(serviceToDecorate_.get())) {
    if (!serviceAsAbstractService_) {
        std::string text = serviceToDecorate_ ? ::Base::DynamicTypeName(*serviceToDecorate_) : std::string();
        throw ZVExceptionHelper::CreateException(ZVCoreErrors::ServiceDeclarationError,
                                                 "Invalid service passed to ServiceDecorator: {0} ",
                                                 ZVExceptionHelper::Args{::Base::Value(text)});
    }
}

void ServiceDecorator::Awake() {
    serviceAsAbstractService_->PreAwake();
    serviceToDecorate_->Awake();
    serviceAsAbstractService_->PostAwake();
}

void ServiceDecorator::Start() {
    // The order of the steps is not checked here; the caller must run Awake first, as
    // ServiceLocator::BootService does.
    serviceAsAbstractService_->PreStart();
    serviceToDecorate_->Start();
    serviceAsAbstractService_->PostStart();
}

void ServiceDecorator::Destroy() {
    serviceAsAbstractService_->PreDestroy();
    serviceToDecorate_->Destroy();
    serviceAsAbstractService_->PostDestroy();
}

}  // namespace Corvane::Framework::Core::Services::Base
