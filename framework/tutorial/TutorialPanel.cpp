/*
 * Turns one step record at a time into widget state, timers and running routines. Awake takes the
 * widgets from the popup, Start connects the button, and from then on OnTutorialStep sets the time
 * scale and the highlight and hands the record to one Show method per widget. Those methods clear
 * what the previous step left on their widget before filling it, so steps may follow one another
 * with no OnTutorialStepEnd between them. Work that outlasts a call runs as scene coroutines,
 * whose handles are kept so that a later step can stop them.
 */
#include "framework/tutorial/TutorialPanel.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

#include "base/Text.h"
#include "engine/Camera.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/RawImage.h"
#include "engine/UI/RectTransform.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Scene/SceneAttachment.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/tutorial/ITutorialService.h"
#include "framework/tutorial/ShadeMaskController.h"
#include "framework/tutorial/TutorialService.h"
#include "framework/tutorial/TutorialUtil.h"

namespace Corvane::Framework::Services::Tutorial {

namespace {

using Core::Scene::SceneAttachment;
using Engine::Vector2;
using Engine::Vector3;

// The function-local static is built on first use, so it does not depend on the initialization
// order of other files' globals.
Engine::Ref<TutorialPanel>& StoredInstance() {
    static Engine::Ref<TutorialPanel> instance;
    return instance;
}

// Takes a reference that is resolved at the time of the call, because the next button's delayed
// action runs later, when the object may have gone; then nothing happens.
void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* o = object.Get()) {
        o->SetActive(active);
    }
}

// Destroys the object's children (at the end of the frame, as the scene does).
void DestroyChildren(Engine::GameObject* object) {
    if (!object) {
        return;
    }
    Engine::Transform* t = object->transform();
    // Counting down keeps the indexes still to be visited valid, whether a child leaves the list
    // at once or later.
    for (int i = t->childCount() - 1; i >= 0; --i) {
        Engine::Scene::Destroy(t->GetChild(i)->gameObject());
    }
}

// A child of parent at local position 0 and scale 1.
Engine::GameObject* MakeChild(Engine::GameObject* parent, std::string name) {
    Engine::GameObject* o = Engine::Scene::CreateObject(std::move(name));
    Engine::RectTransform::Require(*o);
    o->transform()->SetParent(parent->transform(), false);
    o->transform()->localPosition(Vector3::zero());
    o->transform()->localScale(Vector3::one());
    return o;
}

// Both parameters are taken by value, so they live in the coroutine's frame; references would
// dangle once the caller has returned. An empty action makes this a plain wait.
Engine::Coroutine WaitRealtime(float delay, std::function<void()> action) {
    co_await Engine::WaitForSecondsRealtime{delay};
    if (action) {
        action();
    }
}

}  // namespace

TutorialPanel* TutorialPanel::Instance() {
    Engine::Ref<TutorialPanel>& stored = StoredInstance();
    if (TutorialPanel* panel = stored.Get()) {
        return panel;
    }
    TutorialPanel* found = Engine::Scene::FindObjectOfType<TutorialPanel>(true);
    if (found) {
        // A successful search is kept, so later calls skip the scene search; a failed one is not,
        // so the next call searches again.
        stored = found;
    }
    return found;
}

void TutorialPanel::Awake() {
    // Replaces whatever was stored, so the panel that woke last is the one Instance returns.
    StoredInstance() = this;
    // Without a popup the widget references keep the values they already have.
    if (TutorialPopup* p = popup.Get()) {
        nextButton = p->nextButton;
        tutorialImage = p->tutorialImage;
        dialogue = p->dialogue;
        hand = p->hand;
        highlight = p->highlight;
        videoPlayer = p->videoPlayer;
    }
    animationCoroutines.clear();
    logger_ = &Logging::Logger::Factory::Create<TutorialService>();
}

void TutorialPanel::Start() {
    // The listener captures a reference instead of the bare this pointer, so a click that arrives
    // after the panel has gone is ignored.
    Engine::Ref<TutorialPanel> self(this);
    nextListener_ = [self] {
        if (TutorialPanel* panel = self.Get()) {
            panel->OnNextButton();
        }
    };
    // Relies on Awake having run: the button is the one copied from the popup there.
    if (Engine::Button* button = nextButton.Get()) {
        button->onClick().AddListener(nextListener_);
    }
}

