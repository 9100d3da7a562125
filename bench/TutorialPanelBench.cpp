// The tutorial overlay: showing a rich step (highlight with its shade, hand, next button, a
// dialogue of three texts and two pictures) and the highlight test of a press.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasScaler.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "framework/tutorial/ShadeMaskController.h"
#include "framework/tutorial/TutorialPanel.h"
#include "framework/tutorial/TutorialPopup.h"

namespace {

using namespace Corvane::Framework::Services::Tutorial;
using Engine::GameObject;
using Engine::Vector2;

// A 1 x 1 PNG for the sprites the step names.
constexpr std::uint8_t kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00,
    0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0x0f, 0x04, 0x00, 0x09, 0xfb, 0x03,
    0xfd, 0xfb, 0x5e, 0x6b, 0x2b, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Anchors in the middle of the parent and a pivot in the middle of the rectangle make x and y the
// offset between the two centres. For example, (-195, -485, 630, 610) spans -510 to 120 in x and
// -790 to -180 in y, measured from the parent's centre.
TransfomData Centred(float x, float y, float w, float h) {
    TransfomData t;
    t.positionX = x;
    t.positionY = y;
    t.sizeX = w;
    t.sizeY = h;
    t.anchorMinX = t.anchorMinY = t.anchorMaxX = t.anchorMaxY = 0.5f;
    t.pivotX = t.pivotY = 0.5f;
    return t;
}

ImageData Picture(const char* path, TransfomData where) {
    ImageData image;
    image.imageDataPath = path;
    image.imageTransform = where;
    image.color = Engine::Color::white();
    return image;
}

// The object gets its RectTransform before it is attached, so it joins its parent as a UI
// rectangle. Callers keep the returned pointer in the popup's fields and do not free it.
GameObject* Child(GameObject* parent, const char* name) {
    GameObject* o = Engine::Scene::CreateObject(name);
    Engine::RectTransform::Require(*o);
    o->transform()->SetParent(parent->transform(), false);
    return o;
}

// The overlay of the game's scene on a 1080 x 1920 screen, with its sprites in a folder of their own.
class Overlay {
public:
    Overlay() : folder_("tessara-tutorial-panel-bench") {
        // These are the names the constructor loads for the shade and the ones RichStep gives its
        // pictures. The outer texture needs no file, as it is made as a solid sprite.
        for (const char* name : {"Dialogue", "Hand", "Button", "Corner", "Edge", "Center"}) {
            // Binary mode matters because the image holds 0x0a bytes, which a text stream may
            // rewrite on some platforms.
            std::ofstream(folder_.Path() / (std::string(name) + ".png"), std::ios::binary)
                .write(reinterpret_cast<const char*>(kPng), sizeof kPng);
        }
        Engine::Resources::SetFolder(folder_.Path());
        Engine::Screen::SetSize(1080, 1920);
        // Created in the body, not in the initialiser list, so that the resource folder and the
        // screen size are already set when the player comes up.
        player_.emplace();
        GameObject* root = Engine::Scene::CreateObject("TutorialCanvas");
        // The tree stays inactive while components are added and their pointers are still null; it
        // is switched on only after the last field is filled.
        root->SetActive(false);
        auto* canvas = root->AddComponent<Engine::Canvas>();
        auto* scaler = root->AddComponent<Engine::CanvasScaler>();
        scaler->uiScaleMode(Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
        // The same size as the screen set above, so one canvas unit is one pixel. The press points
        // of the highlight benchmark rely on that.
        scaler->referenceResolution({1080.0f, 1920.0f});
        scaler->screenMatchMode(Engine::CanvasScaler::ScreenMatchMode::Expand);
        GameObject* popupObject = Child(root, "TutorialPopup");
        auto* popup = popupObject->AddComponent<TutorialPopup>();
        GameObject* highlight = Child(popupObject, "Highlight");
        auto* shade = highlight->AddComponent<ShadeMaskController>();
        shade->canvas = canvas;
        shade->cornerTexture = Engine::Resources::LoadSprite("Corner");
        shade->edgeTexture = Engine::Resources::LoadSprite("Edge");
        shade->centerTexture = Engine::Resources::LoadSprite("Center");
        shade->outerTexture = Engine::Sprite::Solid("Outer", 4, 4);
        shade->material = std::make_shared<Engine::Material>("Shade");
        // Read back after the scaler got its mode above, so the controller receives Expand and not
        // whatever the scaler started with.
        shade->matchModeOld = scaler->screenMatchMode();
        popup->highlight = highlight;
        GameObject* image = Child(popupObject, "TutorialImage");
        popup->tutorialImage = image->AddComponent<Engine::Image>();
        popup->dialogue = Child(popupObject, "Dialogue");
        popup->dialogue->AddComponent<Engine::Image>();
        popup->hand = Child(popupObject, "Hand");
        popup->hand->AddComponent<Engine::Image>();
        GameObject* next = Child(popupObject, "NextButton");
        next->AddComponent<Engine::Image>();
        popup->nextButton = next->AddComponent<Engine::Button>();
        GameObject* video = Child(popupObject, "Video");
        popup->videoPlayer = video->AddComponent<Engine::VideoPlayer>();
        panel = root->AddComponent<TutorialPanel>();
        panel->popup = popup;
        root->SetActive(true);
        // Runs one frame on the finished tree, so the first measured call does not meet an overlay
        // that has never been stepped.
        Step();
    }
    ~Overlay() {
        // The player goes while the sprite folder is still set. The folder member itself is
        // destroyed later, after this body.
        player_.reset();
        Engine::Resources::SetFolder({});
    }

    // A fixed sixtieth of a second, so the animations advance equally per frame however long a
    // round takes.
    void Step() { player_->Step(1.0f / 60.0f); }

    TutorialPanel* panel = nullptr;

private:
    Bench::TempFolder folder_;
    std::optional<Engine::Player> player_;
};

// A step of the first game's kind with everything the overlay draws for it but a video.
TutorialStepData RichStep() {
    TutorialStepData step;
    step.isHighlightActive = true;
    // On the 1080 x 1920 screen, whose centre is (540, 960), this covers x from 30 to 660 and y
    // from 170 to 780.
    step.hlTransform = Centred(-195.0f, -485.0f, 630.0f, 610.0f);
    step.hlCurveRadius = 0.08f;
    step.hlFeather = 0.02f;
    step.isHandActive = true;
    step.hImageData = Picture("Hand", Centred(-335.0f, -606.0f, 128.0f, 160.0f));
    step.hAnimType = AnimationType::MOVE;
    step.hAnimDuration = 1.4f;
    // The same point as the centre of the hand's picture, so the move begins where the hand is
    // placed; it then travels 286 in x and 352 in y.
    step.hStartX = -335.0f;
    step.hStartY = -606.0f;
    step.hEndX = -49.0f;
    step.hEndY = -254.0f;
    step.isNextButtonActive = true;
    step.nbImage = Picture("Button", Centred(0.0f, -60.0f, 400.0f, 140.0f));
    TextData caption;
    caption.textString = "<b>NEXT</b>";
    caption.fontSize = 64.0f;
    caption.alignment = 514;
    caption.textTransform = Centred(0.0f, 0.0f, 400.0f, 140.0f);
    step.nbText = caption;
    step.nbShowDelay = 0.4f;
    step.isDialogueActive = true;
    step.dImage = Picture("Dialogue", Centred(0.0f, 250.0f, 960.0f, 420.0f));
    // The caption serves as a template: the title keeps its size of 64 and its alignment, and
    // replaces only the string and the rectangle.
    TextData title = caption;
    title.textString = "<color=#F5B83D><b>Your first move</b></color>";
    title.textTransform = Centred(0.0f, 125.0f, 880.0f, 100.0f);
    TextData body = caption;
    body.textString = "Drag the piece on the left of the tray onto the lit cells of the board.";
    body.fontSize = 48.0f;
    body.textTransform = Centred(0.0f, -45.0f, 880.0f, 230.0f);
    // Copied after the body is complete, so the hint shares its size of 48 and its rectangle and
    // differs only in the string.
    TextData hint = body;
    hint.textString = "Groups of three vanish.";
    step.textDatas = std::vector<TextData>{title, body, hint};
    step.imageDatas = std::vector<ImageData>{Picture("Dialogue", Centred(-300.0f, 0.0f, 80.0f, 80.0f)),
                                             Picture("Dialogue", Centred(300.0f, 0.0f, 80.0f, 80.0f))};
    return step;
}

// Each round shows the step once; the frame that destroys the previous round's children runs
// outside the timing.
void BM_TutorialPanel_OnTutorialStepOfARichStep(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    Overlay overlay;
    // Built once and passed by pointer, so the cost of filling in the step is in no sample.
    const TutorialStepData step = RichStep();
    std::vector<double> micros;
    for (auto _ : state) {
        state.PauseTiming();
        overlay.Step();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        overlay.panel->OnTutorialStep(&step);
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    // The last round's call leaves the children of the round before it still waiting for their
    // destruction. This frame removes them; without it they would be counted below together with
    // the new ones.
    overlay.Step();
    // Three texts and two pictures make 5. The check comes after the loop, so it costs the samples
    // nothing.
    if (overlay.panel->dialogue->transform()->childCount() != 5) {
        state.SkipWithError("the dialogue did not get its three texts and two pictures");
        return;
    }
    const double median = Bench::Percentile(micros, 0.5);
    state.counters["us_per_step"] = median;
    Bench::Report({"tutorial panel: OnTutorialStep of a rich step", median, "us", Bench::Target::AtMost(1000),
                   "", std::nan(""), Bench::Target::Any()});
}
BENCHMARK(BM_TutorialPanel_OnTutorialStepOfARichStep)->Iterations(2000);

// Presses inside and outside the highlight, alternately.
void BM_TutorialPanel_IsInsideHighlight(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    Overlay overlay;
    const TutorialStepData step = RichStep();
    // The highlight test needs a step on screen, and showing it once here keeps that work out of
    // the loop.
    overlay.panel->OnTutorialStep(&step);
    // The first point is the centre of the highlight: 540 - 195 = 345 and 960 - 485 = 475. The
    // second lies 240 beyond its right edge at 660 and 720 beyond its upper edge at 780, far more
    // than the 20 passed with each press.
    const Vector2 points[2] = {{345.0f, 475.0f}, {900.0f, 1500.0f}};
    std::int64_t inside = 0;
    std::int64_t calls = 0;
    // One span covers the whole loop, as a call of some 200 ns is too short to time singly: the
    // clock reads would weigh too much. The figure is therefore a mean, not a median.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        inside += overlay.panel->IsInsideHighlight(points[calls & 1], 20.0f) ? 1 : 0;
        ++calls;
    }
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(inside);
    // Calls 0, 2, 4 and so on use the inside point, so 5 calls must give (5 + 1) / 2 = 3 hits, and
    // 4 calls give 2 since the division rounds down.
    if (inside != (calls + 1) / 2) {
        state.SkipWithError("the highlight test answered wrongly");
        return;
    }
    const double nanos =
        std::chrono::duration<double, std::nano>(end - start).count() / static_cast<double>(calls);
    state.counters["ns_per_test"] = nanos;
    Bench::Report({"tutorial panel: IsInsideHighlight", nanos, "ns", Bench::Target::AtMost(200), "",
                   std::nan(""), Bench::Target::Any()});
}
// With no fixed count the library may run the function several times to find one, and each run
// builds and tears down its own Overlay.
BENCHMARK(BM_TutorialPanel_IsInsideHighlight);

}  // namespace
