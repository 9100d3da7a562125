#pragma once

#include <string>

#include "framework/tutorial/TransfomData.h"

namespace Corvane::Framework::Services::Tutorial {

// An animated object inside a step's dialogue: the engine object template and its placement.
struct AnimationData {
    // Resource path of the template.
    std::string animationDataPath;
    TransfomData animationTransform;

    // A member-wise copy whose nested record is copied too.
    AnimationData ShallowCopy() const { return *this; }

    friend bool operator==(const AnimationData&, const AnimationData&) = default;
};

}  // namespace Corvane::Framework::Services::Tutorial