void TutorialPanel::OnDestroy() {
    if (Engine::Button* button = nextButton.Get()) {
        // Clears the whole listener list and not just nextListener_, so other code must not count
        // on its own listeners on this button outliving the panel.
        button->onClick().RemoveAllListeners();
    }
}

void TutorialPanel::OnNextButton() {
    // The service is looked up at each click and not kept, so one registered after the panel woke
    // is found as well.
    Core::Services::Base::ServiceLocator& locator = Core::Services::Base::ServiceLocator::Instance();
    if (!locator.HasService<ITutorialService>()) {
        logger_->Warn("The next button has no tutorial service to publish to");
        return;
    }
    // A refused event is logged by the service; the step stays.
    (void)locator.GetService<ITutorialService>()->TriggerNextStep();
}

// The returned handle is the way to cancel the call before it is due, as ShowNextButton does when
// a new step arrives.
Engine::TaskHandle TutorialPanel::realTimeDelayedCall(float delay, std::function<void()> action) {
    return SceneAttachment::AttachCoroutine(WaitRealtime(delay, std::move(action)));
}

void TutorialPanel::OnTutorialStep(const TutorialStepData* currentStepData) {
    // Comes before the null test, so a null step still lifts an earlier pause while the widgets
    // stay as they are.
    Engine::Time::timeScale(1.0f);
    if (!currentStepData) {
        return;
    }
    const TutorialStepData& step = *currentStepData;
    Engine::Time::timeScale(step.isGamePaused ? 0.0f : 1.0f);

    Engine::GameObject* highlightObject = highlight.Get();
    ShadeMaskController* shade =
        highlightObject ? highlightObject->GetComponent<ShadeMaskController>() : nullptr;
    if (shade) {
        shade->feather = step.hlFeather;
        shade->radius = step.hlCurveRadius;
    }
    if (highlightObject) {
        // An inactive highlight keeps its last placement, as the new transform is applied just for
        // steps that show it.
        highlightObject->SetActive(step.isHighlightActive);
        if (step.isHighlightActive) {
            TutorialUtil::SetObjectTransformValues(highlightObject, step.hlTransform);
        }
    }
    if (TutorialPopup* p = popup.Get()) {
        p->gameObject()->SetActive(true);
    }
    // Comes after the shade's fields, the highlight's placement and the popup's activation, so the
    // update works from this step's state and not from the previous one's.
    if (shade) {
        shade->UpdateMask();
    }

    ShowNextButton(step);
    ShowImage(step);
    ShowVideo(step);
    ShowDialogue(step);
    ShowHand(step);
}

void TutorialPanel::ShowNextButton(const TutorialStepData& step) {
    // The previous step's delay may still be running; left alive, it would show the button too
    // early, or on a step that has none.
    SceneAttachment::KillCoroutine(nextButtonCoroutine);
    nextButtonCoroutine = {};
    Engine::Button* button = nextButton.Get();
    if (!button) {
        return;
    }
    Engine::GameObject* object = button->gameObject();
    DestroyChildren(object);
    // Stays hidden until the delay has passed, and for good when the step has no next button.
    object->SetActive(false);
    if (!step.isNextButtonActive) {
        return;
    }
    TutorialUtil::SetObjectImageValues(object, step.nbImage);
    TutorialUtil::SetObjectTransformValues(object, step.nbImage.imageTransform);
    if (step.nbText && !step.nbText->textString.empty()) {
        Engine::GameObject* text = MakeChild(object, "NextButtonText");
        // The button is active just while its label is filled in and placed. It is hidden again
        // within the same call, so no frame shows it before its delay.
        object->SetActive(true);
        TutorialUtil::SetObjectRichTextValues(text, *step.nbText);
        TutorialUtil::SetObjectTransformValues(text, step.nbText->textTransform);
        object->SetActive(false);
    }
    // The delayed action holds a reference, so a button destroyed during the wait is skipped. With
    // nbShowDelay at 2, the button appears two real seconds after this call, even in a step that
    // sets the time scale to 0.
    Engine::Ref<Engine::GameObject> shown(object);
    nextButtonCoroutine = realTimeDelayedCall(step.nbShowDelay, [shown] { SetActive(shown, true); });
}

