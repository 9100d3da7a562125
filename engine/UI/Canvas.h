#pragma once

#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Camera.h"
#include "engine/Math/Vector3.h"
#include "engine/Object.h"

namespace Engine {

class CanvasScaler;
class RectTransform;
namespace detail {
class UiRegistry;
}

// The surface UI objects are laid out on and drawn to. A root canvas (no live canvas above it)
// covers the whole screen: its rect transform is the screen's size in canvas units (screen pixels
// divided by the scale factor of the CanvasScaler on its object; 1 without one) with the pivot in
// the middle, and a canvas unit is scaleFactor() screen pixels.
//   - ScreenSpaceOverlay: world space below the canvas is screen pixels (y up); the canvas is drawn
//     over everything else.
//   - ScreenSpaceCamera: the canvas stands planeDistance in front of its world camera, filling that
//     camera's view; world space is the camera's. Without a live camera it is shown as an overlay.
// The root canvas places its own object (position, rotation, scale; it is meant to be a scene root)
// whenever the screen, its scaler or its camera changed: at the start of each frame, before a
// ray-cast or a drawing walk, and through ForceUpdateCanvases. A canvas below another canvas is a
// part of that one: its mode and scaler are not used. Every object below a canvas carries a rect
// transform (Graphic, Canvas and RectTransform::Require add one).
class Canvas final : public Behaviour {
public:
    enum class RenderMode : std::uint8_t { ScreenSpaceOverlay, ScreenSpaceCamera };

    RenderMode renderMode() const { return renderMode_; }
    void renderMode(RenderMode value);
    Camera* worldCamera() const { return worldCamera_.Get(); }
    void worldCamera(Camera* value);
    // World units in front of the camera, for ScreenSpaceCamera; 100 until set.
    float planeDistance() const { return planeDistance_; }
    void planeDistance(float value);

    // Screen pixels per canvas unit, as last applied (root canvases; a nested canvas gives its root's).
    float scaleFactor() const;
    bool isRootCanvas() const;
    // The outermost live canvas on the object or above it: this canvas when it is a root.
    Canvas* rootCanvas() const;
    RectTransform* rectTransform() const;
    // The camera the root canvas is seen through: its live world camera in ScreenSpaceCamera, else
    // nullptr (screen space). The camera to pass to RectTransform::ScreenPointToLocalPoint.
    Camera* eventCamera() const;

    // Brings every root canvas of the current player up to date with the screen, its scaler and its
    // camera, and lays their objects out.
    static void ForceUpdateCanvases();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::UiRegistry;
    friend class CanvasScaler;
    friend class UiRaycaster;

    struct Key {
        int width = 0;
        int height = 0;
        const CanvasScaler* scaler = nullptr;
        std::uint64_t scalerVersion = 0;
        const Camera* camera = nullptr;
        Vector3 cameraPosition;
        float cameraSize = 0.0f;
        float planeDistance = 0.0f;
        friend bool operator==(const Key&, const Key&) = default;
    };

    // Applies the screen, scaler and camera to a root canvas; stops driving a canvas that is no root.
    void Refresh();
    Canvas* FindRoot() const;

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera_;
    float planeDistance_ = 100.0f;
    float scaleFactor_ = 1.0f;
    bool driving_ = false;
    Key applied_;
    // The point of the running ray-cast in this canvas's world space (screen pixels for an overlay).
    std::uint64_t rayStamp_ = 0;
    Vector3 rayPoint_;
    bool rayOverlay_ = true;
    mutable Canvas* root_ = nullptr;
    mutable std::uint64_t rootGeneration_ = 0;
};

}  // namespace Engine
