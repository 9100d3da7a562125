#include "game/app/Services/GameServiceSlots.h"

#include "framework/analytics/AnalyticsService.h"
#include "framework/app/Services/Compliance/EngineComplianceListenerService.h"
#include "framework/attribution/QNDLAttributionService.h"
#include "framework/audio/AudioService.h"
#include "framework/compliance/Core/Compliance/QNDLCoreComplianceService.h"
#include "framework/consent/ComplianceService.h"
#include "framework/consent/OFAC/OFACIntegrationService.h"
#include "framework/crash/CrashReporterService.h"
#include "framework/haptic/VibrationLibraryHapticAdapter.h"
#include "framework/instruments/InstrumentsService.h"
#include "framework/social/Facebook/FacebookService.h"
#include "framework/tutorial/TutorialService.h"
#include "framework/user/UserService.h"
#include "game/app/Settings/ServiceSettings.h"
#include "game/rules/Attribution/AttributionService.h"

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
            return std::make_shared<Svc::Compliance::ComplianceService>(std::move(onDelete));
        };
    slots.SocialNetwork = [] {
        return std::make_shared<Svc::SocialNetwork::Facebook::FacebookService>(std::nullopt, std::nullopt,
                                                                               false);
    };
    slots.CrashReporter = [] { return std::make_shared<Svc::CrashReporter::CrashReporterService>(); };
    slots.Attribution = [] { return std::make_shared<::AttributionService>(); };
    slots.Audio = [] { return std::make_shared<Svc::Audio::AudioService>(); };
    slots.DataProvider = [] { return std::make_shared<::DataProvider>(); };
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
    slots.Tutorial = [] { return std::make_shared<Svc::Tutorial::TutorialService>(); };
    slots.Haptic = [] {
        return std::make_shared<Svc::HapticService::HapticService>(
            std::make_shared<Svc::HapticService::VibrationLibraryHapticAdapter>());
    };
    slots.SanctionsCheck = [] { return std::make_shared<Svc::OFAC::OFACIntegrationService>(); };
    return slots;
}
