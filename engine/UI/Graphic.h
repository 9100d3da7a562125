#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math/Color.h"
#include "engine/Object.h"
#include "engine/UI/Material.h"
#include "engine/UI/RectTransform.h"

namespace Engine {

class Canvas;
class CanvasGroup;
class RectMask2D;
namespace detail {
class UiRegistry;
}

// Something the UI draws in its object's rect transform: an image, a raw image, a label. A live
// graphic (enabled, object active) under a live canvas is drawn (UiDrawList) and, as a ray-cast
// target, hit by UI ray-casts (EventSystem::RaycastAll) where its rectangle lies under the point.
class Graphic : public Behaviour {
public:
    // Its tint; alpha included. The canvas groups above multiply the alpha when it is drawn.
    Color color() const { return color_; }
    void color(Color value) { color_ = value; }
    // Whether UI ray-casts hit it (true until set).
    bool raycastTarget() const { return raycastTarget_; }
    void raycastTarget(bool value) { raycastTarget_ = value; }
    // The material it is drawn with; none for the default one.
    const std::shared_ptr<Material>& material() const { return material_; }
    void material(std::shared_ptr<Material> value) { material_ = std::move(value); }

    // Its object's rect transform (added when the object has none).
    RectTransform* rectTransform() const;
    // The root canvas it is drawn on; nullptr when it lies under no live canvas or is not live.
    Canvas* canvas() const;
    // The alphas of the live canvas groups on its object and above multiplied (up to and including
    // one that ignores its parent groups); 1 under none.
    float groupAlpha() const;
    // Whether every live canvas group above lets ray-casts hit it.
    bool groupsBlockRaycasts() const;

protected:
    Graphic() = default;
    void Awake() final;
    void OnEnable() final;
    void OnDisable() final;

private:
    friend class detail::UiRegistry;
    friend class UiRaycaster;

    // Where the graphic sits in the UI: its root canvas and the groups and masks above it, worked
    // out again whenever the registry's generation has moved.
    struct Place {
        std::uint64_t generation = 0;
        Canvas* canvas = nullptr;
        std::vector<CanvasGroup*> groups;  // nearest first
        std::vector<RectMask2D*> masks;    // nearest first
    };
    const Place& place() const;
    const Place& PlaceAt(std::uint64_t generation) const;

    Color color_ = Color::white();
    bool raycastTarget_ = true;
    std::shared_ptr<Material> material_;
    mutable Ref<RectTransform> rect_;
    mutable Place place_;
    std::size_t slot_ = 0;
};

}  // namespace Engine
