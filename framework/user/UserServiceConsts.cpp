/*
 * Holds the set of known duplicate user ids, filled from a comma-separated build setting on first
 * use and refilled when the registered reset runs.
 */
#include "framework/user/UserServiceConsts.h"

#include <string_view>

#include "base/Reset.h"

#ifndef TESSARA_KNOWN_DUPLICATE_USER_IDS
#define TESSARA_KNOWN_DUPLICATE_USER_IDS ""
#endif

namespace Corvane::Framework::Services::User {

namespace {

// The ids of the deployment's setting, joined by ",".
std::unordered_set<std::string> DeploymentIds() {
    std::unordered_set<std::string> ids;
    std::string_view rest = TESSARA_KNOWN_DUPLICATE_USER_IDS;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        // For "a,,b" the pieces are "a", an empty one that is skipped, and "b". Spaces are not
        // trimmed. Without a comma, substr takes all the rest.
        const std::string_view id = rest.substr(0, comma);
        if (!id.empty()) {
            ids.emplace(id);
        }
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return ids;
}

std::unordered_set<std::string>& Ids() {
    static std::unordered_set<std::string> ids = DeploymentIds();
    return ids;
}

// The reset assigns into the same set object, so references handed out earlier stay valid.
const bool kReset = ::Base::RegisterReset("Corvane.Framework.Services.User.UserServiceConsts",
                                          [] { Ids() = DeploymentIds(); });

}  // namespace

std::unordered_set<std::string>& UserServiceConsts::KnownDuplicateUserIdMap() {
    (void)kReset;
    return Ids();
}

}  // namespace Corvane::Framework::Services::User
