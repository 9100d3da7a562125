/*
 * Fits a root canvas to the screen or to its camera's view. The setters and OnEnable call Refresh,
 * which finds the root, gathers its inputs in a Key and, if they differ from those last applied,
 * sets the transform and drives the rect transform. A nested canvas is not driven and takes its
 * scale factor and event camera from its root.
 */
#include "engine/UI/Canvas.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/UI/CanvasScaler.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UiRegistry.h"

namespace Engine {

void Canvas::renderMode(RenderMode value) {
    renderMode_ = value;
    Refresh();
}

void Canvas::worldCamera(Camera* value) {
    worldCamera_ = value;
    Refresh();
}

void Canvas::planeDistance(float value) {
    // A NaN here would also make the Key unequal to itself, so Refresh would reapply the canvas
    // every time.
    if (!std::isfinite(value)) {
        Debug::LogWarning("A canvas plane distance must be a finite number; it stays unchanged");
        return;
    }
    planeDistance_ = value;
    Refresh();
}

RectTransform* Canvas::rectTransform() const {
    return RectTransform::Require(*gameObject());
}

Canvas* Canvas::FindRoot() const {
    if (!isActiveAndEnabled()) {
        return nullptr;
    }
    // The cached root holds as long as the registry's generation is unchanged; otherwise the
    // parents are walked again.
    if (rootGeneration_ == player()->Extension<detail::UiRegistry>().generation()) {
        return root_;
    }
    Canvas* root = const_cast<Canvas*>(this);
    // Walks to the very top instead of stopping at the first hit, so the outermost live canvas
    // wins.
    for (const Transform* t = transform()->parent(); t; t = t->parent()) {
        Canvas* c = t->gameObject()->GetComponent<Canvas>();
        if (c && c->isActiveAndEnabled()) {
            root = c;
        }
    }
    root_ = root;
    rootGeneration_ = player()->Extension<detail::UiRegistry>().generation();
    return root;
}

bool Canvas::isRootCanvas() const {
    return FindRoot() == this;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = FindRoot();
    // A canvas that is not live has no root and stands in for it, so callers get no null.
    return root ? root : const_cast<Canvas*>(this);
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    return root->scaleFactor_;
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode_ != RenderMode::ScreenSpaceCamera) {
        return nullptr;
    }
    Camera* camera = root->worldCamera_.Get();
    return camera && camera->isActiveAndEnabled() ? camera : nullptr;
}

void Canvas::Awake() {
    RectTransform::Require(*gameObject());
}

void Canvas::OnEnable() {
    player()->Extension<detail::UiRegistry>().Add(this);
    Refresh();
}

void Canvas::OnDisable() {
    player()->Extension<detail::UiRegistry>().Remove(this);
    if (driving_) {
        driving_ = false;
        applied_ = Key{};
        // Uses GetComponent, not Require, so that disabling never adds a component.
        if (RectTransform* rect = GetComponent<RectTransform>()) {
            rect->Undrive();
        }
    }
}

void Canvas::Refresh() {
    if (!isActiveAndEnabled()) {
        return;
    }
    RectTransform* rect = rectTransform();
    if (FindRoot() != this) {
        if (driving_) {
            driving_ = false;
            applied_ = Key{};
            rect->Undrive();
        }
        return;
    }

    Key key;
    key.width = Screen::width();
    key.height = Screen::height();
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    if (scaler && scaler->isActiveAndEnabled()) {
        key.scaler = scaler;
        key.scalerVersion = scaler->version();
    }
    // Without a live camera these key fields keep their defaults, so a change of plane distance
    // does not reapply an overlay.
    const Camera* camera = eventCamera();
    if (camera) {
        key.camera = camera;
        key.cameraPosition = camera->transform()->position();
        key.cameraSize = camera->orthographicSize();
        key.planeDistance = planeDistance_;
    }
    if (driving_ && key == applied_) {
        return;
    }

    const float w = static_cast<float>(key.width);
    const float h = static_cast<float>(key.height);
    const float factor = key.scaler ? key.scaler->ComputeScaleFactor(w, h) : 1.0f;
    // At 1920 x 1080 with factor 2, an overlay is centred at (960, 540), scaled by 2 and given a
    // rect of 960 x 540 units.
    Vector3 position{w * 0.5f, h * 0.5f, 0.0f};
    float worldScale = factor;
    if (camera) {
        position = key.cameraPosition + Vector3(0.0f, 0.0f, planeDistance_);
        // An orthographic view is twice its size high. With size 5, height 1080 and factor 2 the
        // scale is 20 / 1080, so the rect's 540 units span 10 world units.
        worldScale = factor * 2.0f * key.cameraSize / h;
    }
    Transform* t = transform();
    Vector3 scale{worldScale, worldScale, worldScale};
    if (const Transform* parent = t->parent()) {
        // Divides out the parent's scale to reach the wanted world scale: 1 under a parent of 2
        // becomes 0.5. An axis with parent scale 0 is left undivided.
        const Vector3 p = parent->lossyScale();
        scale = {p.x != 0.0f ? scale.x / p.x : scale.x, p.y != 0.0f ? scale.y / p.y : scale.y,
                 p.z != 0.0f ? scale.z / p.z : scale.z};
    }
    t->rotation(Quaternion::identity());
    t->localScale(scale);
    t->position(position);
    scaleFactor_ = factor;
    driving_ = true;
    applied_ = key;
    rect->Drive({w / factor, h / factor});
}

void Canvas::ForceUpdateCanvases() {
    Player::Current().Extension<detail::UiRegistry>().RefreshCanvases();
}

}  // namespace Engine
