#pragma once

#include <string>

#include "engine/Math/Color.h"
#include "framework/tutorial/TransfomData.h"

namespace Corvane::Framework::Services::Tutorial {

// A picture of a step: its sprite, placement, rotation and tint.
struct ImageData {
    // Sprite resource path; empty when the resource names none.
    std::string imageDataPath;
    TransfomData imageTransform;
    // Degrees about the screen axis.
    float rotationZ = 0.0f;
    // A colour member left out of the resource is 0, so a missing colour is transparent black.
    Engine::Color color = Engine::Color::clear();

    // A member-wise copy whose nested record is copied too.
    ImageData ShallowCopy() const { return *this; }

    friend bool operator==(const ImageData&, const ImageData&) = default;
};

}  // namespace Corvane::Framework::Services::Tutorial
