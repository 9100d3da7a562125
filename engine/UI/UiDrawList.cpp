/*
 * Flattens the UI into lists of things to draw, one per canvas. Collect takes the canvases in draw
 * order and sends a Walker down each one's transform tree; Walk hands the alpha and clip rectangle
 * it has gathered to the children, and Emit turns a graphic into an item with screen geometry and
 * final colours. Items are stored in visiting order, a parent before its children and siblings in
 * turn. Labels also carry their text runs, converted from layout units to the screen by AddRuns.
 */
#include "engine/UI/UiDrawList.h"

#include <algorithm>
#include <optional>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Transform.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Image.h"
#include "engine/UI/LabelBase.h"
#include "engine/UI/RawImage.h"
#include "engine/UI/RectMask2D.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UiRegistry.h"

namespace Engine {

namespace {

// Needs at least one point, as the first one seeds both corners.
Rect Bounds(const Vector2* points, std::size_t count) {
    Vector2 lo = points[0];
    Vector2 hi = points[0];
    for (std::size_t i = 1; i < count; ++i) {
        lo = {std::min(lo.x, points[i].x), std::min(lo.y, points[i].y)};
        hi = {std::max(hi.x, points[i].x), std::max(hi.y, points[i].y)};
    }
    return {lo, hi - lo};
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin());
    const float y0 = std::max(a.yMin(), b.yMin());
    // Clamping to x0 gives rectangles that do not meet a size of zero instead of a negative one:
    // for 0..10 and 20..30, x0 is 20 and x1 becomes 20.
    const float x1 = std::max(std::min(a.xMax(), b.xMax()), x0);
    const float y1 = std::max(std::min(a.yMax(), b.yMax()), y0);
    return {x0, y0, x1 - x0, y1 - y0};
}

class Walker {
public:
    Walker(const Camera* camera, UiDrawCanvas& out) : camera_(camera), out_(out) {}

    // Alpha and clip are passed by value, so what an object changes reaches its descendants but
    // not its siblings.
    void Walk(const Transform* t, float alpha, std::optional<Rect> clip) {
        const GameObject* o = t->gameObject();
        // An inactive object ends the walk for its whole subtree.
        if (!o->activeInHierarchy()) {
            return;
        }
        const CanvasGroup* group = o->GetComponent<CanvasGroup>();
        if (group && group->isActiveAndEnabled()) {
            // Nested groups multiply, so 0.5 inside 0.5 gives 0.25; a group that ignores its
            // parents starts again from its own alpha.
            alpha = group->ignoreParentGroups() ? group->alpha() : alpha * group->alpha();
        }
        for (const Graphic* g : o->GetComponents<Graphic>()) {
            if (g->isActiveAndEnabled()) {
                Emit(*g, alpha, clip);
            }
        }
        // Handled after the object's own graphics, so a mask clips its descendants but not the
        // graphic beside it.
        const RectMask2D* mask = o->GetComponent<RectMask2D>();
        if (mask && mask->isActiveAndEnabled()) {
            if (const RectTransform* rect = o->GetComponent<RectTransform>()) {
                std::array<Vector2, 4> corners;
                const auto world = rect->GetWorldCorners();
                for (std::size_t i = 0; i < 4; ++i) {
                    corners[i] = ToScreen(world[i]);
                }
                // The clip area is upright on the screen: a rotated mask clips to the box around
                // its corners, and nested masks narrow it further.
                const Rect area = Bounds(corners.data(), corners.size());
                clip = clip ? Intersect(*clip, area) : area;
            }
        }
        for (const Transform* child : t->children()) {
            Walk(child, alpha, clip);
        }
    }

private:
    Vector2 ToScreen(Vector3 world) const {
        // Without a camera, world x and y are taken as screen coordinates.
        return camera_ ? Vector2(camera_->WorldToScreenPoint(world)) : Vector2(world);
    }

