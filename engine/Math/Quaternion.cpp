#include "engine/Math/Quaternion.h"

#include <cmath>
#include <numbers>

namespace Engine {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) {
        d += 360.0f;
    }
    // fmod of a tiny negative value may round up to exactly 360.
    return d >= 360.0f ? 0.0f : d;
}

}  // namespace

Quaternion Quaternion::Euler(Vector3 degrees) {
    const float hx = degrees.x * kDegToRad * 0.5f;
    const float hy = degrees.y * kDegToRad * 0.5f;
    const float hz = degrees.z * kDegToRad * 0.5f;
    const Quaternion qx(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
    const Quaternion qy(0.0f, std::sin(hy), 0.0f, std::cos(hy));
    const Quaternion qz(0.0f, 0.0f, std::sin(hz), std::cos(hz));
    return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const float length = axis.magnitude();
    if (!(length > 0.0f)) {
        return identity();
    }
    const float h = degrees * kDegToRad * 0.5f;
    const float s = std::sin(h) / length;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
}

Quaternion Quaternion::Normalize(Quaternion q) {
    const float squared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (squared == 1.0f) {
        return q;  // already unit length: dividing by one changes nothing
    }
    const float length = std::sqrt(squared);
    if (!(length > 0.0f)) {
        return identity();
    }
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

Vector3 Quaternion::eulerAngles() const {
    // The rotation matrix is Ry * Rx * Rz; its entries give the three angles.
    const float r02 = 2.0f * (x * z + w * y);
    const float r12 = 2.0f * (y * z - w * x);
    const float r22 = 1.0f - 2.0f * (x * x + y * y);
    const float r10 = 2.0f * (x * y + w * z);
    const float r11 = 1.0f - 2.0f * (x * x + z * z);
    const float sinX = std::fmax(-1.0f, std::fmin(1.0f, -r12));
    float ax = std::asin(sinX);
    float ay = 0.0f;
    float az = 0.0f;
    if (std::fabs(sinX) < 0.99999f) {
        ay = std::atan2(r02, r22);
        az = std::atan2(r10, r11);
    } else {
        // Looking straight up or down: z and y turn about the same axis; all of it goes to y.
        const float r00 = 1.0f - 2.0f * (y * y + z * z);
        const float r20 = 2.0f * (x * z - w * y);
        ay = std::atan2(-r20, r00);
    }
    return {Wrap360(ax * kRadToDeg), Wrap360(ay * kRadToDeg), Wrap360(az * kRadToDeg)};
}

}  // namespace Engine