void TutorialPanel::ShowImage(const TutorialStepData& step) {
    Engine::Image* image = tutorialImage.Get();
    if (!image) {
        return;
    }
    Engine::GameObject* object = image->gameObject();
    // Hidden first, so a step without an image also removes the previous step's picture.
    object->SetActive(false);
    if (step.isImageActive) {
        TutorialUtil::SetObjectImageValues(object, step.imageData);
        object->SetActive(true);
        TutorialUtil::SetObjectTransformValues(object, step.imageData.imageTransform);
    }
}

// May be called when no video is running: the player and the texture are each tested, and the
// texture pointer is reset, so a second call does not release it again.
void TutorialPanel::StopVideo() {
    if (Engine::VideoPlayer* player = videoPlayer.Get()) {
        player->gameObject()->SetActive(false);
        player->Stop();
    }
    if (videoRenderTex) {
        // Released explicitly because the pointer is shared: reset alone frees the texture only
        // when no other owner is left.
        videoRenderTex->Release();
        videoRenderTex.reset();
    }
}

void TutorialPanel::ShowVideo(const TutorialStepData& step) {
    // Runs before the test for an active video, so a step without one ends the previous video, and
    // the panel holds at most one texture.
    StopVideo();
    Engine::VideoPlayer* player = videoPlayer.Get();
    if (!player || !step.isVideoActive) {
        return;
    }
    const TransfomData& placement = step.videoData.videoRenderTransform;
    player->gameObject()->SetActive(true);
    // The casts cut off fractions: a placement of 640.9 by 360.5 gives a texture of 640 by 360.
    videoRenderTex = std::make_shared<Engine::RenderTexture>(static_cast<int>(placement.sizeX),
                                                             static_cast<int>(placement.sizeY), 0,
                                                             Engine::RenderTextureFormat::RGB565);
    if (!videoRenderTex->Create()) {
        logger_->Warn("The tutorial video's texture cannot be made");
    }
    player->targetTexture(videoRenderTex);
    if (Engine::Transform* screen = player->transform()->GetChild(0)) {
        TutorialUtil::SetObjectTransformValues(screen->gameObject(), placement);
        if (auto* raw = screen->gameObject()->GetComponent<Engine::RawImage>()) {
            raw->texture(videoRenderTex);
            raw->SetNativeSize();
        }
    }
    const std::string& path = step.videoData.videoDataPath;
    // Without a path nothing is played, though the player's object is already active and has its
    // texture.
    if (path.empty()) {
        return;
    }
    // The path begins with a separator: it is appended to the folder as it stands.
    const std::string file = Engine::Resources::folder().string() + path;
    std::error_code error;
    // The overload with an error code does not throw when the file cannot be queried; it answers
    // false, which leads to the log message below.
    if (std::filesystem::is_regular_file(file, error)) {
        player->url(file);
        player->isLooping(true);
        player->Play();
    } else {
        logger_->Info("<color=red>ERROR: </color> The requested image no longer exists: {0}", path);
    }
}

void TutorialPanel::ShowDialogue(const TutorialStepData& step) {
    Engine::GameObject* box = dialogue.Get();
    if (!box) {
        return;
    }
    // The old children leave at the end of the frame, so until then the box holds both sets. Code
    // that needs a new child should use the pointer MakeChild returns, not an index.
    DestroyChildren(box);
    box->SetActive(step.isDialogueActive);
    if (!step.isDialogueActive) {
        return;
    }
    TutorialUtil::SetObjectImageValues(box, step.dImage);
    TutorialUtil::SetObjectTransformValues(box, step.dImage.imageTransform);
    if (step.textDatas) {
        int index = 0;
        for (const TextData& text : *step.textDatas) {
            // Texts are numbered from 1 and the pictures below from 0: two of each give Info1,
            // Info2, Image0 and Image1.
            std::string name = "Info";
            ::Base::AppendInt(name, ++index);
            Engine::GameObject* child = MakeChild(box, std::move(name));
            TutorialUtil::SetObjectRichTextValues(child, text);
            TutorialUtil::SetObjectTransformValues(child, text.textTransform);
        }
    }
    if (step.imageDatas) {
        int index = 0;
        for (const ImageData& picture : *step.imageDatas) {
            std::string name = "Image";
            ::Base::AppendInt(name, index++);
            Engine::GameObject* child = MakeChild(box, std::move(name));
            // MakeChild gives the object a RectTransform but no image, so the component is added
            // before its values are set.
            child->AddComponent<Engine::Image>();
            TutorialUtil::SetObjectImageValues(child, picture);
            TutorialUtil::SetObjectTransformValues(child, picture.imageTransform);
        }
    }
    if (step.animationDatas) {
        for (const AnimationData& animation : *step.animationDatas) {
            Engine::GameObject* child =
                Engine::Templates::Instantiate(animation.animationDataPath, box->transform());
            if (!child) {
                continue;  // Templates logged the missing template
            }
            // Gives the copy the same starting scale as the children from MakeChild, whatever
            // scale its template carries, before the step's own transform is applied.
            child->transform()->localScale(Vector3::one());
            TutorialUtil::SetObjectTransformValues(child, animation.animationTransform);
        }
    }
}

