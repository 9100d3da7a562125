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

    // The region where the CCPA choice is offered to players who have not made one.
    struct CCPA {
        static constexpr std::string_view CountryUS = "US";
        static constexpr std::string_view LocationCA = "CA";
    };

    // Seconds between a confirmed deletion of the player's data and the application's quit.
    static constexpr float WaitTimeBeforeClose = 10.0f;

    // The legal pages opened in the system browser. The addresses are settings of the deployment:
    // the keys below in the context "GDPRClientService", with these defaults when absent.
    struct Urls {
        static constexpr std::string_view ContextName = "GDPRClientService";
        static constexpr std::string_view TermsOfServiceKey = "TermsOfServiceUrl";
        static constexpr std::string_view PrivacyPolicyKey = "PrivacyPolicyUrl";
        static constexpr std::string_view CorvanePrivacyPolicyKey = "CorvanePrivacyPolicyUrl";
        static constexpr std::string_view LegalAdsKey = "LegalAdsUrl";

        static constexpr std::string_view DefaultTermsOfService =
            "https://legal.corvane.games/terms-of-service";
        static constexpr std::string_view DefaultPrivacyPolicy = "https://legal.corvane.games/privacy-policy";
        static constexpr std::string_view DefaultCorvanePrivacyPolicy = DefaultPrivacyPolicy;
        static constexpr std::string_view DefaultLegalAds = "https://legal.corvane.games/ads";
    };

    // The outcome of one consent API call: the reply record (of the operation's reply type) and
    // the reply body; or the error record and the transport's error text (the body when the reply
    // failed its check).
    using InternalPostStatusSuccessHandler = std::function<void(
        const Core::Network::Rest::Response::RestBaseResponse& response, const std::string& responseText)>;
    using InternalPostStatusErrorHandler = std::function<void(
        const Core::Network::Rest::Response::RestErrorResponse& response, const std::string& responseText)>;
};

}  // namespace Corvane::Framework::Services::Compliance
