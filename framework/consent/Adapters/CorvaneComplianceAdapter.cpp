/*
 * Signs consent requests, posts them as JSON and turns each reply into a typed record or an error.
 * The public operations only choose the reply type, the path, the HTTP adapter and whether the
 * reply's signature is checked; Send does the rest. Its HTTP callback ends in HandleResponse,
 * which looks at the transport error first, then reads the body, then checks the signature, and
 * only then calls the success handler. The origin is shared by the whole process and read anew for
 * each request, so it must be set before the first operation, while the secret is fixed when an
 * adapter is made.
 */
#include "framework/consent/Adapters/CorvaneComplianceAdapter.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Reset.h"
#include "base/Text.h"
#include "base/TypeName.h"
#include "framework/consent/Adapters/Response/AcceptConsentResponse.h"
#include "framework/consent/Adapters/Response/AcceptToSResponse.h"
#include "framework/consent/Adapters/Response/DenyConsentResponse.h"
#include "framework/consent/Adapters/Response/GetLanguageContentResponse.h"
#include "framework/consent/Adapters/Response/GetLastAmendedLegalResponse.h"
#include "framework/consent/Adapters/Response/GetTextResponse.h"
#include "framework/consent/Adapters/Response/GetUserDataResponse.h"
#include "framework/consent/Adapters/Response/ShowPersonalDataRequestResponse.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Infra/ApplicationInfo.h"
#include "framework/core/Json/JsonExtensions.h"
#include "framework/core/Net/Http/EngineWebRequestHttpAdapter.h"
#include "framework/core/Net/Http/ResponseData.h"
#include "framework/core/Net/Rest/ResponseCheck.h"
#include "framework/core/Net/Rest/RestConsts.h"
#include "framework/core/Net/Rest/RestUtils.h"
#include "framework/core/Scene/CoroutineController.h"

