/*
 * Converts between screen pixels and world units and finds the main camera. Cameras join their
 * player's registry in OnEnable and leave it in OnDisable, so main() searches only live ones.
 * Screen size and position are read on each call, so a resize or a move counts at once.
 */
#include "engine/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Screen.h"

namespace Engine {

namespace {

// The live cameras of one player.
class CameraRegistry final : public detail::PlayerExtension {
public:
    explicit CameraRegistry(Player&) {}
    std::vector<Camera*> cameras;
};

}  // namespace

Camera* Camera::main() {
    // The registry is first created when a camera is enabled, so a null result means there is none
    // to search.
    auto* registry = Player::Current().FindExtension<CameraRegistry>();
    if (!registry) {
        return nullptr;
    }
    Camera* best = nullptr;
    for (Camera* c : registry->cameras) {
        // The list is in order of enabling, and a camera enabled again moves to its end, hence the
        // comparison of ids.
        if (c->gameObject()->CompareTag(kMainCameraTag) &&
            (!best || c->GetInstanceID() < best->GetInstanceID())) {
            best = c;
        }
    }
    return best;
}

void Camera::OnEnable() {
    player()->Extension<CameraRegistry>().cameras.push_back(this);
}

void Camera::OnDisable() {
    std::erase(player()->Extension<CameraRegistry>().cameras, this);
}

void Camera::orthographicSize(float size) {
    // Written as a negation so that NaN is refused as well.
    if (!(size > 0.0f) || std::isinf(size)) {
        Debug::LogWarning(
            "A camera's orthographic size must be a positive finite number; it stays unchanged");
        return;
    }
    orthographicSize_ = size;
}

float Camera::aspect() const {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

int Camera::pixelWidth() const {
    return Screen::width();
}

int Camera::pixelHeight() const {
    return Screen::height();
}

float Camera::pixelsPerUnit() const {
    // A height of 1920 with size 5 gives 192 pixels per unit.
    return static_cast<float>(Screen::height()) / (2.0f * orthographicSize_);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Vector3 eye = transform()->position();
    const float ppu = pixelsPerUnit();
    // On a 1080 wide screen at 192 pixels per unit, x = 924 lies (924 - 540) / 192 = 2 units right
    // of the eye.
    return {eye.x + (screen.x - Screen::width() * 0.5f) / ppu,
            eye.y + (screen.y - Screen::height() * 0.5f) / ppu, eye.z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 eye = transform()->position();
    const float ppu = pixelsPerUnit();
    return {(world.x - eye.x) * ppu + Screen::width() * 0.5f,
            (world.y - eye.y) * ppu + Screen::height() * 0.5f, world.z - eye.z};
}

}  // namespace Engine
