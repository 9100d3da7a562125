#pragma once

#include <functional>
#include <memory>

#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/interfaces/Core/Compliance/IQNDLCoreComplianceService.h"
#include "framework/interfaces/Services/ABTest/IABTestService.h"
#include "framework/interfaces/Services/Analytics/IAnalyticsService.h"
#include "framework/interfaces/Services/Attribution/IQNDLAttributionService.h"
#include "framework/interfaces/Services/Compliance/ComplianceServiceConsts.h"
#include "framework/interfaces/Services/Compliance/IComplianceService.h"
#include "framework/interfaces/Services/Instruments/IInstrumentsService.h"
#include "framework/interfaces/Services/User/IUserService.h"

namespace Corvane::Framework::Core::App {

// How start-up makes the services of the other subsystems: one slot per service, filled by the
// application. Start-up builds the persistence service and the task scheduler itself.
//
// A slot that is empty (or that returns null) leaves its service out: start-up logs that once at
// Warn and goes on, and a start-up signal that service would have given counts as received. So
// with every slot empty the application still boots to OnInitCompleted.
class ZVAppServiceFactory {
public:
    template <class I>
    using Create = std::function<std::shared_ptr<I>()>;
    // Adds one service to a tier's batch under a registration type of the slot's choosing.
    using AddToBatch = std::function<void(Core::Services::Base::ServiceBatch& batch)>;

    // Tier 1, beside the persistence service.
    Create<Framework::Services::User::IUserService> UserService;
    // Tier 1; tier 2 waits for its OnServiceInitialized.
    Create<Core::Compliance::IQNDLCoreComplianceService> CoreComplianceService;
    // Tier 2.
    Create<Framework::Services::Analytics::IAnalyticsService> AnalyticsService;
    // Tier 2; the engine compliance listener is registered under its own class (see UnderOwnClass).
    AddToBatch EngineComplianceListenerService;
    // Tier 3, in batch order attribution, instruments, compliance (then the task scheduler).
    Create<Framework::Services::Attribution::IQNDLAttributionService> AttributionService;
    Create<Framework::Services::Instruments::IInstrumentsService> InstrumentsService;
    // Tier 3, made with the configuration's delete-data callback; tier 4 waits for its
    // OnBootChecksCompleted.
    std::function<std::shared_ptr<Framework::Services::Compliance::IComplianceService>(
        Framework::Services::Compliance::ComplianceServiceConsts::DeleteDataFromDevice
            onDeleteDataFromDevice)>
        ComplianceService;
    // Tier 4.
    Create<Framework::Services::ABTest::IABTestService> ABTestService;

    // A slot that registers a new C (made without arguments) under C itself.
    template <class C>
    static AddToBatch UnderOwnClass() {
        return [](Core::Services::Base::ServiceBatch& batch) { batch.Add<C>(std::make_shared<C>()); };
    }
};

}  // namespace Corvane::Framework::Core::App
