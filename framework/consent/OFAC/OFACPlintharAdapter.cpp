/*
 * Turns one address into a signed GET and the reply into the answer the sanctions check reads.
 * CheckIp builds the msg, signs that exact text and sends both; the parsed reply goes through
 * ToCheckIpResponse to the success handler. A failure while setting up the request also ends at
 * the success handler, as an answer with the action "unknown", while the REST layer gets the
 * caller's error handler for what fails later.
 */
#include "framework/consent/OFAC/OFACPlintharAdapter.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <utility>

#include "framework/consent/OFAC/OFACIntegrationServiceConsts.h"
#include "framework/core/Common/StringExtensions.h"
#include "framework/core/Crypto/CryptoExtensions.h"
#include "framework/core/Net/Http/EngineWebRequestHttpAdapter.h"
#include "framework/core/Net/Http/HttpAdapterConsts.h"
#include "framework/core/Net/Rest/JsonMembers.h"
#include "framework/core/Scene/CoroutineController.h"

namespace Corvane::Framework::Services::OFAC {

namespace {

using Consts = OFACIntegrationServiceConsts;
using Core::Common::StringExtensions;
using Core::Network::Rest::JsonMembers;
using Core::Network::Rest::RestConsts;

// The answer to a check that could not be set up.
CheckIpResponse MalformedResponse(std::string detail) {
    // "unknown" is neither "reject" nor accepted by IsActionValid, so the service answers allowed
    // but does not reuse the answer for later device checks.
    CheckIpResponse response;
    response.ResponseStatus = false;
    response.status = RestConsts::PayloadKeyResponseStatusError;
    response.Action = Consts::PlintharOFACActions::Unknown;
    response.Reason = Consts::ErrorReasons::MalformedResponse;
    response.Detail = std::move(detail);
    return response;
}

}  // namespace

OFACPlintharAdapter::PlintharOFACResponse::PlintharOFACResponse(bool success,
                                                                std::optional<std::string> probCb,
                                                                std::optional<std::string> action,
                                                                std::optional<std::string> reason,
                                                                std::optional<std::string> error)
    : success(success),
      probCb(std::move(probCb)),
      action(std::move(action)),
      reason(std::move(reason)),
      error(std::move(error)) {}

std::optional<std::string> OFACPlintharAdapter::PlintharOFACResponse::CreateValidationString(
    const std::string&) const {
    return std::nullopt;
}

// ordered_json keeps insertion order, so the order of these writes is the order of the members in
// the output.
void OFACPlintharAdapter::PlintharOFACResponse::WriteJson(nlohmann::ordered_json& json) const {
    RestBaseResponse::WriteJson(json);
    json["success"] = success;
    JsonMembers::Write(json, "probCb", probCb);
    JsonMembers::Write(json, "action", action);
    JsonMembers::Write(json, "reason", reason);
    JsonMembers::Write(json, "error", error);
}

void OFACPlintharAdapter::PlintharOFACResponse::ReadJson(const nlohmann::ordered_json& json) {
    RestBaseResponse::ReadJson(json);
    // A reply without this member leaves success as it was, false on a new object.
    // ToCheckIpResponse then gives the action "unknown", whatever the reply's own action says.
    if (auto it = json.find("success"); it != json.end()) {
        success = it->get<bool>();
    }
    JsonMembers::Read(json, "probCb", probCb);
    JsonMembers::Read(json, "action", action);
    JsonMembers::Read(json, "reason", reason);
    JsonMembers::Read(json, "error", error);
}

OFACPlintharAdapter::OFACPlintharAdapter(Core::Network::Rest::RestAdapterData adapterData,
                                         std::shared_ptr<Core::Network::Http::IHttpAdapter> http)
    : AbstractApiAdapter(std::move(adapterData), typeid(OFACPlintharAdapter)) {
    // The time-out belongs to the adapter made here; one that is passed in keeps its own settings.
    httpAdapter = http ? std::move(http)
                       : std::make_shared<Core::Network::Http::EngineWebRequestHttpAdapter>(
                             std::make_shared<Core::Scene::CoroutineController>(),
                             Core::Network::Http::HttpClientTimeouts::SanctionsCheckApi);
}

std::string OFACPlintharAdapter::BuildMsg(std::string_view ip) {
    // {"ip_address": "<address>"}, one blank after the colon and none elsewhere.
    std::string json = "{\"ip_address\": ";
    // Only the address goes through the JSON writer, since a compact dump of a whole object would
    // leave out the blank after the colon. The replace handler turns invalid UTF-8 into U+FFFD,
    // where the default would throw.
    json += nlohmann::json(std::string(ip)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    json += '}';
    return StringExtensions::Base64ToUrl(StringExtensions::ToBase64(json));
}

// The signature covers the encoded msg, not the JSON inside it, so changing the encoding changes
// the sig too. An HMAC-SHA1 digest is 20 bytes, so the sig has 27 characters whatever the length
// of the msg.
std::string OFACPlintharAdapter::BuildSig(std::string_view msg, std::string_view sharedSecretKey) {
    return StringExtensions::Base64ToUrl(Core::Crypto::CryptoExtensions::ToHMACSHA1(msg, sharedSecretKey));
}

// The reply's action counts only with success: true with "reject" passes "reject" on and blocks,
// while false with "reject" becomes "unknown" and takes its reason from error. A successful reply
// without an action leaves Action absent, which the service reads as allowed. Detail stays unset
// and probCb is not carried over.
CheckIpResponse OFACPlintharAdapter::ToCheckIpResponse(const PlintharOFACResponse& reply) {
    CheckIpResponse response;
    response.status = reply.success ? RestConsts::PayloadKeyResponseStatusSuccess
                                    : RestConsts::PayloadKeyResponseStatusError;
    response.ResponseStatus = reply.success;
    response.Action =
        reply.success ? reply.action : std::optional<std::string>(Consts::PlintharOFACActions::Unknown);
    response.Reason = reply.success ? reply.reason : reply.error;
    response.rawResponse = reply.rawResponse;
    return response;
}

void OFACPlintharAdapter::CheckIp(const CheckIpRequest& request,
                                  RestConsts::InternalSuccessHandler<CheckIpResponse> successHandler,
                                  RestConsts::InternalErrorHandler errorHandler) {
    try {
        // Built once and used for both the parameter and the signature, so the two cannot differ.
        const std::string msg = BuildMsg(request.Ip());
        Core::Network::Http::HttpHeaders parameters;
        parameters.insert("client", Consts::Api::ClientKey);
        parameters.insert("msg", msg);
        parameters.insert("sig", BuildSig(msg, adapterData->SharedSecretKey()));
        Get<PlintharOFACResponse>(
            Consts::Api::EndpointRiskService, parameters,
            [successHandler](const PlintharOFACResponse& reply) {
                if (successHandler) {
                    successHandler(ToCheckIpResponse(reply));
                }
            },
            errorHandler, true);
    } catch (const std::exception& e) {
        // Only what comes before the request is handed on gets here (no path, no address for
        // the environment): the REST layer reports every later failure itself.
        if (successHandler) {
            // The exception text travels as Detail, which the service writes to its Debug log. The
            // error handler is not called on this path, so the caller gets one answer.
            successHandler(MalformedResponse(e.what()));
        }
    }
}

}  // namespace Corvane::Framework::Services::OFAC
