/*
 * Boots services in dependency order and hands them out by registration type. LoadServices records
 * the whole batch in availableServices_, then InitService goes depth first through the
 * dependencies and injects them, and BootService enters each service that started in serviceDict_,
 * which the lookups read. Callbacks for services not yet started wait in serviceLoadActionDict_
 * and are tried at the end of a LoadServices call. Destroy ends the booted services and empties
 * both service maps, but leaves waiting callbacks queued.
 */
#include "framework/core/Services/Base/ServiceLocator.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "base/Reset.h"
#include "base/ScopeGuard.h"
#include "base/TypeName.h"
#include "framework/core/Exceptions/ZVCoreErrors.h"
#include "framework/core/Exceptions/ZVExceptionHelper.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceDependency.h"

namespace Corvane::Framework::Core::Services::Base {

using Exceptions::ZVCoreErrors;
using Exceptions::ZVExceptionHelper;

namespace {

// A service instance as text: its class's full name, or empty for none.
std::string InstanceText(const IService* service) {
    return service ? ::Base::DynamicTypeName(*service) : std::string();
}

}  // namespace

void ServiceLocator::CreateInstance() {
    static const bool registered =
        ::Base::RegisterReset("Corvane.Framework.Core.Services.Base.ServiceLocator", [] {
            // Deleting null does nothing, so a reset without an instance has no effect.
            delete instance_;
            instance_ = nullptr;
        });
    (void)registered;
    instance_ = new ServiceLocator();  // lives until the process ends or a reset
}

Logging::Logger& ServiceLocator::Log() {
    static Logging::Logger& logger = Logging::Logger::Factory::Create<ServiceLocator>();
    return logger;
}

bool ServiceLocator::LoadServices(const ServiceBatch& services, const ConfigurationFunction& post) {
    CheckThread();
    // The whole batch is recorded before anything boots, so a service may depend on one that comes
    // later in the batch. A type already recorded by an earlier batch ends the call here.
    for (const Entry& entry : services.Entries()) {
        if (!availableServices_.insert(TypeKey(*entry.type), entry)) {
            throw ServiceBatch::DuplicateKey(*entry.type);
        }
    }

    for (const Entry& entry : services.Entries()) {
        // The registration type and the instance's class are checked at compile time; what is left
        // here is an empty instance.
        if (!entry.service) {
            throw ZVExceptionHelper::CreateException(ZVCoreErrors::ServiceDeclarationError,
                                                     "Invalid interface declared for Service, {0} ({1})",
                                                     ZVExceptionHelper::Args{"", ""});
        }
        // Tested here because the same check in ServiceDecorator throws inside BootService, which
        // would only log it.
        if (!dynamic_cast<AbstractService*>(entry.service.get())) {
            throw ZVExceptionHelper::CreateException(
                ZVCoreErrors::ServiceDeclarationError, "Service '{0}' is not extending from AbstractService",
                ZVExceptionHelper::Args{InstanceText(entry.service.get())});
        }
        // With the batch A, B where A needs B, A's turn boots B and then A, so B's own turn has
        // nothing left to do.
        if (!HasService(*entry.type)) {
            InitService(entry);
        }
    }

    if (firstRun_) {
        // Set even when some services failed to boot, since BootService only logs those, and
        // before the post step runs.
        isBooted_ = true;
        firstRun_ = false;
    }

    // Without a post step the load counts as successful. A false result undoes nothing: the
    // services stay booted and the waiting callbacks still run.
    bool result = post ? post() : true;
    Log().Info(result ? "Loading services completed successfully!" : "Loading services failed!");
    RunServiceAsyncCallbacks();
    return result;
}

void ServiceLocator::InitService(const Entry& entry) {
    const TypeKey type(*entry.type);
    // The work list holds the chain of services now being initialised. Entering the type before
    // its dependencies are looked at also catches a service that depends on itself.
    wipServices_.push_back(type);
    // The chain leaves the work list however the boot ends, so that a failed chain cannot make a
    // later batch see a circular dependency that is not there.
    ::Base::ScopeGuard leaveWip([this, type] {
        auto it = std::find(wipServices_.rbegin(), wipServices_.rend(), type);
        if (it != wipServices_.rend()) {
            // Turns the reverse iterator into a forward one for the same element: in the list A, B
            // with B found first, base() of the next position points at B.
            wipServices_.erase(std::next(it).base());
        }
    });

    if (auto* service = dynamic_cast<AbstractService*>(entry.service.get())) {
        for (ServiceDependencyBase* dependency : service->Dependencies()) {
            const std::type_info& wanted = dependency->Dependency();
            const TypeKey wantedKey(wanted);
            // If A needs B and B needs A, the list is A, B when B asks for A, so the chain stops
            // here instead of recursing without end.
            if (std::find(wipServices_.begin(), wipServices_.end(), wantedKey) != wipServices_.end()) {
                throw ZVExceptionHelper::CreateException(
                    ZVCoreErrors::ServiceCircularDependencyError,
                    "Circular dependency found between {0} and {1}",
                    ZVExceptionHelper::Args{InstanceText(entry.service.get()), ::Base::TypeNameOf(wanted)});
            }
            if (!HasService(wanted)) {
                // The dependency may come from this batch or from an earlier one; only a type in
                // neither is an error.
                const Entry* declared = availableServices_.get(wantedKey);
                if (!declared) {
                    throw ZVExceptionHelper::CreateException(
                        ZVCoreErrors::ServiceDependencyNotInitializedOrNotFound, typeid(*service),
                        {::Base::TypeNameOf(wanted)});
                }
                Entry copy = *declared;  // the map may grow while the dependency boots
                InitService(copy);
            }
            // InitService does not report a failed boot, but GetBooted throws when the dependency
            // is missing. The dependent service is then not booted, and the exception ends the
            // whole LoadServices call.
            const BootedService& booted = GetBooted(&wanted);
            // Inject casts from void without a check, so it needs the pointer made for the
            // registration type, not the IService one, whose address may differ.
            dependency->Inject(booted.typed);
            Log().Info("Injecting service \"{0}\" as dependency to \"{1}\"",
                       InstanceText(booted.decorator->GetOriginalService().get()),
                       InstanceText(entry.service.get()));
        }
    }

    // A service that fails to boot is logged and left out while the batch goes on.
    (void)BootService(entry);
}

bool ServiceLocator::BootService(const Entry& entry) {
    const TypeKey type(*entry.type);
    // False means that this call booted nothing: the type was there already or its boot failed.
    if (serviceDict_.contains(type)) {
        return false;
    }
    try {
        auto decorator = std::make_shared<ServiceDecorator>(entry.service);
        const std::string typeName = ::Base::TypeNameOf(*entry.type);
        decorator->Awake();
        Log().Info("Service '{0}' is awake!", typeName);
        decorator->Start();
        Log().Info("Service '{0}' is started!", typeName);
        // Entered only after Start has returned, so lookups do not find a service during its own
        // Awake and Start, and GetServiceStatus reports NotStarted for it until then.
        serviceDict_.insert(type, BootedService{entry.type, std::move(decorator), entry.typed});
        return true;
    } catch (...) {
        Log().Error("Unable to initialize service {0}", InstanceText(entry.service.get()),
                    std::current_exception());
        return false;
    }
}

// The reference points into serviceDict_, so it must not be kept across a later boot or Destroy.
const ServiceLocator::BootedService& ServiceLocator::GetBooted(const std::type_info* type) const {
    if (type) {
        if (const BootedService* booted = serviceDict_.get(TypeKey(*type))) {
            return *booted;
        }
    }
    RaiseNotBooted(type);
}

// Ends in a throw on every path; GetBooted relies on that, having nothing to return after the
// call. A null type is reported as UNKNOWN.
void ServiceLocator::RaiseNotBooted(const std::type_info* type) const {
    Exceptions::ZVException error =
        type ? ZVExceptionHelper::CreateException(ZVCoreErrors::ServiceNotInitializedOrNotFound, *type,
                                                  {::Base::TypeNameOf(*type)})
             : ZVExceptionHelper::CreateException(ZVCoreErrors::ServiceNotInitializedOrNotFound, nullptr,
                                                  {::Base::Value("UNKNOWN")});
    Log().Error("{0}", std::string(error.what()));
    throw error;
}

std::shared_ptr<IService> ServiceLocator::GetService(const std::type_info& type) {
    return GetService(&type);
}

std::shared_ptr<IService> ServiceLocator::GetService(const std::type_info* type) {
    CheckThread();
    // Callers get the service itself, not its decorator, so lifecycle methods called on it
    // directly do not move the status.
    return GetBooted(type).decorator->GetOriginalService();
}

bool ServiceLocator::IsServiceStarted(const std::type_info& type) const {
    return GetServiceStatus(type) == ServiceStatus::Started;
}

ServiceStatus ServiceLocator::GetServiceStatus(const std::type_info& type) const {
    const BootedService* booted = serviceDict_.get(TypeKey(type));
    // A type that was never loaded, failed to boot or was removed by Destroy gives NotStarted
    // rather than an exception, unlike GetService.
    return booted ? booted->decorator->GetAbstractService()->Status() : ServiceStatus::NotStarted;
}

void ServiceLocator::GetServiceAsync(const std::type_info& type, ServiceCallback callback) {
    CheckThread();
    if (IsServiceStarted(type)) {
        // A started service is handed over within this call, so an exception from the callback
        // reaches the caller; one from a queued callback is only logged.
        callback(GetService(type));
        return;
    }
    const TypeKey key(type);
    PendingCallbacks* pending = serviceLoadActionDict_.get(key);
    if (!pending) {
        serviceLoadActionDict_.insert(key, PendingCallbacks{&type, {}});
        // Looked up again because the callback must go into the stored entry, not into the
        // temporary that was inserted.
        pending = serviceLoadActionDict_.get(key);
    }
    pending->callbacks.push_back(std::move(callback));
}

void ServiceLocator::RunServiceAsyncCallbacks() {
    // By index: a callback may queue callbacks of other types, which appends to the map.
    for (std::size_t i = 0; i < serviceLoadActionDict_.size(); ++i) {
        PendingCallbacks& pending = (serviceLoadActionDict_.begin() + static_cast<std::ptrdiff_t>(i))->second;
        // Entries stay in the map once their callbacks have run, which keeps the indexes steady;
        // their empty lists are skipped here.
        if (pending.callbacks.empty() || !IsServiceStarted(*pending.type)) {
            continue;
        }
        const std::type_info* type = pending.type;
        // Taken out before any call, so each callback runs once, and the loop no longer touches
        // the map entry, which may move when a callback queues others.
        std::vector<ServiceCallback> callbacks = std::move(pending.callbacks);
        pending.callbacks.clear();
        // Held for the whole loop, so the object outlives a callback that destroys the locator's
        // services.
        std::shared_ptr<IService> service = GetService(*type);
        for (const ServiceCallback& callback : callbacks) {
            try {
                callback(service);
            } catch (...) {
                Log().Error("Executing a callback for non-loaded yet services throws an exception: {0}",
                            std::current_exception());
            }
        }
    }
}

void ServiceLocator::Destroy() {
    CheckThread();
    // By index and with the decorator held: a service's Destroy may reach the locator.
    for (std::size_t i = 0; i < serviceDict_.size(); ++i) {
        std::shared_ptr<ServiceDecorator> decorator =
            (serviceDict_.begin() + static_cast<std::ptrdiff_t>(i))->second.decorator;
        // Services end in the order they booted, so a dependency is destroyed before the services
        // that use it. Their injected pointers still keep the object alive.
        decorator->Destroy();
    }
    // Cleared only after the loop, so services can still be looked up while others are being
    // destroyed. Emptying availableServices_ lets the same types be loaded again.
    serviceDict_.clear();
    availableServices_.clear();
    isBooted_ = false;
}

}  // namespace Corvane::Framework::Core::Services::Base
