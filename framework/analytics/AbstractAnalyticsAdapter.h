#pragma once

#include <optional>
#include <string>
#include <type_traits>

#include "base/TypeName.h"
#include "base/Value.h"
#include "framework/analytics/ConfigOptions.h"
#include "framework/analytics/IAnalyticsAdapter.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Services::Analytics {

// The base of the analytics back ends: the service they belong to, the ready flag, and the readers
// of their configuration context "AnalyticsService".
class AbstractAnalyticsAdapter : public IAnalyticsAdapter {
public:
    static constexpr const char* ContextName = "AnalyticsService";
    static constexpr const char* ContextMissing =
        "The context 'AnalyticsService' is not defined. Analytics Service will not be initialized.";

    void SetService(IAnalyticsService* service) override { service_ = service; }
    IAnalyticsService* GetService() override { return service_; }

    void Start() override {}
    void Awake() override {}
    void Destroy() override {}
    bool IsReady() override { return ready_; }

    // Fills config from the context's key when it holds a T (for an optional field: a U). A key
    // that holds null or another type sets config to none with Nullable (T{} for a field that is
    // not optional), else logs Error and fails, leaving config as it was. An absent key fails with
    // an Error under Required and leaves config as it was otherwise.
    template <class T>
    [[nodiscard]] bool SetConfigFromContext(T& config, const std::string& key, ConfigOptions options);
    // The same for an enumeration: the key must hold a value of that very enumeration.
    template <class T>
    [[nodiscard]] bool SetConfigEnumFromContext(T& config, const std::string& key, ConfigOptions options) {
        static_assert(std::is_enum_v<T>, "an enumeration");
        return SetConfigFromContext(config, key, options);
    }

protected:
    AbstractAnalyticsAdapter() = default;

    // The logger of the concrete class, made on first use.
    Logging::Logger& logger() const;

    void SetReady(bool ready) { ready_ = ready; }

private:
    template <class T>
    struct Target {
        using Value = T;
    };
    template <class U>
    struct Target<std::optional<U>> {
        using Value = U;
    };

    IAnalyticsService* service_ = nullptr;
    bool ready_ = false;
    mutable Logging::Logger* logger_ = nullptr;
};

template <class T>
bool AbstractAnalyticsAdapter::SetConfigFromContext(T& config, const std::string& key,
                                                    ConfigOptions options) {
    using V = typename Target<T>::Value;
    const Core::Context::Context& context = Core::Context::Context::GetInstance();
    if (context.ContainsData(ContextName, key)) {
        const ::Base::Value value = context.GetData(ContextName, key);
        if (const V* typed = value.TryGet<V>()) {
            config = *typed;
            return true;
        }
        if (IsOptionEnabled(options, ConfigOptions::Nullable)) {
            config = T{};
            return true;
        }
        logger().Error("The context does not contain a valid {0}. It should be type of {1}.", key,
                       std::string(::Base::TypeName<V>()));
        return false;
    }
    if (IsOptionEnabled(options, ConfigOptions::Required)) {
        logger().Error(
            "The context does not contain mandatory property '{0}'. Analytics Service will not be "
            "initialized.",
            key);
        return false;
    }
    return true;
}

}  // namespace Corvane::Framework::Services::Analytics
