#pragma once

#include <optional>
#include <string>

#include "framework/core/Context/Context.h"

namespace Corvane::Framework::Services::Advertising {

// Fills the ads context with the account's test credentials. Each credential is a setting of the
// deployment (AdsSettings::TestCredential under the name of its getter here); an unset one is
// written as none. Written through AdsContext::Builder, so keys already set stay as they are.
class AdTestContextInitializer {
public:
    static std::optional<std::string> admobAppIdentifier();
    static std::optional<std::string> applovinSdkKey();
    static std::optional<std::string> fyberAppID();
    static std::optional<std::string> vungleAppID();
    static std::optional<std::string> engineAdsGameID();
    static std::optional<std::string> smaatoPublisherID();
    static std::optional<std::string> inmobiAccountID();
    static std::optional<std::string> adColonyAppID();
    // Comma-separated.
    static std::optional<std::string> adColonyAllZoneIds();
    static std::optional<std::string> chartboostAppID();
    static std::optional<std::string> chartboostAppSignature();
    static std::optional<std::string> ironsourceApplicationKey();

    // AdMob, AppLovin, Fyber, Vungle, EngineAds, Smaato, InMobi, AdColony (the zone ids split at
    // each comma, no user id), Chartboost, ironSource; no Facebook placement ids.
    static void Initialize(Core::Context::Context& context);
};

}  // namespace Corvane::Framework::Services::Advertising
