/*
 * Runs a rewarded-video offer as a small state machine over the popup's widgets. Each appearance
 * restores the ready state and paints the popup from the current theme and board; a tap on the
 * rewarded button enters the waiting state and asks for the video. One callback grants the reward
 * and closes the popup, while the other two bring the ready state back. Widget references may be
 * unset, so they are tested before use.
 */
#include "game/menus/ClearColorRewardedPopup.h"

#include "engine/Debug.h"
#include "engine/Math/Color.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "game/menus/MenuSystem/MenuManager.h"
#include "game/menus/PopupFeedback.h"
#include "game/menus/UIUtils.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/Analytics/AnalyticsGameUtils.h"
#include "game/rules/BoardUtils.h"
#include "game/rules/Constants.h"
#include "game/rules/Services/AdPacing.h"
#include "game/rules/Services/ThemeData.h"
#include "game/rules/Util.h"

namespace Corvane::MenuSystem {

namespace {

constexpr const char* kFunnel = "destroy_block";

void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (object) {
        object->SetActive(active);
    }
}

// Takes a component and switches its whole game object. For a reference to a GameObject the plain
// overload above wins, since a non-template is preferred on an equal match.
template <class T>
void SetActive(const Engine::Ref<T>& behaviour, bool active) {
    if (behaviour) {
        behaviour->gameObject()->SetActive(active);
    }
}

}  // namespace

// For a colour of (1, 0.5, 0, 1) the channels become 255, 127, 0 and 255, so the tag carries
// FF7F00FF.
std::string ClearColorRewardedPopup::Description(const ColorData& entry) {
    return "Watch a short video to remove all blocks of the color <color=#" +
           Util::ColorToHex(Engine::Color32(entry.color)) + "><u>" + entry.colorText +
           "</u></color> from the board?";
}

void ClearColorRewardedPopup::Start() {
    // The listeners hold a Ref, not a bare pointer, so a tap that arrives after the popup is
    // destroyed does nothing. Adding them in OnBeforeAppear would stack another copy at each
    // appearance.
    Engine::Ref<ClearColorRewardedPopup> self(this);
    if (closeButton) {
        closeButton->onClick().AddListener([self] {
            if (self) {
                self->OnClose();
            }
        });
    }
    if (rewardedButton) {
        rewardedButton->onClick().AddListener([self] {
            if (self) {
                self->OnRewarded();
            }
        });
    }
    PopupFeedback::ListenToTheme(this);
}

void ClearColorRewardedPopup::Update() {
    Engine::GameObject* spinner = rewardedLoadingImage.Get();
    if (spinner && spinner->activeInHierarchy()) {
        Engine::Transform* t = spinner->transform();
        Engine::Vector3 angles = t->localEulerAngles();
        // Scaling by the frame time keeps the speed independent of the frame rate: a frame of 0.02
        // s adds 1.8 degrees.
        angles.z += kSpinnerDegreesPerSecond * Engine::Time::deltaTime();
        t->localEulerAngles(angles);
    }
}

// Undoes WaitingState, and also brings back the rewarded button that OnVideoRewarded hides.
void ClearColorRewardedPopup::InitialState() {
    SetActive(rewardedLoadingImage, false);
    SetActive(rewardedText, true);
    SetActive(closeButton, true);
    SetActive(rewardedButton, true);
    if (rewardedButton) {
        rewardedButton->interactable(true);
    }
}

// The rewarded button stays visible but inert, because the spinner takes the place of its label.
void ClearColorRewardedPopup::WaitingState() {
    SetActive(rewardedLoadingImage, true);
    SetActive(rewardedText, false);
    SetActive(closeButton, false);
    if (rewardedButton) {
        rewardedButton->interactable(false);
    }
}

