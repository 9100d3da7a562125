#pragma once

#include <string>
#include <unordered_set>

namespace Corvane::Framework::Services::User {

struct UserServiceConsts {
    static constexpr const char* SdkVersion = "4.0.0";
    // Persisted text: the user id.
    static constexpr const char* PersistencyUserIdKey = "userService_UserId";

    struct Context {
        // The service's configuration context; nothing is read from it.
        static constexpr const char* Name = "UserService";
    };

    // User ids known to have been handed out to more than one installation; an installation that
    // holds one of them gets a new id. Filled from the deployment's setting
    // TESSARA_KNOWN_DUPLICATE_USER_IDS (empty by default) when first used; a singleton reset fills
    // it anew. Main thread only.
    static std::unordered_set<std::string>& KnownDuplicateUserIdMap();
};

}  // namespace Corvane::Framework::Services::User
