#pragma once

#include "framework/social/Facebook/ApiPlugins/Picture/IPictureDecoder.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Picture {

// The decoder of a build without image decoding: every download decodes to the placeholder, so
// every picture request ends in its failure callback.
class DesktopPictureDecoder final : public IPictureDecoder {
public:
    std::shared_ptr<PictureTexture> Decode(const Engine::WebBytes& bytes) override;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Picture
