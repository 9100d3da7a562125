#pragma once

#include <string>
#include <string_view>

#include "framework/core/Net/Rest/Response/RestBaseResponse.h"

namespace Corvane::Framework::Core::Network::Rest {

// The check that a success response comes from the backend: the Base64 of the MD5 hex digits of
// the record's validation string (which holds the shared secret) must equal the record's header.
// The adapters log around it in their own ways.
class ResponseCheck {
public:
    struct Result {
        // The response is present, valid, and carries a header.
        bool checkable = false;
        // The record gave a non-empty validation string; the digests below are set.
        bool hashed = false;
        bool accepted = false;
        std::string md5Hex;
        std::string base64Md5;
    };

    static Result Run(const Response::RestBaseResponse* response, const std::string& sharedSecret);

    // Equality in time that does not depend on where the texts differ; only their lengths show.
    [[nodiscard]] static bool ConstantTimeEquals(std::string_view a, std::string_view b);
};

}  // namespace Corvane::Framework::Core::Network::Rest
