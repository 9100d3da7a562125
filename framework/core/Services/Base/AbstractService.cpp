/*
 * Carries the state that services share: status, logger, context definition and dependency list.
 * ServiceDecorator calls PreAwake before the service's own Awake, so a context definition that
 * fails to validate stops the boot before any code of the service's Awake runs.
 */
#include "framework/core/Services/Base/AbstractService.h"

#include <typeinfo>
#include <utility>

#include "framework/core/Exceptions/ZVCoreErrors.h"
#include "framework/core/Exceptions/ZVErrorRepository.h"
#include "framework/core/Exceptions/ZVExceptionHelper.h"

namespace Corvane::Framework::Core::Services::Base {

using Exceptions::ZVCoreErrors;
using Exceptions::ZVExceptionHelper;

AbstractService::AbstractService(std::shared_ptr<Context::ISubContextDef> contextDef,
                                 const ErrorMap& errorMap)
    : contextDef_(std::move(contextDef)) {
    if (!errorMap.empty()) {
        RegisterZvErrorMapToZvErrorRepo(errorMap);
    }
}

AbstractService::~AbstractService() = default;

Logging::Logger& AbstractService::logger() const {
    if (!logger_) {
        // Only the pointer is cached; this class does not delete the logger.
        logger_ = &Logging::Logger::Factory::Create(typeid(*this));
    }
    return *logger_;
}

void AbstractService::PreAwake() {
    // Set before the context check, so a service whose definition is refused stays at Awaking.
    status_ = ServiceStatus::Awaking;
    InitSubContextDef();
}

void AbstractService::InitSubContextDef() {
    if (!contextDef_) {
        return;
    }
    // Init comes first so that Validate judges the initialised definition; the reason it fills in
    // becomes the exception's argument.
    contextDef_->Init();
    std::string reason;
    if (!contextDef_->Validate(reason)) {
        throw ZVExceptionHelper::CreateException(ZVCoreErrors::SdkSubContextCannotBeValidated, typeid(*this),
                                                 {::Base::Value(reason)});
    }
}

void AbstractService::RegisterZvErrorMapToZvErrorRepo(const ErrorMap& errorMap) {
    Exceptions::ZVErrorRepository::RegisterError(errorMap);
}

}  // namespace Corvane::Framework::Core::Services::Base
