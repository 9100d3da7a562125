#pragma once

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Rendering/VideoPlayer.h"
#include "engine/UI/Button.h"
#include "engine/UI/Image.h"

namespace Corvane::Framework::Services::Tutorial {

// The tutorial overlay's object in the scene, with the widgets a step is shown on: the next button,
// the full picture, the dialogue box, the pointing hand, the highlight (which carries the shade,
// ShadeMaskController) and the video player, whose first child shows the video's texture.
class TutorialPopup final : public Engine::Behaviour {
public:
    // Scene data.
    Engine::Ref<Engine::Button> nextButton;
    Engine::Ref<Engine::Image> tutorialImage;
    Engine::Ref<Engine::GameObject> dialogue;
    Engine::Ref<Engine::GameObject> hand;
    Engine::Ref<Engine::GameObject> highlight;
    Engine::Ref<Engine::VideoPlayer> videoPlayer;
};

}  // namespace Corvane::Framework::Services::Tutorial
