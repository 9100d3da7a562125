#pragma once

namespace Corvane::Framework::Services::SocialNetwork::Facebook {
class IFacebookService;
}

namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins {

// A plug-in of the social service, working through the service it belongs to.
class IFacebookApiPlugin {
public:
    virtual ~IFacebookApiPlugin() = default;
    virtual IFacebookService& Service() const = 0;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins
