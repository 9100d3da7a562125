#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/consent/OFAC/IOFACPlintharAdapter.h"
#include "framework/core/Net/Http/IHttpAdapter.h"
#include "framework/core/Net/Rest/AbstractApiAdapter.h"
#include "framework/core/Net/Rest/Response/RestBaseResponse.h"
#include "framework/core/Net/Rest/RestAdapterData.h"

namespace Corvane::Framework::Services::OFAC {

// One check is a GET of "/riskservice/riskservice" with the query client, msg and sig, in that
// order: msg is the URL-safe Base64 (without "=") of {"ip_address": "<address>"} and sig the
// URL-safe Base64 of the HMAC-SHA1 of the msg text under the signing key. The reply is taken
// without a signature check.
class OFACPlintharAdapter final : public Core::Network::Rest::AbstractApiAdapter,
                                  public IOFACPlintharAdapter {
public:
    // The risk service's reply. JSON members: those of RestBaseResponse, then success, probCb,
    // action, reason, error.
    class PlintharOFACResponse : public Core::Network::Rest::Response::RestBaseResponse {
    public:
        PlintharOFACResponse() = default;
        PlintharOFACResponse(bool success, std::optional<std::string> probCb,
                             std::optional<std::string> action, std::optional<std::string> reason,
                             std::optional<std::string> error);

        bool success = false;
        std::optional<std::string> probCb;
        std::optional<std::string> action;
        std::optional<std::string> reason;
        std::optional<std::string> error;

        // Absent: the reply carries no signature.
        std::optional<std::string> CreateValidationString(const std::string& sharedSecret) const override;

        void WriteJson(nlohmann::ordered_json& json) const override;
        // Throws nlohmann's type_error for a success that is no boolean.
        void ReadJson(const nlohmann::ordered_json& json) override;
    };

    // Without an HTTP adapter of its own it makes the engine web-request adapter over a new
    // frame-task controller, with a time-out of 5 s.
    explicit OFACPlintharAdapter(Core::Network::Rest::RestAdapterData adapterData,
                                 std::shared_ptr<Core::Network::Http::IHttpAdapter> http = nullptr);

    void CheckIp(const CheckIpRequest& request,
                 Core::Network::Rest::RestConsts::InternalSuccessHandler<CheckIpResponse> successHandler,
                 Core::Network::Rest::RestConsts::InternalErrorHandler errorHandler) override;

    // The msg of an address. The address is written as a JSON string, so that no text can change
    // the structure of the message; an IP address text comes out unchanged.
    static std::string BuildMsg(std::string_view ip);
    // The sig of a msg.
    static std::string BuildSig(std::string_view msg, std::string_view sharedSecretKey);
    // The answer to the sanctions check for a reply.
    static CheckIpResponse ToCheckIpResponse(const PlintharOFACResponse& reply);
};

}  // namespace Corvane::Framework::Services::OFAC
