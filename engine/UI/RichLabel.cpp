/*
 * Finds the link under a screen point by testing the laid-out runs.
 */
#include "engine/UI/RichLabel.h"

#include "engine/UI/RectTransform.h"

namespace Engine {

int RichLabel::FindIntersectingLink(Vector2 screen, const Camera* camera) const {
    const RectTransform* rect = rectTransform();
    Vector2 local;
    if (!rect->ScreenPointToLocalPoint(screen, camera, local)) {
        return -1;
    }
    // Run boxes are measured from the rectangle's lower-left corner, while local starts at the
    // pivot.
    const Vector2 point = local - rect->rect().min();
    for (const TextRun& run : layout().runs) {
        if (run.link >= 0 && run.box.Contains(point)) {
            return run.link;
        }
    }
    return -1;
}

}  // namespace Engine
