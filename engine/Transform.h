#pragma once

#include <span>
#include <vector>

#include "engine/Math/Matrix4x4.h"
#include "engine/Math/Quaternion.h"
#include "engine/Math/Vector3.h"
#include "engine/Object.h"

namespace Engine {

class GameObject;
class Player;
class Transform;

namespace detail {
// Takes the transform out of a sibling list (a parent's children or a player's roots), keeping
// the order of the others. Looks from both ends at once: what moves or goes is most often near one.
void EraseSibling(std::vector<Transform*>& list, const Transform* transform);
}  // namespace detail

// The placement of a game object in the scene. Every game object has exactly one, made with it
// and destroyed with it; a Ref<Transform> notices that destruction like a Ref<GameObject>.
//
// Transforms form the scene's hierarchy: a transform without a parent is a root of the scene, and
// every transform keeps its children in sibling order (the order in which they are listed and
// drawn). The local values (position, rotation, scale) are relative to the parent; the world values
// go through every parent, scale included, so a child of a scaled parent is scaled and its local
// position is stretched with it. World values of a parent scaled by 0 on an axis flatten that axis;
// converting a world point back then gives 0 on it.
class Transform final : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // The same as SetParent(parent, true).
    void parent(Transform* parent) { SetParent(parent, true); }
    // Moves the transform under the parent (nullptr: to the scene's roots) as its last child. With
    // worldPositionStays the world position, rotation and scale are kept (the local values change);
    // otherwise the local values are kept and the object moves with its new parent. Refused with an
    // error line when the parent is the transform itself or one of its descendants, belongs to
    // another player, or is being destroyed. Moving an object under an inactive parent deactivates
    // it (OnDisable), under an active one from an inactive one activates it.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    // The child at the sibling index, or nullptr outside [0, childCount).
    Transform* GetChild(int index) const;
    std::span<Transform* const> children() const { return children_; }
    // The topmost ancestor (the transform itself when it is a root).
    Transform* root() const;
    // Whether this is the other transform or lies below it.
    bool IsChildOf(const Transform* other) const;
    // The place among its siblings (the scene's roots for a root), from 0.
    int GetSiblingIndex() const;
    // Moves it to that place among its siblings; the index is clamped to the valid range.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Local values, relative to the parent.
    Vector3 localPosition() const { return localPosition_; }
    void localPosition(Vector3 value);
    // The Euler angles last set (degrees, as given); after a rotation set as a quaternion, the
    // angles that give it, each in [0, 360).
    Vector3 localEulerAngles() const { return localEuler_; }
    void localEulerAngles(Vector3 degrees);
    Quaternion localRotation() const { return localRotation_; }
    void localRotation(Quaternion value);
    Vector3 localScale() const { return localScale_; }
    void localScale(Vector3 value);

    // World values.
    Vector3 position() const { return localToWorldMatrix().GetPosition(); }
    void position(Vector3 world);
    Quaternion rotation() const;
    void rotation(Quaternion world);
    // The world rotation as Euler angles, each in [0, 360).
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void eulerAngles(Vector3 degrees) { rotation(Quaternion::Euler(degrees)); }
    // The world scale: exact for parents without rotation (the product of the local scales),
    // otherwise the scale along the object's own axes that comes closest.
    Vector3 lossyScale() const;

    // Local space to world space through every parent, and back. Kept until something above or at
    // the transform changes.
    const Matrix4x4& localToWorldMatrix() const;
    const Matrix4x4& worldToLocalMatrix() const;
    // A point of local space in world space, and back.
    Vector3 TransformPoint(Vector3 local) const { return localToWorldMatrix().MultiplyPoint3x4(local); }
    Vector3 InverseTransformPoint(Vector3 world) const {
        return worldToLocalMatrix().MultiplyPoint3x4(world);
    }

private:
    friend class GameObject;
    friend class Player;
    explicit Transform(GameObject* owner) : gameObject_(owner) {}

    void MarkDirty();
    // The list this transform sits in: its parent's children or its player's roots.
    std::vector<Transform*>& SiblingList() const;

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Vector3 localEuler_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    mutable Matrix4x4 localToWorld_;
    mutable Matrix4x4 worldToLocal_;
    // A dirty transform has dirty descendants: both flags are set down the tree together, and a
    // transform is brought up to date only after its parent.
    mutable bool localToWorldDirty_ = true;
    mutable bool worldToLocalDirty_ = true;
    // localEuler_ is the decomposition of localRotation_ (not angles given as they were set).
    bool eulerDecomposed_ = false;
};

}  // namespace Engine
