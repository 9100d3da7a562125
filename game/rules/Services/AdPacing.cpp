/*
 * Forwards the game's ad calls to the registered AdManager and lets the game run on when there is
 * none. Each call goes through Pacing, which looks the service up anew and warns when it is
 * absent. Only the timed rewarded video has a fallback beyond the warning, because its caller
 * waits for an answer.
 */
#include "game/rules/Services/AdPacing.h"

#include <memory>
#include <string_view>
#include <utility>

#include "engine/Debug.h"
#include "game/rules/Services/GameServices.h"
#include "game/rules/Util.h"

namespace {

// The registered ad pacing, or null after the warning line naming the skipped call.
std::shared_ptr<AdManager> Pacing(std::string_view call) {
    std::shared_ptr<AdManager> pacing = GameServices::Find<AdManager>();
    if (!pacing) {
        Engine::Debug::LogWarning("No ad pacing service is registered: " + std::string(call) + " is skipped");
    }
    return pacing;
}

}  // namespace

void AdPacing::Initialize() {
    if (auto pacing = Pacing("Initialize")) {
        pacing->Initialize();
    }
}

void AdPacing::ShowBanner() {
    if (auto pacing = Pacing("ShowBanner")) {
        pacing->ShowBanner();
    }
}

void AdPacing::HideBanner() {
    if (auto pacing = Pacing("HideBanner")) {
        pacing->HideBanner();
    }
}

void AdPacing::ShowInterstitialWithRules() {
    if (auto pacing = Pacing("ShowInterstitialWithRules")) {
        pacing->ShowInterstitialWithRules();
    }
}

void AdPacing::ShowRewardedVideoWithTimeLimit(Action onSuccess, Action onFail, Action onVideoStart,
                                              float timeLimit) {
    if (auto pacing = Pacing("ShowRewardedVideoWithTimeLimit")) {
        pacing->ShowRewardedVideoWithTimeLimit(std::move(onSuccess), std::move(onFail),
                                               std::move(onVideoStart), timeLimit);
        // The callbacks have been moved into the service by now, so the fallback below must not
        // run after a forwarded call.
        return;
    }
    // Reached with onFail still intact, since it is moved only in the branch above; the other two
    // callbacks are dropped. The delay keeps the failure from running inside the caller's own
    // call.
    if (onFail) {
        Util::CallFrameDelayed(1, std::move(onFail));
    }
}
