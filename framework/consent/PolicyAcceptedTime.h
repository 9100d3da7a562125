#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Corvane::Framework::Services::Compliance {

// The time at which the consent backend says the player accepted the legal texts, as the reply to
// "/get-user-data" writes it under "policyAcceptedTime".
class PolicyAcceptedTime {
public:
    // The time in whole Unix epoch seconds, floored. Accepted forms (invariant, no locale):
    // ISO 8601 "yyyy-MM-dd[(T| )HH:mm[:ss[.fraction]]][Z|+HH:mm|-HH:mm|+HHmm|-HHmm]" and
    // "M/d/yyyy H:mm:ss"; a time without an offset is UTC. Anything else, and a date or time out of
    // range, gives nullopt.
    static std::optional<std::int64_t> ParseEpochSeconds(std::string_view text);

    PolicyAcceptedTime() = delete;
};

}  // namespace Corvane::Framework::Services::Compliance
