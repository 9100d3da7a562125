#pragma once

#include <functional>
#include <map>
#include <memory>

#include "engine/Behaviour.h"
#include "engine/Coroutine.h"
#include "engine/Font.h"
#include "engine/GameObject.h"
#include "engine/Math/Vector2.h"
#include "engine/Object.h"
#include "engine/Rendering/RenderTexture.h"
#include "engine/Rendering/VideoPlayer.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Image.h"
#include "engine/UI/Material.h"
#include "engine/UI/UiEvent.h"
#include "framework/tutorial/AnimationType.h"
#include "framework/tutorial/ITutorialPanel.h"
#include "framework/tutorial/TutorialPopup.h"
#include "framework/tutorial/TutorialStepData.h"

namespace Corvane::Framework::Logging {
class Logger;
}

namespace Corvane::Framework::Services::Tutorial {

// The tutorial overlay's controller, one in the scene: shows the steps the tutorial service hands
// it on the popup's widgets (the shade with its highlight, the next button after its delay, the
// full picture, the looping video, the dialogue box with its texts, pictures and animated
// objects, the pointing hand that moves or pulses on real time, so also while the game is paused)
// and hides them at the end of a step sequence. Its next button publishes the current step's
// output event through the service locator's tutorial service. Main thread only.
class TutorialPanel final : public Engine::Behaviour, public ITutorialPanel {
public:
    // Scene data.
    Engine::Ref<TutorialPopup> popup;
    // For the texts the panel makes; none: the renderer's default font.
    std::shared_ptr<const Engine::Font> font;
    std::shared_ptr<Engine::Material> fontMaterial;

    // Copied from the popup when the panel wakes.
    Engine::Ref<Engine::Button> nextButton;
    Engine::Ref<Engine::Image> tutorialImage;
    Engine::Ref<Engine::GameObject> dialogue;
    Engine::Ref<Engine::GameObject> hand;
    Engine::Ref<Engine::GameObject> highlight;
    Engine::Ref<Engine::VideoPlayer> videoPlayer;

    // The current video's texture, or null.
    std::shared_ptr<Engine::RenderTexture> videoRenderTex;
    // The running hand routine of each kind.
    std::map<AnimationType, Engine::TaskHandle> animationCoroutines;
    // The pending routine that shows the next button.
    Engine::TaskHandle nextButtonCoroutine;
    // Whether the hand's routines start another pass.
    bool isAnimate = false;

    // The stored panel; when there is none (or it has gone), the first panel of the current scene,
    // also one whose object has not woken yet, which is then stored. Null without one.
    static TutorialPanel* Instance();

    void OnTutorialStep(const TutorialStepData* currentStepData) override;
    void OnTutorialStepEnd() override;
    // Whether the screen point lies in the highlight's rectangle shrunk by the padding: by d * (1 -
    // pivot) on both sides of each axis, edges included. False without a highlight or when the
    // point does not reach the rectangle's plane.
    bool IsInsideHighlight(Engine::Vector2 screenPosition, float paddingForHighlight) override;

    // Runs the action after that many real seconds (the time scale does not slow it), as a task of
    // the framework's scene hub.
    static Engine::TaskHandle realTimeDelayedCall(float delay, std::function<void()> action);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowNextButton(const TutorialStepData& step);
    void ShowImage(const TutorialStepData& step);
    void ShowVideo(const TutorialStepData& step);
    void ShowDialogue(const TutorialStepData& step);
    void ShowHand(const TutorialStepData& step);
    void StopHandRoutines();
    void StopVideo();
    void OnNextButton();

    static Engine::Coroutine MoveRoutine(Engine::Ref<TutorialPanel> panel,
                                         Engine::Ref<Engine::GameObject> hand, Engine::Vector2 from,
                                         Engine::Vector2 to, float duration);
    static Engine::Coroutine ScaleRoutine(Engine::Ref<TutorialPanel> panel,
                                          Engine::Ref<Engine::GameObject> hand, Engine::Vector2 from,
                                          Engine::Vector2 to, float duration);

    Engine::UiEvent<>::Listener nextListener_;
    // The canvas the highlight lies on, found on the first highlight question.
    Engine::Ref<Engine::Canvas> highlightCanvas_;
    Corvane::Framework::Logging::Logger* logger_ = nullptr;
};

}  // namespace Corvane::Framework::Services::Tutorial
