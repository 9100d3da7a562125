#pragma once

#include <string>

#include "framework/tutorial/TransfomData.h"

namespace Corvane::Framework::Services::Tutorial {

// A looping video of a step.
struct VideoData {
    // Path of the video file below the application's data folder, beginning with a separator.
    std::string videoDataPath;
    // Where the video shows; its size is also the video's size in pixels.
    TransfomData videoRenderTransform;

    // A member-wise copy whose nested record is copied too.
    VideoData ShallowCopy() const { return *this; }

    friend bool operator==(const VideoData&, const VideoData&) = default;
};

}  // namespace Corvane::Framework::Services::Tutorial
