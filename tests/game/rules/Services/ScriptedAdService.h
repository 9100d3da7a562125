/*
 * Answers the game's ad questions from plain flags and keeps a text log of the commands it gets. A
 * prepare call marks a load as pending and goes no further; the test completes it with one of the
 * Finish calls, which update the flags and then raise the event through the registry to the
 * listeners. A show call uses up the loaded ad. No time passes in here by itself, so the order of
 * events is the order in which the test makes its calls.
 */
#pragma once

// An ad service whose state the test sets by hand: per placement whether an ad is loaded or
// loading, the calls it received, and events raised when the test says so. Its listener registry
// skips equal listeners, as the production service's does.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/ads/AdListenerRegistry.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "game/rules/Services/IAdvertisingService.h"

namespace AdPacingTest {

namespace Ads = Corvane::Framework::Services::Advertising;

class ScriptedAdService final : public Corvane::Framework::Core::Services::Base::AbstractService,
                                public IAdvertisingService {
public:
    // Kept once for each kind of ad. The queries ignore the id they are given, so all ids of a
    // kind share one state.
    struct Placement {
        bool loaded = false;
        bool loading = false;
    };

    void Awake() override {}
    void Start() override {}
    void Destroy() override {}

    bool IsBannerShown() override { return bannerShown; }
    void ShowBanner() override {
        calls.push_back("ShowBanner");
        bannerShown = true;
    }
    void HideBanner() override {
        calls.push_back("HideBanner");
        bannerShown = false;
    }
    void SetBannerPosition(Ads::BannerPosition position) override {
        // The position is logged as its enum number.
        calls.push_back("SetBannerPosition " + std::to_string(static_cast<int>(position)));
    }
    void ShowInterstitial(const std::string& id, bool reload) override {
        calls.push_back("ShowInterstitial " + id + (reload ? " reload" : ""));
        // The call is already in the log at this point, but the ad still counts as loaded when the
        // throw leaves the function.
        if (throwOnShow) {
            throw std::runtime_error("the network went away");
        }
        interstitial.loaded = false;
    }
    void PrepareInterstitial(const std::string& id) override {
        calls.push_back("PrepareInterstitial " + id);
        // `loaded` is left alone, and the load stays pending until FinishInterstitialLoad or the
        // test itself changes the flags.
        interstitial.loading = true;
    }
    bool IsInterstitialLoaded(const std::string&) override { return interstitial.loaded; }
    bool IsInterstitialLoading(const std::string&) override { return interstitial.loading; }
    bool CanShowInterstitial(const std::string&) override { return interstitial.loaded; }
    void EnableRewardedVideo() override {}
    void PrepareRewardedVideo(const std::string& id) override {
        calls.push_back("PrepareRewardedVideo " + id);
        rewarded.loading = true;
    }
    void ShowRewardedVideo(const std::string& id, bool reload) override {
        calls.push_back("ShowRewardedVideo " + id + (reload ? " reload" : ""));
        // Cleared before the failure is raised, so a listener that asks during the event finds no
        // ad loaded.
        rewarded.loaded = false;
        if (refuseShowRewarded) {
            Fire(Ads::AdEvent::RewardedFailed);
        }
    }
    bool IsRewardedVideoLoaded(const std::string&) override { return rewarded.loaded; }
    bool IsRewardedVideoLoading(const std::string&) override { return rewarded.loading; }
    bool CanShowRewardedVideo(const std::string&) override { return rewarded.loaded; }
    void ResetListeners() override { registry.Reset(); }
    void AddListener(Ads::AdEvent e, const Ads::AdEventListener& callback, bool singleFire) override {
        registry.Add(e, callback, singleFire);
    }
    void RemoveListener(Ads::AdEvent e, const Ads::AdEventListener& callback) override {
        registry.Remove(e, callback);
    }

    // Listeners run inside this call and get null as the event's argument.
    void Fire(Ads::AdEvent e) { registry.Fire(e, nullptr); }
    // The pending rewarded load completes: filled (RewardedLoaded) or not (RewardedFailed).
    void FinishRewardedLoad(bool filled) {
        // Both flags are settled before the event, so a listener that queries the service or asks
        // for a new load sees the finished state. A new load requested by a listener also keeps
        // its loading flag, as nothing is written after the event.
        rewarded.loading = false;
        rewarded.loaded = filled;
        Fire(filled ? Ads::AdEvent::RewardedLoaded : Ads::AdEvent::RewardedFailed);
    }
    // Completes a load with success; a failed one is staged by setting the flags and calling Fire.
    void FinishInterstitialLoad() {
        interstitial.loading = false;
        interstitial.loaded = true;
        Fire(Ads::AdEvent::InterstitialLoaded);
    }
    // Every listener of every event, persistent and one-shot.
    std::size_t ListenerCount() const {
        std::size_t n = 0;
        // Walks the event numbers from 0 to AdEventCount - 1, so it relies on the enum having no
        // gaps.
        for (std::int32_t e = 0; e < Ads::AdEventCount; ++e) {
            n += registry.PersistentCount(static_cast<Ads::AdEvent>(e)) +
                 registry.OneShotCount(static_cast<Ads::AdEvent>(e));
        }
        return n;
    }
    // The calls whose text begins with the prefix.
    std::size_t CallsStartingWith(const std::string& prefix) const {
        std::size_t n = 0;
        for (const std::string& call : calls) {
            // Searching backwards from position 0 can match at the start alone: "Show" counts
            // "ShowBanner" but not a text with "Show" further in.
            n += call.rfind(prefix, 0) == 0;
        }
        return n;
    }

    Placement interstitial;
    Placement rewarded;
    bool bannerShown = false;
    // Read by ShowInterstitial; the rewarded show has its own switch below.
    bool throwOnShow = false;
    // A rewarded show raises RewardedFailed within the call.
    bool refuseShowRewarded = false;
    // Holds the banner, prepare and show commands in the order received; queries and listener
    // changes are not logged.
    std::vector<std::string> calls;
    Ads::AdListenerRegistry registry{true};
};

}  // namespace AdPacingTest
