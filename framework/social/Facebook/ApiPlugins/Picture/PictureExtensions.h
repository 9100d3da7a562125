#pragma once

#include <string>

#include "framework/social/Facebook/ApiPlugins/Picture/PictureImplementation.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Picture {

// The picture operations of a service, each forwarded to its picture plug-in.
class PictureExtensions {
public:
    // The player's own picture. Without a user id (nobody logged in) failure runs at once.
    static void GetMyPicture(IFacebookService& facebookService,
                             PictureImplementation::SuccessCallback successCallback,
                             PictureImplementation::FailureCallback failureCallback);
    static void GetPicture(IFacebookService& facebookService, const std::string& facebookId,
                           PictureImplementation::SuccessCallback successCallback,
                           PictureImplementation::FailureCallback failureCallback);
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Picture
