#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math/Rect.h"
#include "engine/Math/Vector2.h"
#include "engine/Object.h"
#include "engine/UI/Button.h"
#include "engine/UI/Label.h"
#include "engine/UI/RectTransform.h"
#include "framework/mediation/Sdk/IMediationSdk.h"

namespace Corvane::Framework::Services::Advertising::Mediation {

// How the simulated SDK's ads look in the window: engine UI objects on a screen overlay canvas of
// their own, kept the last of the scene's roots so that it is drawn over everything else. The
// canvas spans at least 360 x 640 units (a phone's upright screen in density-independent pixels):
// 360 wide on a phone, 640 high on a wider screen, so a banner is a 320 x 50 strip at its position
// in the screen's safe area and keeps a phone's share of the height on a tablet; a shown
// interstitial or rewarded video covers the window with its kind, a countdown and a close control.
// Made on the first ad, removed with its owner. Main thread only.
class SdkOverlay {
public:
    struct BannerView {
        SdkBannerPosition position = SdkBannerPosition::TopCenter;
        float height = 50.0f;
    };
    struct FullScreenView {
        std::string adUnitId;
        bool rewarded = false;
        // Seconds until the ad ends by itself; 0: it waits for the close control.
        double remaining = 0.0;
    };
    using CloseHandler = std::function<void(const std::string& adUnitId)>;

    static constexpr const char* ObjectName = "_MediationSdkOverlay";
    static constexpr float CanvasWidth = 360.0f;
    static constexpr float CanvasHeight = 640.0f;
    static constexpr float BannerWidth = 320.0f;

    explicit SdkOverlay(CloseHandler onClose);
    ~SdkOverlay();
    SdkOverlay(const SdkOverlay&) = delete;
    SdkOverlay& operator=(const SdkOverlay&) = delete;

    // Shows exactly these banners and this full-screen ad (none: no full-screen ad).
    void Sync(const std::vector<BannerView>& banners, const std::optional<FullScreenView>& fullScreen);

    bool Exists() const { return static_cast<bool>(root_); }
    Engine::GameObject* Root() const { return root_.Get(); }

private:
    struct Strip {
        Engine::Ref<Engine::GameObject> object;
    };

    void Build();
    // Fits the banners' panel to the screen's safe area when that has changed.
    void ApplySafeArea();
    Engine::GameObject* NewStrip();

    CloseHandler onClose_;
    Engine::Ref<Engine::GameObject> root_;
    Engine::Ref<Engine::RectTransform> safeArea_;
    std::optional<Engine::Rect> appliedSafeArea_;  // and the screen size it was applied for
    Engine::Vector2 appliedScreen_;
    std::vector<Strip> strips_;
    Engine::Ref<Engine::GameObject> fullScreen_;
    Engine::Ref<Engine::Label> title_;
    Engine::Ref<Engine::Label> countdown_;
    Engine::Ref<Engine::Button> close_;
    std::string shownUnit_;
    long shownSeconds_ = -1;
    bool shownRewarded_ = false;
    // The close control's listener holds this weakly: the engine destroys the objects only at the
    // end of the frame.
    std::shared_ptr<SdkOverlay*> self_ = std::make_shared<SdkOverlay*>(this);
};

}  // namespace Corvane::Framework::Services::Advertising::Mediation
