#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "base/Value.h"
#include "framework/app/ZVAppServiceFactory.h"
#include "framework/audio/IAudioService.h"
#include "framework/consent/OFAC/IOFACIntegrationService.h"
#include "framework/crash/ICrashReporterService.h"
#include "framework/haptic/HapticService.h"
#include "framework/interfaces/Services/ABTest/ABTestEventArgs.h"
#include "framework/social/Facebook/IFacebookService.h"
#include "game/rules/Services/AdManager.h"
#include "game/rules/Services/DataProvider.h"
#include "game/rules/Services/IAdvertisingService.h"
#include "game/rules/Services/IAttributionService.h"
#include "game/rules/Services/ITutorialService.h"
#include "game/rules/Services/ThemeDataService.h"
#include "game/rules/Services/TimeService.h"

// The settings with which the ad service is made (GameServicesStartup::InitAdProvider). The ad
// units and the test-mode switch belong to the ad service's own configuration.
struct AdProviderOptions {
    std::string defaultBannerInfoId = "BANNER";
    bool usingRewardedVideo = true;
    std::vector<std::string> interstitialsToPreload{"INTERSTITIAL"};
    std::vector<std::string> rewardedVideosToPreload;
    std::vector<std::string> customTestIdList;
    bool hideBannerWhenInterstitialShown = false;
};

// How start-up makes each service: the framework's (its four tiers) and the game's (the batches of
// GameServicesStartup), one slot each. A slot that is empty, that makes nothing or that throws
// leaves its service out and start-up goes on. Default() fills the slots of the services this
// build has; the others stay empty until their services land. Tests fill slots with fakes.
class GameServiceSlots {
public:
    template <class I>
    using Create = std::function<std::shared_ptr<I>()>;
    // A test's variant data: key to value (texts, as the A/B test service gives them).
    using VariantData = Base::OrderedMap<std::string, Base::Value>;

    // The framework's tiers.
    Corvane::Framework::Core::App::ZVAppServiceFactory Framework;

    // The first game batch, loaded alone.
    Create<Corvane::Framework::Services::SocialNetwork::Facebook::IFacebookService> SocialNetwork;

    // The second game batch, in the order it is loaded.
    Create<Corvane::Framework::Services::CrashReporter::ICrashReporterService> CrashReporter;
    Create<IAttributionService> Attribution;
    Create<Corvane::Framework::Services::Audio::IAudioService> Audio;
    Create<::DataProvider> DataProvider;
    Create<TimeService> Time;
    Create<ThemeDataService> ThemeData;
    std::function<std::shared_ptr<IAdvertisingService>(const AdProviderOptions& options)> AdProvider;
    Create<::AdManager> AdManager;
    Create<ITutorialService> Tutorial;
    Create<Corvane::Framework::Services::HapticService::HapticService> Haptic;
    Create<Corvane::Framework::Services::OFAC::IOFACIntegrationService> SanctionsCheck;

    // Reads the variant data of a registered A/B test from the test service's event; nullopt when
    // it has none.
    std::function<std::optional<VariantData>(
        const Corvane::Framework::Services::ABTest::ABTestEventArgs& args)>
        VariantDataOf;

    // The slots of this build: the user, core compliance, engine compliance listener, attribution,
    // instruments and compliance services and the A/B test service (with its variant reader) of the
    // framework; the social-network service, the crash reporter,
    // the game's attribution service, the audio service, DataProvider, the time and theme data
    // services, the ad service (MediationAdService over the platform's ad SDK), the ad pacing, the
    // tutorial service, the haptic service and the sanctions check of the game's batches.
    static GameServiceSlots Default();

    // The settings section of the time service and its key of the time endpoint's address.
    static constexpr const char* TimeServiceSettings = "TimeService";
    static constexpr const char* TimeEndpointKey = "Endpoint";
    // The settings section of the A/B test back end's base addresses (HTTPS only). Without an
    // address for the build's environment the A/B test service is left out.
    static constexpr const char* ABTestApiSettings = "ABTestApi";
    static constexpr const char* ABTestSandboxUrlKey = "SandboxUrl";
    static constexpr const char* ABTestProductionUrlKey = "ProductionUrl";
    // The settings section of the consent API and its key of the API's origin (HTTPS only), which
    // the compliance service's slot hands to the consent client; without one its calls fail.
    static constexpr const char* ConsentApiSettings = "ConsentApi";
    static constexpr const char* ConsentApiOriginKey = "Origin";
};
