#include "game/menus/PopupLayouts.h"

namespace Corvane::MenuSystem {

void BuildPopupLayouts(Engine::GameObject& /*menusRoot*/) {}

}  // namespace Corvane::MenuSystem
