/*
 * Finds the live graphics under a screen point and lists them topmost first. RaycastAll walks the
 * registry's graphics and drops each at the first test it fails. It gathers the survivors in
 * working lists kept by the registry, sorts indices into them in drawing order and fills the
 * results from the back. IsOverUi runs the same query and keeps only whether anything was hit. As
 * the working lists are shared by all queries on one player, two such queries must not overlap.
 */
#include "engine/UI/UiRaycaster.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Player.h"
#include "engine/Transform.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/RectMask2D.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UiRegistry.h"

namespace Engine {

namespace {

// Whether the world point (x, y) lies inside the rectangle's bounds as seen along z.
bool MaskHolds(const RectMask2D* mask, Vector2 world) {
    // A mask without a RectTransform clips nothing.
    const RectTransform* rect = mask->GetComponent<RectTransform>();
    if (!rect) {
        return true;
    }
    // The test uses the box around the corners, not the rectangle itself. A square of side 2
    // turned by 45 degrees about the origin is tested as the box from about -1.41 to 1.41 on both
    // axes.
    const auto corners = rect->GetWorldCorners();
    float x0 = corners[0].x;
    float x1 = corners[0].x;
    float y0 = corners[0].y;
    float y1 = corners[0].y;
    for (const Vector3& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return world.x >= x0 && world.x <= x1 && world.y >= y0 && world.y <= y1;
}

}  // namespace

std::size_t UiRaycaster::RaycastAll(Player& player, Vector2 screen, std::vector<RaycastResult>& results) {
    results.clear();
    auto* registry = player.FindExtension<detail::UiRegistry>();
    if (!registry || registry->graphics().empty()) {
        return 0;
    }
    // Must come before the tests, which use the transforms and cameras as they stand after the
    // refresh.
    registry->RefreshCanvases();
    // A new stamp outdates the ray point stored in every canvas without visiting them. The first
    // graphic met under a canvas computes the point again and the others under it reuse it.
    const std::uint64_t stamp = ++registry->rayStamp;
    // Read after the refresh, so that a hierarchy change made during it is already counted when
    // the graphics look up their places.
    const std::uint64_t generation = registry->generation();
    std::size_t hits = 0;
    for (Graphic* g : registry->graphics()) {
        if (!g->raycastTarget_) {
            continue;
        }
        const Graphic::Place& place = g->PlaceAt(generation);
        Canvas* canvas = place.canvas;
        if (!canvas) {
            continue;
        }
        if (canvas->rayStamp_ != stamp) {
            canvas->rayStamp_ = stamp;
            const Camera* camera = canvas->eventCamera();
            canvas->rayOverlay_ = camera == nullptr;
            canvas->rayPoint_ = camera ? camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f})
                                       : Vector3(screen.x, screen.y, 0.0f);
        }
        const Vector2 world(canvas->rayPoint_);
        const RectTransform* rect = g->rectTransform();
        Vector2 local;
        if (!RectTransform::WorldToPlane(rect->transform()->localToWorldMatrix(), world, local) ||
            !rect->rect().Contains(local)) {
            continue;
        }
        bool blocked = false;
        for (const CanvasGroup* group : place.groups) {
            if (!group->blocksRaycasts()) {
                blocked = true;
                break;
            }
        }
        if (blocked) {
            continue;
        }
        bool clipped = false;
        for (const RectMask2D* mask : place.masks) {
            if (!MaskHolds(mask, world)) {
                clipped = true;
                break;
            }
        }
        if (clipped) {
            continue;
        }
        // The list only grows: entries past the count of hits are left over from earlier queries
        // and must not be read. Reusing an entry also reuses the storage of its path.
        if (registry->rayHits.size() <= hits) {
            registry->rayHits.emplace_back();
        }
        detail::UiRegistry::RayHit& hit = registry->rayHits[hits++];
        hit.graphic = g;
        hit.canvas = canvas;
        hit.overlay = canvas->rayOverlay_;
        detail::HierarchyPath(g->transform(), hit.path);
    }
    if (hits == 0) {
        return 0;
    }

    // Bottom first, then handed out topmost first.
    auto& order = registry->rayOrder;
    // Indices are sorted instead of the hits, so the entries with their paths stay where they are.
    order.resize(hits);
    for (std::size_t i = 0; i < hits; ++i) {
        order[i] = i;
    }
    const auto& all = registry->rayHits;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const auto& x = all[a];
        const auto& y = all[b];
        if (x.overlay != y.overlay) {
            return !x.overlay;
        }
        // Paths compare index by index, and a path that is the start of another comes first: {0,
        // 1} is below its child {0, 1, 0}, which is below {0, 2}.
        return x.path < y.path;
    });
    results.resize(hits);
    int groupId = 0;
    int placeInCanvas = 0;
    for (std::size_t k = 0; k < hits; ++k) {
        const auto& hit = all[order[k]];
        if (k > 0) {
            // Hits on camera canvases A, A, B and then overlay C, bottom first, get the kind,
            // group and place (0,0,0), (0,0,1), (0,1,0) and (1,0,0).
            const auto& below = all[order[k - 1]];
            if (hit.overlay != below.overlay) {
                groupId = 0;
                placeInCanvas = 0;
            } else if (hit.canvas != below.canvas) {
                ++groupId;
                placeInCanvas = 0;
            }
        }
        // With three hits, the bottom one (k = 0) goes to results[2] and the top one to
        // results[0].
        RaycastResult& r = results[hits - 1 - k];
        r.gameObject = hit.graphic->gameObject();
        r.graphic = hit.graphic;
        r.canvas = hit.canvas;
        r.screenPosition = screen;
        r.order = DrawOrder{hit.overlay ? 1 : 0, groupId, placeInCanvas++, hit.graphic->GetInstanceID()};
    }
    return hits;
}

bool UiRaycaster::IsOverUi(Player& player, Vector2 screen) {
    thread_local std::vector<RaycastResult> results;
    const bool any = RaycastAll(player, screen, results) > 0;
    results.clear();  // keep no references to the scene between queries
    return any;
}

}  // namespace Engine
