#pragma once

#include <memory>
#include <string>

#include "framework/consent/OFAC/IOFACIntegrationService.h"
#include "framework/consent/OFAC/IOFACPlintharAdapter.h"
#include "framework/core/Chrono/IEngineTimeWrapper.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceDependency.h"
#include "framework/interfaces/Services/Analytics/IAnalyticsService.h"
#include "framework/interfaces/Services/Instruments/IInstrumentsService.h"

namespace Corvane::Framework::Services::OFAC {

// The sanctions check against the risk service. Start checks the device's own public address once
// and logs the answer. A valid answer about the device's address serves the device checks of the
// next 600 s of real time, counted from the start of the remote check that gave it; nothing is
// persisted. Only an explicit "reject" blocks.
class OFACIntegrationService final : public Core::Services::Base::AbstractService,
                                     public IOFACIntegrationService {
public:
    // One check of one address.
    class IpValidatorHelper : public std::enable_shared_from_this<IpValidatorHelper> {
    public:
        IpValidatorHelper(std::string ip, std::shared_ptr<IOFACPlintharAdapter> adapter);

        // Asks the risk service and answers Action != "reject"; a failure answers true and leaves
        // the state as it is. The helper is kept alive by its reply.
        void CheckIp(ResultCallback resultCallback);

        // Whether the last answer had a valid action, so that it may serve later checks.
        bool ReceivedValidResponse = false;
        std::string LastResponseAction = "unknown";

    private:
        static Logging::Logger& Log();

        std::string _ip;
        std::shared_ptr<IOFACPlintharAdapter> _adapter;
    };

    // Real time from the engine's clock.
    OFACIntegrationService();
    // Real time from the given clock; with an adapter, Awake keeps it instead of making its own.
    explicit OFACIntegrationService(std::shared_ptr<Core::Chrono::IEngineTimeWrapper> engineTimeWrapper,
                                    std::shared_ptr<IOFACPlintharAdapter> adapter = nullptr);

    void CheckIp(const std::string& ipToCheck, ResultCallback resultCallback) override;
    void CheckStatusForClient(ResultCallback resultCallback) override;

    // Makes the risk-service client with the settings of OFACIntegrationServiceConsts.
    void Awake() override;
    // Checks the device's address; the answer is only logged at Debug.
    void Start() override;
    void Destroy() override {}

private:
    // The cache of the device checks, shared with their replies.
    struct DeviceCheck {
        // Real time when the last device check went remote; 0 = never.
        double _remoteLastCalledTime = 0.0;
        std::shared_ptr<IpValidatorHelper> _ipValidatorHelper;
    };

    bool CooldownHolds(double now) const;
    static void TrackStatus(Logging::Logger& log, Analytics::IAnalyticsService* analyticsService,
                            bool statusEnabled);

    Core::Services::Base::ServiceDependency<Instruments::IInstrumentsService> _instrumentsService{this};
    Core::Services::Base::ServiceDependency<Analytics::IAnalyticsService> _analyticsService{this};
    std::shared_ptr<IOFACPlintharAdapter> _adapter;
    std::shared_ptr<Core::Chrono::IEngineTimeWrapper> _engineTimeWrapper;
    std::shared_ptr<DeviceCheck> _deviceCheck = std::make_shared<DeviceCheck>();
};

}  // namespace Corvane::Framework::Services::OFAC
