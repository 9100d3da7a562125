#pragma once

namespace Corvane::Framework::Services::SocialNetwork {

class SocialNetworkServicesConsts {
public:
    static constexpr const char* SdkVersion = "4.0.0";
    // The configuration context of the social-network services.
    static constexpr const char* ContextName = "SocialNetworkService";
};

}  // namespace Corvane::Framework::Services::SocialNetwork
