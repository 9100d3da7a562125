/*
 * Copies the test credentials of ten ad networks from the settings into a context. Initialize asks
 * each getter for its value, splits the one that holds several zone ids, and passes them all to
 * the AdsContext builder in one chain.
 */
#include "framework/ads/AdTestContextInitializer.h"

#include <string_view>
#include <vector>

#include "framework/ads/AdsContext.h"
#include "framework/ads/AdsSettings.h"

namespace Corvane::Framework::Services::Advertising {

namespace {

// Every piece between commas, empty ones included; no trimming.
std::optional<AdsContext::TextList> SplitAtCommas(const std::optional<std::string>& text) {
    // Unset stays unset, while a text that is set but empty gives a list with one empty piece.
    if (!text) {
        return std::nullopt;
    }
    AdsContext::TextList parts;
    // Only the start of this view moves as pieces are cut off, so the text itself is not changed.
    std::string_view rest(*text);
    for (;;) {
        const std::size_t comma = rest.find(',');
        // Without a comma left, substr takes the whole rest, so the last piece is stored before
        // the loop ends. "a,,b" gives "a", "" and "b".
        parts.emplace_back(rest.substr(0, comma));
        if (comma == std::string_view::npos) {
            break;
        }
        // Drops the piece and its comma. After a trailing comma the rest is empty, and the next
        // round stores it as an empty piece.
        rest.remove_prefix(comma + 1);
    }
    return parts;
}

}  // namespace

// This getter and the eleven below look their setting up on each call and hold no copy. The quoted
// name is the key, so it must match the deployment's settings.
std::optional<std::string> AdTestContextInitializer::admobAppIdentifier() {
    return AdsSettings::TestCredential("admobAppIdentifier");
}
std::optional<std::string> AdTestContextInitializer::applovinSdkKey() {
    return AdsSettings::TestCredential("applovinSdkKey");
}
std::optional<std::string> AdTestContextInitializer::fyberAppID() {
    return AdsSettings::TestCredential("fyberAppID");
}
std::optional<std::string> AdTestContextInitializer::vungleAppID() {
    return AdsSettings::TestCredential("vungleAppID");
}
std::optional<std::string> AdTestContextInitializer::engineAdsGameID() {
    return AdsSettings::TestCredential("engineAdsGameID");
}
std::optional<std::string> AdTestContextInitializer::smaatoPublisherID() {
    return AdsSettings::TestCredential("smaatoPublisherID");
}
std::optional<std::string> AdTestContextInitializer::inmobiAccountID() {
    return AdsSettings::TestCredential("inmobiAccountID");
}
std::optional<std::string> AdTestContextInitializer::adColonyAppID() {
    return AdsSettings::TestCredential("adColonyAppID");
}
std::optional<std::string> AdTestContextInitializer::adColonyAllZoneIds() {
    return AdsSettings::TestCredential("adColonyAllZoneIds");
}
std::optional<std::string> AdTestContextInitializer::chartboostAppID() {
    return AdsSettings::TestCredential("chartboostAppID");
}
std::optional<std::string> AdTestContextInitializer::chartboostAppSignature() {
    return AdsSettings::TestCredential("chartboostAppSignature");
}
std::optional<std::string> AdTestContextInitializer::ironsourceApplicationKey() {
    return AdsSettings::TestCredential("ironsourceApplicationKey");
}

// Since keys already set are kept, credentials that should win over the test ones must be in the
// context before this call.
void AdTestContextInitializer::Initialize(Core::Context::Context& context) {
    AdsContext::Builder::Create(context)
        .SetAdmob(admobAppIdentifier())
        .SetAppLovin(applovinSdkKey())
        .SetFyber(fyberAppID())
        .SetVungle(vungleAppID())
        .SetEngineAds(engineAdsGameID())
        .SetSmaato(smaatoPublisherID())
        .SetInMobi(inmobiAccountID())
        .SetAdColony(adColonyAppID(), SplitAtCommas(adColonyAllZoneIds()), std::nullopt)
        .SetChartboost(chartboostAppID(), chartboostAppSignature())
        .SetIronSource(ironsourceApplicationKey());
}

}  // namespace Corvane::Framework::Services::Advertising
