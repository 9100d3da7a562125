#pragma once

namespace Engine {
class GameObject;
}

namespace Corvane::MenuSystem {

// The tutorial overlay as the scene holds it: the root object "TutorialCanvas" (a canvas over the
// screen, scaled from the 1080 x 1920 reference so that it keeps the reference area in view, as the
// camera keeps the board) carrying the TutorialPanel, and below it the inactive "TutorialPopup"
// with its widgets, bottom first: the highlight with the shade and, around the highlight's
// rectangle, the touch-blocking panels that swallow touches outside it (inside, touches reach the
// board and the buttons beneath); the full picture; the video player with its screen; the dialogue
// box; the pointing hand; the next button. Only the blocking panels and the next button take
// ray-casts. Every widget is hidden until a step shows it, the highlight too, so the popup shown
// without a step blocks nothing. The tutorial's steps place and fill the widgets.
class TutorialOverlay {
public:
    static Engine::GameObject* Build();
};

}  // namespace Corvane::MenuSystem
