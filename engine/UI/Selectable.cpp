/*
 * Walks from the object up to the root and lets a live canvas group that is not interactable veto
 * the control.
 */
#include "engine/UI/Selectable.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/UI/CanvasGroup.h"

namespace Engine {

bool Selectable::IsInteractable() const {
    if (!interactable_ || !isActiveAndEnabled()) {
        return false;
    }
    for (const Transform* t = transform(); t; t = t->parent()) {
        const CanvasGroup* group = t->gameObject()->GetComponent<CanvasGroup>();
        if (group && group->isActiveAndEnabled()) {
            if (!group->interactable()) {
                return false;
            }
            // Tested after the group's own flag, so a group that ignores its parents can still
            // block the control itself.
            if (group->ignoreParentGroups()) {
                break;
            }
        }
    }
    return true;
}

}  // namespace Engine
