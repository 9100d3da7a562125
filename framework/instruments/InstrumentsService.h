#pragma once

#include <memory>

#include "framework/core/Services/Base/AbstractService.h"
#include "framework/instruments/IInstrumentsServiceLocationApiAdapter.h"
#include "framework/instruments/IInstrumentsServiceTimeApiAdapter.h"
#include "framework/interfaces/Services/Instruments/IInstrumentsService.h"

namespace Corvane::Framework::Services::Instruments {

// Public IP address, location and server time from the instruments back end. Keeps no state:
// every call is a fresh request, and overlapping calls each keep their own callbacks. Replies are
// not checked against the shared secret.
class InstrumentsService final : public Core::Services::Base::AbstractService, public IInstrumentsService {
public:
    InstrumentsService();
    // With adapters of the caller's, which Awake keeps instead of making its own.
    InstrumentsService(std::shared_ptr<IInstrumentsServiceLocationApiAdapter> locationApiAdapter,
                       std::shared_ptr<IInstrumentsServiceTimeApiAdapter> timeApiAdapter);

    // The slot of the application's start-up (tier 3): a new service under IInstrumentsService.
    static std::shared_ptr<IInstrumentsService> Create();

    // An empty or missing address calls the error callback.
    void GetPublicIp(PublicIpCallback successCallback, ErrorCallback errorCallback) override;
    // An empty or missing address calls the error callback; country and location may be empty.
    void GetPublicIpAndLocation(PublicIpAndLocationCallback successCallback,
                                ErrorCallback errorCallback) override;
    // A reply without a time after the epoch (missing, 0 or less) calls the error callback.
    void GetServerTimestamp(ServerTimestampCallback successCallback, ErrorCallback errorCallback) override;

    // Makes the two adapters with the settings of InstrumentsServiceConsts.
    void Awake() override;
    void Start() override {}
    void Destroy() override {}

private:
    std::shared_ptr<IInstrumentsServiceLocationApiAdapter> _locationApiAdapter;
    std::shared_ptr<IInstrumentsServiceTimeApiAdapter> _timeApiAdapter;
};

}  // namespace Corvane::Framework::Services::Instruments
