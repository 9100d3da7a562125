#pragma once

#include <memory>

#include "engine/WebRequest.h"
#include "framework/social/Facebook/ApiPlugins/Picture/PictureTexture.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Picture {

// Turns downloaded bytes into a texture, as the engine does for a texture download: bytes that are
// not an image give the placeholder texture (PictureTexture::IsPlaceholder); none means that no
// texture came of the download at all. Must not throw.
class IPictureDecoder {
public:
    virtual ~IPictureDecoder() = default;
    virtual std::shared_ptr<PictureTexture> Decode(const Engine::WebBytes& bytes) = 0;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Picture
