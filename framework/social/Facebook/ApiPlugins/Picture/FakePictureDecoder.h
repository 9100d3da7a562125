#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "framework/social/Facebook/ApiPlugins/Picture/IPictureDecoder.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Picture {

// A scriptable decoder for tests: gives what its function makes of the bytes (by default a new
// texture named "picture", 200 by 200), and keeps every input.
class FakePictureDecoder final : public IPictureDecoder {
public:
    std::function<std::shared_ptr<PictureTexture>(const Engine::WebBytes& bytes)> decode;
    std::vector<Engine::WebBytes> decoded;

    std::shared_ptr<PictureTexture> Decode(const Engine::WebBytes& bytes) override {
        decoded.push_back(bytes);
        if (decode) {
            return decode(bytes);
        }
        return std::make_shared<PictureTexture>(PictureTexture{"picture", 200, 200});
    }
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Picture
