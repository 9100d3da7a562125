/*
 * Builds transforms from position, rotation and scale, builds their inverses directly from the
 * same parts, and multiplies and compares matrices. Both builders share one quaternion conversion
 * and fill the upper three rows, with the translation in the fourth column. The bottom row stays
 * as the default constructor leaves it, and an affine transform needs 0, 0, 0, 1 there.
 */
#include "engine/Math/Matrix4x4.h"

namespace Engine {

namespace {

// The rotation part of a unit quaternion, r[row][column].
void RotationOf(Quaternion q, float r[3][3]) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // A quarter turn about z has z = w = 0.7071, so zz = wz = 0.5; the first column becomes (0, 1,
    // 0) and x turns into y. The input is not normalised here.
    r[0][0] = 1.0f - 2.0f * (yy + zz);
    r[0][1] = 2.0f * (xy - wz);
    r[0][2] = 2.0f * (xz + wy);
    r[1][0] = 2.0f * (xy + wz);
    r[1][1] = 1.0f - 2.0f * (xx + zz);
    r[1][2] = 2.0f * (yz - wx);
    r[2][0] = 2.0f * (xz - wy);
    r[2][1] = 2.0f * (yz + wx);
    r[2][2] = 1.0f - 2.0f * (xx + yy);
}

float SafeReciprocal(float v) {
    // An axis scaled to zero has no inverse; 0 flattens it instead of spreading infinities. Scale
    // (2, 0, 4) gives (0.5, 0, 0.25).
    return v == 0.0f ? 0.0f : 1.0f / v;
}

}  // namespace

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    float r[3][3];
    RotationOf(rotation, r);
    const float s[3] = {scale.x, scale.y, scale.z};
    const float p[3] = {position.x, position.y, position.z};
    Matrix4x4 out;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Scaling columns, not rows, applies the scale before the rotation.
            out.m[row][col] = r[row][col] * s[col];
        }
        out.m[row][3] = p[row];
    }
    return out;
}

Matrix4x4 Matrix4x4::InverseTRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    // (T R S)^-1 = S^-1 R^T T^-1
    float r[3][3];
    RotationOf(rotation, r);
    const float inv[3] = {SafeReciprocal(scale.x), SafeReciprocal(scale.y), SafeReciprocal(scale.z)};
    const float p[3] = {position.x, position.y, position.z};
    Matrix4x4 out;
    for (int row = 0; row < 3; ++row) {
        float t = 0.0f;
        for (int col = 0; col < 3; ++col) {
            // The swapped indices read the transpose, which is the inverse of a rotation; the
            // scale now applies per row, after it.
            out.m[row][col] = r[col][row] * inv[row];
            t += out.m[row][col] * p[col];
        }
        // With no rotation, scale 2 and position x = 10, t is 5 and the entry is -5, so x = 10
        // maps back to 0.
        out.m[row][3] = -t;
    }
    return out;
}

// With column vectors, a * b applies b first. The sum goes to a separate matrix, so the operands
// stay intact while they are read.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 out;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a.m[row][k] * b.m[k][col];
            }
            out.m[row][col] = sum;
        }
    }
    return out;
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Exact comparison without tolerance: rounding differences make matrices unequal, and
            // one holding NaN is unequal even to itself.
            if (a.m[row][col] != b.m[row][col]) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace Engine
