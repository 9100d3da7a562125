#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Player.h"

namespace Engine {

class Canvas;
class EventSystem;
class Graphic;
class InputField;

namespace detail {

// The live UI of one player: its canvases, graphics and event systems (each enabled, on an active
// object), and a counter that moves whenever something changes that the graphics' cached places in
// the UI depend on (a UI object moved under another parent, a canvas, canvas group or mask switched
// on or off). Once per frame, in an early frame hook, the root canvases take up changes of the
// screen, their scaler and their camera.
class UiRegistry final : public PlayerExtension {
public:
    explicit UiRegistry(Player& player);

    std::uint64_t generation() const { return generation_; }
    void HierarchyChanged() { ++generation_; }

    const std::vector<Canvas*>& canvases() const { return canvases_; }
    const std::vector<Graphic*>& graphics() const { return graphics_; }
    const std::vector<EventSystem*>& eventSystems() const { return eventSystems_; }

    void Add(Canvas* canvas);
    void Remove(Canvas* canvas);
    void Add(Graphic* graphic);
    void Remove(Graphic* graphic);
    void Add(EventSystem* system);
    void Remove(EventSystem* system);

    // Brings every root canvas up to date with the screen, its scaler and its camera.
    void RefreshCanvases();
    // Working lists of the UI ray-cast, kept to avoid allocating on every query.
    struct RayHit {
        Graphic* graphic = nullptr;
        Canvas* canvas = nullptr;
        bool overlay = true;
        std::vector<int> path;
    };
    std::vector<RayHit> rayHits;
    std::vector<std::size_t> rayOrder;
    std::uint64_t rayStamp = 0;

    // The input field that has the focus, if any (it clears this when it loses the focus).
    InputField* focusedField = nullptr;

    // The live root canvases, camera canvases first, each kind in hierarchy order: the order
    // canvases are drawn in (later on top). Valid until the registry changes.
    const std::vector<Canvas*>& CanvasesInDrawOrder();

private:
    std::vector<Canvas*> canvases_;
    std::vector<Graphic*> graphics_;
    std::vector<EventSystem*> eventSystems_;
    std::vector<Canvas*> ordered_;
    std::uint64_t generation_ = 1;
};

// The place of a transform in the hierarchy: the sibling indices from its root down to it. Two
// places compare in drawing order (a parent before its children, siblings in order).
void HierarchyPath(const Transform* transform, std::vector<int>& path);

}  // namespace detail
}  // namespace Engine
