// The signed REST clients against the bare library and the curl command-line tool:
// - consent signing: the header of a typical consent request (its seven texts joined with the
//   secret, MD5, hex, Base64) beside raw OpenSSL (EVP MD5, hex, EVP_EncodeBlock) on the same
//   joined text, measured alternately in one loop;
// - the sanctions message and signature (JSON text, Base64 made URL-safe, HMAC-SHA1) beside raw
//   HMAC() with SHA-1 and EVP_EncodeBlock over the same text;
// - 1,000 signed "/consent/accept" POSTs, 16 in flight, through the consent client with frames
//   stepped back to back, against a loopback server that checks every signature and answers
//   signed user data, every reply verified; beside the curl tool posting the same bodies in
//   parallel mode (16 at once) to the same server.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Text.h"
#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "bench/LoopbackBench.h"
#include "engine/Player.h"
#include "engine/WebBackend.h"
#include "engine/WebCurlBackend.h"
#include "framework/consent/Adapters/CorvaneComplianceAdapter.h"
#include "framework/consent/OFAC/OFACPlintharAdapter.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Json/JsonExtensions.h"
#include "framework/core/Net/Rest/RestUtils.h"

namespace {

using Corvane::Framework::Core::Network::Rest::RestUtils;
using Corvane::Framework::Services::Compliance::Adapters::CorvaneComplianceAdapter;
using Corvane::Framework::Services::Compliance::Adapters::Request::AcceptConsentRequest;
using Corvane::Framework::Services::OFAC::OFACPlintharAdapter;
using Json = nlohmann::json;

// A dummy secret and key; the deployment's own are settings.
const std::string kSecret = "BenchOnlyHashSecret0123456789abc";
const std::string kKey = "Bq7Wx3K";

constexpr int kRequests = 1000;
constexpr int kInFlight = 16;

std::string RawMd5Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    static const char kDigits[] = "0123456789abcdef";
    std::string hex(2 * length, '\0');
    for (unsigned int i = 0; i < length; ++i) {
        hex[2 * i] = kDigits[digest[i] >> 4];
        hex[2 * i + 1] = kDigits[digest[i] & 15];
    }
    return hex;
}

std::string RawBase64(std::string_view bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string RawSignature(std::string_view joined) {
    return RawBase64(RawMd5Hex(joined));
}

std::string UrlSafe(std::string text) {
    std::size_t out = 0;
    for (char c : text) {
        if (c != '=') {
            text[out++] = c == '+' ? '-' : c == '/' ? '_' : c;
        }
    }
    text.resize(out);
    return text;
}

// A consent request as the game sends it.
AcceptConsentRequest TypicalRequest(int i) {
    AcceptConsentRequest request;
    request.appId = "com.corvane.tessara";
    request.appVersion = "1.4.2";
    request.userId = "5f0c2b8e-91d3-4c1a-a6f7-" + std::to_string(100000000000 + i);
    request.platform = "android";
    request.sdkVersion = "4.0.0";
    request.segments = "";
    request.language = "en";
    request.locale = "en_US";
    return request;
}

// The seven texts of a request's signature, in order.
std::vector<std::string> SignedTexts(const AcceptConsentRequest& r) {
    std::string timestamp;
    Base::AppendInt(timestamp, r.requestTimestamp);
    return {r.appId.value_or(""),
            r.appVersion.value_or(""),
            r.language.value_or(""),
            r.platform.value_or(""),
            timestamp,
            r.sdkVersion.value_or(""),
            r.userId.value_or("")};
}

std::string Joined(const AcceptConsentRequest& r) {
    std::string joined;
    for (const std::string& text : SignedTexts(r)) {
        joined += text;
        joined += '-';
    }
    return joined + kSecret;
}

void BM_ConsentRequestSignature(benchmark::State& state) {
    const AcceptConsentRequest request = TypicalRequest(7);
    const std::string joined = Joined(request);
    if (RestUtils::CreateHeaderHash(kSecret, SignedTexts(request)) != RawSignature(joined)) {
        state.SkipWithError("the two sides disagree");
        return;
    }
    Bench::PairTiming timing;
    for (auto _ : state) {
        timing = Bench::Interleave(
            [&] { benchmark::DoNotOptimize(RestUtils::CreateHeaderHash(kSecret, SignedTexts(request))); },
            [&] { benchmark::DoNotOptimize(RawSignature(joined)); }, 2000, 21);
    }
    state.counters["ours_ns"] = timing.ours * 1e9;
    state.counters["openssl_ns"] = timing.peer * 1e9;
    state.counters["ratio"] = timing.Ratio();
    Bench::Report({"consent: request signature", timing.ours * 1e9, "ns", Bench::Target::Any(),
                   "raw EVP MD5 + hex + EVP_EncodeBlock", timing.Ratio(), Bench::Target::AtLeast(0.5)});
}
BENCHMARK(BM_ConsentRequestSignature)->Iterations(1)->Unit(benchmark::kMillisecond);

// The sanctions message and signature with OpenSSL alone, for a plain address.
std::pair<std::string, std::string> RawMsgAndSig(const std::string& ip) {
    const std::string json = "{\"ip_address\": \"" + ip + "\"}";
    std::string msg = UrlSafe(RawBase64(json));
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha1(), kKey.data(), static_cast<int>(kKey.size()),
         reinterpret_cast<const unsigned char*>(msg.data()), msg.size(), mac, &length);
    std::string sig = UrlSafe(RawBase64(std::string_view(reinterpret_cast<const char*>(mac), length)));
    return {std::move(msg), std::move(sig)};
}

