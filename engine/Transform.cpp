#include "engine/Transform.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/CallbackGuard.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Player.h"

namespace Engine {

namespace {

// a * b for affine matrices (last rows 0 0 0 1).
Matrix4x4 AffineProduct(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 out;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            out.m[row][col] = a.m[row][0] * b.m[0][col] + a.m[row][1] * b.m[1][col] +
                              a.m[row][2] * b.m[2][col] + (col == 3 ? a.m[row][3] : 0.0f);
        }
    }
    return out;
}

// Bit for bit the same (so -0 and 0 differ, and a NaN may equal itself): a setter given what it
// holds has nothing to do.
bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool SameBits(Vector3 a, Vector3 b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}
bool SameBits(Quaternion a, Quaternion b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w);
}

bool SameRotation(Quaternion a, Quaternion b) {
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    return std::fabs(dot) > 1.0f - 1e-7f;
}

// Whether the matrix is exactly the identity (a transform at the origin, unrotated, unscaled,
// under parents that are too).
bool IsIdentity(const Matrix4x4& m) {
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            if (m.m[row][col] != (row == col ? 1.0f : 0.0f)) {
                return false;
            }
        }
    }
    return true;
}

bool PlacesAtIdentity(const Transform* parent) {
    return !parent || IsIdentity(parent->localToWorldMatrix());
}

}  // namespace

void detail::EraseSibling(std::vector<Transform*>& list, const Transform* transform) {
    std::size_t front = 0;
    std::size_t back = list.size();
    while (front < back) {
        if (list[front] == transform) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(front));
            return;
        }
        --back;
        if (list[back] == transform) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(back));
            return;
        }
        ++front;
    }
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) {
        t = t->parent_;
    }
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == other) {
            return true;
        }
    }
    return false;
}

std::vector<Transform*>& Transform::SiblingList() const {
    return parent_ ? parent_->children_ : gameObject_->player_->roots_;
}

int Transform::GetSiblingIndex() const {
    if (gameObject_->destroying_) {
        return 0;
    }
    const auto& list = SiblingList();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (gameObject_->destroying_) {
        return;
    }
    auto& list = SiblingList();
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) {
        return;
    }
    list.erase(it);
    const int last = static_cast<int>(list.size());
    const int at = std::clamp(index, 0, last);
    list.insert(list.begin() + at, this);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(static_cast<int>(SiblingList().size()) - 1);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* self = gameObject_;
    bool keptWorld = false;  // the world values stay without a conversion
    if (newParent == parent_ || self->destroying_) {
        return;
    }
    if (newParent) {
        const char* refusal = nullptr;
        if (newParent->IsChildOf(this)) {
            refusal = "it would become its own ancestor";
        } else if (newParent->gameObject_->player_ != self->player_) {
            refusal = "the parent belongs to another player";
        } else if (newParent->gameObject_->destroying_) {
            refusal = "the parent is being destroyed";
        }
        if (refusal) {
            Debug::LogError("Cannot move '" + self->name() + "' under '" + newParent->gameObject_->name() +
                            "': " + refusal);
            return;
        }
    }

    // Between two parents that both place at the identity (or the scene's root) the world values
    // are the local ones on both sides: nothing to convert.
    if (worldPositionStays && PlacesAtIdentity(parent_) && PlacesAtIdentity(newParent)) {
        worldPositionStays = false;
        keptWorld = true;
    }
    Vector3 worldPosition;
    Quaternion worldRotation;
    Vector3 worldScale;
    if (worldPositionStays) {
        worldPosition = position();
        worldRotation = rotation();
        worldScale = lossyScale();
    }
    detail::EraseSibling(SiblingList(), this);
    parent_ = newParent;
    SiblingList().push_back(this);

    if (worldPositionStays) {
        // Under the scene's root or a parent at the identity the world values are the local ones.
        Quaternion local = Quaternion::Normalize(worldRotation);
        if (!PlacesAtIdentity(parent_)) {
            localPosition_ = parent_->InverseTransformPoint(worldPosition);
            local = Quaternion::Normalize(Quaternion::Inverse(parent_->rotation()) * worldRotation);
            const Vector3 parentScale = parent_->lossyScale();
            // On an axis the parent flattens every local scale looks the same; keep the old one.
            auto divide = [](float world, float parent, float old) {
                return parent == 0.0f ? old : world / parent;
            };
            localScale_ = {divide(worldScale.x, parentScale.x, localScale_.x),
                           divide(worldScale.y, parentScale.y, localScale_.y),
                           divide(worldScale.z, parentScale.z, localScale_.z)};
        } else {
            localPosition_ = worldPosition;
            localScale_ = worldScale;
        }
        if (!SameRotation(local, localRotation_)) {
            localRotation_ = local;
            localEuler_ = local.eulerAngles();
            eulerDecomposed_ = true;
        }
    }
    MarkDirty();
    // Components that place the object relative to its parent (rect transforms) follow the move;
    // the index walk sees components a callback adds.
    for (std::size_t i = 0; i < self->components_.size(); ++i) {
        Behaviour* b = self->components_[i].get();
        if (!b->destroying_) {
            const bool stays = worldPositionStays || keptWorld;
            CallbackGuard::Run("OnTransformParentChanged",
                               [b, stays] { b->OnTransformParentChanged(stays); });
        }
    }
    self->player_->RefreshActivation(self);
}

