// Arbitrary responses (transport outcome, header lines, body) into the REST response handling of
// both adapter bases and the error-record parser. Every response must reach exactly one handler,
// error records must be complete, and a parsed record must write back as JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/Debug.h"
#include "framework/core/Infra/Environment.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Net/Http/IHttpAdapter.h"
#include "framework/core/Net/Rest/AbstractApiAdapter.h"
#include "framework/core/Net/Rest/AbstractRestAdapter.h"
#include "framework/core/Net/Rest/JsonMembers.h"
#include "framework/core/Net/Rest/Response/RestBaseResponse.h"
#include "framework/core/Net/Rest/RestUtils.h"

namespace Http = Corvane::Framework::Core::Network::Http;
namespace Rest = Corvane::Framework::Core::Network::Rest;
using Corvane::Framework::Core::Infra::Environment;
using Rest::Response::RestErrorResponse;

namespace {

// Aborting rather than using assert keeps the check alive in builds with NDEBUG, and the fuzzer
// records the abort together with the input that led to it.
void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// A record with a validation string of its own.
class ProbeResponse : public Rest::Response::RestBaseResponse {
public:
    std::optional<std::string> value;
    // A missing value becomes an empty part, so the timestamp and the secret are then joined by
    // two dashes in a row.
    std::optional<std::string> CreateValidationString(const std::string& secret) const override {
        return std::to_string(responseTimestamp) + "-" + value.value_or("") + "-" + secret;
    }
    // The base members go first, then the own one. The name "value" must match the one in
    // ReadJson, or a record would not read back what it wrote.
    void WriteJson(nlohmann::ordered_json& json) const override {
        RestBaseResponse::WriteJson(json);
        Rest::JsonMembers::Write(json, "value", value);
    }
    void ReadJson(const nlohmann::ordered_json& json) override {
        RestBaseResponse::ReadJson(json);
        Rest::JsonMembers::Read(json, "value", value);
    }
};

// Keeps the callback of the last request instead of sending anything.
class CapturingHttpAdapter final : public Http::IHttpAdapter {
public:
    // Each request of any kind overwrites this, so it belongs to the latest one. Holding it lets
    // the test deliver a response synchronously, at a moment of its choosing.
    Http::HttpResponseHandler last;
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
};

// The .invalid top-level domain is reserved and never resolves, so even a request that was really
// sent would reach no host.
const Rest::EnvironmentUrlMap kUrls = {{Environment::Production, "https://api.fuzz.invalid"}};
const std::string kSecret = "fuzz-secret";

class FuzzApi final : public Rest::AbstractApiAdapter {
public:
    explicit FuzzApi(std::shared_ptr<CapturingHttpAdapter> http)
        : AbstractApiAdapter(Rest::RestAdapterData("FUZZ-API", "4.0.0", kSecret, kUrls, false),
                             typeid(FuzzApi)) {
        // The member belongs to the base, so it can only be set in the body, once the base
        // constructor has run. From then on requests end in the capturing adapter.
        httpAdapter = std::move(http);
    }
    using AbstractApiAdapter::Get;
};

class FuzzRestApi final : public Rest::AbstractRestAdapter {
public:
    explicit FuzzRestApi(std::shared_ptr<CapturingHttpAdapter> http)
        : AbstractRestAdapter(typeid(FuzzRestApi), kUrls, kSecret, false) {
        httpAdapter = std::move(http);
    }
    using AbstractRestAdapter::DoHttpAdapterGET;
};

void RequireComplete(const RestErrorResponse& error) {
    Require(error.ToJson().has_value());
}

// The input: one byte of outcome and flags, header lines up to an empty line, then the body.
Http::ResponseData Response(const std::uint8_t* data, std::size_t size, bool& skip) {
    Http::ResponseData response;
    // Empty input counts as a control byte of 0: no flags, status 200 and an empty body. The size
    // checks on the next line keep size - 1 from wrapping round.
    std::uint8_t control = size > 0 ? data[0] : 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
    // The remainder is taken from the whole byte, flag bits included: 0x38 is 56, which gives
    // outcome 1 with all three flags set. The low three bits run through eight consecutive values,
    // so every outcome from 0 to 4 can be combined with every set of flags.
    response.ErrorType(static_cast<Http::HttpError>(control % 5));
    skip = (control & 0x08) != 0;
    if (control & 0x10) {
        // The braces look like a format placeholder, so a message wrongly used as a pattern has
        // something to trip over.
        response.ErrorMessage(std::string("transport text {0}"));
    }
    Engine::WebHeaders lines;
    // Without an empty line everything is body and there are no headers. "A:1\nB\n\nhi" gives the
    // header A with value 1, drops B for lack of a colon, and leaves "hi" as the body.
    std::size_t end = rest.find("\n\n");
    std::string_view head = end == std::string_view::npos ? std::string_view() : rest.substr(0, end);
    std::string_view body = end == std::string_view::npos ? rest : rest.substr(end + 2);
    while (!head.empty()) {
        std::size_t nl = head.find('\n');
        std::string_view line = head.substr(0, nl);
        std::size_t colon = line.find(':');
        if (colon != std::string_view::npos) {
            // Only the first colon splits, so "a:b:c" is the name a with the value "b:c". Nothing
            // is trimmed, and an empty name or a repeated one is passed on.
            lines.emplace_back(std::string(line.substr(0, colon)), std::string(line.substr(colon + 1)));
        }
        head = nl == std::string_view::npos ? std::string_view() : head.substr(nl + 1);
    }
    response.Headers(Http::ResponseData::HeaderMap(lines));
    Engine::WebBytes raw(body.begin(), body.end());
    // The text must be decoded before the next line moves the bytes away.
    response.Body(Http::ResponseData::DecodeText(raw));
    response.RawBody(std::move(raw));
    // The status is chosen independently of the outcome, so a failed transport with 200 and a
    // successful one with 500 both occur.
    response.StatusCode(control & 0x20 ? 500 : 200);
    return response;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static initialiser runs this once per process, not once per input. The Debug level lets
    // debug logging in the response handling run too, while the console stays quiet.
    static const bool init = [] {
        Engine::Debug::SetConsoleEnabled(false);
        Corvane::Framework::Logging::Logger::Global().Level(Corvane::Framework::Logging::LogLevel::Debug);
        return true;
    }();
    (void)init;

    bool skip = false;
    const Http::ResponseData response = Response(data, size, skip);
    // Both adapters share this one, so the second block's request replaces the callback kept from
    // the first.
    auto http = std::make_shared<CapturingHttpAdapter>();

    // The newer base: exactly one handler, a complete error record or a record that writes back.
    {
        FuzzApi api(http);
        int calls = 0;
        api.Get<ProbeResponse>(
            "/probe", {{"k", "v"}},
            [&](const ProbeResponse& r) {
                ++calls;
                // A record without a status, or with an empty one, must therefore end in the error
                // handler instead.
                Require(r.status.has_value() && !r.status->empty());
                Require(r.ToJson().has_value());
            },
            [&](const RestErrorResponse& e) {
                ++calls;
                RequireComplete(e);
            },
            skip);
        Require(static_cast<bool>(http->last));
        // The handlers refer to calls by reference, so the response has to be delivered inside
        // this block, while calls and api still exist.
        http->last(response);
        // Zero would mean a response that was lost, two one that was reported twice.
        Require(calls == 1);
    }

    // The older base, with the raw body beside the record.
    {
        FuzzRestApi api(http);
        int calls = 0;
        api.DoHttpAdapterGET<ProbeResponse>(
            "/probe", [&](const ProbeResponse&, const std::string&) { ++calls; },
            [&](const RestErrorResponse& e, const std::string&) {
                ++calls;
                RequireComplete(e);
            },
            skip);
        http->last(response);
        Require(calls == 1);
    }

    // The error-record parser on its own.
    auto record =
        Rest::RestUtils::ParseErrorResponse(response.ErrorMessage(), response.ErrorType(), response.Body());
    // The outcome alone decides whether there is a record. The status code is not passed in, so a
    // 500 whose outcome is None must give none, whatever its body says.
    Require(record.has_value() == (response.ErrorType() != Http::HttpError::None));
    if (record) {
        RequireComplete(*record);
    }
    return 0;
}