void BM_SanctionsMsgAndSig(benchmark::State& state) {
    const std::string ip = "2001:db8:85a3::8a2e:370:7334";
    const std::string ourMsg = OFACPlintharAdapter::BuildMsg(ip);
    if (std::make_pair(ourMsg, OFACPlintharAdapter::BuildSig(ourMsg, kKey)) != RawMsgAndSig(ip)) {
        state.SkipWithError("the two sides disagree");
        return;
    }
    Bench::PairTiming timing;
    for (auto _ : state) {
        timing = Bench::Interleave(
            [&] {
                std::string msg = OFACPlintharAdapter::BuildMsg(ip);
                benchmark::DoNotOptimize(OFACPlintharAdapter::BuildSig(msg, kKey));
                benchmark::DoNotOptimize(msg);
            },
            [&] { benchmark::DoNotOptimize(RawMsgAndSig(ip)); }, 2000, 21);
    }
    state.counters["ours_ns"] = timing.ours * 1e9;
    state.counters["openssl_ns"] = timing.peer * 1e9;
    state.counters["ratio"] = timing.Ratio();
    Bench::Report({"sanctions: msg and sig", timing.ours * 1e9, "ns", Bench::Target::Any(),
                   "raw HMAC() SHA-1 + EVP_EncodeBlock", timing.Ratio(), Bench::Target::AtLeast(0.5)});
}
BENCHMARK(BM_SanctionsMsgAndSig)->Iterations(1)->Unit(benchmark::kMillisecond);

