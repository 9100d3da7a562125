// Arbitrary reply texts (with or without an error text) fed through the fake SDK to the four graph
// requests that read replies: the profile, the friends, the permissions and the scores. Nothing may
// throw, and each request must call exactly one of its callbacks; a success must carry what the
// reply holds. The streaming reader of the scores must agree with a reading of the whole document
// (same scores in the same order, or the same parse-error text), and its JSON scanner with the JSON
// library (the same verdict and, for what both take, the same tokens).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "framework/core/Logging/Logger.h"
#include "framework/social/Facebook/ApiPlugins/Score/Requests/GetScores.h"
#include "framework/social/Facebook/Requests/GetFriends.h"
#include "framework/social/Facebook/Requests/GetMe.h"
#include "framework/social/Facebook/Requests/GraphReply.h"
#include "framework/social/Facebook/Requests/JsonEventScanner.h"
#include "framework/social/Facebook/Requests/Permissions.h"
#include "framework/social/Facebook/Sdk/FakeSocialSdk.h"
#include "framework/social/Facebook/Sdk/SocialSdk.h"

namespace Facebook = Corvane::Framework::Services::SocialNetwork::Facebook;
namespace Sdk = Corvane::Framework::Services::SocialNetwork::Facebook::Sdk;

namespace {

// Aborts rather than throws, so a check that fails inside a request's callback cannot be caught by
// the code that called it.
void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::shared_ptr<Sdk::FakeSocialSdk>& TheSdk() {
    // The first call silences console and logger, then installs a fake that is already initialized
    // and logged in. Later calls return the same object, so whatever it records lasts from one
    // input to the next.
    static std::shared_ptr<Sdk::FakeSocialSdk> sdk = [] {
        Engine::Debug::SetConsoleEnabled(false);
        Corvane::Framework::Logging::Logger::Global().Level(Corvane::Framework::Logging::LogLevel::Off);
        auto fake = std::make_shared<Sdk::FakeSocialSdk>();
        fake->initialized = true;
        fake->loggedIn = true;
        Sdk::SocialSdk::Install(fake);
        return fake;
    }();
    return sdk;
}

// Both readers' tokens as one text.
struct Recorder {
    std::string events;
    // Every token ends with a space. For example {"a":1} is recorded as "{ ka u1 } " and [-1] as
    // "[ i-1 ] ", because the library reports non-negative integers as unsigned and negative ones
    // as signed.
    void Add(const std::string& e) { events += e + " "; }
    void null() { Add("n"); }
    void boolean(bool b) { Add(b ? "b1" : "b0"); }
    void number_integer(std::int64_t v) { Add("i" + std::to_string(v)); }
    void number_unsigned(std::uint64_t v) { Add("u" + std::to_string(v)); }
    // Only the kind of token is kept, so the two readers are not compared on the value of a
    // floating-point number.
    void number_float() { Add("f"); }
    void string(std::string_view s) { Add("s" + std::string(s)); }
    void start_object() { Add("{"); }
    void key(std::string_view k) { Add("k" + std::string(k)); }
    void end_object() { Add("}"); }
    void start_array() { Add("["); }
    void end_array() { Add("]"); }
};

// Adapts Recorder to the library's SAX interface, where each handler returns whether to go on. The
// comma expressions record the token and then return true.
struct LibraryRecorder {
    Recorder r;
    bool null() { return r.null(), true; }
    bool boolean(bool b) { return r.boolean(b), true; }
    bool number_integer(std::int64_t v) { return r.number_integer(v), true; }
    bool number_unsigned(std::uint64_t v) { return r.number_unsigned(v), true; }
    bool number_float(double, const std::string&) { return r.number_float(), true; }
    bool string(std::string& s) { return r.string(s), true; }
    // Part of the interface the library demands; JSON text has no binary values, so nothing is
    // recorded.
    bool binary(nlohmann::json::binary_t&) { return true; }
    bool start_object(std::size_t) { return r.start_object(), true; }
    bool key(std::string& k) { return r.key(k), true; }
    bool end_object() { return r.end_object(), true; }
    bool start_array(std::size_t) { return r.start_array(), true; }
    bool end_array() { return r.end_array(), true; }
    // Returning false makes sax_parse return false, which is the verdict that gets compared.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};

void CompareScanners(const std::string& raw) {
    Recorder ours;
    Facebook::Requests::JsonEventScanner<Recorder> scanner(raw, ours);
    const bool a = scanner.Parse();
    LibraryRecorder theirs;
    const bool b = nlohmann::json::sax_parse(raw, &theirs);
    Require(a == b);
    // Tokens count only when both accept the text. On a rejected one the readers may have stopped
    // at different points, so their partial records are left alone.
    Require(!a || ours.events == theirs.r.events);
}

using ScoreMap = Facebook::ApiPlugins::Score::Requests::GetScores::ScoreMap;
using Facebook::Requests::GraphReply;

// The scores of a reply read from its whole document.
bool DocumentScores(const std::string& raw, ScoreMap& scores, std::string& error) {
    nlohmann::json reply;
    // The first check that fails sets the error and ends the reading. The order of checks
    // therefore decides which text comes out, and it has to match the streaming reader's order.
    if (!GraphReply::ParseObject(raw, reply, error)) {
        return false;
    }
    const nlohmann::json* data = GraphReply::DataList(reply, error);
    if (!data) {
        return false;
    }
    // An empty list runs no pass and counts as success with no scores.
    for (const nlohmann::json& entry : *data) {
        std::int64_t score = 0;
        std::string id;
        // The score is checked before the user, so an entry with a bad score and no user reports
        // the score.
        if (!GraphReply::IsObject(entry, error) || !GraphReply::Integer(entry, "score", score, error)) {
            return false;
        }
        const nlohmann::json* user = GraphReply::Object(entry, "user", error);
        if (!user || !GraphReply::Text(*user, "id", id, error)) {
            return false;
        }
        // A repeated id keeps its last score: 10 and then 20 for the same id leaves one entry with
        // 20.
        scores.insert_or_assign(id, score);
    }
    return true;
}

void CompareScoreReaders(const std::string& raw) {
    ScoreMap streamed;
    ScoreMap document;
    std::string streamedError;
    std::string documentError;
    const bool a =
        Facebook::ApiPlugins::Score::Requests::GetScores::ParseScores(raw, streamed, streamedError);
    const bool b = DocumentScores(raw, document, documentError);
    Require(a == b);
    if (!a) {
        // Only the error texts are compared here, since entries read before the fault may still be
        // in the maps.
        Require(streamedError == documentError);
        return;
    }
    // Must come before the loop, which advances the second iterator without testing for its end.
    Require(streamed.size() == document.size());
    auto it = document.begin();
    for (const auto& [id, score] : streamed) {
        Require(it->first == id && it->second == score);
        ++it;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte chooses the request and its flags, so an empty input has nothing to run.
    if (size < 1) {
        return 0;
    }
    Sdk::FakeSocialSdk& sdk = *TheSdk();
    // The low two bits pick the request, bit 0x4 adds an error and bit 0x8 sets the last argument
    // of GetMe. A first byte of 13, for instance, gives 13 % 4 = 1 and bit 0x4 set: the friends
    // request with an error.
    const int request = data[0] % 4;
    const bool withError = (data[0] & 0x4) != 0;
    const std::string raw(reinterpret_cast<const char*>(data + 1), size - 1);
    // With an error, the same text serves as both the error and the reply body.
    Sdk::GraphResult reply{withError ? std::optional<std::string>(raw) : std::nullopt, raw};

    // Declared outside the switch because the callbacks hold references to them and must still
    // find them when the reply is delivered after it.
    int successes = 0;
    int failures = 0;
    try {
        switch (request) {
            case 0:
                Facebook::Requests::GetMe(
                    false,
                    [&](const Facebook::FBUserPtr& user) {
                        Require(user && user->RawData() == raw);
                        ++successes;
                    },
                    [&](const std::string&) { ++failures; }, (data[0] & 0x8) != 0);
                break;
            case 1:
                Facebook::Requests::GetFriends(
                    false,
                    [&](const Facebook::FBUserList& friends) {
                        for (const Facebook::FBUserPtr& f : friends) {
                            Require(f != nullptr);
                        }
                        ++successes;
                    },
                    [&](const std::string&) { ++failures; });
                break;
            case 2:
                Facebook::Requests::Permissions([&](const std::vector<std::string>&) { ++successes; },
                                                [&] { ++failures; });
                break;
            default:
                Facebook::ApiPlugins::Score::Requests::GetScores(
                    false,
                    [&](const Facebook::ApiPlugins::Score::Requests::GetScores::ScoreMap&) { ++successes; },
                    [&] { ++failures; });
                break;
        }
        // Hands the reply to the request started above; a false result counts as a failed run.
        Require(sdk.AnswerGraph(reply));
    } catch (...) {
        std::abort();
    }
    // Catches a request that stays silent as well as one that reports twice.
    Require(successes + failures == 1);
    // Runs on the raw text even when the reply carried an error, so the readers are compared for
    // either setting of that bit.
    if (request == 3) {
        CompareScoreReaders(raw);
        CompareScanners(raw);
    }
    // Goes one way only: an error must end in failure, but a reply without one may also fail
    // because its text is malformed.
    Require(!withError || failures == 1);
    // The fake outlives this input, so its recorded calls would otherwise pile up.
    sdk.graphCalls.clear();
    return 0;
}
