/*
 * Ignores the downloaded bytes and returns a new unnamed 8 by 8 texture, the very shape that
 * PictureTexture::IsPlaceholder tests for.
 */
#include "framework/social/Facebook/ApiPlugins/Picture/DesktopPictureDecoder.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Picture {

std::shared_ptr<PictureTexture> DesktopPictureDecoder::Decode(const Engine::WebBytes&) {
    return std::make_shared<PictureTexture>(PictureTexture{"", 8, 8});
}

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Picture
