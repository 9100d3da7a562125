#pragma once

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/UI/Button.h"
#include "engine/UI/Image.h"
#include "engine/UI/RichLabel.h"
#include "game/menus/MenuSystem/Menu.h"
#include "game/model/Player/PlayerListeners.h"

struct ColorData;

namespace Corvane::MenuSystem {

// The colour-removal booster's offer: a rewarded video removes every block of the colour with the
// most live blocks on the board. Its question names that colour in the colour itself; the small
// picture of blocks is tinted with it. While the video is awaited a spinner turns in place of the
// button's label and the buttons are inert; a failure shows the generic dialog over the popup and
// leaves the popup ready for another try.
class ClearColorRewardedPopup final : public Menu, public IThemeListener {
public:
    // The seconds a rewarded video may take to become available.
    static constexpr float kVideoTimeLimit = 8.0f;
    // The spinner's turn, degrees per second of scaled time.
    static constexpr float kSpinnerDegreesPerSecond = 90.0f;
    static constexpr const char* kFailedText = "Video failed to load. Try again later.";

    // Scene data.
    Engine::Ref<Engine::Image> backgroundImage;
    Engine::Ref<Engine::Image> backgroundImage2;
    Engine::Ref<Engine::Button> closeButton;
    Engine::Ref<Engine::Button> rewardedButton;
    // The rewarded button's label and the spinner shown in its place.
    Engine::Ref<Engine::GameObject> rewardedText;
    Engine::Ref<Engine::GameObject> rewardedLoadingImage;
    Engine::Ref<Engine::RichLabel> descriptionText;
    std::vector<Engine::Ref<Engine::Image>> blocks;
    Engine::Ref<Engine::Image> tileImage;

    // The question for the colour: its name underlined and drawn in the colour (eight upper-case
    // hexadecimal digits RRGGBBAA of the channels clamped to 0..1, times 255, the fraction cut).
    static std::string Description(const ColorData& entry);

    void OnTheme(PlayerEntity& entity, const std::string& current,
                 const std::vector<std::string>& purchasedThemes) override;

    // The waiting state; the rewarded video asked for (8 s to become available); haptic; sound
    // "ui_tap"; funnel step "confirm".
    void OnRewarded();
    // This popup closed; haptic; sound "ui_tap"; funnel step "cancel".
    void OnClose();

protected:
    void Start() override;
    void Update() override;
    void OnBeforeAppear() override;

private:
    // Spinner hidden; label, close button and rewarded button shown, the rewarded button
    // interactable.
    void InitialState();
    // Spinner shown; label and close button hidden; the rewarded button inert.
    void WaitingState();
    void OnVideoFailed();
    void OnVideoRewarded();
    void TintBackground(const std::string* themeId);
};

}  // namespace Corvane::MenuSystem
