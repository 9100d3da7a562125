/*
 * Keeps the graph API address and the image decoder in one function-local record that the
 * accessors share. The record is made on first use, when a reset that restores its defaults is
 * registered as well.
 */
#include "framework/social/Facebook/ApiPlugins/Picture/PictureSettings.h"

#include <utility>

#include "base/Reset.h"
#include "framework/social/Facebook/ApiPlugins/Picture/DesktopPictureDecoder.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Picture {

namespace {

struct Settings {
    std::string baseAddress;
    std::shared_ptr<IPictureDecoder> decoder;
};

Settings& S() {
    static Settings settings;
    static const bool registered = ::Base::RegisterReset(
        "Corvane.Framework.Services.SocialNetwork.Facebook.ApiPlugins.Picture.PictureSettings",
        [] { settings = Settings{}; });
    (void)registered;
    return settings;
}

}  // namespace

// The reference points into the shared record, so a later set or a reset changes the text behind
// it.
const std::string& PictureSettings::GraphApiBaseAddress() {
    return S().baseAddress;
}

void PictureSettings::GraphApiBaseAddress(std::string address) {
    S().baseAddress = std::move(address);
}

std::shared_ptr<IPictureDecoder> PictureSettings::Decoder() {
    Settings& settings = S();
    // Filling the pointer on demand lets a reset or an installed nullptr bring the desktop decoder
    // back.
    if (!settings.decoder) {
        settings.decoder = std::make_shared<DesktopPictureDecoder>();
    }
    return settings.decoder;
}

void PictureSettings::InstallDecoder(std::shared_ptr<IPictureDecoder> decoder) {
    S().decoder = std::move(decoder);
}

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Picture
