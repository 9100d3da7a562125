/*
 * Names the reasons a login callback can receive, each with a fixed 32-bit value.
 */
#pragma once

#include <cstdint>

#include "base/EnumNames.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook {

// Why a login did not complete.
enum class LoginFailureReason : std::int32_t {
    None = 0,
    UserCancelled = 1,
    RequestError = 2,
    ApiNotLoggedIn = 3,
    RequestNonceNotMatched = 4,
};
// Repeats the enumerators, so a new one has to be added here too.
BASE_ENUM_NAMES(LoginFailureReason, None, UserCancelled, RequestError, ApiNotLoggedIn, RequestNonceNotMatched)

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook
