#pragma once

#include "engine/Math/Quaternion.h"
#include "engine/Math/Vector3.h"

namespace Engine {

// A 4x4 matrix of floats, m[row][column], acting on column vectors: the translation of an affine
// transform is the last column.
struct Matrix4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static constexpr Matrix4x4 identity() { return {}; }
    // Translation * rotation * scale: scales first, then rotates, then moves.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    // The inverse of TRS(position, rotation, scale); a scale component of 0 gives 0 in the inverse
    // (the flattened axis maps to 0) instead of an infinity.
    static Matrix4x4 InverseTRS(Vector3 position, Quaternion rotation, Vector3 scale);

    Vector3 GetPosition() const { return {m[0][3], m[1][3], m[2][3]}; }
    Vector3 GetColumn3(int column) const { return {m[0][column], m[1][column], m[2][column]}; }

    // The point through the affine part (the last row is taken as 0 0 0 1).
    constexpr Vector3 MultiplyPoint3x4(Vector3 p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
    }
    // A direction: rotated and scaled, not moved.
    constexpr Vector3 MultiplyVector(Vector3 v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }

    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
    friend bool operator==(const Matrix4x4& a, const Matrix4x4& b);
};

}  // namespace Engine
