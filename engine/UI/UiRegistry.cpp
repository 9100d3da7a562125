/*
 * Keeps a player's lists of live canvases, graphics and event systems, and works out the order in
 * which root canvases are drawn. Adding or removing a canvas moves the generation counter; doing
 * so with a graphic or an event system does not. The list of graphics is in no particular order,
 * so drawing order has to come from HierarchyPath.
 */
#include "engine/UI/UiRegistry.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Graphic.h"

namespace Engine::detail {

UiRegistry::UiRegistry(Player& player) {
    AddEarlyHook(player, [this] { RefreshCanvases(); });
}

void UiRegistry::Add(Canvas* canvas) {
    canvases_.push_back(canvas);
    HierarchyChanged();
}

void UiRegistry::Remove(Canvas* canvas) {
    std::erase(canvases_, canvas);
    HierarchyChanged();
}

void UiRegistry::Add(Graphic* graphic) {
    graphic->slot_ = graphics_.size();
    graphics_.push_back(graphic);
}

void UiRegistry::Remove(Graphic* graphic) {
    // A graphic that is not in its slot is ignored. Otherwise the last graphic fills the gap and
    // takes over the slot number: removing B from [A, B, C] leaves [A, C], with C now in slot 1.
    const std::size_t slot = graphic->slot_;
    if (slot < graphics_.size() && graphics_[slot] == graphic) {
        graphics_[slot] = graphics_.back();
        graphics_[slot]->slot_ = slot;
        graphics_.pop_back();
    }
}

void UiRegistry::Add(EventSystem* system) {
    eventSystems_.push_back(system);
}

void UiRegistry::Remove(EventSystem* system) {
    std::erase(eventSystems_, system);
}

void UiRegistry::RefreshCanvases() {
    // By index: a refresh lays objects out, which may not change this list but keeps us safe if it does.
    for (std::size_t i = 0; i < canvases_.size(); ++i) {
        canvases_[i]->Refresh();
    }
}

void HierarchyPath(const Transform* transform, std::vector<int>& path) {
    path.clear();
    // The climb collects indices from the transform up to its root, hence the reversal: the second
    // child of the first root gives {1, 0}, then {0, 1}.
    for (const Transform* t = transform; t; t = t->parent()) {
        path.push_back(t->GetSiblingIndex());
    }
    std::reverse(path.begin(), path.end());
}

const std::vector<Canvas*>& UiRegistry::CanvasesInDrawOrder() {
    struct Keyed {
        bool overlay;
        std::vector<int> path;
        Canvas* canvas;
    };
    std::vector<Keyed> keyed;
    for (Canvas* c : canvases_) {
        if (c->isRootCanvas()) {
            Keyed k{c->eventCamera() == nullptr, {}, c};
            HierarchyPath(c->transform(), k.path);
            keyed.push_back(std::move(k));
        }
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.overlay != b.overlay) {
            return !a.overlay;
        }
        return a.path < b.path;
    });
    // The list is rebuilt in place on each call, so a later call changes what an earlier caller's
    // reference shows.
    ordered_.clear();
    for (const Keyed& k : keyed) {
        ordered_.push_back(k.canvas);
    }
    return ordered_;
}

}  // namespace Engine::detail
