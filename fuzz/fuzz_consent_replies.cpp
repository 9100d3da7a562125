// Arbitrary replies (transport outcome, header lines, body) into the reply handling of the
// consent client (every operation, signature check included), the sanctions check and the
// instruments service. Each request must reach exactly one callback; a consent reply that reaches
// the success handler on a checked path must carry the signature of its own validation text; the
// sanctions check may answer "blocked" only for a successful reply with the action "reject"; the
// instruments service passes on only a non-empty address and a time after the epoch.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Debug.h"
#include "framework/consent/Adapters/CorvaneComplianceAdapter.h"
#include "framework/consent/OFAC/OFACIntegrationService.h"
#include "framework/consent/OFAC/OFACIntegrationServiceConsts.h"
#include "framework/consent/OFAC/OFACPlintharAdapter.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Net/Http/IHttpAdapter.h"
#include "framework/core/Net/Rest/ResponseCheck.h"
#include "framework/core/Net/Rest/RestAdapterData.h"
#include "framework/instruments/CorvaneInstrumentsServiceLocationApiAdapter.h"
#include "framework/instruments/CorvaneInstrumentsServiceTimeApiAdapter.h"
#include "framework/instruments/InstrumentsService.h"
#include "framework/instruments/InstrumentsServiceConsts.h"

namespace Http = Corvane::Framework::Core::Network::Http;
namespace Rest = Corvane::Framework::Core::Network::Rest;
namespace Compliance = Corvane::Framework::Services::Compliance::Adapters;
namespace OFAC = Corvane::Framework::Services::OFAC;
namespace Instruments = Corvane::Framework::Services::Instruments;

