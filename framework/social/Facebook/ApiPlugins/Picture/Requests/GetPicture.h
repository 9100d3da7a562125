#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Coroutine.h"
#include "framework/social/Facebook/ApiPlugins/Picture/PictureTexture.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Picture::Requests {

// A user's profile picture, downloaded with a plain web request by a task of the scene hub; the
// constructor starts it. Under limited login the picture is the player's own, whoever was asked for.
// The failure callback runs at once when there is no address, later when the download fails or
// gives the placeholder texture; the success callback runs with the texture. A download that gives
// no texture at all runs neither. The address of a standard login carries the access token and is
// never logged.
class GetPicture final {
public:
    using SuccessCallback = std::function<void(const std::shared_ptr<PictureTexture>& texture)>;
    using FailureCallback = std::function<void()>;

    // Width and height asked for, in pixels.
    static constexpr int PicSize = 200;

    GetPicture(bool limitedLogin, const std::string& facebookId, SuccessCallback successCallback,
               FailureCallback failureCallback);

    // The picture address of a standard login: the base address, the user id, then the picture
    // query with the token. The id and the token are percent-encoded, so that neither can change
    // the path or the query.
    static std::string PictureAddress(const std::string& baseAddress, const std::string& facebookId,
                                      const std::string& token);
    // Whether the address is an https address.
    static bool IsHttps(const std::string& address);

private:
    static Engine::Coroutine Download(std::string address, SuccessCallback success, FailureCallback failure);
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Picture::Requests
