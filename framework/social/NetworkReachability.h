#pragma once

#include <functional>

namespace Corvane::Framework::Services::SocialNetwork {

// Whether the device has any network reachability, as the social services ask it before an
// automatic login. The query is a setting: until one is given (or after a reset) the network
// counts as reachable. Main thread only.
class NetworkReachability {
public:
    using Query = std::function<bool()>;

    static bool IsReachable();
    // An empty query goes back to "reachable".
    static void SetQuery(Query query);
};

}  // namespace Corvane::Framework::Services::SocialNetwork
