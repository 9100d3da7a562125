#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/consent/Adapters/IComplianceAdapter.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Net/Http/HttpAdapterConsts.h"
#include "framework/core/Net/Http/IHttpAdapter.h"

namespace Corvane::Framework::Services::Compliance::Adapters {

// The client of the consent backend: each operation is a signed JSON POST to its path under
// "/v2", and its reply reaches the success handler only when it carries the backend's signature
// (the language content excepted). The signing secret is the text under "HashSecretCode" of the
// context "GDPRClientService", read when the adapter is made; it is never logged, and without it
// requests are signed and replies checked with nothing after the last "-". The adapter logs
// nothing itself and retries nothing.
class CorvaneComplianceAdapter final : public IComplianceAdapter {
public:
    static constexpr const char* ContextName = "GDPRClientService";
    static constexpr const char* SharedSecretKey = "HashSecretCode";
    static constexpr const char* BasePath = "/v2";

    static constexpr const char* PathAcceptToS = "/accept";
    static constexpr const char* PathAcceptConsent = "/consent/accept";
    static constexpr const char* PathDenyConsent = "/consent/deny";
    static constexpr const char* PathAcceptCCPA = "/ccpa/accept";
    static constexpr const char* PathDenyCCPA = "/ccpa/deny";
    static constexpr const char* PathDenyCCPAAttributionSdk = "/ccpa/adjust/delete";
    static constexpr const char* PathShowPersonalData = "/personal-data/show";
    static constexpr const char* PathVerifyEmailForShowPersonalData = "/personal-data/verify-email";
    static constexpr const char* PathDeletePersonalData = "/personal-data/delete";
    static constexpr const char* PathGetText = "/get-text";
    static constexpr const char* PathGetLanguageContent = "/get-language-content";
    static constexpr const char* PathGetUserData = "/get-user-data";
    static constexpr const char* PathGetLastAmendedLegal = "/legal/amended";

    // Two engine web-request adapters, each over a new frame-task controller: one with
    // timeoutSeconds for every operation but GetLastAmendedLegal, which uses the other.
    explicit CorvaneComplianceAdapter(
        float timeoutSeconds = Core::Network::Http::HttpClientTimeouts::ConsentApi,
        float shortTimeoutSeconds = Core::Network::Http::HttpClientTimeouts::ConsentApiShort);
    // With HTTP adapters of the caller's.
    CorvaneComplianceAdapter(std::shared_ptr<Core::Network::Http::IHttpAdapter> httpAdapter,
                             std::shared_ptr<Core::Network::Http::IHttpAdapter> httpAdapterShortTimeout);

    // The consent backend's address (scheme, host and port, no path), a setting of the
    // deployment, process-wide; empty until set.
    static const std::string& ApiOrigin();
    static void ApiOrigin(std::string origin);

    // The setting followed by "/v2" for Staging and Production; for any other environment, and
    // while the setting is empty, "": the URL is then the bare path, which no request can reach.
    std::string GetApiEndpoint() const;

    void AcceptToS(const Request::AcceptToSRequest& request, SuccessHandler onSuccess,
                   ErrorHandler onError) override;
    void AcceptConsent(const Request::AcceptConsentRequest& request, SuccessHandler onSuccess,
                       ErrorHandler onError) override;
    void DenyConsent(const Request::DenyConsentRequest& request, SuccessHandler onSuccess,
                     ErrorHandler onError) override;
    void AcceptCCPA(const Request::CCPAStatusRequest& request, SuccessHandler onSuccess,
                    ErrorHandler onError) override;
    void DenyCCPA(const Request::CCPAStatusRequest& request, SuccessHandler onSuccess,
                  ErrorHandler onError) override;
    void DenyCCPAAttributionSdk(const Request::CCPAStatusAttributionSdkRequest& request,
                                SuccessHandler onSuccess, ErrorHandler onError) override;
    void ShowPersonalDataRequest(const Request::ShowPersonalDataRequestRequest& request,
                                 SuccessHandler onSuccess, ErrorHandler onError) override;
    void VerifyEmailForShowPersonalData(const Request::VerifyEmailForShowPersonalDataRequest& request,
                                        SuccessHandler onSuccess, ErrorHandler onError) override;
    void DeletePersonalDataRequest(const Request::DeletePersonalDataRequestRequest& request,
                                   SuccessHandler onSuccess, ErrorHandler onError) override;
    void GetTextRequest(const Request::GetTextRequest& request, SuccessHandler onSuccess,
                        ErrorHandler onError) override;
    void GetLanguageContentRequest(const Request::GetLanguageContentRequest& request,
                                   SuccessHandler onSuccess, ErrorHandler onError) override;
    void GetUserData(const Request::GetUserDataRequest& request, SuccessHandler onSuccess,
                     ErrorHandler onError) override;
    void GetLastAmendedLegal(const Request::GetLastAmendedLegalRequest& request, SuccessHandler onSuccess,
                             ErrorHandler onError) override;

private:
    template <class TRes, class TReq>
    void Send(TReq request, const char* path, Core::Network::Http::IHttpAdapter& http, bool verify,
              SuccessHandler onSuccess, ErrorHandler onError);

    Logging::Logger& _logger;
    std::shared_ptr<Core::Network::Http::IHttpAdapter> _httpAdapter;
    std::shared_ptr<Core::Network::Http::IHttpAdapter> _httpAdapterShortTimeout;
    // A setting; never logged.
    std::optional<std::string> _sharedSecret;
};

}  // namespace Corvane::Framework::Services::Compliance::Adapters
