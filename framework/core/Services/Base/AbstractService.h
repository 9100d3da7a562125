#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "framework/core/Context/ISubContextDef.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Services/Base/ServiceStatus.h"

namespace Corvane::Framework::Core::Services::Base {

class ServiceDependencyBase;

// The base class of every service. A concrete service derives from it and from its own
// interface (which derives from IService):
//
//     class UserService : public AbstractService, public IUserService {
//         ServiceDependency<IPersistencyService> persistence{this};
//         ...
//     };
//
// Dependencies are members that enter themselves here in declaration order; the locator fills
// them before Awake. The status only moves through the ServiceDecorator.
class AbstractService {
public:
    using ErrorMap = ::Base::OrderedMap<std::int32_t, std::string>;

    virtual ~AbstractService();
    AbstractService(const AbstractService&) = delete;
    AbstractService& operator=(const AbstractService&) = delete;

    ServiceStatus Status() const { return status_; }
    void Status(ServiceStatus status) { status_ = status; }

    // The dependency members in declaration order.
    const std::vector<ServiceDependencyBase*>& Dependencies() const { return dependencies_; }

protected:
    // contextDef (may be null) is initialised and validated before Awake. A non-empty errorMap is
    // registered with the error repository; a code registered before makes the construction
    // throw ZVException 60400014.
    explicit AbstractService(std::shared_ptr<Context::ISubContextDef> contextDef = nullptr,
                             const ErrorMap& errorMap = {});

    // The logger named after the concrete class's full name. Made on first use, because the
    // concrete class is known only once construction is over.
    Logging::Logger& logger() const;
    const std::shared_ptr<Context::ISubContextDef>& contextDef() const { return contextDef_; }

private:
    friend class ServiceDecorator;
    friend class ServiceDependencyBase;

    void PreAwake();
    void PostAwake() { status_ = ServiceStatus::Awake; }
    void PreStart() { status_ = ServiceStatus::Starting; }
    void PostStart() { status_ = ServiceStatus::Started; }
    void PreDestroy() { status_ = ServiceStatus::Destroying; }
    void PostDestroy() { status_ = ServiceStatus::Destroyed; }
    // Throws ZVException 60400006 with the definition's reason when it does not validate.
    void InitSubContextDef();
    void RegisterZvErrorMapToZvErrorRepo(const ErrorMap& errorMap);

    ServiceStatus status_ = ServiceStatus::NotStarted;
    mutable Logging::Logger* logger_ = nullptr;
    std::shared_ptr<Context::ISubContextDef> contextDef_;
    std::vector<ServiceDependencyBase*> dependencies_;
};

}  // namespace Corvane::Framework::Core::Services::Base