    void Emit(const Graphic& g, float alpha, const std::optional<Rect>& clip) {
        UiDrawItem item;
        item.graphic = &g;
        const RectTransform* rect = g.rectTransform();
        item.worldCorners = rect->GetWorldCorners();
        for (std::size_t i = 0; i < 4; ++i) {
            item.screenCorners[i] = ToScreen(item.worldCorners[i]);
        }
        item.screenRect = Bounds(item.screenCorners.data(), item.screenCorners.size());
        const Color c = g.color();
        item.color = c.WithAlpha(c.a * alpha);
        item.material = g.material();
        if (clip) {
            item.clipped = true;
            item.clipRect = *clip;
        }
        // The concrete type decides the kind and which resource is filled in. The item is stored
        // only after this, so an unknown type leaves nothing behind.
        if (const auto* image = dynamic_cast<const Image*>(&g)) {
            item.kind = UiDrawItem::Kind::Image;
            item.sprite = image->sprite();
        } else if (const auto* raw = dynamic_cast<const RawImage*>(&g)) {
            item.kind = UiDrawItem::Kind::RawImage;
            item.texture = raw->texture();
        } else if (const auto* label = dynamic_cast<const LabelBase*>(&g)) {
            item.kind = UiDrawItem::Kind::Label;
            item.font = label->font();
            AddRuns(*label, *rect, alpha, item);
        } else {
            return;  // a kind of graphic the renderer does not know
        }
        out_.items.push_back(std::move(item));
    }

    void AddRuns(const LabelBase& label, const RectTransform& rect, float alpha, UiDrawItem& item) const {
        const Transform* t = rect.transform();
        const Rect r = rect.rect();
        auto screenOf = [&](float x, float y) {
            // Run boxes count from the rectangle's lower-left corner, so its minimum is added to
            // reach local coordinates: with xMin at -50, a run at 10 lies at -40.
            return ToScreen(t->TransformPoint({r.xMin() + x, r.yMin() + y, 0}));
        };
        // The length on the screen of one local unit upwards. It turns font sizes into pixels: at
        // 2 pixels per unit, a size of 20 becomes 40.
        const float pixelsPerUnit = Vector2::Distance(screenOf(0, 0), screenOf(0, 1));
        for (const TextRun& run : label.layout().runs) {
            UiDrawRun out;
            out.text = run.text;
            const Vector2 corners[2] = {screenOf(run.box.xMin(), run.box.yMin()),
                                        screenOf(run.box.xMax(), run.box.yMax())};
            out.screenRect = Bounds(corners, 2);
            out.fontSize = run.fontSize * pixelsPerUnit;
            // The layout has already worked the label's own alpha into the run's colour, so only
            // the alpha of the canvas groups is applied here.
            out.color = run.color.WithAlpha(run.color.a * alpha);
            out.bold = run.bold;
            out.underline = run.underline;
            out.link = run.link;
            item.runs.push_back(std::move(out));
        }
    }

    const Camera* camera_;
    UiDrawCanvas& out_;
};

}  // namespace

void UiDrawList::Collect(Player& player, std::vector<UiDrawCanvas>& canvases) {
    // Cleared before the early return, so a player without a registry yields an empty list rather
    // than the previous one.
    canvases.clear();
    auto* registry = player.FindExtension<detail::UiRegistry>();
    if (!registry) {
        return;
    }
    registry->RefreshCanvases();
    for (Canvas* canvas : registry->CanvasesInDrawOrder()) {
        UiDrawCanvas drawn;
        drawn.canvas = canvas;
        const Camera* camera = canvas->eventCamera();
        drawn.overlay = camera == nullptr;
        // Each canvas starts opaque and unclipped. The walker writes into drawn through a
        // reference, so drawn is moved into the result only after the walk.
        Walker(camera, drawn).Walk(canvas->transform(), 1.0f, std::nullopt);
        canvases.push_back(std::move(drawn));
    }
}

}  // namespace Engine
