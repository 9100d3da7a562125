#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "base/Assert.h"
#include "base/OrderedMap.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Services/Base/ConfigurationFunction.h"
#include "framework/core/Services/Base/IService.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceDecorator.h"
#include "framework/core/Services/Base/ServiceStatus.h"

namespace Corvane::Framework::Core::Services::Base {

// The process-wide registry of services. LoadServices declares a batch, fills each service's
// dependency members (booting declared dependencies first) and boots the services in order; only
// a service whose Awake and Start both succeeded is "booted" and can be looked up. Main thread
// only; no lock.
class ServiceLocator {
public:
    using ServiceCallback = std::function<void(const std::shared_ptr<IService>&)>;

    // The locator, made on first use.
    static ServiceLocator& Instance() {
        if (!instance_) [[unlikely]] {
            CreateInstance();
        }
        return *instance_;
    }

    ServiceLocator(const ServiceLocator&) = delete;
    ServiceLocator& operator=(const ServiceLocator&) = delete;

    // False until the first LoadServices call has booted its whole batch.
    bool IsBooted() const { return isBooted_; }

    // Declares and boots one batch; returns post's result, or true without post. Throws
    // std::invalid_argument for a type declared by an earlier call (nothing of the batch is booted
    // then), and ZVException for a broken declaration (60400016), a circular (60400015) or
    // undeclared (60400004) dependency, or a dependency whose boot failed (60400003); services of
    // the batch booted before the failure stay booted. A service whose Awake or Start throws is
    // logged and left out while the batch goes on.
    [[nodiscard]] bool LoadServices(const ServiceBatch& services,
                                    const ConfigurationFunction& post = nullptr);

    // The booted service registered under the type. Logs and throws ZVException 60400003 when the
    // type is not booted (or null).
    std::shared_ptr<IService> GetService(const std::type_info& type);
    std::shared_ptr<IService> GetService(const std::type_info* type);
    template <class T>
    std::shared_ptr<T> GetService() {
        static_assert(std::is_base_of_v<IService, T>,
                      "services are looked up by a type derived from IService");
        CheckThread();
        if (const BootedService* booted = serviceDict_.get(KeyOf<T>())) [[likely]] {
            return std::static_pointer_cast<T>(booted->typed);
        }
        RaiseNotBooted(&typeid(T));
    }

    // The type is non-null and booted.
    bool HasService(const std::type_info& type) const { return serviceDict_.contains(TypeKey(type)); }
    bool HasService(const std::type_info* type) const { return type && HasService(*type); }
    template <class T>
    bool HasService() const {
        return HasService(typeid(T));
    }

    // Booted and Started.
    bool IsServiceStarted(const std::type_info& type) const;
    // The booted service's status, else NotStarted.
    ServiceStatus GetServiceStatus(const std::type_info& type) const;

    // Runs the callback at once when T is booted and started; otherwise queues it until the end of
    // the first later LoadServices after which T is started.
    template <class T>
    void GetServiceAsync(ServiceCallback callback) {
        GetServiceAsync(typeid(T), std::move(callback));
    }

    // Destroys every booted service in registration order, then forgets every booted and declared
    // service. Queued callbacks stay. An exception from a service's Destroy ends the call and
    // leaves the registry as it was.
    void Destroy();

private:
    // A registration type with its hash worked out once: the hash of a type_info walks its
    // mangled name, which is too slow for the lookup path.
    struct TypeKey {
        explicit TypeKey(const std::type_info& t) : type(&t), hash(t.hash_code()) {}
        bool operator==(const TypeKey& other) const { return *type == *other.type; }
        const std::type_info* type;
        std::size_t hash;
    };
    struct TypeKeyHash {
        std::size_t operator()(const TypeKey& key) const noexcept { return key.hash; }
    };
    template <class T>
    static const TypeKey& KeyOf() {
        static const TypeKey key(typeid(T));
        return key;
    }

    struct BootedService {
        const std::type_info* type;
        std::shared_ptr<ServiceDecorator> decorator;
        std::shared_ptr<void> typed;
    };
    struct PendingCallbacks {
        const std::type_info* type;
        std::vector<ServiceCallback> callbacks;
    };
    using Entry = ServiceBatch::Entry;

    ServiceLocator() = default;
    static void CreateInstance();
    static Logging::Logger& Log();

    void InitService(const Entry& entry);
    [[nodiscard]] bool BootService(const Entry& entry);
    // The locator has no lock: it belongs to the thread that made it.
    void CheckThread() const {
        BASE_DEBUG_ASSERT(std::this_thread::get_id() == thread_,
                          "the service locator is used on the main thread only");
    }
    const BootedService& GetBooted(const std::type_info* type) const;
    [[noreturn]] void RaiseNotBooted(const std::type_info* type) const;
    void GetServiceAsync(const std::type_info& type, ServiceCallback callback);
    void RunServiceAsyncCallbacks();

    static inline ServiceLocator* instance_ = nullptr;

    std::thread::id thread_ = std::this_thread::get_id();

    bool isBooted_ = false;
    bool firstRun_ = true;
    ::Base::OrderedMap<TypeKey, BootedService, TypeKeyHash> serviceDict_;
    ::Base::OrderedMap<TypeKey, PendingCallbacks, TypeKeyHash> serviceLoadActionDict_;
    std::vector<TypeKey> wipServices_;
    ::Base::OrderedMap<TypeKey, Entry, TypeKeyHash> availableServices_;
};

}  // namespace Corvane::Framework::Core::Services::Base
