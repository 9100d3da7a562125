#pragma once

#include <memory>
#include <type_traits>
#include <typeinfo>

#include "base/Assert.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/IService.h"

namespace Corvane::Framework::Core::Services::Base {

// One injection point of a service: the registration type it wants. Enters itself into its
// owner's dependency list at construction, so the list follows the declaration order.
class ServiceDependencyBase {
public:
    ServiceDependencyBase(const ServiceDependencyBase&) = delete;
    ServiceDependencyBase& operator=(const ServiceDependencyBase&) = delete;

    // The type under which the wanted service is registered.
    const std::type_info& Dependency() const { return *dependency_; }

    // Stores the booted service; service points at the object as its registration type.
    virtual void Inject(const std::shared_ptr<void>& service) = 0;

protected:
    ServiceDependencyBase(AbstractService* owner, const std::type_info& dependency)
        : dependency_(&dependency) {
        BASE_DEBUG_ASSERT(owner != nullptr, "a dependency is a member of its service, made with {this}");
        owner->dependencies_.push_back(this);
    }
    ~ServiceDependencyBase() = default;

private:
    const std::type_info* dependency_;
};

// A member holding the service registered under T, filled by the locator before the owner's
// Awake:  ServiceDependency<IPersistencyService> persistence{this};
template <class T>
class ServiceDependency final : public ServiceDependencyBase {
    static_assert(std::is_base_of_v<IService, T>, "a dependency names a type derived from IService");

public:
    explicit ServiceDependency(AbstractService* owner) : ServiceDependencyBase(owner, typeid(T)) {}

    void Inject(const std::shared_ptr<void>& service) override {
        service_ = std::static_pointer_cast<T>(service);
    }

    const std::shared_ptr<T>& Get() const { return service_; }
    T* operator->() const {
        BASE_DEBUG_ASSERT(service_ != nullptr,
                          "a service reaches its dependencies from Awake on, once injected");
        return service_.get();
    }
    T& operator*() const {
        BASE_DEBUG_ASSERT(service_ != nullptr,
                          "a service reaches its dependencies from Awake on, once injected");
        return *service_;
    }
    explicit operator bool() const { return service_ != nullptr; }

private:
    std::shared_ptr<T> service_;
};

}  // namespace Corvane::Framework::Core::Services::Base
