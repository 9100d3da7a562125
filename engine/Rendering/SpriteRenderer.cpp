/*
 * Keeps a per-player list of enabled sprite renderers and computes the keys that order them for
 * drawing. OnEnable and OnDisable maintain the list, and InDrawOrder builds a fresh sorted copy on
 * each call, so changes to orders or groups need no notification.
 */
#include "engine/Rendering/SpriteRenderer.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Rendering/DrawOrder.h"
#include "engine/Rendering/SortingGroup.h"

namespace Engine {

namespace {

// The live sprite renderers of one player, in no particular order (a renderer knows its slot): the
// drawing order is a total order sorted at draw time.
class RendererRegistry final : public detail::PlayerExtension {
public:
    explicit RendererRegistry(Player&) {}
    std::vector<SpriteRenderer*> renderers;
};

// The nearest live sorting group on the object or above it (an object's first one counts).
const SortingGroup* GroupOf(const GameObject& object) {
    for (const Transform* t = object.transform(); t; t = t->parent()) {
        // A disabled first group does not end the search; it goes on with the parent.
        const SortingGroup* g = t->gameObject()->GetComponent<SortingGroup>();
        if (g && g->isActiveAndEnabled()) {
            return g;
        }
    }
    return nullptr;
}

DrawOrder Compose(const GameObject& object, int order, int id) {
    DrawOrder d;
    d.order = order;
    d.id = id;
    // The group decides before the renderer's own order: a renderer of order 5 in a group of order
    // 1 is drawn below an ungrouped one of order 2.
    if (const SortingGroup* g = GroupOf(object)) {
        d.groupOrder = g->sortingOrder();
        d.groupId = g->GetInstanceID();
    } else {
        d.groupOrder = order;
        d.groupId = id;
    }
    return d;
}

}  // namespace

DrawOrder DrawOrder::Of(const GameObject& object, int id) {
    const SpriteRenderer* r = object.GetComponent<SpriteRenderer>();
    return Compose(object, r && r->isActiveAndEnabled() ? r->sortingOrder() : 0, id);
}

DrawOrder DrawOrder::Of(const SpriteRenderer& renderer) {
    return Compose(*renderer.gameObject(), renderer.sortingOrder(), renderer.GetInstanceID());
}

std::vector<const SpriteRenderer*> SpriteRenderer::InDrawOrder(Player& player) {
    std::vector<std::pair<DrawOrder, const SpriteRenderer*>> keyed;
    if (auto* registry = player.FindExtension<RendererRegistry>()) {
        for (const SpriteRenderer* r : registry->renderers) {
            // Renderers without a sprite stay registered but are left out of the drawing list.
            if (r->sprite_) {
                keyed.emplace_back(DrawOrder::Of(*r), r);
            }
        }
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const SpriteRenderer*> out;
    out.reserve(keyed.size());
    for (auto& [order, r] : keyed) {
        out.push_back(r);
    }
    return out;
}

void SpriteRenderer::OnEnable() {
    auto& live = player()->Extension<RendererRegistry>().renderers;
    slot_ = live.size();
    live.push_back(this);
}

void SpriteRenderer::OnDisable() {
    auto& live = player()->Extension<RendererRegistry>().renderers;
    // Removes in constant time by moving the last renderer into the gap: disabling A in [A, B, C]
    // leaves [C, B], and C's slot must become 0 or its own removal would miss. The check makes a
    // call for an unregistered renderer do nothing.
    if (slot_ < live.size() && live[slot_] == this) {
        live[slot_] = live.back();
        live[slot_]->slot_ = slot_;
        live.pop_back();
    }
}

}  // namespace Engine
