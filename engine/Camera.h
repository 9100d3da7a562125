#pragma once

#include "engine/Behaviour.h"
#include "engine/Math/Color.h"
#include "engine/Math/Vector3.h"

namespace Engine {

// An orthographic camera looking along +z from its object's world position (rotation and scale
// of the object are not used). It shows orthographicSize world units from the centre of the
// screen to its top edge, so one world unit is Screen::height() / (2 * orthographicSize) pixels;
// screen points have (0, 0) at the lower left and y up.
class Camera final : public Behaviour {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    // The first live camera (enabled, object active) of the current player's scene whose object is
    // tagged "MainCamera", the earliest created first; nullptr when there is none.
    static Camera* main();

    float orthographicSize() const { return orthographicSize_; }
    // A size that is not a positive finite number is refused with a warning.
    void orthographicSize(float size);
    Color backgroundColor() const { return backgroundColor_; }
    void backgroundColor(Color value) { backgroundColor_ = value; }

    // The screen's width over its height.
    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float pixelsPerUnit() const;

    // A screen point (pixels; z is the distance in front of the camera) in the world, and back.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float orthographicSize_ = 5.0f;
    Color backgroundColor_{0.19f, 0.3f, 0.47f, 1.0f};
};

}  // namespace Engine
