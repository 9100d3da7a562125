#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Corvane::Framework::Services::SocialNetwork::Facebook::Requests {

// The permissions the player granted, whatever their status; the constructor starts the request and
// exactly one callback runs when the graph reply comes.
class Permissions final {
public:
    using SuccessCallback = std::function<void(const std::vector<std::string>& permissions)>;
    using FailureCallback = std::function<void()>;

    static constexpr const char* Query = "/me/permissions";

    Permissions(SuccessCallback success, FailureCallback failure);

    // The permission names of a reply, in reply order, or false with the parse-error text.
    [[nodiscard]] static bool ParsePermissions(const std::string& raw, std::vector<std::string>& permissions,
                                               std::string& error);
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::Requests
