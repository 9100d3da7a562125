#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Corvane::Framework::Core::Network::Rest::Response {
class RestBaseResponse;
class RestErrorResponse;
}  // namespace Corvane::Framework::Core::Network::Rest::Response

namespace Corvane::Framework::Services::Compliance {

class ComplianceServiceConsts {
public:
    // The parent company's name, as the legal texts write it.
    static constexpr std::string_view CompanyName = "Plinthar";

    // The application's deletion of its local data, asked for by the player.
    using DeleteDataFromDevice = std::function<void()>;

    // The outcome of one consent API call: the reply record (of the operation's reply type) and
    // the reply body; or the error record and the transport's error text (the body when the reply
    // failed its check).
    using InternalPostStatusSuccessHandler = std::function<void(
        const Core::Network::Rest::Response::RestBaseResponse& response, const std::string& responseText)>;
    using InternalPostStatusErrorHandler = std::function<void(
        const Core::Network::Rest::Response::RestErrorResponse& response, const std::string& responseText)>;
};

}  // namespace Corvane::Framework::Services::Compliance
