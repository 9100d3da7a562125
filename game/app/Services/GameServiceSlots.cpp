/*
 * Builds the table of factories from which start-up makes the services. Default() assigns the
 * slots; their lambdas make the services and read the service settings later, when they are
 * called, so the settings must be filled by then. The helpers turn settings into addresses and A/B
 * test values into text. A slot may return nullptr to leave its service out, as the A/B test slot
 * does when the build's environment has no address.
 */
#include "game/app/Services/GameServiceSlots.h"

#include "engine/Debug.h"
#include "framework/abtest/ABTestInstanceData.h"
#include "framework/abtest/ABTestService.h"
#include "framework/abtest/ABTestServiceConsts.h"
#include "framework/analytics/AnalyticsService.h"
#include "framework/app/Services/Compliance/EngineComplianceListenerService.h"
#include "framework/attribution/QNDLAttributionService.h"
#include "framework/audio/AudioService.h"
#include "framework/compliance/Core/Compliance/QNDLCoreComplianceService.h"
#include "framework/consent/Adapters/CorvaneComplianceAdapter.h"
#include "framework/consent/ComplianceService.h"
#include "framework/consent/OFAC/OFACIntegrationService.h"
#include "framework/core/Infra/ApplicationInfo.h"
#include "framework/crash/CrashReporterService.h"
#include "framework/haptic/VibrationLibraryHapticAdapter.h"
#include "framework/instruments/InstrumentsService.h"
#include "framework/mediation/MediationAdService.h"
#include "framework/social/Facebook/FacebookService.h"
#include "framework/tutorial/TutorialPanel.h"
#include "framework/tutorial/TutorialService.h"
#include "framework/user/UserService.h"
#include "game/app/Services/MediationAdConfig.h"
#include "game/app/Settings/ServiceSettings.h"
#include "game/rules/Attribution/AttributionService.h"

namespace {

// The address under the key of a settings section, when it is an HTTPS address (what names the
// address in the warning for one that is not).
std::string HttpsAddress(const nlohmann::ordered_json* section, const char* key, const char* what) {
    // A missing section, a missing key and a value that is not text all count as "not set" and
    // give an empty string without a warning.
    if (!section) {
        return std::string();
    }
    const auto it = section->find(key);
    if (it == section->end() || !it->is_string()) {
        return std::string();
    }
    std::string url = it->get<std::string>();
    if (!url.empty() && url.rfind("https://", 0) != 0) {
        Engine::Debug::LogWarning(std::string("The ") + what + " address " + key +
                                  " is not an HTTPS address; it is ignored");
        return std::string();
    }
    return url;
}

// Sets the A/B back end's addresses from the settings; whether the build's environment has one.
bool ConfigureABTestApi() {
    namespace ABTest = Corvane::Framework::Services::ABTest;
    const nlohmann::ordered_json* section = ServiceSettings::Section(GameServiceSlots::ABTestApiSettings);
    // Both addresses are set before the mapping is asked, and the answer concerns the running
    // environment alone: an address for the other one does not make the service available.
    ABTest::ABTestServiceConsts::Api::SandboxUrl(
        HttpsAddress(section, GameServiceSlots::ABTestSandboxUrlKey, "A/B test"));
    ABTest::ABTestServiceConsts::Api::ProductionUrl(
        HttpsAddress(section, GameServiceSlots::ABTestProductionUrlKey, "A/B test"));
    return ABTest::ABTestServiceConsts::Api::UrlMappings().contains(
        Corvane::Framework::Core::Infra::ApplicationInfo::Environment());
}

// A variant value as the text the game stores: texts as they are, booleans "True" or "False",
// numbers and nested values as their JSON; null has no text.
Base::Value VariantText(const Base::Value& value) {
    // Text is returned as it is, because dumping it as JSON would put quotes round it.
    if (value.Is<std::string>()) {
        return value;
    }
    // Booleans are handled apart from the JSON cases, since a dump would give "true" where the
    // game stores "True".
    if (const bool* flag = value.TryGet<bool>()) {
        return Base::Value(std::string(*flag ? "True" : "False"));
    }
    // The integer 5 becomes "5"; the double 1.0 below becomes "1.0", so the stored text still
    // shows which type it came from.
    if (const auto* integer = value.TryGet<std::int64_t>()) {
        return Base::Value(nlohmann::ordered_json(*integer).dump());
    }
    if (const auto* number = value.TryGet<double>()) {
        return Base::Value(nlohmann::ordered_json(*number).dump());
    }
    if (const auto* json = value.TryGet<nlohmann::ordered_json>()) {
        return Base::Value(json->dump());
    }
    // Null and unlisted types end here as an empty value. WriteVariantData finds no text in it and
    // skips the key with a warning, so whatever was stored under that key stays.
    return Base::Value();
}

}  // namespace

