#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "framework/analytics/CorvaneAnalyticsAdapter.h"
#include "framework/attribution/QNDLAttributionServiceConsts.h"

// Fills the framework's configuration store with every service's settings, once, when Main is
// created and before any service exists. The values come from ServiceSettings (the game's settings
// file and the deployment's); this class knows only which context and key each one goes to and of
// which type it is stored. Every entry is put without replacing an entry already there. A value
// that is missing from the settings or of the wrong kind is reported (context and key, never the
// value) and left out.
//
// Contexts, in the order written, with the C++ type of each stored value:
//   "QNDLCoreComplianceService": "disable-compliance-gdpr", "disable-compliance-ccpa",
//       "disable-compliance-appleatt" (bool);
//   "ctx/core-attribution": "skan-attr-window-time-limit" (int, seconds), "skan-custom-event-map"
//       (AttributionEventMap, the attribution manager's 64 names and conversion values);
//   "AnalyticsService": "AdjustAppToken", "ApplicationId" (APPLICATION_ID_QUENDLE),
//       "AdjustAttributionEventToken", "AdjustRevenueEventToken" (std::string),
//       "AdjustCustomEventTokenMap" (TokenMap), "BufferType" (the analytics client's BufferType),
//       "PayloadExtras" (PayloadExtras, empty); then the analytics client's cipher settings are
//       set in its own settings (AnalyticsCipherSettings: the deployment's, else the installation's);
//   "ctx/abservice": "testimplementationpolicy" (int: 0 Weak, 1 Strict);
//   "AudioService": "audio_data_list" (AudioDataList), "audio_delay_offset_dictionary"
//       (AudioDelayOffsets), "audio_group_list" (AudioGroupList);
//   "GameLinks": "SupportMailAddress", "SupportMailSubject" (already URL-encoded), "StoreLink"
//       (std::string: the addresses the menus open);
//   "GDPRClientService": "HashSecretCode" (std::string, from the deployment only; left out with a
//       warning when it sets none), "RollbackTimeScaleValue" (float), "GDPRSkipConsentApproval"
//       and "CCPASkipConsentApproval" (bool), the legal pages "TermsOfServiceUrl",
//       "PrivacyPolicyUrl", "CorvanePrivacyPolicyUrl" and "LegalAdsUrl" (std::string);
//   "ctx/crashreporterservice": "Adapter" (CrashReporterServiceConsts::AdapterNames),
//       "AdapterOptions" (std::shared_ptr<ICrashReporterAdapterOptions>, a
//       CrashReporterSdkAdapterOptions with the settings' "ApiKey").
// Last, the ad networks' identifiers (the nine getters below) go to the context "AdsContext" through
// the ad service's context builder: AdMob, AppLovin, Fyber, Smaato, InMobi, ironSource, Vungle, the
// engine's ad network, then the Facebook placement text split at each comma (no trimming).
class ContextInitializer {
public:
    using AttributionEventMap = Corvane::Framework::Services::Attribution::AttributionEventMap;
    using TokenMap = Base::OrderedMap<std::string, std::string>;
    using PayloadExtras = Corvane::Framework::Services::Analytics::CorvaneAnalyticsAdapter::PayloadExtras;
    using AudioDataList = Base::OrderedMap<std::string, std::string>;
    using AudioDelayOffsets = Base::OrderedMap<std::string, float>;
    using AudioGroupList = Base::OrderedMap<std::string, std::vector<std::string>>;

    // The application id (settings "ApplicationId").
    static std::string APPLICATION_ID_QUENDLE();
    // The ad networks' identifiers (settings "AdsContext", by these names).
    static std::string ADMOB_APP_IDENTIFIER();
    static std::string APPLOVIN_SDK_KEY();
    static std::string FYBER_APP_ID();
    static std::string SMAATO_PUBLISHER_ID();
    static std::string INMOBI_ACCOUNT_ID();
    static std::string IRONSOURCE_APPLICATION_KEY();
    static std::string VUNGLE_APP_ID();
    static std::string ENGINEADS_GAME_ID();
    static std::string FACEBOOK_PLACEMENT_IDS();

    static void Initialize();
};
