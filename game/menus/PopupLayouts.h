#pragma once

namespace Engine {
class GameObject;
}

namespace Corvane::MenuSystem {

// Lays out the game's popups (FailedPopup, RateUsPopup, ClearColorRewardedPopup, GenericDialog,
// GenericPopup, ContinuePopup, TutorialMenu) below the menus' root object: one child object per
// popup with its own canvas (drawn above the full-screen menus) and its menu behaviour, every
// element active at its resting position. The scene calls it before it adds the menu manager to
// the root, which collects the menus it finds there and deactivates them once initialised.
void BuildPopupLayouts(Engine::GameObject& menusRoot);

}  // namespace Corvane::MenuSystem