// The consent backend on 127.0.0.1: keep-alive HTTP/1.1, a thread per connection. Every POST's
// body is read as JSON and its signature recomputed with the secret; a good one is answered with
// signed user data, a bad one with 401. Counts the refusals.
class SigningServer {
public:
    std::string Origin() const { return server_.Origin(); }
    int Refused() const { return refused_; }

private:
    // The answer to one request body.
    std::string Answer(std::string_view body) {
        const Json request = Json::parse(body, nullptr, false);
        auto text = [&](const char* key) {
            auto it = request.find(key);
            return it == request.end() || it->is_null() ? std::string()
                   : it->is_string()                    ? it->get<std::string>()
                                                        : it->dump();
        };
        std::string joined;
        for (const char* key :
             {"appId", "appVersion", "language", "platform", "requestTimestamp", "sdkVersion", "userId"}) {
            joined += text(key);
            joined += '-';
        }
        if (!request.is_object() || text("header") != RawSignature(joined + kSecret)) {
            ++refused_;
            const std::string error =
                R"({"status":"error","errorCode":10006,"errorMessage":"bad signature"})";
            return Bench::HttpAnswer("401 Unauthorized", "application/json", error);
        }
        const std::int64_t now = 1700000500;
        Json userdata = Json::object();
        for (const char* key : {"appId", "appVersion", "language", "platform", "sdkVersion", "userId"}) {
            userdata[key] = text(key);
        }
        userdata["gdprStatus"] = true;
        const std::string signedText = text("appId") + "-" + text("appVersion") + "-" + text("language") +
                                       "-" + text("platform") + "-" + std::to_string(now) + "-" +
                                       text("sdkVersion") + "-" + text("userId") + "-" + kSecret;
        const std::string reply = Json{
            {"responseTimestamp", now},
            {"header", RawSignature(signedText)},
            {"status", "ok"},
            {"userdata", userdata}}.dump();
        return Bench::HttpAnswer("200 OK", "application/json", reply);
    }

    std::atomic<int> refused_{0};
    Bench::TinyServer server_{
        [this](const Bench::HttpRequest& request, std::string& answer) { answer = Answer(request.body); }};
};

// The body the client posts for request i: the record with its signature, as JSON.
std::string SignedBody(const AcceptConsentRequest& request) {
    AcceptConsentRequest signedRequest = request;
    signedRequest.header = RestUtils::CreateHeaderHash(kSecret, SignedTexts(request));
    return Corvane::Framework::Core::Json::JsonExtensions::Serialize(signedRequest).value_or("");
}

void BM_ConsentSignedPosts16InFlight(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    SigningServer server;
    auto& context = Corvane::Framework::Core::Context::Context::GetInstance();
    context.CreateContext(CorvaneComplianceAdapter::ContextName, false);
    (void)context.PutData(CorvaneComplianceAdapter::ContextName, CorvaneComplianceAdapter::SharedSecretKey,
                          kSecret,
                          true);  // the context was just made
    CorvaneComplianceAdapter::ApiOrigin(server.Origin());

    std::vector<AcceptConsentRequest> requests;
    std::vector<std::string> bodies;
    for (int i = 0; i < kRequests; ++i) {
        requests.push_back(TypicalRequest(i));
        bodies.push_back(SignedBody(requests.back()));
    }
    const auto config = std::filesystem::temp_directory_path() /
                        ("tessara-bench-consent-" + std::to_string(::getpid()) + ".cfg");
    Bench::WriteCurlPostConfig(config, server.Origin() + "/v2/consent/accept", bodies, true);
    {
        Engine::Player player;
        Bench::CompareWithCurlTool(
            state, kRequests,
            {"consent: signed POSTs, 16 in flight", "client_req_per_s", "frames_per_req",
             Bench::Target::AtLeast(0.5)},
            [&] {
                auto backend = std::make_shared<Engine::WebCurlBackend>();
                Engine::WebBackend::Install(backend);
                CorvaneComplianceAdapter adapter;
                player.Step(1.0f / 60.0f);  // the scene hub exists before the baseline
                const Bench::ClientRun run = Bench::KeepInFlight(
                    kRequests, kInFlight,
                    [&](int i, auto done) {
                        adapter.AcceptConsent(
                            requests[static_cast<std::size_t>(i)],
                            [done](const auto&, const std::string&) { done(true); },
                            [done](const auto&, const std::string&) { done(false); });
                    },
                    [&] { player.Step(1.0f / 60.0f); });
                Engine::WebBackend::Install(nullptr);
                return run;
            },
            [&] { return Bench::RunCurlConfig(config, kInFlight); });
    }
    std::filesystem::remove(config);
    state.counters["refused_by_server"] = server.Refused();
}
BENCHMARK(BM_ConsentSignedPosts16InFlight)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
