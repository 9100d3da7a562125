/*
 * Holds the manager as a plain Behaviour reference and casts it back on request, so the header
 * needs only UIManager's forward declaration.
 */
#include "tools/editor/Menu.h"

#include "tools/editor/UIManager.h"

namespace Corvane::Tessara::LevelEditor {

UIManager* Menu::manager() const {
    return manager_.As<UIManager>();
}

void Menu::Initalize(UIManager* uiManager) {
    manager_ = uiManager;
}

}  // namespace Corvane::Tessara::LevelEditor
