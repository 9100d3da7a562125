/*
 * Holds the status texts and error codes shared by the REST code, and the callback types for a
 * call's outcome. The callbacks come in pairs, one for success and one for error, and the Api pair
 * also passes the raw response text.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Corvane::Framework::Core::Network::Rest {

namespace Response {
// A declaration is enough, as the handlers take the record by reference; code that reads its
// members must include its header.
class RestErrorResponse;
}

class RestConsts {
public:
    static constexpr const char* PayloadKeyResponseStatus = "status";
    static constexpr const char* PayloadKeyResponseStatusSuccess = "ok";
    static constexpr const char* PayloadKeyResponseStatusError = "error";

    // The backends' error codes; only Unknown is also made locally.
    class RemoteCoreErrorCodes {
    public:
        static constexpr std::int32_t Unknown = 10000;
        static constexpr std::int32_t NotFound = 10001;
        static constexpr std::int32_t UnderMaintenance = 10002;
        static constexpr std::int32_t CouldNotCreateResponse = 10003;
        static constexpr std::int32_t CouldNotCreateJsonResponse = 10004;
        static constexpr std::int32_t CouldNotReadBody = 10005;
        static constexpr std::int32_t InvalidRequest = 10006;
        static constexpr std::int32_t InvalidData = 10007;
        static constexpr std::int32_t DuplicateData = 10008;
    };

    // The response arrives by reference, so a handler that needs it later must copy it.
    template <class T>
    using InternalSuccessHandler = std::function<void(const T& response)>;
    using InternalErrorHandler = std::function<void(const Response::RestErrorResponse& response)>;
    template <class T>
    using InternalApiSuccessHandler = std::function<void(const T& response, const std::string& rawResponse)>;
    using InternalApiErrorHandler =
        std::function<void(const Response::RestErrorResponse& response, const std::string& rawResponse)>;
};

}  // namespace Corvane::Framework::Core::Network::Rest
