/*
 * Ties a graphic to its rectangle and to the canvas, groups and masks above it. OnEnable and
 * OnDisable enter it in and take it out of the UI registry. The queries for canvas, alpha and
 * ray-cast blocking read one cached Place, which PlaceAt rebuilds by walking up the parents when
 * the registry's generation differs from its stamp.
 */
#include "engine/UI/Graphic.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/RectMask2D.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UiRegistry.h"

namespace Engine {

RectTransform* Graphic::rectTransform() const {
    RectTransform* rect = rect_.Get();
    if (!rect) {
        rect = RectTransform::Require(*gameObject());
        rect_ = rect;
    }
    return rect;
}

void Graphic::Awake() {
    (void)rectTransform();  // made now, so a graphic always lies in a rectangle
}

void Graphic::OnEnable() {
    // Drops the stamp of the place worked out before the graphic was last disabled.
    place_.generation = 0;
    player()->Extension<detail::UiRegistry>().Add(this);
}

void Graphic::OnDisable() {
    player()->Extension<detail::UiRegistry>().Remove(this);
}

const Graphic::Place& Graphic::place() const {
    return PlaceAt(player()->Extension<detail::UiRegistry>().generation());
}

// The place holds raw pointers and the outcome of liveness tests, so it is valid only for the
// generation it is stamped with. Changes to the hierarchy or to which groups are live must move
// that generation; alpha and blocksRaycasts need not, as they are read from the groups at each
// query.
const Graphic::Place& Graphic::PlaceAt(std::uint64_t generation) const {
    if (place_.generation == generation) {
        return place_;
    }
    place_.generation = generation;
    place_.canvas = nullptr;
    place_.groups.clear();
    place_.masks.clear();
    bool groupsDone = false;
    for (const Transform* t = transform(); t; t = t->parent()) {
        const GameObject* o = t->gameObject();
        if (!groupsDone) {
            CanvasGroup* group = o->GetComponent<CanvasGroup>();
            if (group && group->isActiveAndEnabled()) {
                place_.groups.push_back(group);
                // The group that ignores its parents is itself kept; only those above it are left
                // out. The walk goes on for masks and canvases.
                groupsDone = group->ignoreParentGroups();
            }
        }
        // A mask on the graphic's own object does not clip that graphic, so the search starts at
        // the parent.
        if (t != transform()) {
            RectMask2D* mask = o->GetComponent<RectMask2D>();
            if (mask && mask->isActiveAndEnabled()) {
                place_.masks.push_back(mask);
            }
        }
        Canvas* canvas = o->GetComponent<Canvas>();
        if (canvas && canvas->isActiveAndEnabled()) {
            place_.canvas = canvas;  // the outermost one wins
        }
    }
    return place_;
}

Canvas* Graphic::canvas() const {
    return isActiveAndEnabled() ? place().canvas : nullptr;
}

float Graphic::groupAlpha() const {
    float alpha = 1.0f;
    for (const CanvasGroup* g : place().groups) {
        alpha *= g->alpha();
    }
    return alpha;
}

bool Graphic::groupsBlockRaycasts() const {
    for (const CanvasGroup* g : place().groups) {
        if (!g->blocksRaycasts()) {
            return false;
        }
    }
    return true;
}

}  // namespace Engine