void TutorialPanel::StopHandRoutines() {
    // Stops both kinds, so that a MOVE step after a SCALE step does not leave the old routine
    // writing to the same hand.
    for (const auto& [type, task] : animationCoroutines) {
        SceneAttachment::KillCoroutine(task);
    }
    animationCoroutines.clear();
}

void TutorialPanel::ShowHand(const TutorialStepData& step) {
    // Set before the early returns, so a step without a hand also keeps a running routine from
    // starting another pass.
    isAnimate = step.isHandActive;
    Engine::GameObject* handObject = hand.Get();
    if (!handObject) {
        return;
    }
    if (!step.isHandActive) {
        handObject->SetActive(false);
        return;
    }
    handObject->SetActive(true);
    TutorialUtil::SetObjectImageValues(handObject, step.hImageData);
    TutorialUtil::SetObjectTransformValues(handObject, step.hImageData.imageTransform);
    // The four numbers have two meanings: for MOVE they are anchored positions, for SCALE they are
    // the x and y scale at the start and end of a pulse.
    const Vector2 from(step.hStartX, step.hStartY);
    const Vector2 to(step.hEndX, step.hEndY);
    Engine::RectTransform* rect = Engine::RectTransform::Require(*handObject);
    switch (step.hAnimType) {
        case AnimationType::SCALE:
            StopHandRoutines();
            // A routine that was killed leaves the hand at the scale it had reached, so the scale
            // goes back to 1 before the new animation.
            handObject->transform()->localScale(Vector3::one());
            // The routines need a positive duration: they divide by it, and with 0 their outer
            // loop would spin without ever reaching a co_await, freezing the main thread.
            if (step.hAnimDuration > 0.0f) {
                animationCoroutines[AnimationType::SCALE] = SceneAttachment::AttachCoroutine(
                    ScaleRoutine(this, handObject, from, to, step.hAnimDuration));
                rect->anchoredPosition(
                    {step.hImageData.imageTransform.positionX, step.hImageData.imageTransform.positionY});
            }
            break;
        case AnimationType::MOVE:
            StopHandRoutines();
            handObject->transform()->localScale(Vector3::one());
            if (step.hAnimDuration > 0.0f) {
                rect->anchoredPosition(from);
                animationCoroutines[AnimationType::MOVE] = SceneAttachment::AttachCoroutine(
                    MoveRoutine(this, handObject, from, to, step.hAnimDuration));
            }
            break;
        default:
            break;
    }
}

// Repeats the way from start to end until isAnimate is cleared, the panel or hand goes, or the
// task is killed. It is static and holds references because either object may be destroyed while
// it is suspended. Clearing isAnimate lets the current pass finish; killing the task stops it
// where it is.
Engine::Coroutine TutorialPanel::MoveRoutine(Engine::Ref<TutorialPanel> panel,
                                             Engine::Ref<Engine::GameObject> hand, Vector2 from, Vector2 to,
                                             float duration) {
    while (panel && panel->isAnimate && hand) {
        Engine::RectTransform* rect = Engine::RectTransform::Require(*hand);
        rect->anchoredPosition(from);
        float remaining = duration;
        while (remaining > 0.0f) {
            co_await Engine::NextFrame{};
            // Tested after each suspension, before rect is used again, since the component goes
            // with its object. The panel is not used inside a pass, so it is tested between
            // passes.
            if (!hand) {
                co_return;
            }
            remaining -= Engine::Time::unscaledDeltaTime();
            // With a duration of 2 and 1.5 seconds remaining, t is 1 - 0.75 = 0.25, a quarter of
            // the way. A long last frame may leave -0.1 remaining, which gives 1.05 and is clamped
            // to 1.
            const float t = std::clamp(1.0f - remaining / duration, 0.0f, 1.0f);
            rect->anchoredPosition(Vector2::Lerp(from, to, t));
        }
        // No frame passes between this line and the start of another pass, so a repeating hand
        // jumps straight back to its start.
        rect->anchoredPosition(to);
    }
}

