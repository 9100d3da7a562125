/*
 * Passes the user's CCPA choice on to the Facebook SDK, at start and whenever the compliance
 * service reports a change. Both paths run SetFacebookCCPAConsentStatus, which asks IsCCPAApplies
 * first and then sends consent, country and state. The call ends in CallSetLDU, which goes through
 * the Java bridge if there is one and otherwise records the numbers.
 */
#include "framework/ads/Listeners/FacebookAdsAndroidCCPAListenerService.h"

#include <array>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/ads/AdsSettings.h"
#include "framework/ads/Listeners/CCPAConsent.h"
#include "framework/ads/Platform/AdsPlatform.h"
#include "framework/ads/Platform/AndroidActivity.h"

namespace Corvane::Framework::Services::Advertising {

namespace {

using Core::Infra::IJavaBridge;

// args and numbers hold the same values twice, for Java and for the record, so callers must keep
// them equal and in the same order.
void CallSetLDU(std::span<const IJavaBridge::Argument> args, std::vector<std::int32_t> numbers,
                Logging::Logger& logger) {
    if (const auto bridge = AdsPlatform::JavaBridge()) {
        const std::string helper = AdsSettings::FacebookAndroidHelperClassName();
        // With a bridge present, a missing class name throws instead of being skipped, so the name
        // must be set before the first status is sent.
        if (helper.empty()) {
            throw std::runtime_error("the Java helper class of the Facebook SDK is not set");
        }
        AndroidActivity::CallStatic(*bridge, helper, "setLDU", args);
        return;
    }
    // Built before numbers is moved into the record below; {2, 1, 1000} becomes "2, 1, 1000".
    std::string text;
    for (std::int32_t n : numbers) {
        if (!text.empty()) {
            text += ", ";
        }
        text += std::to_string(n);
    }
    AdsPlatform::RecordNativeCall({"setLDU", std::move(numbers)});
    logger.Debug("setLDU({0}) recorded: there is no Android runtime.", text);
}

}  // namespace

void FacebookAdsAndroidCCPAListenerService::PInvoke::Facebook_SetLDU(std::int32_t ccpaConsent,
                                                                     std::int32_t ccpaCountry,
                                                                     std::int32_t ccpaState) {
    const std::array<IJavaBridge::Argument, 3> args{ccpaConsent, ccpaCountry, ccpaState};
    CallSetLDU(args, {ccpaConsent, ccpaCountry, ccpaState}, _logger());
}

void FacebookAdsAndroidCCPAListenerService::PInvoke::Facebook_SetLDUDefault(std::int32_t ccpaConsent) {
    const std::array<IJavaBridge::Argument, 1> args{ccpaConsent};
    CallSetLDU(args, {ccpaConsent}, _logger());
}

// Static so that the PInvoke functions, which have no service instance, can log too.
Logging::Logger& FacebookAdsAndroidCCPAListenerService::_logger() {
    static Logging::Logger& logger =
        Logging::Logger::Factory::Create<FacebookAdsAndroidCCPAListenerService>();
    return logger;
}

// The handler is kept as a member so that Awake and Destroy pass the same one. It captures this,
// so it must be unsubscribed before the service goes away.
FacebookAdsAndroidCCPAListenerService::FacebookAdsAndroidCCPAListenerService()
    : ccpaConsentChanged_(
          [this](Compliance::IComplianceService& sender, const Compliance::ComplianceEventArgs& args) {
              OnCCPAConsentChanged(sender, args);
          }) {}

void FacebookAdsAndroidCCPAListenerService::Awake() {
    _complianceService->AddOnCCPAConsentChanged(ccpaConsentChanged_);
}

void FacebookAdsAndroidCCPAListenerService::Destroy() {
    _complianceService->RemoveOnCCPAConsentChanged(ccpaConsentChanged_);
}

void FacebookAdsAndroidCCPAListenerService::OnCCPAConsentChanged(Compliance::IComplianceService&,
                                                                 const Compliance::ComplianceEventArgs&) {
    SetFacebookCCPAConsentStatus();
}

// More than a query: it may write the flag. After a denial is lifted it answers true once and
// false from then on, so call it once per update and act on the answer.
bool FacebookAdsAndroidCCPAListenerService::IsCCPAApplies() {
    return CCPAApplies(*_complianceService, *_persistencyService, DB_KEY_CCPA_APPLIES);
}

void FacebookAdsAndroidCCPAListenerService::SetFacebookCCPAConsentStatus() {
    // A denial sends 2, 1, 1000 at each start or change. If the user then accepts, 1, 1, 1000 goes
    // out once, and later starts send nothing.
    if (IsCCPAApplies()) {
        PInvoke::Facebook_SetLDU(CCPAConsentNumber(_complianceService->GetCCPAConsentStatus()),
                                 DEFAULT_CCPA_COUNTRY, DEFAULT_CCPA_STATE);
    }
}

}  // namespace Corvane::Framework::Services::Advertising
