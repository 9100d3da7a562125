#pragma once

#include <memory>

#include "framework/audio/IAudioService.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/haptic/HapticService.h"
#include "framework/interfaces/Services/Analytics/IAnalyticsService.h"
#include "framework/interfaces/Services/Compliance/IComplianceService.h"
#include "framework/interfaces/Services/User/IUserService.h"
#include "framework/persistence/IPersistencyService.h"
#include "game/rules/Services/IAdvertisingService.h"
#include "game/rules/Services/IAttributionService.h"
#include "game/rules/Services/ITutorialService.h"

class AdManager;
class DataProvider;
class ThemeDataService;
class TimeService;

// How game code reaches the services: each getter is the service locator's service under its
// registration type. A getter of a service that is not registered logs an error and throws the
// framework's ZVException 60400003; Has<T>() asks first, Find<T>() answers null instead of
// throwing. The start-up half (the batches that register the game's services) is
// GameServicesStartup, in the application layer. Main thread only.
class GameServices {
public:
    using ServiceLocator = Corvane::Framework::Core::Services::Base::ServiceLocator;

    static std::shared_ptr<Corvane::Framework::Services::Persistence::IPersistencyService> DB() {
        return Get<Corvane::Framework::Services::Persistence::IPersistencyService>();
    }
    static std::shared_ptr<Corvane::Framework::Services::User::IUserService> User() {
        return Get<Corvane::Framework::Services::User::IUserService>();
    }
    static std::shared_ptr<Corvane::Framework::Services::Analytics::IAnalyticsService> Analytics() {
        return Get<Corvane::Framework::Services::Analytics::IAnalyticsService>();
    }
    // Registered under its own class.
    static std::shared_ptr<::DataProvider> DataProvider();
    // Registered under the interface.
    static std::shared_ptr<Corvane::Framework::Services::Audio::IAudioService> Audio() {
        return Get<Corvane::Framework::Services::Audio::IAudioService>();
    }
    // Registered under its own class.
    static std::shared_ptr<TimeService> Time();
    // Registered under its own class.
    static std::shared_ptr<ThemeDataService> ThemeData();
    static std::shared_ptr<Corvane::Framework::Services::Compliance::IComplianceService> ComplianceService() {
        return Get<Corvane::Framework::Services::Compliance::IComplianceService>();
    }
    static std::shared_ptr<IAdvertisingService> Advertising() { return Get<IAdvertisingService>(); }
    // Registered under its own class.
    static std::shared_ptr<::AdManager> AdManager();
    // Registered under its own class.
    static std::shared_ptr<Corvane::Framework::Services::HapticService::HapticService> Haptic() {
        return Get<Corvane::Framework::Services::HapticService::HapticService>();
    }
    static std::shared_ptr<ITutorialService> Tutorial() { return Get<ITutorialService>(); }
    static std::shared_ptr<IAttributionService> AttributionService() { return Get<IAttributionService>(); }

    // The service registered under T (throws like the getters).
    template <class T>
    static std::shared_ptr<T> GetService() {
        return Get<T>();
    }
    // Whether a service is registered under T.
    template <class T>
    [[nodiscard]] static bool Has() {
        return ServiceLocator::Instance().HasService<T>();
    }
    // The service registered under T, or null (nothing logged).
    template <class T>
    static std::shared_ptr<T> Find() {
        ServiceLocator& locator = ServiceLocator::Instance();
        return locator.HasService<T>() ? locator.GetService<T>() : nullptr;
    }

private:
    template <class T>
    static std::shared_ptr<T> Get() {
        return ServiceLocator::Instance().GetService<T>();
    }
};
