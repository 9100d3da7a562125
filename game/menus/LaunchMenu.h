#pragma once

#include "game/menus/MenuSystem/Menu.h"

namespace Corvane::MenuSystem {

// The screen shown while the services start: a full menu with no behaviour of its own. It stays
// the current menu until the saved game's load presents the main menu or the in-game screen.
class LaunchMenu final : public Menu {};

}  // namespace Corvane::MenuSystem
