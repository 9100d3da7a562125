#pragma once

#include <string>

namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Picture {

// A downloaded picture as the engine's texture record: what the picture plug-in reads of it.
struct PictureTexture {
    std::string name;
    int width = 0;
    int height = 0;

    // The engine's stand-in for downloaded data that is not an image: unnamed, 8 by 8 pixels.
    bool IsPlaceholder() const { return name.empty() && width == 8 && height == 8; }
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Picture