// Keeps time like MoveRoutine but writes the scale: a pulse from (1, 1) to (1.2, 1.2) stands at
// 1.1 halfway through. The z scale is 0 meanwhile, until ShowHand sets all three axes to 1 again.
Engine::Coroutine TutorialPanel::ScaleRoutine(Engine::Ref<TutorialPanel> panel,
                                              Engine::Ref<Engine::GameObject> hand, Vector2 from, Vector2 to,
                                              float duration) {
    while (panel && panel->isAnimate && hand) {
        Engine::Transform* t = hand->transform();
        t->localScale(Vector3(from.x, from.y, 0.0f));
        float remaining = duration;
        while (remaining > 0.0f) {
            co_await Engine::NextFrame{};
            if (!hand) {
                co_return;
            }
            remaining -= Engine::Time::unscaledDeltaTime();
            const Vector2 now = Vector2::Lerp(from, to, std::clamp(1.0f - remaining / duration, 0.0f, 1.0f));
            t->localScale(Vector3(now.x, now.y, 0.0f));
        }
        t->localScale(Vector3(to.x, to.y, 0.0f));
    }
}

void TutorialPanel::OnTutorialStepEnd() {
    if (TutorialPopup* p = popup.Get()) {
        p->gameObject()->SetActive(false);
    }
    isAnimate = false;
    // Clearing the flag alone would let the current pass run to its end; this stops the hand at
    // once.
    StopHandRoutines();
    StopVideo();
    // The last step may have paused the game, and no further step comes to lift that.
    Engine::Time::timeScale(1.0f);
}

bool TutorialPanel::IsInsideHighlight(Engine::Vector2 screenPosition, float paddingForHighlight) {
    Engine::GameObject* object = highlight.Get();
    const Engine::RectTransform* rect = object ? object->GetComponent<Engine::RectTransform>() : nullptr;
    if (!rect) {
        return false;
    }
    Engine::Canvas* canvas = highlightCanvas_.Get();
    // Walks up from the highlight itself to the nearest canvas and remembers it. If none is found,
    // or the remembered one has gone, the next call searches again.
    if (!canvas) {
        for (Engine::Transform* t = object->transform(); t && !canvas; t = t->parent()) {
            canvas = t->gameObject()->GetComponent<Engine::Canvas>();
        }
        highlightCanvas_ = canvas;
    }
    // An overlay canvas is drawn without a camera, so the conversion gets null for it, and also
    // when no canvas was found.
    const Engine::Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    const Engine::Camera* camera =
        root && root->renderMode() != Engine::Canvas::RenderMode::ScreenSpaceOverlay ? Engine::Camera::main()
                                                                                     : nullptr;
    Vector2 local;
    if (!rect->ScreenPointToLocalPoint(screenPosition, camera, local)) {
        return false;
    }
    const Engine::Rect r = rect->rect();
    const float w = r.width;
    const float h = r.height;
    const Vector2 pivot = rect->pivot();
    const float d = paddingForHighlight;
    // Local points are measured from the pivot. For a width of 200, a pivot of 0.25 and a padding
    // of 20, the inset is 15, so x may run from -(50 - 15) = -35 to 200 - 50 - 15 = 135. A
    // negative padding widens the area instead.
    const float insetX = d * (1.0f - pivot.x);
    const float insetY = d * (1.0f - pivot.y);
    return -(w * pivot.x - insetX) <= local.x && local.x <= w - w * pivot.x - insetX &&
           -(h * pivot.y - insetY) <= local.y && local.y <= h - h * pivot.y - insetY;
}

}  // namespace Corvane::Framework::Services::Tutorial
