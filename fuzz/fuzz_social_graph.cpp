// Arbitrary reply texts (with or without an error text) fed through the fake SDK to the four graph
// requests that read replies: the profile, the friends, the permissions and the scores. Nothing may
// throw, and each request must call exactly one of its callbacks; a success must carry what the
// reply holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "framework/core/Logging/Logger.h"
#include "framework/social/Facebook/ApiPlugins/Score/Requests/GetScores.h"
#include "framework/social/Facebook/Requests/GetFriends.h"
#include "framework/social/Facebook/Requests/GetMe.h"
#include "framework/social/Facebook/Requests/Permissions.h"
#include "framework/social/Facebook/Sdk/FakeSocialSdk.h"
#include "framework/social/Facebook/Sdk/SocialSdk.h"

namespace Facebook = Corvane::Framework::Services::SocialNetwork::Facebook;
namespace Sdk = Corvane::Framework::Services::SocialNetwork::Facebook::Sdk;

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::shared_ptr<Sdk::FakeSocialSdk>& TheSdk() {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    Sdk::FakeSocialSdk& sdk = *TheSdk();
    const int request = data[0] % 4;
    const bool withError = (data[0] & 0x4) != 0;
    const std::string raw(reinterpret_cast<const char*>(data + 1), size - 1);
    Sdk::GraphResult reply{withError ? std::optional<std::string>(raw) : std::nullopt, raw};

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
        Require(sdk.AnswerGraph(reply));
    } catch (...) {
        std::abort();
    }
    Require(successes + failures == 1);
    Require(!withError || failures == 1);
    sdk.graphCalls.clear();
    return 0;
}
