/*
 * Downloads one profile picture and reports the outcome through callbacks. The constructor picks
 * the address: a limited login uses the image address in the SDK's profile, a standard one builds
 * it from the configured base, the user id and the access token. It then attaches Download as a
 * coroutine, which waits for the request, has the body decoded and calls back. An unusable address
 * is reported from within the constructor, before any request is made.
 */
#include "framework/social/Facebook/ApiPlugins/Picture/Requests/GetPicture.h"

#include <string_view>
#include <utility>

#include "base/Text.h"
#include "engine/WebRequest.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Scene/SceneAttachment.h"
#include "framework/social/Facebook/ApiPlugins/Picture/PictureSettings.h"
#include "framework/social/Facebook/FacebookServiceConsts.h"
#include "framework/social/Facebook/Sdk/SocialSdk.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Picture::Requests {

namespace {

constexpr const char* kNotHttps = "The picture base address is not an https address";

// Every byte outside the unreserved characters as %XX.
void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (char c : text) {
        // Without the unsigned cast, a byte above 0x7F could be negative and its shifted value
        // would index outside kDigits. The UTF-8 bytes C3 A9 come out as %C3%A9.
        const auto b = static_cast<unsigned char>(c);
        const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                                b == '-' || b == '.' || b == '_' || b == '~';
        if (unreserved) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kDigits[b >> 4]);
            out.push_back(kDigits[b & 0x0F]);
        }
    }
}

Logging::Logger& Log() {
    return Logging::Logger::Factory::Create<GetPicture>();
}

}  // namespace

bool GetPicture::IsHttps(const std::string& address) {
    constexpr std::string_view scheme = "https://";
    // The address must be longer than the eight characters of the scheme, so the bare scheme is
    // refused; upper-case letters in the scheme are accepted.
    return address.size() > scheme.size() &&
           ::Base::EqualsIgnoreCaseAscii(std::string_view(address).substr(0, scheme.size()), scheme);
}

std::string GetPicture::PictureAddress(const std::string& baseAddress, const std::string& facebookId,
                                       const std::string& token) {
    // The base is copied unchanged and the id follows directly, so the base has to end with its
    // own slash. An id of "a b" is appended as "a%20b".
    std::string address = baseAddress;
    AppendEscaped(address, facebookId);
    address += "/picture?width=";
    ::Base::AppendInt(address, PicSize);
    address += "&height=";
    ::Base::AppendInt(address, PicSize);
    address += "&access_token=";
    AppendEscaped(address, token);
    return address;
}

GetPicture::GetPicture(bool limitedLogin, const std::string& facebookId, SuccessCallback successCallback,
                       FailureCallback failureCallback) {
    std::shared_ptr<Sdk::ISocialSdk> sdk = Sdk::SocialSdk::Current();
    std::string address;
    if (limitedLogin) {
        std::shared_ptr<const Sdk::Profile> profile = sdk->CurrentProfile();
        // A profile may be there without an image; an empty address is treated like a missing one.
        if (!profile || !profile->ImageURL || profile->ImageURL->empty()) {
            Log().Error("An error occurred while fetching picture: {0}",
                        FacebookServiceConsts::LimitedLoginApiRestrictionError);
            if (failureCallback) {
                failureCallback();
            }
            return;
        }
        address = *profile->ImageURL;
    } else {
        const std::string& base = PictureSettings::GraphApiBaseAddress();
        if (!IsHttps(base)) {
            // The address would carry the access token.
            Log().Error("An error occurred while fetching picture: {0}", kNotHttps);
            if (failureCallback) {
                failureCallback();
            }
            return;
        }
        // When nobody is logged in or there is no access token, this stays empty and the request
        // still goes out with an empty access_token parameter.
        std::string token;
        if (sdk->IsLoggedIn()) {
            if (std::shared_ptr<const Sdk::AccessToken> accessToken = sdk->CurrentAccessToken()) {
                token = accessToken->TokenString;
            }
        }
        address = PictureAddress(base, facebookId, token);
    }
    Core::Scene::SceneAttachment::AttachCoroutine(
        Download(std::move(address), std::move(successCallback), std::move(failureCallback)));
}

// The parameters are taken by value so that they live in the coroutine's frame; references to the
// constructor's arguments would dangle after the first suspension.
Engine::Coroutine GetPicture::Download(std::string address, SuccessCallback success,
                                       FailureCallback failure) {
    Engine::WebRequest request = Engine::WebRequest::Get(std::move(address));
    request.MaxBodyBytes(PictureSettings::MaxPictureBytes);
    request.Send();
    // The loop checks once per frame, and a request that is already done goes on without waiting.
    while (!request.IsDone()) {
        co_await Engine::NextFrame{};
    }
    if (!request.Error().empty()) {
        if (failure) {
            failure();
        }
        co_return;
    }
    // The decoder is looked up after the transfer, so one installed while the download ran is the
    // one used.
    std::shared_ptr<PictureTexture> texture = PictureSettings::Decoder()->Decode(request.Bytes());
    // A transfer that ended without an error can still fail here, when the decoder found that the
    // body was not an image.
    if (texture && texture->IsPlaceholder()) {
        if (failure) {
            failure();
        }
    } else if (texture && success) {
        success(texture);
    }
}

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Picture::Requests
