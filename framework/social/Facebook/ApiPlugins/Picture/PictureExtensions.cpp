/*
 * Settles whose picture is wanted and passes the request to the service's picture plug-in, which
 * does the caching and downloading. Only a missing user id is answered here.
 */
#include "framework/social/Facebook/ApiPlugins/Picture/PictureExtensions.h"

#include <optional>
#include <utility>

#include "framework/social/Facebook/IFacebookService.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Picture {

void PictureExtensions::GetMyPicture(IFacebookService& facebookService,
                                     PictureImplementation::SuccessCallback successCallback,
                                     PictureImplementation::FailureCallback failureCallback) {
    const std::optional<std::string> userId = facebookService.GetUserId();
    if (!userId) {
        if (failureCallback) {
            failureCallback();
        }
        return;
    }
    // The id is also the plug-in's cache key, so the player's own picture and a GetPicture call
    // with the same id share one cache entry.
    facebookService.Picture()->GetPicture(*userId, std::move(successCallback), std::move(failureCallback));
}

void PictureExtensions::GetPicture(IFacebookService& facebookService, const std::string& facebookId,
                                   PictureImplementation::SuccessCallback successCallback,
                                   PictureImplementation::FailureCallback failureCallback) {
    facebookService.Picture()->GetPicture(facebookId, std::move(successCallback), std::move(failureCallback));
}

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Picture