namespace Corvane::Framework::Services::Compliance::Adapters {

namespace {

using Core::Network::Http::EngineWebRequestHttpAdapter;
using Core::Network::Http::HttpError;
using Core::Network::Http::IHttpAdapter;
using Core::Network::Http::ResponseData;
using Core::Network::Rest::ResponseCheck;
using Core::Network::Rest::RestConsts;
using Core::Network::Rest::RestUtils;
using Core::Network::Rest::Request::RestBaseRequest;
using Core::Network::Rest::Response::RestBaseResponse;
using Json = nlohmann::ordered_json;

// Replies nest a few levels at most; deeper nesting is refused before it is parsed, so that no
// reply can exhaust the stack of the code that walks its values.
constexpr std::size_t kMaxNesting = 64;

// The one storage behind both ApiOrigin overloads. The second static exists for its initializer,
// which runs once, on the first call, and registers a callback that empties the text; the lambda
// needs no capture because the text is static too.
std::string& Origin() {
    static std::string origin;
    static const bool registered = Base::RegisterReset(
        "Corvane.Framework.Services.Compliance.Adapters.CorvaneComplianceAdapter", [] { origin.clear(); });
    (void)registered;
    return origin;
}

// The timeout belongs to the adapter and not to a single request, so each timeout needs an adapter
// of its own.
std::shared_ptr<IHttpAdapter> EngineAdapter(float timeoutSeconds) {
    return std::make_shared<EngineWebRequestHttpAdapter>(std::make_shared<Core::Scene::CoroutineController>(),
                                                         timeoutSeconds);
}

std::optional<std::string> ReadSharedSecret() {
    const Base::Value value = Core::Context::Context::GetInstance().GetData(
        CorvaneComplianceAdapter::ContextName, CorvaneComplianceAdapter::SharedSecretKey);
    // A setting that is missing or holds something other than a text counts as no secret.
    if (const std::string* text = value.TryGet<std::string>()) {
        return *text;
    }
    return std::nullopt;
}

// Whether brackets outside strings nest deeper than the limit.
bool NestsTooDeep(std::string_view text) {
    // Walks the text once with a counter and no recursion, so its own stack use does not grow with
    // the nesting. For [{"a":"]"}] the depth goes 1, 2, 1, 0: the bracket inside the string is
    // skipped.
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is passed over whatever it is. An escaped quote
            // therefore does not end the string, and after two backslashes the next quote does.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The count is raised before the test: 64 open levels pass and the 65th opening
            // bracket is refused.
            if (++depth > kMaxNesting) {
                return true;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The depth is unsigned, so a stray closing bracket at depth 0 would wrap it to a huge
            // number and the next opening bracket would be misjudged. Such malformed text is left
            // for the parser to refuse.
            --depth;
        }
    }
    return false;
}

// Nothing and NotARecord both end in an error for the caller; keeping them apart lets
// HandleResponse choose which error text a checked operation reports.
enum class ReadOutcome { Record, Nothing, NotARecord };

// Nothing for an empty body and for JSON null; NotARecord for a body that is no JSON object
// with members of the record's types.
ReadOutcome ReadRecord(std::string_view body, RestBaseResponse& record) {
    if (body.empty()) {
        return ReadOutcome::Nothing;
    }
    if (NestsTooDeep(body)) {
        return ReadOutcome::NotARecord;
    }
    try {
        // With false as the last argument a syntax error gives a discarded value instead of an
        // exception, so the catch below is mainly for members of the wrong type.
        const Json json = Json::parse(body, nullptr, false);
        if (json.is_discarded()) {
            return ReadOutcome::NotARecord;
        }
        if (json.is_null()) {
            return ReadOutcome::Nothing;
        }
        // When this throws, the record may be partly filled; HandleResponse reports the error and
        // never passes that record on.
        record.ReadJson(json);
    } catch (const std::exception&) {
        return ReadOutcome::NotARecord;
    }
    return ReadOutcome::Record;
}

// An empty error handler is allowed: the failure is then dropped without a trace, which spares the
// callers the test.
void Deliver(const IComplianceAdapter::ErrorHandler& onError,
             const Core::Network::Rest::Response::RestErrorResponse& error, const std::string& text) {
    if (onError) {
        onError(error, text);
    }
}

// The reply handling of one operation, with what the call took along.
template <class TRes>
void HandleResponse(const ResponseData& response, bool verify, const std::string& secret,
                    const IComplianceAdapter::SuccessHandler& onSuccess,
                    const IComplianceAdapter::ErrorHandler& onError) {
    // A failed call ends here and its body is never read as a TRes. If no error record can be made
    // from the reply, a generic one is built from the error message, and the handler's text is
    // that message or an empty text.
    if (response.ErrorType() != HttpError::None) {
        std::optional<Core::Network::Rest::Response::RestErrorResponse> error =
            RestUtils::ParseErrorResponse(response.ErrorMessage(), response.ErrorType(), response.Body());
        Deliver(onError, error ? *error : RestUtils::CreateGenericResponseParseError(response.ErrorMessage()),
                response.ErrorMessage().value_or(std::string()));
        return;
    }
    // An absent body becomes an empty one, which ReadRecord reports as Nothing. This copy is also
    // what the handlers and rawResponse get.
    const std::string body(response.Body().value_or(std::string_view()));
    TRes record;
    const ReadOutcome outcome = ReadRecord(body, record);
    // A body of null shows the split: without verification it fails here as unreadable, with
    // verification it passes on and fails at the signature test below. In neither case does it
    // reach the success handler.
    if (outcome == ReadOutcome::NotARecord || (!verify && outcome == ReadOutcome::Nothing)) {
        Deliver(onError,
                RestUtils::CreateGenericResponseParseError("The response body cannot be read as " +
                                                           Base::TypeName<TRes>()),
                body);
        return;
    }
    // The outcome is tested first, so the signature check only runs on a record that was read in
    // full.
    if (verify && (outcome != ReadOutcome::Record || !ResponseCheck::Run(&record, secret).accepted)) {
        Deliver(onError, RestUtils::CreateGenericResponseParseError(body), body);
        return;
    }
    // The default status is filled in after the signature check, because the check is given the
    // record and must see the status as it arrived. A status that was sent and is not empty is
    // kept.
    if (!record.status || record.status->empty()) {
        record.status = RestConsts::PayloadKeyResponseStatusSuccess;
    }
    record.rawResponse = body;
    // The record is a local of this function and is gone once the handler returns, so a handler
    // that needs it later has to keep a copy.
    if (onSuccess) {
        onSuccess(record, body);
    }
}

// The signature of a request: its seven texts and the secret.
std::optional<std::string> Signature(const RestBaseRequest& request,
                                     const std::optional<std::string>& language, const std::string& secret) {
    std::string timestamp;
    Base::AppendInt(timestamp, request.requestTimestamp);
    // The order of the texts is fixed: app id, app version, language, platform, timestamp, SDK
    // version, user id. An absent one goes in as an empty text, so the list has seven entries for
    // every request.
    return RestUtils::CreateHeaderHash(
        secret, {request.appId.value_or(std::string()), request.appVersion.value_or(std::string()),
                 language.value_or(std::string()), request.platform.value_or(std::string()), timestamp,
                 request.sdkVersion.value_or(std::string()), request.userId.value_or(std::string())});
}

}  // namespace

