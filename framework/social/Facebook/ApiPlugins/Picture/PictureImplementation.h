#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/social/Facebook/ApiPlugins/IFacebookApiPlugin.h"
#include "framework/social/Facebook/ApiPlugins/Picture/PictureTexture.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Picture {

// Profile pictures, with an in-memory cache per user id that spares downloads for an hour. Main
// thread only.
class PictureImplementation : public IFacebookApiPlugin {
public:
    struct TextureCache {
        std::shared_ptr<PictureTexture> Texture;
        // Epoch seconds of the last write.
        std::int64_t Timestamp = 0;
    };

    using SuccessCallback = std::function<void(const std::shared_ptr<PictureTexture>& texture)>;
    using FailureCallback = std::function<void()>;

    // An entry is valid while less than this many seconds old.
    static constexpr std::int64_t PictureCacheExpirationDuration = 3600;

    // The plug-in of that service, which outlives it.
    explicit PictureImplementation(IFacebookService& facebookService);
    ~PictureImplementation() override;

    IFacebookService& Service() const override { return *service_; }

    void WarmupCache(const std::vector<std::string>& facebookUserIds);
    // The cached picture of the id at once while valid, else a download cached under the id.
    void GetPicture(const std::string& facebookUserId, SuccessCallback successCallback,
                    FailureCallback failureCallback);

    // The entry of the id while it is valid, else none.
    const TextureCache* ValidEntry(const std::string& userId) const;

private:
    IFacebookService* service_;
    std::unordered_map<std::string, TextureCache> pictureCache_;
    // Callbacks of downloads in flight hold it; they do nothing once the plug-in is gone.
    std::shared_ptr<int> lifetime_;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Picture
