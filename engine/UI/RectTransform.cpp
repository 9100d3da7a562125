/*
 * Turns anchors, pivot, sizeDelta and anchored position into a size and a local position, and
 * passes size changes down the tree. A setter calls Sync() to read back a position written
 * directly to the transform, changes its field, then calls Layout() to compute, place and recurse.
 * Sync() has to come before the change: run only inside Layout(), it could overwrite a new
 * anchored position or measure an unplaced object against the new anchors.
 */
#include "engine/UI/RectTransform.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Transform.h"
#include "engine/UI/UiRegistry.h"

namespace Engine {

namespace {

// The parent's rectangle in the parent's local space; nothing for a parent without a rect transform.
Rect ParentRect(const Transform* transform) {
    const Transform* parent = transform->parent();
    if (!parent) {
        return {};
    }
    const RectTransform* rect = parent->gameObject()->GetComponent<RectTransform>();
    return rect ? rect->rect() : Rect{};
}

// In a 200 by 100 parent with its lower-left corner at (-100, -50), anchors (0, 0) and (1, 0.5)
// with pivot (0.5, 0.5) give the fraction (0.5, 0.25) and the point (0, -25).
Vector2 ReferencePoint(const Rect& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot) {
    const Vector2 fraction = anchorMin + Vector2::Scale(anchorMax - anchorMin, pivot);
    return parent.min() + Vector2::Scale(parent.size(), fraction);
}

}  // namespace

RectTransform* RectTransform::Require(GameObject& object) {
    if (RectTransform* rect = object.GetComponent<RectTransform>()) {
        return rect;
    }
    return object.AddComponent<RectTransform>();
}

void RectTransform::Awake() {
    Layout(true);
}

void RectTransform::Sync() const {
    const Transform* t = transform();
    const Vector3 local = t->localPosition();
    if (!placed_ || parent_ != t->parent()) {
        // Never laid out, or moved without notice: the place it has now, relative to this parent.
        reference_ = ReferencePoint(ParentRect(t), anchorMin_, anchorMax_, pivot_);
        anchored_ = Vector2(local) - reference_;
        written_ = local;
        parent_ = t->parent();
        placed_ = true;
    } else if (local != written_) {
        // Moved directly under the same parent: with the last reference point at (50, 0), a local
        // position of (70, 10) reads back as (20, 10).
        anchored_ = Vector2(local) - reference_;
        written_ = local;
    }
}

void RectTransform::Layout(bool always, const float* z) {
    // Takes in a direct move first, which the placement below would otherwise undo.
    Sync();
    Transform* t = transform();
    const Vector2 before = size_;
    // A driven rectangle takes its size as given, and its local position is left to the canvas.
    if (driven_) {
        size_ = sizeDelta_;
    } else {
        const Rect parent = ParentRect(t);
        // Anchors 0 and 1 in a parent 300 wide with a sizeDelta.x of -20 give a width of 280.
        size_ = Vector2::Scale(anchorMax_ - anchorMin_, parent.size()) + sizeDelta_;
        reference_ = ReferencePoint(parent, anchorMin_, anchorMax_, pivot_);
        const Vector3 local = t->localPosition();
        const Vector3 wanted(reference_.x + anchored_.x, reference_.y + anchored_.y, z ? *z : local.z);
        if (wanted != local) {
            t->localPosition(wanted);
        }
        // Remembered so that the next Sync() does not take this placement for a move from outside.
        written_ = wanted;
        parent_ = t->parent();
    }
    // A mere move needs no layout below, because the children's positions are relative to this
    // object.
    if (always || size_ != before) {
        LayoutChildren();
    }
}

void RectTransform::LayoutChildren() {
    for (Transform* child : transform()->children()) {
        if (RectTransform* rect = child->gameObject()->GetComponent<RectTransform>()) {
            // Passing false ends the descent at a child whose size stays the same. A child without
            // a rect transform is skipped with its subtree, whose parent rectangle is empty either
            // way.
            rect->Layout(false);
        }
    }
}

void RectTransform::Drive(Vector2 size) {
    driven_ = true;
    sizeDelta_ = size;
    anchorMin_ = anchorMax_ = Vector2::zero();
    pivot_ = {0.5f, 0.5f};
    reference_ = Vector2::zero();
    placed_ = false;  // the canvas placed the object itself: read its place back
    Layout(true);
}

void RectTransform::OnTransformParentChanged(bool worldPositionStays) {
    if (worldPositionStays) {
        placed_ = false;  // the transform kept the world place: read the anchored position back
    } else {
        // The local values stay: so do the anchored position and size, against the new parent.
        const Vector3 local = transform()->localPosition();
        if (!placed_) {
            // There is no earlier reference point to subtract, so the local position itself
            // becomes the anchored position.
            anchored_ = Vector2(local);
        } else if (local != written_) {
            anchored_ = Vector2(local) - reference_;
        }
        written_ = local;
        parent_ = transform()->parent();
        // Together with the new parent and position, this keeps the Sync() inside Layout() from
        // reading the position back, which would lose the anchored position just kept.
        placed_ = true;
    }
    Layout(true);
    player()->Extension<detail::UiRegistry>().HierarchyChanged();
}

void RectTransform::anchorMin(Vector2 value) {
    Sync();
    anchorMin_ = value;
    Layout(true);
}

void RectTransform::anchorMax(Vector2 value) {
    Sync();
    anchorMax_ = value;
    Layout(true);
}

void RectTransform::pivot(Vector2 value) {
    Sync();
    pivot_ = value;
    // The children are placed from the rectangle's lower-left corner, which shifts with the pivot
    // even at an unchanged size, so their layout is forced.
    Layout(true);
}

void RectTransform::sizeDelta(Vector2 value) {
    Sync();
    sizeDelta_ = value;
    Layout(false);
}

Vector2 RectTransform::anchoredPosition() const {
    Sync();
    return anchored_;
}

void RectTransform::anchoredPosition(Vector2 value) {
    Sync();
    anchored_ = value;
    Layout(false);
}

Vector3 RectTransform::anchoredPosition3D() const {
    Sync();
    return {anchored_.x, anchored_.y, transform()->localPosition().z};
}

void RectTransform::anchoredPosition3D(Vector3 value) {
    Sync();
    anchored_ = Vector2(value);
    Layout(false, &value.z);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Sync();
    const Vector2 parent = ParentRect(transform()).size();
    if (axis == Axis::Horizontal) {
        // Solves the size rule for sizeDelta: a width of 150 with anchors 0.25 and 0.75 in a
        // parent 200 wide needs 150 - 100 = 50.
        sizeDelta_.x = size - (anchorMax_.x - anchorMin_.x) * parent.x;
    } else {
        sizeDelta_.y = size - (anchorMax_.y - anchorMin_.y) * parent.y;
    }
    Layout(false);
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = rect();
    const Transform* t = transform();
    return {t->TransformPoint({r.xMin(), r.yMin(), 0}), t->TransformPoint({r.xMin(), r.yMax(), 0}),
            t->TransformPoint({r.xMax(), r.yMax(), 0}), t->TransformPoint({r.xMax(), r.yMin(), 0})};
}

bool RectTransform::WorldToPlane(const Matrix4x4& m, Vector2 world, Vector2& local) {
    // The plane's x and y axes as seen along z; the point on the plane has local z 0.
    const float a = m.m[0][0];
    const float b = m.m[0][1];
    const float c = m.m[1][0];
    const float d = m.m[1][1];
    const float det = a * d - b * c;
    // Against the plane's true area: a plane turned edge-on (or flattened) covers nothing seen along z.
    const float xAxis = std::sqrt(a * a + c * c + m.m[2][0] * m.m[2][0]);
    const float yAxis = std::sqrt(b * b + d * d + m.m[2][1] * m.m[2][1]);
    // The limit grows with the axis lengths, so a small scale alone does not fail: at scale 0.01
    // the determinant is 1e-4 against a limit of 1e-10. Written as a negation, the test also
    // rejects NaN and an axis of length 0.
    if (!(std::fabs(det) > 1e-6f * xAxis * yAxis)) {
        return false;
    }
    const float dx = world.x - m.m[0][3];
    const float dy = world.y - m.m[1][3];
    // Inverts the 2 by 2 part by Cramer's rule: with scale 2 and an origin at (10, 0), the world
    // point (14, 6) becomes (2, 3).
    local = {(d * dx - b * dy) / det, (a * dy - c * dx) / det};
    return true;
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screen, const Camera* camera, Vector2& local) const {
    const Vector2 world = camera ? Vector2(camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f})) : screen;
    return WorldToPlane(transform()->localToWorldMatrix(), world, local);
}

bool RectTransform::ContainsScreenPoint(Vector2 screen, const Camera* camera) const {
    Vector2 local;
    return ScreenPointToLocalPoint(screen, camera, local) && rect().Contains(local);
}

}  // namespace Engine