// Hands over to the constructor below, so the secret is read in the same way whichever one is
// used.
CorvaneComplianceAdapter::CorvaneComplianceAdapter(float timeoutSeconds, float shortTimeoutSeconds)
    : CorvaneComplianceAdapter(EngineAdapter(timeoutSeconds), EngineAdapter(shortTimeoutSeconds)) {}

// Both adapters must be non-null: the operations dereference them without a test. A secret changed
// in the context later does not reach an adapter that already exists.
CorvaneComplianceAdapter::CorvaneComplianceAdapter(std::shared_ptr<IHttpAdapter> httpAdapter,
                                                   std::shared_ptr<IHttpAdapter> httpAdapterShortTimeout)
    : _logger(Logging::Logger::Factory::Create<CorvaneComplianceAdapter>()),
      _httpAdapter(std::move(httpAdapter)),
      _httpAdapterShortTimeout(std::move(httpAdapterShortTimeout)),
      _sharedSecret(ReadSharedSecret()) {}

// The reference is to the stored text itself and shows later changes; copy it to keep the present
// value.
const std::string& CorvaneComplianceAdapter::ApiOrigin() {
    return Origin();
}

// Takes effect with the next request, since Send asks GetApiEndpoint each time. Requests already
// posted keep their URL.
void CorvaneComplianceAdapter::ApiOrigin(std::string origin) {
    Origin() = std::move(origin);
}

std::string CorvaneComplianceAdapter::GetApiEndpoint() const {
    using Core::Infra::Environment;
    const Environment environment = Core::Infra::ApplicationInfo::Environment();
    // The base path and the operation paths begin with a slash, so the origin should not end in
    // one: with "/accept" the URL becomes the origin followed by "/v2/accept".
    if ((environment != Environment::Staging && environment != Environment::Production) || Origin().empty()) {
        return std::string();
    }
    return Origin() + BasePath;
}

// Signs, writes and posts one request. The request is taken by value so that the signature goes
// into a copy and the caller's record stays unchanged. TReq must offer language and header besides
// the fields of RestBaseRequest, and TRes must be a RestBaseResponse that can be default-made.
// When signing, writing or posting throws, onError runs before this returns, so callers must be
// ready for that.
template <class TRes, class TReq>
void CorvaneComplianceAdapter::Send(TReq request, const char* path, IHttpAdapter& http, bool verify,
                                    SuccessHandler onSuccess, ErrorHandler onError) {
    // A local copy lets the callback below carry the secret by value and do without this adapter,
    // whose members it never touches.
    const std::string secret = _sharedSecret.value_or(std::string());
    try {
        // This must come before the request is written, or the body would be made without the
        // signature. The language is passed separately because Signature sees only the base type
        // of the request.
        request.header = Signature(request, request.language, secret);
        // A request that cannot be written goes out without a body, which the HTTP adapter
        // reports as a failure in a later frame.
        const std::optional<std::string> body = Core::Json::JsonExtensions::Serialize(request);
        // The callback copies the handlers instead of moving them, since the catch block still
        // needs onError if Post throws.
        http.Post(
            GetApiEndpoint() + path, body,
            [verify, secret, onSuccess, onError](const ResponseData& response) {
                HandleResponse<TRes>(response, verify, secret, onSuccess, onError);
            },
            false, std::nullopt);
    } catch (const std::exception& e) {
        // Nothing was sent, so nothing will answer: the caller hears of it now.
        Deliver(onError, RestUtils::CreateGenericResponseParseError(std::string("Exception: ") + e.what()),
                std::string());
    }
}

void CorvaneComplianceAdapter::AcceptToS(const Request::AcceptToSRequest& request, SuccessHandler onSuccess,
                                         ErrorHandler onError) {
    Send<Response::AcceptToSResponse>(request, PathAcceptToS, *_httpAdapter, true, std::move(onSuccess),
                                      std::move(onError));
}

void CorvaneComplianceAdapter::AcceptConsent(const Request::AcceptConsentRequest& request,
                                             SuccessHandler onSuccess, ErrorHandler onError) {
    Send<Response::AcceptConsentResponse>(request, PathAcceptConsent, *_httpAdapter, true,
                                          std::move(onSuccess), std::move(onError));
}