// Each call gives a separate table, so a caller can replace slots in its copy without changing the
// defaults.
GameServiceSlots GameServiceSlots::Default() {
    namespace Svc = Corvane::Framework::Services;
    GameServiceSlots slots;
    slots.Framework.UserService = [] { return std::make_shared<Svc::User::UserService>(); };
    slots.Framework.CoreComplianceService = [] {
        return std::make_shared<Corvane::Framework::Core::Compliance::QNDLCoreComplianceService>();
    };
    slots.Framework.AnalyticsService = [] { return std::make_shared<Svc::Analytics::AnalyticsService>(); };
    slots.Framework.EngineComplianceListenerService =
        Corvane::Framework::Core::App::ZVAppServiceFactory::UnderOwnClass<
            Corvane::Framework::Core::App::Services::Compliance::EngineComplianceListenerService>();
    slots.Framework.AttributionService = Svc::Attribution::QNDLAttributionService::Factory();
    slots.Framework.InstrumentsService = [] { return Svc::Instruments::InstrumentsService::Create(); };
    slots.Framework.ComplianceService =
        [](Svc::Compliance::ComplianceServiceConsts::DeleteDataFromDevice onDelete) {
            std::string origin = HttpsAddress(ServiceSettings::Section(ConsentApiSettings),
                                              ConsentApiOriginKey, "consent API");
            // The origin is handed to the adapter before the service is made. When none is set the
            // adapter is left as it is and the service is still made, unlike the A/B test service
            // below.
            if (!origin.empty()) {
                Svc::Compliance::Adapters::CorvaneComplianceAdapter::ApiOrigin(std::move(origin));
            }
            return std::make_shared<Svc::Compliance::ComplianceService>(std::move(onDelete));
        };
    // The return type is spelled out because the two returns, nullptr and a shared_ptr, have
    // different types and the compiler could not deduce one.
    slots.Framework.ABTestService = []() -> std::shared_ptr<Svc::ABTest::IABTestService> {
        if (!ConfigureABTestApi()) {
            Engine::Debug::LogWarning("No A/B test address is set for this build's environment");
            return nullptr;
        }
        return std::make_shared<Svc::ABTest::ABTestService>();
    };
    // No instance data or no dictionary gives nullopt, and nothing is written. An empty dictionary
    // gives an empty result instead, which also writes nothing.
    slots.VariantDataOf = [](const Svc::ABTest::ABTestEventArgs& args) -> std::optional<VariantData> {
        if (!args.InstanceData()) {
            return std::nullopt;
        }
        std::optional<Svc::ABTest::ABTestInstanceData::VariantDictionary> dictionary =
            args.InstanceData()->VariantDataAsDict();
        if (!dictionary) {
            return std::nullopt;
        }
        VariantData data;
        for (const auto& [key, value] : *dictionary) {
            // A value without text keeps its key here with an empty value; WriteVariantData sorts
            // it out later.
            data.insert_or_assign(key, VariantText(value));
        }
        return data;
    };
    slots.SocialNetwork = [] {
        return std::make_shared<Svc::SocialNetwork::Facebook::FacebookService>(std::nullopt, std::nullopt,
                                                                               false);
    };
    slots.CrashReporter = [] { return std::make_shared<Svc::CrashReporter::CrashReporterService>(); };
    slots.Attribution = [] { return std::make_shared<::AttributionService>(); };
    slots.Audio = [] { return std::make_shared<Svc::Audio::AudioService>(); };
    // Inside this class DataProvider names the slot, so the leading :: is needed to reach the
    // type. The same holds for AdManager below.
    slots.DataProvider = [] { return std::make_shared<::DataProvider>(); };
    // A missing section or endpoint does not leave this service out: it is made with an empty
    // endpoint.
    slots.Time = [] {
        std::string endpoint;
        if (const nlohmann::ordered_json* section = ServiceSettings::Section(TimeServiceSettings)) {
            const auto it = section->find(TimeEndpointKey);
            if (it != section->end() && it->is_string()) {
                endpoint = it->get<std::string>();
            }
        }
        return std::make_shared<TimeService>(std::move(endpoint));
    };
    slots.ThemeData = [] { return std::make_shared<ThemeDataService>(); };
    // With the default options, rewarded video is on but none is preloaded; only the interstitial
    // "INTERSTITIAL" is.
    slots.AdProvider = [](const AdProviderOptions& options) {
        return std::make_shared<Svc::Advertising::MediationAdService>(
            MediationAdConfig::IDs(), options.defaultBannerInfoId, options.usingRewardedVideo,
            options.interstitialsToPreload, options.rewardedVideosToPreload, MediationAdConfig::TestMode,
            std::nullopt, options.hideBannerWhenInterstitialShown);
    };
    slots.AdManager = [] { return std::make_shared<::AdManager>(); };
    // The service receives a function, not a panel, so it can be made before the scene's panel
    // exists, and a lookup after the panel is replaced finds the current one.
    slots.Tutorial = [] {
        // The scene's panel shows the steps.
        return std::make_shared<Svc::Tutorial::TutorialService>(
            []() -> Svc::Tutorial::ITutorialPanel* { return Svc::Tutorial::TutorialPanel::Instance(); });
    };
    slots.Haptic = [] {
        return std::make_shared<Svc::HapticService::HapticService>(
            std::make_shared<Svc::HapticService::VibrationLibraryHapticAdapter>());
    };
    slots.SanctionsCheck = [] { return std::make_shared<Svc::OFAC::OFACIntegrationService>(); };
    return slots;
}