void Transform::localPosition(Vector3 value) {
    if (SameBits(value, localPosition_)) {
        return;  // nothing here or below moves
    }
    localPosition_ = value;
    MarkDirty();
}

void Transform::localEulerAngles(Vector3 degrees) {
    localEuler_ = degrees;
    localRotation_ = Quaternion::Euler(degrees);
    eulerDecomposed_ = false;
    MarkDirty();
}

void Transform::localRotation(Quaternion value) {
    if (eulerDecomposed_ && SameBits(value, localRotation_)) {
        return;  // what it holds already
    }
    const Quaternion normalized = Quaternion::Normalize(value);
    if (eulerDecomposed_ && SameBits(normalized, localRotation_)) {
        return;  // the same rotation, read back the same way
    }
    localRotation_ = normalized;
    localEuler_ = localRotation_.eulerAngles();
    eulerDecomposed_ = true;
    MarkDirty();
}

void Transform::localScale(Vector3 value) {
    if (SameBits(value, localScale_)) {
        return;
    }
    localScale_ = value;
    MarkDirty();
}

void Transform::position(Vector3 world) {
    localPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::rotation(Quaternion world) {
    if (!parent_) {
        localRotation(world);
        return;
    }
    const Quaternion parentRotation = parent_->rotation();
    localRotation(SameBits(parentRotation, Quaternion::identity())
                      ? world
                      : Quaternion::Inverse(parentRotation) * world);
}

Vector3 Transform::lossyScale() const {
    // The world axes of the object are the matrix columns; turned back by the world rotation, the
    // diagonal is the scale along each of its own axes.
    const Matrix4x4& m = localToWorldMatrix();
    const Quaternion back = Quaternion::Inverse(rotation());
    return {(back * m.GetColumn3(0)).x, (back * m.GetColumn3(1)).y, (back * m.GetColumn3(2)).z};
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (localToWorldDirty_) {
        const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        localToWorld_ = parent_ ? AffineProduct(parent_->localToWorldMatrix(), local) : local;
        localToWorldDirty_ = false;
    }
    return localToWorld_;
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
    if (worldToLocalDirty_) {
        const Matrix4x4 inverse = Matrix4x4::InverseTRS(localPosition_, localRotation_, localScale_);
        worldToLocal_ = parent_ ? AffineProduct(inverse, parent_->worldToLocalMatrix()) : inverse;
        worldToLocalDirty_ = false;
    }
    return worldToLocal_;
}

void Transform::MarkDirty() {
    if (localToWorldDirty_ && worldToLocalDirty_) {
        return;  // and so is everything below
    }
    localToWorldDirty_ = true;
    worldToLocalDirty_ = true;
    for (Transform* child : children_) {
        child->MarkDirty();
    }
}

}  // namespace Engine