void CorvaneComplianceAdapter::DenyConsent(const Request::DenyConsentRequest& request,
                                           SuccessHandler onSuccess, ErrorHandler onError) {
    Send<Response::DenyConsentResponse>(request, PathDenyConsent, *_httpAdapter, true, std::move(onSuccess),
                                        std::move(onError));
}

// Shares its reply type with AcceptConsent; only the request and the path differ.
void CorvaneComplianceAdapter::AcceptCCPA(const Request::CCPAStatusRequest& request, SuccessHandler onSuccess,
                                          ErrorHandler onError) {
    Send<Response::AcceptConsentResponse>(request, PathAcceptCCPA, *_httpAdapter, true, std::move(onSuccess),
                                          std::move(onError));
}

void CorvaneComplianceAdapter::DenyCCPA(const Request::CCPAStatusRequest& request, SuccessHandler onSuccess,
                                        ErrorHandler onError) {
    Send<Response::DenyConsentResponse>(request, PathDenyCCPA, *_httpAdapter, true, std::move(onSuccess),
                                        std::move(onError));
}

// Has a request type of its own, yet is answered with the same record type as DenyConsent and
// DenyCCPA.
void CorvaneComplianceAdapter::DenyCCPAAttributionSdk(const Request::CCPAStatusAttributionSdkRequest& request,
                                                      SuccessHandler onSuccess, ErrorHandler onError) {
    Send<Response::DenyConsentResponse>(request, PathDenyCCPAAttributionSdk, *_httpAdapter, true,
                                        std::move(onSuccess), std::move(onError));
}

void CorvaneComplianceAdapter::ShowPersonalDataRequest(const Request::ShowPersonalDataRequestRequest& request,
                                                       SuccessHandler onSuccess, ErrorHandler onError) {
    Send<Response::ShowPersonalDataRequestResponse>(request, PathShowPersonalData, *_httpAdapter, true,
                                                    std::move(onSuccess), std::move(onError));
}

// This, ShowPersonalDataRequest and DeletePersonalDataRequest are read into one reply type, so a
// change to that type touches all three.
void CorvaneComplianceAdapter::VerifyEmailForShowPersonalData(
    const Request::VerifyEmailForShowPersonalDataRequest& request, SuccessHandler onSuccess,
    ErrorHandler onError) {
    Send<Response::ShowPersonalDataRequestResponse>(request, PathVerifyEmailForShowPersonalData,
                                                    *_httpAdapter, true, std::move(onSuccess),
                                                    std::move(onError));
}

void CorvaneComplianceAdapter::DeletePersonalDataRequest(
    const Request::DeletePersonalDataRequestRequest& request, SuccessHandler onSuccess,
    ErrorHandler onError) {
    Send<Response::ShowPersonalDataRequestResponse>(request, PathDeletePersonalData, *_httpAdapter, true,
                                                    std::move(onSuccess), std::move(onError));
}

void CorvaneComplianceAdapter::GetTextRequest(const Request::GetTextRequest& request,
                                              SuccessHandler onSuccess, ErrorHandler onError) {
    Send<Response::GetTextResponse>(request, PathGetText, *_httpAdapter, true, std::move(onSuccess),
                                    std::move(onError));
}

// The one operation that passes false for verify: any body that reads as a record is accepted,
// while an empty body or null is still an error.
void CorvaneComplianceAdapter::GetLanguageContentRequest(const Request::GetLanguageContentRequest& request,
                                                         SuccessHandler onSuccess, ErrorHandler onError) {
    Send<Response::GetLanguageContentResponse>(request, PathGetLanguageContent, *_httpAdapter, false,
                                               std::move(onSuccess), std::move(onError));
}

void CorvaneComplianceAdapter::GetUserData(const Request::GetUserDataRequest& request,
                                           SuccessHandler onSuccess, ErrorHandler onError) {
    Send<Response::GetUserDataResponse>(request, PathGetUserData, *_httpAdapter, true, std::move(onSuccess),
                                        std::move(onError));
}

// The one operation that goes through the short-timeout adapter; its reply is checked like the
// others.
void CorvaneComplianceAdapter::GetLastAmendedLegal(const Request::GetLastAmendedLegalRequest& request,
                                                   SuccessHandler onSuccess, ErrorHandler onError) {
    Send<Response::GetLastAmendedLegalResponse>(request, PathGetLastAmendedLegal, *_httpAdapterShortTimeout,
                                                true, std::move(onSuccess), std::move(onError));
}

}  // namespace Corvane::Framework::Services::Compliance::Adapters