namespace {

// Turns one input into one HTTP response and answers every request of the three clients with it.
// The clients get an adapter that only keeps the callback, so a call returns unanswered and
// Deliver then runs the callback on the same thread. There is one slot for that callback, so each
// call needs its delivery before the next. The process-wide settings are made once, while clients
// and services are built anew for each input. The secret below goes into the consent context and
// again into the signature check of the success handler, so both must use this one value.
const std::string kSecret = "FuzzOnlyHashSecret0123456789abcd";

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Keeps the callback of the last request instead of sending anything.
class CapturingHttpAdapter final : public Http::IHttpAdapter {
public:
    // Holds one callback at most; a second request before a delivery would replace the first,
    // which then never gets its answer.
    Http::HttpResponseHandler last;
    // Here and in the methods below, address, body, flags and headers are ignored: only the
    // handling of the reply is exercised, not the request.
    void Get(const std::string&, Http::HttpResponseHandler callback, bool, bool,
             std::optional<Http::HttpHeaders>) override {
        last = std::move(callback);
    }
    void Post(const std::string&, Engine::WebBytes, Http::HttpResponseHandler callback, bool,
              std::optional<Http::HttpHeaders>) override {
        last = std::move(callback);
    }
    void Post(const std::string&, const std::optional<std::string>&, Http::HttpResponseHandler callback, bool,
              std::optional<Http::HttpHeaders>) override {
        last = std::move(callback);
    }
    void Put(const std::string&, Engine::WebBytes, Http::HttpResponseHandler callback, bool,
             std::optional<Http::HttpHeaders>) override {
        last = std::move(callback);
    }
    void Put(const std::string&, const std::optional<std::string>&, Http::HttpResponseHandler callback, bool,
             std::optional<Http::HttpHeaders>) override {
        last = std::move(callback);
    }
    // Hands the response to the captured callback, once.
    void Deliver(const Http::ResponseData& response) {
        // A client that sent no request, for instance because it answered by itself, aborts here.
        Require(static_cast<bool>(last));
        // The callback leaves the slot before it runs, so a request made from inside it can store
        // its own callback without destroying the one being executed.
        Http::HttpResponseHandler callback = std::move(last);
        // A moved-from handler is not guaranteed to be empty, and the check above relies on an
        // empty slot meaning that nothing is pending.
        last = nullptr;
        callback(response);
    }
};

// Time stands still, so what the service reads from this clock cannot make the same input behave
// differently between runs.
class FixedClock final : public Corvane::Framework::Core::Chrono::IEngineTimeWrapper {
public:
    float GetRealtimeSinceStartup() override { return 100.0f; }
    float GetTimeSinceLevelLoad() override { return 100.0f; }
};

// The input: one byte of outcome and flags, one byte choosing the consent operation, header
// lines up to an empty line, then the body.
Http::ResponseData Response(const std::uint8_t* data, std::size_t size, std::uint8_t& operation) {
    Http::ResponseData response;
    const std::uint8_t control = size > 0 ? data[0] : 0;
    operation = size > 1 ? data[1] : 0;
    // For an input of zero or one byte this equals size, so size - skip is zero and cannot wrap
    // around.
    const std::size_t skip = size > 1 ? 2 : size;
    std::string_view rest(reinterpret_cast<const char*>(data) + skip, size - skip);
    // The remainder is taken of the whole byte, so the flag bits below shift the outcome too: 0x23
    // is 35, giving outcome 0 together with status 500, while 0x20 is 32 and gives outcome 2.
    response.ErrorType(static_cast<Http::HttpError>(control % 5));
    if (control & 0x10) {
        // The braces look like a format placeholder, so code that runs this message through a
        // formatter meets one it did not write.
        response.ErrorMessage(std::string("transport text {0}"));
    }
    Engine::WebHeaders lines;
    // Without an empty line everything is body and there are no headers. For example
    // "A:1\nB:2\n\nhi" gives the headers A and B and the body "hi".
    const std::size_t end = rest.find("\n\n");
    std::string_view head = end == std::string_view::npos ? std::string_view() : rest.substr(0, end);
    const std::string_view body = end == std::string_view::npos ? rest : rest.substr(end + 2);
    while (!head.empty()) {
        const std::size_t nl = head.find('\n');
        const std::string_view line = head.substr(0, nl);
        const std::size_t colon = line.find(':');
        // A line without a colon is dropped. The split is at the first colon and nothing is
        // trimmed, so "A: b:c" gives the name "A" and the value " b:c"; an empty name or value is
        // passed on as well.
        if (colon != std::string_view::npos) {
            lines.emplace_back(std::string(line.substr(0, colon)), std::string(line.substr(colon + 1)));
        }
        head = nl == std::string_view::npos ? std::string_view() : head.substr(nl + 1);
    }
    response.Headers(Http::ResponseData::HeaderMap(lines));
    Engine::WebBytes raw(body.begin(), body.end());
    // The text must be decoded before the bytes are moved into the raw body on the next line.
    response.Body(Http::ResponseData::DecodeText(raw));
    response.RawBody(std::move(raw));
    // The status is independent of the outcome above, so contradictory replies, such as a failed
    // transfer with status 200, occur as well.
    response.StatusCode(control & 0x20 ? 500 : 200);
    return response;
}

template <class R>
R Filled() {
    // Works for any request type that has these fields; whatever else R has stays as its default
    // construction leaves it.
    R request;
    request.appId = "app";
    request.appVersion = "1.0";
    request.userId = "u1";
    request.platform = "android";
    request.sdkVersion = "4.0.0";
    request.language = "en";
    return request;
}

// Starts consent operation `which` (of the thirteen); true when its reply is checked.
bool StartOperation(Compliance::IComplianceAdapter& a, int which,
                    Compliance::IComplianceAdapter::SuccessHandler ok,
                    Compliance::IComplianceAdapter::ErrorHandler err) {
    using namespace Compliance::Request;
    // The caller passes the byte modulo 13, so 0 to 12 arrive here and 12 falls to the default. A
    // new operation needs both a case here and a larger modulus there.
    switch (which) {
        case 0:
            a.AcceptToS(Filled<AcceptToSRequest>(), ok, err);
            break;
        case 1:
            a.AcceptConsent(Filled<AcceptConsentRequest>(), ok, err);
            break;
        case 2:
            a.DenyConsent(Filled<DenyConsentRequest>(), ok, err);
            break;
        case 3:
            a.AcceptCCPA(Filled<CCPAStatusRequest>(), ok, err);
            break;
        case 4:
            a.DenyCCPA(Filled<CCPAStatusRequest>(), ok, err);
            break;
        case 5:
            a.DenyCCPAAttributionSdk(Filled<CCPAStatusAttributionSdkRequest>(), ok, err);
            break;
        case 6:
            a.ShowPersonalDataRequest(Filled<ShowPersonalDataRequestRequest>(), ok, err);
            break;
        case 7:
            a.VerifyEmailForShowPersonalData(Filled<VerifyEmailForShowPersonalDataRequest>(), ok, err);
            break;
        case 8:
            a.DeletePersonalDataRequest(Filled<DeletePersonalDataRequestRequest>(), ok, err);
            break;
        case 9:
            a.GetTextRequest(Filled<GetTextRequest>(), ok, err);
            break;
        case 10:
            a.GetLanguageContentRequest(Filled<GetLanguageContentRequest>(), ok, err);
            // The only operation whose success is not held to the signature check; operation byte
            // 23 leads here, as 23 % 13 is 10.
            return false;
        case 11:
            a.GetUserData(Filled<GetUserDataRequest>(), ok, err);
            break;
        default:
            a.GetLastAmendedLegal(Filled<GetLastAmendedLegalRequest>(), ok, err);
            break;
    }
    return true;
}

// Whether the sanctions check may block for this reply.
bool MayBlock(const Http::ResponseData& response) {
    // Works out the answer from the response alone, apart from the service, so that the two can be
    // compared. The status code plays no part: a 500 reply with a fitting body may still block.
    if (response.ErrorType() != Http::HttpError::None) {
        return false;
    }
    // Parsing without exceptions yields a discarded value for bad text. That is not an object, so
    // a missing or malformed body ends at the next check.
    const nlohmann::json json =
        nlohmann::json::parse(response.Body().value_or(std::string_view()), nullptr, false);
    if (!json.is_object()) {
        return false;
    }
    auto success = json.find("success");
    auto action = json.find("action");
    // The comparisons are strict about type and case: "success" must be the JSON value true, not 1
    // or "true", and "Reject" does not count as "reject".
    return success != json.end() && *success == true && action != json.end() && *action == "reject";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static initializer runs on the first input only; later inputs reuse the settings, which
    // must be in place before the first client is built.
    static const bool init = [] {
        Engine::Debug::SetConsoleEnabled(false);
        Corvane::Framework::Logging::Logger::Global().Level(Corvane::Framework::Logging::LogLevel::Debug);
        auto& context = Corvane::Framework::Core::Context::Context::GetInstance();
        context.CreateContext(Compliance::CorvaneComplianceAdapter::ContextName, false);
        (void)context.PutData(Compliance::CorvaneComplianceAdapter::ContextName,
                              Compliance::CorvaneComplianceAdapter::SharedSecretKey, kSecret,
                              true);  // the context was just made
        // Nothing is sent to these hosts, as the capturing adapter ignores the address; names
        // under .invalid are also reserved never to resolve.
        Compliance::CorvaneComplianceAdapter::ApiOrigin("https://consent.fuzz.invalid");
        OFAC::OFACIntegrationServiceConsts::Api::plintharApiEndpoint("https://risk.fuzz.invalid");
        OFAC::OFACIntegrationServiceConsts::Api::SharedSecretKey("FuzzKey");
        Instruments::InstrumentsServiceConsts::LocationApi::ProductionUrl("https://instruments.fuzz.invalid");
        Instruments::InstrumentsServiceConsts::TimeApi::Url("https://time.fuzz.invalid");
        return true;
    }();
    (void)init;

    std::uint8_t operation = 0;
    const Http::ResponseData response = Response(data, size, operation);
    auto http = std::make_shared<CapturingHttpAdapter>();

    // The consent client: exactly one handler; a checked success carries its own signature.
    {
        // Both adapter parameters get the same object, so the callback lands in the one slot
        // whichever of them an operation uses.
        Compliance::CorvaneComplianceAdapter adapter(http, http);
        int calls = 0;
        bool checked = false;
        // The handlers capture checked by reference and run only in Deliver, after this
        // assignment. An adapter that answered inside the call would find it still false and skip
        // the signature check.
        checked = StartOperation(
            adapter, operation % 13,
            [&](const Rest::Response::RestBaseResponse& r, const std::string&) {
                ++calls;
                // Holds for the unchecked operation too: success needs a non-empty status.
                Require(r.status.has_value() && !r.status->empty());
                Require(r.ToJson().has_value());
                if (checked) {
                    Require(Rest::ResponseCheck::Run(&r, kSecret).accepted);
                }
            },
            [&](const Rest::Response::RestErrorResponse& e, const std::string&) {
                ++calls;
                Require(e.ToJson().has_value());
                // A failed transfer keeps its outcome, else the error is the generic one.
                Require(e.errorType == response.ErrorType() || e.errorType == Http::HttpError::Unknown);
            });
        http->Deliver(response);
        // Both handlers add to the same count, so a lost reply (0) fails here just as a reply
        // reported twice (2) does.
        Require(calls == 1);
    }

    // The sanctions check of a given address.
    {
        auto adapter = std::make_shared<OFAC::OFACPlintharAdapter>(
            Rest::RestAdapterData("OFAC-API", "4.0.0", "FuzzKey",
                                  OFAC::OFACIntegrationServiceConsts::Api::EnvironmentUrlMap(), false),
            http);
        OFAC::OFACIntegrationService service(std::make_shared<FixedClock>(), adapter);
        service.Awake();
        // A list rather than a single flag, so that it shows how often the callback ran as well as
        // what it said.
        std::vector<bool> answers;
        service.CheckIp("203.0.113.9", [&](bool allowed) { answers.push_back(allowed); });
        http->Deliver(response);
        // Must come before the next line, which reads the first answer.
        Require(answers.size() == 1);
        // Tested in one direction only: blocking needs a reply that permits it, while allowing
        // passes for any reply. After a failed transfer, for example, the answer has to be true.
        Require(answers[0] || MayBlock(response));
    }

    // The instruments service, each of its three calls.
    {
        // Hides the fuzz input of the same name inside this block; the response has already been
        // built from it.
        const auto data = [](const Rest::EnvironmentUrlMap& urls) {
            return Rest::RestAdapterData("INSTRUMENTS-API", "4.0.0", "", urls, false);
        };
        Instruments::InstrumentsService service(
            std::make_shared<Instruments::CorvaneInstrumentsServiceLocationApiAdapter>(
                data(Instruments::InstrumentsServiceConsts::LocationApi::UrlMappings()), http),
            std::make_shared<Instruments::CorvaneInstrumentsServiceTimeApiAdapter>(
                data(Instruments::InstrumentsServiceConsts::TimeApi::UrlMappings()), http));
        service.Awake();
        int calls = 0;
        const auto error = [&] { ++calls; };
        service.GetPublicIp(
            [&](const std::string& ip) {
                ++calls;
                Require(!ip.empty());
            },
            error);
        // Delivered before the next call, which would otherwise overwrite the pending callback.
        http->Deliver(response);
        service.GetPublicIpAndLocation(
            [&](const std::string& ip, const std::string&, const std::string&) {
                // Only the address is checked; the other two strings may be empty.
                ++calls;
                Require(!ip.empty());
            },
            error);
        http->Deliver(response);
        service.GetServerTimestamp(
            [&](std::int64_t t) {
                ++calls;
                // Zero is refused too, so a reply that yields no positive time has to end in the
                // error callback.
                Require(t > 0);
            },
            error);
        http->Deliver(response);
        // Successes and errors count alike: three calls, three answers in total.
        Require(calls == 3);
    }
    return 0;
}
