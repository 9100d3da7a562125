/*
 * Runs the sanctions check by handing an address to the risk-service adapter and reducing the
 * reply to a yes or no. A device check is answered from the stored helper while its answer holds;
 * otherwise it looks up the public address and gives it to a new helper. Each of these paths ends
 * in the same wrapper, which reports to analytics and then calls the caller. A direct check uses a
 * helper of its own and touches neither the store nor analytics. Unless an adapter was passed in,
 * Awake has to run before the first check, which would otherwise be answered as allowed without a
 * request.
 */
#include "framework/consent/OFAC/OFACIntegrationService.h"

#include <exception>
#include <utility>

#include "framework/consent/OFAC/OFACIntegrationServiceConsts.h"
#include "framework/consent/OFAC/OFACPlintharAdapter.h"
#include "framework/core/Chrono/EngineTimeWrapper.h"
#include "framework/core/Net/Rest/RestAdapterData.h"
#include "framework/core/Services/Base/ServiceLocator.h"

namespace Corvane::Framework::Services::OFAC {

namespace {

using Consts = OFACIntegrationServiceConsts;
using Core::Network::Rest::Response::RestErrorResponse;

// Calling an empty std::function throws bad_function_call, so the test lets a caller pass no
// callback.
void Answer(const IOFACIntegrationService::ResultCallback& callback, bool allowed) {
    if (callback) {
        callback(allowed);
    }
}

}  // namespace

OFACIntegrationService::IpValidatorHelper::IpValidatorHelper(std::string ip,
                                                             std::shared_ptr<IOFACPlintharAdapter> adapter)
    : _ip(std::move(ip)), _adapter(std::move(adapter)) {}

Logging::Logger& OFACIntegrationService::IpValidatorHelper::Log() {
    static Logging::Logger& logger = Logging::Logger::Factory::Create<IpValidatorHelper>();
    return logger;
}

void OFACIntegrationService::IpValidatorHelper::CheckIp(ResultCallback resultCallback) {
    if (!_adapter) {
        Log().Error("Unable to process request when the service is not initialized yet");
        Answer(resultCallback, true);
        return;
    }
    // shared_from_this needs a helper that a shared_ptr already owns, or it throws bad_weak_ptr;
    // both places that create helpers use make_shared. The direct check drops its own pointer on
    // return, so the copy in the reply handler is what keeps the helper alive.
    std::shared_ptr<IpValidatorHelper> self = shared_from_this();
    _adapter->CheckIp(
        CheckIpRequest(_ip),
        [self, resultCallback](const CheckIpResponse& response) {
            // An absent action becomes "", which is valid and not "reject": it is answered as
            // allowed and may serve later checks.
            const std::string action = response.Action.value_or(std::string());
            Log().Debug("Received response from Plinthar server: {0} ({1})", action,
                        response.Detail.value_or(std::string()));
            // The state is set before the answer goes out, so a callback that starts another
            // device check already sees it. An action such as "unknown" is answered as allowed
            // here but leaves ReceivedValidResponse false, so this helper does not serve later
            // checks.
            self->ReceivedValidResponse = response.IsActionValid();
            self->LastResponseAction = action;
            Answer(resultCallback, action != Consts::PlintharOFACActions::Reject);
        },
        [resultCallback](const RestErrorResponse&) { Answer(resultCallback, true); });
}

OFACIntegrationService::OFACIntegrationService()
    : OFACIntegrationService(std::make_shared<Core::Chrono::EngineTimeWrapper>()) {}

OFACIntegrationService::OFACIntegrationService(
    std::shared_ptr<Core::Chrono::IEngineTimeWrapper> engineTimeWrapper,
    std::shared_ptr<IOFACPlintharAdapter> adapter)
    : AbstractService(nullptr, {}),
      _adapter(std::move(adapter)),
      _engineTimeWrapper(std::move(engineTimeWrapper)) {}

void OFACIntegrationService::Awake() {
    if (!_adapter) {
        // The URL map is built from the base address as it stands at this moment, so the address
        // has to be set before Awake; a later change does not reach this map.
        _adapter = std::make_shared<OFACPlintharAdapter>(Core::Network::Rest::RestAdapterData(
            Consts::ServiceModuleName, Consts::SdkVersion, Consts::Api::SharedSecretKey(),
            Consts::Api::EnvironmentUrlMap(), false));
    }
}

void OFACIntegrationService::Start() {
    Logging::Logger* log = &logger();
    CheckStatusForClient(
        [log](bool allowed) { log->Debug("OFAC Plinthar initial check result status: {0}", allowed); });
}

void OFACIntegrationService::CheckIp(const std::string& ipToCheck, ResultCallback resultCallback) {
    std::make_shared<IpValidatorHelper>(ipToCheck, _adapter)->CheckIp(std::move(resultCallback));
}

void OFACIntegrationService::CheckStatusForClient(ResultCallback resultCallback) {
    Logging::Logger* log = &logger();
    std::shared_ptr<Analytics::IAnalyticsService> analytics = _analyticsService.Get();
    // The wrapper owns the analytics pointer and captures no service pointer, because the reply
    // may arrive long after this method has returned. Tracking comes first, and TrackStatus
    // catches what TrackEvent throws, so an analytics failure does not cost the caller the answer.
    ResultCallback answer = [log, analytics, resultCallback = std::move(resultCallback)](bool allowed) {
        TrackStatus(*log, analytics.get(), allowed);
        Answer(resultCallback, allowed);
    };

    // The dependency may still be empty this early, so it is looked up by hand; once injected,
    // later calls skip the lookup.
    if (!_instrumentsService) {
        try {
            std::shared_ptr<Instruments::IInstrumentsService> found =
                Core::Services::Base::ServiceLocator::Instance()
                    .GetService<Instruments::IInstrumentsService>();
            if (found) {
                _instrumentsService.Inject(found);
            }
        } catch (...) {
            // Not booted: the check goes on without it.
        }
    }
    // Without this service there is no public address to check. Returning here leaves the cooldown
    // time untouched, so the failed attempt does not count as a remote check.
    if (!_instrumentsService) {
        log->Error("Unable to process request when the service is not initialized yet");
        answer(true);
        return;
    }

    const std::shared_ptr<IpValidatorHelper>& helper = _deviceCheck->_ipValidatorHelper;
    const double now = static_cast<double>(_engineTimeWrapper->GetRealtimeSinceStartup());
    if (helper && helper->ReceivedValidResponse && CooldownHolds(now)) {
        answer(helper->LastResponseAction != Consts::PlintharOFACActions::Reject);
        return;
    }
    // The cooldown runs from the start of the remote check, not from its answer.
    _deviceCheck->_remoteLastCalledTime = now;
    // The handler shares the DeviceCheck record and the adapter instead of capturing the service,
    // so it can store its result even if the service is gone by then.
    _instrumentsService->GetPublicIp(
        [deviceCheck = _deviceCheck, adapter = _adapter, answer](const std::string& ip) {
            auto newHelper = std::make_shared<IpValidatorHelper>(ip, adapter);
            // Stored before the request starts. Its ReceivedValidResponse is still false, so a
            // device check made in the meantime goes remote itself instead of reading an
            // unfinished answer.
            deviceCheck->_ipValidatorHelper = newHelper;
            newHelper->CheckIp(answer);
        },
        [answer] { answer(true); });
}

// The limit is inclusive: after a check at 100 s, a call at 700 s has 600 s elapsed and still
// holds, while one at 701 s does not. The test for a time above 0 keeps the initial 0 from passing
// as a check made at startup.
bool OFACIntegrationService::CooldownHolds(double now) const {
    const double remoteLastCalledTime = _deviceCheck->_remoteLastCalledTime;
    const double elapsed = now - remoteLastCalledTime;
    if (remoteLastCalledTime > 0.0 && elapsed <= Consts::DefaultRefreshClientOFACStatusIntervalSeconds) {
        logger().Debug("Waiting for cooldown period in order to make a new request, elapsed time: {0}",
                       elapsed);
        return true;
    }
    return false;
}

void OFACIntegrationService::TrackStatus(Logging::Logger& log, Analytics::IAnalyticsService* analyticsService,
                                         bool statusEnabled) {
    if (!analyticsService) {
        log.Warn("Analytics service not available");
        return;
    }
    try {
        Analytics::AnalyticsTextMap data;
        data.insert("type", std::string(statusEnabled ? Consts::AnalyticsReportStatueEnabled
                                                      : Consts::AnalyticsReportStatueBlocked));
        analyticsService->TrackEvent("ofac_iap_status", &data);
    } catch (...) {
        log.Error("An exception thrown during analyticsService.TrackEvent('ofac_iap_status')",
                  std::current_exception());
    }
}

}  // namespace Corvane::Framework::Services::OFAC
