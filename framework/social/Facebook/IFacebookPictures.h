/*
 * Gives an implementer one slot for a shared picture plug-in, read and replaced through two
 * overloads of the same name.
 */
#pragma once

#include <memory>

namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Picture {
// Declaring the class is enough, as only shared pointers to it appear here.
class PictureImplementation;
}

namespace Corvane::Framework::Services::SocialNetwork::Facebook {

// Carries the picture plug-in.
class IFacebookPictures {
public:
    virtual ~IFacebookPictures() = default;
    virtual std::shared_ptr<ApiPlugins::Picture::PictureImplementation> Picture() const = 0;
    virtual void Picture(std::shared_ptr<ApiPlugins::Picture::PictureImplementation> value) = 0;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook
