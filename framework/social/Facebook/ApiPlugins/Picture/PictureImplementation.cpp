/*
 * Serves pictures from a map keyed by user id and starts a download when the map holds no fresh
 * entry. ValidEntry judges the age; GetPicture answers from the entry or creates a request whose
 * success callback writes the map before it calls the caller's. An expired entry stays in the map
 * until a later download overwrites it.
 */
#include "framework/social/Facebook/ApiPlugins/Picture/PictureImplementation.h"

#include <utility>

#include "framework/core/Chrono/DateTimeUtils.h"
#include "framework/social/Facebook/ApiPlugins/Picture/Requests/GetPicture.h"
#include "framework/social/Facebook/IFacebookService.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Picture {

using Core::Chrono::DateTimeUtils;

PictureImplementation::PictureImplementation(IFacebookService& facebookService)
    : service_(&facebookService), lifetime_(std::make_shared<int>(0)) {}

PictureImplementation::~PictureImplementation() = default;

const PictureImplementation::TextureCache* PictureImplementation::ValidEntry(
    const std::string& userId) const {
    auto it = pictureCache_.find(userId);
    // An entry 3599 seconds old still counts, one of 3600 does not.
    if (it == pictureCache_.end() ||
        DateTimeUtils::GetCurrentEpochSeconds() - it->second.Timestamp >= PictureCacheExpirationDuration) {
        return nullptr;
    }
    return &it->second;
}

void PictureImplementation::GetPicture(const std::string& facebookUserId, SuccessCallback successCallback,
                                       FailureCallback failureCallback) {
    if (const TextureCache* entry = ValidEntry(facebookUserId)) {
        if (successCallback) {
            successCallback(entry->Texture);
        }
        return;
    }
    std::weak_ptr<int> alive = lifetime_;
    // The constructor starts the download, so the local object is not needed afterwards. A second
    // call for the same id before the first has finished starts another download.
    Requests::GetPicture request(
        service_->IsLimitedLoginActive(), facebookUserId,
        [this, alive, facebookUserId,
         success = std::move(successCallback)](const std::shared_ptr<PictureTexture>& texture) {
            // This test must come before the cache is reached through this, which dangles once the
            // plug-in is destroyed.
            if (alive.expired()) {
                return;
            }
            pictureCache_[facebookUserId] = TextureCache{texture, DateTimeUtils::GetCurrentEpochSeconds()};
            if (success) {
                success(texture);
            }
        },
        std::move(failureCallback));
}

void PictureImplementation::WarmupCache(const std::vector<std::string>& facebookUserIds) {
    for (const std::string& id : facebookUserIds) {
        // Only the cache write matters here, so both callbacks are empty; ids with a valid entry
        // cause no download.
        GetPicture(
            id, [](const std::shared_ptr<PictureTexture>&) {}, [] {});
    }
}

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Picture
