#pragma once

#include "engine/Math/Vector3.h"

namespace Engine {

// A rotation as a unit quaternion. Euler angles are in degrees and apply about z first, then x,
// then y (so a 2D rotation in the screen plane is Euler(0, 0, angle)).
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static Quaternion Euler(Vector3 degrees);
    static Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
    // The rotation of the given degrees about the axis (normalised here; a zero axis gives identity).
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // The inverse rotation (the conjugate of a unit quaternion).
    static constexpr Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    // The same rotation with length 1; identity for a zero quaternion.
    static Quaternion Normalize(Quaternion q);

    // Euler angles that give this rotation, each in [0, 360).
    Vector3 eulerAngles() const;

    friend constexpr bool operator==(const Quaternion&, const Quaternion&) = default;
    // a * b rotates by b first, then by a.
    friend constexpr Quaternion operator*(Quaternion a, Quaternion b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    // The vector rotated.
    friend constexpr Vector3 operator*(Quaternion q, Vector3 v) {
        // t = 2 (q.xyz x v); v' = v + w t + q.xyz x t
        const float tx = 2.0f * (q.y * v.z - q.z * v.y);
        const float ty = 2.0f * (q.z * v.x - q.x * v.z);
        const float tz = 2.0f * (q.x * v.y - q.y * v.x);
        return {v.x + q.w * tx + (q.y * tz - q.z * ty), v.y + q.w * ty + (q.z * tx - q.x * tz),
                v.z + q.w * tz + (q.x * ty - q.y * tx)};
    }
};

}  // namespace Engine