void ClearColorRewardedPopup::OnBeforeAppear() {
    // Done before the theme is looked up, so the buttons work even when there is no theme to paint
    // with.
    InitialState();
    const auto theme = PopupFeedback::CurrentTheme();
    if (!theme) {
        return;
    }
    // The block colour doubles as an index into the theme's piece colours. With six colours, -1 or
    // 6 goes to the warning: the question and the picture keep what they had, while the tile and
    // background are still tinted.
    const int k = BoardUtils::GetMaxBlockColorIndex();
    if (k >= 0 && static_cast<std::size_t>(k) < theme->pieceColors.size()) {
        const ColorData& entry = theme->pieceColors[static_cast<std::size_t>(k)];
        if (descriptionText) {
            descriptionText->text(Description(entry));
        }
        for (const auto& block : blocks) {
            if (block) {
                block->color(entry.color);
            }
        }
    } else {
        Engine::Debug::LogWarning("The theme has no colour " + std::to_string(k) +
                                  ": the booster's question is not updated");
    }
    if (tileImage) {
        tileImage->color(theme->tileColor);
    }
    TintBackground(nullptr);
}

void ClearColorRewardedPopup::OnTheme(PlayerEntity& /*entity*/, const std::string& current,
                                      const std::vector<std::string>& /*purchasedThemes*/) {
    TintBackground(&current);
}

// A null id means the current theme; OnTheme passes the id it was told of instead.
void ClearColorRewardedPopup::TintBackground(const std::string* themeId) {
    const auto theme = themeId ? PopupFeedback::Theme(*themeId) : PopupFeedback::CurrentTheme();
    if (!theme) {
        return;
    }
    if (backgroundImage2) {
        backgroundImage2->color(theme->popupBackgroundColor);
    }
    if (backgroundImage) {
        Engine::Color lighter = theme->popupBackgroundColor;
        // Works on a copy, so the theme keeps its own alpha: 1.0 there gives 0.7 on this image.
        lighter.a -= 0.3f;
        backgroundImage->color(lighter);
    }
}

void ClearColorRewardedPopup::OnRewarded() {
    // Must come before the request: a callback that ran during the call would otherwise have its
    // result overwritten by the waiting state.
    WaitingState();
    Engine::Ref<ClearColorRewardedPopup> self(this);
    // The third callback only restores the ready state, with no dialog and no funnel step.
    AdPacing::ShowRewardedVideoWithTimeLimit(
        [self] {
            if (self) {
                self->OnVideoRewarded();
            }
        },
        [self] {
            if (self) {
                self->OnVideoFailed();
            }
        },
        [self] {
            if (self) {
                self->InitialState();
            }
        },
        kVideoTimeLimit);
    // If the popup is gone when the request returns, the tap's feedback and the "confirm" step are
    // skipped.
    if (!self) {
        return;
    }
    PopupFeedback::Haptic();
    PopupFeedback::Sound(Constants::Audio::UI_TAP);
    AnalyticsGameUtils::SendRewardedEvent(kFunnel, "confirm");
}

void ClearColorRewardedPopup::OnVideoFailed() {
    Engine::Debug::Log("Failed");
    UIUtils::ShowCustomDialog(kFailedText);
    InitialState();
    AnalyticsGameUtils::SendRewardedEvent(kFunnel, "fail_to_fill");
}

void ClearColorRewardedPopup::OnVideoRewarded() {
    GameContext& game = Contexts::sharedInstance().game();
    if (GameEntity* session = game.gameSessionEntity(); session && session->gameSession().data) {
        // Records the move count at which the reward was earned.
        GameSessionData& data = *session->gameSession().data;
        data.lastRVMoveCount = data.movesCount;
    }
    // The colour is worked out afresh from the board, not kept from OnBeforeAppear. The removal
    // itself is left to the command on a new entity.
    const int k = BoardUtils::GetMaxBlockColorIndex();
    game.CreateEntity()->AddRemoveBlocksByColorCommand(k);
    // Prevents a second request from the same appearance, while the close button returns so that
    // the popup can be left even without a menu manager.
    SetActive(rewardedButton, false);
    SetActive(closeButton, true);
    if (MenuManager* manager = menuManager()) {
        manager->Close<ClearColorRewardedPopup>();
    }
    AnalyticsGameUtils::SendRewardedEvent(kFunnel, "success");
}

void ClearColorRewardedPopup::OnClose() {
    if (MenuManager* manager = menuManager()) {
        manager->Close<ClearColorRewardedPopup>();
    }
    PopupFeedback::Haptic();
    PopupFeedback::Sound(Constants::Audio::UI_TAP);
    AnalyticsGameUtils::SendRewardedEvent(kFunnel, "cancel");
}

}  // namespace Corvane::MenuSystem
