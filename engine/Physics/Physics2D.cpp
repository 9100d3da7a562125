/*
 * Keeps each player's live colliders in a list and answers which of them contain a world point,
 * topmost first. Enabling a collider adds it to the list and disabling takes it out, so queries
 * need not test the switch themselves. Each query gathers its hits with their draw order, sorts
 * them and copies out the colliders.
 */
#include "engine/Physics/Physics2D.h"

#include <algorithm>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Physics/BoxCollider2D.h"
#include "engine/Player.h"
#include "engine/Rendering/DrawOrder.h"

namespace Engine {

namespace {

// The live colliders of one player, in no particular order (a collider knows its slot).
class ColliderRegistry final : public detail::PlayerExtension {
public:
    explicit ColliderRegistry(Player&) {}
    std::vector<Collider2D*> live;
    std::vector<std::pair<DrawOrder, Collider2D*>> scratch;
};

}  // namespace

void Collider2D::OnEnable() {
    auto& registry = player()->Extension<ColliderRegistry>();
    slot_ = registry.live.size();
    registry.live.push_back(this);
}

void Collider2D::OnDisable() {
    auto& live = player()->Extension<ColliderRegistry>().live;
    // The last collider moves into the freed slot, so removal needs no search: for live = A, B, C,
    // removing A gives C, B, and C gets slot 0. The check leaves the list alone when this collider
    // is not at its slot.
    if (slot_ < live.size() && live[slot_] == this) {
        live[slot_] = live.back();
        live[slot_]->slot_ = slot_;
        live.pop_back();
    }
}

bool BoxCollider2D::OverlapPoint(Vector2 worldPoint) const {
    // The point goes to local space, so rotation and scale need no handling below: size 2 with
    // offset 1 accepts local x from 0 to 2.
    const Vector3 local = transform()->InverseTransformPoint(Vector3(worldPoint.x, worldPoint.y, 0.0f));
    const Vector2 o = offset();
    const float dx = local.x - o.x;
    const float dy = local.y - o.y;
    const float hx = size_.x * 0.5f;
    const float hy = size_.y * 0.5f;
    return dx >= -hx && dx <= hx && dy >= -hy && dy <= hy;
}

std::size_t Physics2D::OverlapPointAll(Vector2 point, std::vector<Collider2D*>& results) {
    results.clear();
    auto* registry = Player::Current().FindExtension<ColliderRegistry>();
    if (!registry) {
        return 0;
    }
    auto& hits = registry->scratch;
    hits.clear();
    for (Collider2D* c : registry->live) {
        if (c->OverlapPoint(point)) {
            hits.emplace_back(DrawOrder::Of(*c->gameObject(), c->GetInstanceID()), c);
        }
    }
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [order, c] : hits) {
        results.push_back(c);
    }
    return results.size();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point) {
    std::vector<Collider2D*> results;
    OverlapPointAll(point, results);
    return results;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point) {
    std::vector<Collider2D*> results;
    OverlapPointAll(point, results);
    return results.empty() ? nullptr : results.front();
}

}  // namespace Engine
