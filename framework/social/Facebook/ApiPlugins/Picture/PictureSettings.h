#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "framework/social/Facebook/ApiPlugins/Picture/IPictureDecoder.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Picture {

// The process-wide settings of picture downloads. Main thread only.
class PictureSettings {
public:
    // The largest picture body taken (a picture of 200 by 200 pixels is a few dozen kilobytes).
    static constexpr std::size_t MaxPictureBytes = std::size_t{4} * 1024 * 1024;

    // The base address of the graph API for picture downloads, to which the user id is appended;
    // a deployment setting, empty until set. Only an https address is used.
    static const std::string& GraphApiBaseAddress();
    static void GraphApiBaseAddress(std::string address);

    // The image decoder; the desktop decoder until another is installed (nullptr goes back to it).
    static std::shared_ptr<IPictureDecoder> Decoder();
    static void InstallDecoder(std::shared_ptr<IPictureDecoder> decoder);
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Picture
