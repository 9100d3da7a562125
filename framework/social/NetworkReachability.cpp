/*
 * Holds one replaceable query in a function-local static, which the registered reset empties
 * again.
 */
#include "framework/social/NetworkReachability.h"

#include <utility>

#include "base/Reset.h"

namespace Corvane::Framework::Services::SocialNetwork {

namespace {

NetworkReachability::Query& CurrentQuery() {
    static NetworkReachability::Query query;
    static const bool registered = ::Base::RegisterReset(
        "Corvane.Framework.Services.SocialNetwork.NetworkReachability", [] { query = {}; });
    (void)registered;
    return query;
}

}  // namespace

bool NetworkReachability::IsReachable() {
    const Query& query = CurrentQuery();
    // An empty std::function throws when called, so it is tested first and answered with true.
    return query ? query() : true;
}

void NetworkReachability::SetQuery(Query query) {
    CurrentQuery() = std::move(query);
}

}  // namespace Corvane::Framework::Services::SocialNetwork
