#pragma once

#include <array>

#include "engine/Behaviour.h"
#include "engine/Math/Matrix4x4.h"
#include "engine/Math/Rect.h"
#include "engine/Math/Vector2.h"
#include "engine/Math/Vector3.h"

namespace Engine {

class Camera;
class GameObject;

// The layout rectangle of a UI object, placed relative to the rectangle of its parent (the parent's
// rect transform; a parent without one counts as a rectangle of size 0 at its origin).
//   - The anchors (anchorMin, anchorMax) are fractions of the parent's rectangle: its lower-left
//     corner is (0, 0), its upper-right (1, 1). The rectangle's size is the part of the parent the
//     anchors span plus sizeDelta: (anchorMax - anchorMin) * parent size + sizeDelta.
//   - The pivot is the point of the rectangle (as a fraction of its size) it is placed, rotated and
//     scaled around; the object's local position is its pivot's place in the parent.
//   - The anchored position is where the pivot lies relative to the anchor reference point: the
//     point between the anchors at the fraction given by the pivot.
// The rect transform drives its object's local position: setting any of its values moves the
// object, and whenever the parent's rectangle changes, the children follow. Setting the transform's
// local position directly (a tween, a layout in code) moves the rectangle too: the anchored position
// is read back from it. Moving the object under another parent keeps the anchored position and
// size with SetParent(parent, false), and the world position (the anchored position is read back)
// with SetParent(parent, true). A root canvas drives its own rect transform (the whole screen).
class RectTransform final : public Behaviour {
public:
    enum class Axis : unsigned char { Horizontal, Vertical };

    // The object's rect transform, added when it has none.
    static RectTransform* Require(GameObject& object);

    Vector2 anchorMin() const { return anchorMin_; }
    void anchorMin(Vector2 value);
    Vector2 anchorMax() const { return anchorMax_; }
    void anchorMax(Vector2 value);
    Vector2 pivot() const { return pivot_; }
    // The anchored position stays, so the rectangle moves around the new pivot.
    void pivot(Vector2 value);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void sizeDelta(Vector2 value);
    Vector2 anchoredPosition() const;
    void anchoredPosition(Vector2 value);
    // The anchored position with the local z.
    Vector3 anchoredPosition3D() const;
    void anchoredPosition3D(Vector3 value);
    // Makes the rectangle that wide (or tall) with the anchors as they are (sizeDelta changes).
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in its own local space, where the pivot is the origin.
    Rect rect() const { return {-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y}; }
    // The four corners in world space: lower-left, upper-left, upper-right, lower-right.
    std::array<Vector3, 4> GetWorldCorners() const;

    // The screen point (pixels, y up) on the rectangle's plane in its local space (origin at the
    // pivot), seen through the camera: nullptr for a screen overlay (world space is screen pixels),
    // else the camera of the canvas (orthographic, looking along +z). False, and local unchanged,
    // when the rectangle is seen edge-on or flattened to nothing.
    [[nodiscard]] bool ScreenPointToLocalPoint(Vector2 screen, const Camera* camera, Vector2& local) const;
    // Whether the screen point falls inside the rectangle (edges included).
    bool ContainsScreenPoint(Vector2 screen, const Camera* camera) const;

    // A world point's x and y in the local space of the plane of the matrix (z of the plane 0), seen
    // along z: the shared test of ray-casts and masks. False when the plane is edge-on or flat.
    [[nodiscard]] static bool WorldToPlane(const Matrix4x4& localToWorld, Vector2 world, Vector2& local);

protected:
    void Awake() override;
    void OnTransformParentChanged(bool worldPositionStays) override;

private:
    friend class Canvas;

    // Reads back a local position set from outside.
    void Sync() const;
    // Computes the size and places the object in its parent (at the local z given, else the z it
    // has); then lays out the children when the size changed or always is set.
    void Layout(bool always, const float* z = nullptr);
    void LayoutChildren();
    // Canvas control: the canvas places the object itself; the rectangle has this size.
    void Drive(Vector2 size);
    void Undrive() { driven_ = false; }

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    Vector2 size_{100.0f, 100.0f};  // the rectangle's size as last laid out
    bool driven_ = false;
    // What the last layout wrote: the local position, the anchor reference point and the parent it
    // was computed for. A local position other than the one written was set from outside.
    mutable Vector2 anchored_;
    mutable Vector3 written_;
    mutable Vector2 reference_;
    mutable const void* parent_ = nullptr;
    mutable bool placed_ = false;
};

}  // namespace Engine
