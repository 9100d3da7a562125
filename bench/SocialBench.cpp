/*
 * Times two paths of the Facebook score code: answering the scored friends from a filled cache,
 * and taking a scores reply of 1,000 entries into that cache. Both start from SocialBenchSetup,
 * which installs the fake SDK and loads the compliance service before it makes the Facebook
 * service, because that service reads the tracking answer on construction. Each iteration is also
 * timed by hand, which gives the samples for a median. After the loop a check on the outcome ends
 * the benchmark with an error, before anything is reported, if the intended path was not the one
 * taken.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/interfaces/Core/Compliance/IQNDLCoreComplianceService.h"
#include "framework/social/Facebook/ApiPlugins/Score/ScoreImplementation.h"
#include "framework/social/Facebook/FacebookService.h"
#include "framework/social/Facebook/Sdk/FakeSocialSdk.h"
#include "framework/social/Facebook/Sdk/SocialSdk.h"
#include "tests/framework/compliance/FakeTrackingCompliance.h"

namespace SocialBenchTypes {

namespace CoreCompliance = Corvane::Framework::Core::Compliance;
namespace Facebook = Corvane::Framework::Services::SocialNetwork::Facebook;
namespace Sdk = Corvane::Framework::Services::SocialNetwork::Facebook::Sdk;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using Facebook::ApiPlugins::Score::ScoredFBUser;
using Facebook::ApiPlugins::Score::ScoreImplementation;

// The app-tracking answer the social service reads when it is made: authorised.
std::shared_ptr<ComplianceTest::FakeTrackingCompliance> BenchCoreCompliance() {
    auto core = std::make_shared<ComplianceTest::FakeTrackingCompliance>();
    core->status = ComplianceTest::FakeTrackingCompliance::Status::Authorized;
    core->trackingSupported = false;
    return core;
}

// A social service whose friend list and profile are given, as after a login that loaded them.
class LoadedFacebookService final : public Facebook::FacebookService {
public:
    explicit LoadedFacebookService(std::shared_ptr<const Facebook::FBUserList> friends)
        : FacebookService(std::nullopt, std::nullopt, false), friends_(std::move(friends)) {}
    // Hands out the list given at construction, so the friends come from memory and not from a
    // request through the SDK. Callers share one read-only list.
    std::shared_ptr<const Facebook::FBUserList> GetFriends() override { return friends_; }

private:
    std::shared_ptr<const Facebook::FBUserList> friends_;
};

constexpr int kFriends = 1000;

// The base is too large for a 32-bit int, so the literal takes a wider type and the sum is made in
// that type. For i = 17 the id ends in 017. The friend list, the cache and the reply all use this
// function, which is what makes their ids match.
std::string FriendId(int i) {
    return std::to_string(100000000000000 + i);
}

// The fake SDK, the core compliance stand-in and a service with 1,000 friends.
struct SocialBenchSetup {
    // Members are destroyed in reverse order, so the service goes first, then this handle on the
    // SDK, and this one last.
    Bench::QuietSingletons quiet;
    // Kept here as well as installed, so that a benchmark can set the responder and read the
    // recorded graph calls.
    std::shared_ptr<Sdk::FakeSocialSdk> sdk = std::make_shared<Sdk::FakeSocialSdk>();
    std::shared_ptr<LoadedFacebookService> service;

    SocialBenchSetup() {
        Sdk::SocialSdk::Install(sdk);
        sdk->initialized = true;
        sdk->loggedIn = true;
        (void)ServiceLocator::Instance().LoadServices(
            ServiceBatch().Add<CoreCompliance::IQNDLCoreComplianceService>(BenchCoreCompliance()));
        auto friends = std::make_shared<Facebook::FBUserList>();
        for (int i = 0; i < kFriends; ++i) {
            friends->push_back(
                std::make_shared<Facebook::FBUser>(FriendId(i), "Friend Number " + std::to_string(i)));
        }
        service = std::make_shared<LoadedFacebookService>(std::move(friends));
    }
};

// A scores reply of that many entries, as the graph API writes it.
std::string ScoresReply(int entries) {
    std::string text = R"({"data":[)";
    for (int i = 0; i < entries; ++i) {
        // The comma goes before each entry but the first, so the array stays valid JSON, also for
        // zero or one entry.
        if (i) {
            text += ',';
        }
        // The scores lie between 1 and 100000 and are out of order: i = 1 gives 7920, while i = 13
        // gives 102947 % 100000 + 1 = 2948. No two of the 1,000 entries share a score, as 7919 and
        // 100000 have no common factor.
        text += R"({"score":)" + std::to_string((i * 7919) % 100000 + 1) + R"(,"user":{"id":")" +
                FriendId(i) + R"(","name":"Friend Number )" + std::to_string(i) + R"("}})";
    }
    return text + R"(],"paging":{"cursors":{"before":"QVFI","after":"QVFJ"}}})";
}

void ReportMicros(const char* name, const std::vector<double>& micros, double target) {
    Bench::Figure figure;
    figure.name = name;
    // The median, so that a few slow iterations do not move the reported figure.
    figure.value = Bench::Percentile(micros, 0.5);
    figure.unit = "us";
    figure.target = Bench::Target::AtMost(target);
    Bench::Report(std::move(figure));
}

}  // namespace SocialBenchTypes

namespace {

using namespace SocialBenchTypes;

// The scored friends answered from a warm cache for 1,000 friends, sorted by score.
void BM_Social_ScoredFriendsFromCache(benchmark::State& state) {
    SocialBenchSetup setup;
    std::shared_ptr<ScoreImplementation> score = setup.service->Score();
    for (int i = 0; i < kFriends; ++i) {
        // Fills the cache for all the friends with the same spread of scores as ScoresReply, so
        // the entries do not arrive already sorted.
        score->UpdateCache(FriendId(i), (i * 7919) % 100000 + 1);
    }
    std::size_t answered = 0;
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The callback adds to a local by reference, and the check after the loop relies on it
        // having run by then.
        score->GetScoredFriends(
            false, [&](const std::vector<ScoredFBUser>& users) { answered += users.size(); }, nullptr);
        // The clock is read before push_back runs, so growth of the vector stays out of the
        // sample, though the library's own timing includes it.
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    // Each iteration must have delivered 1,000 users, so 200 iterations need 200,000. A recorded
    // graph call means that the cache was bypassed at least once.
    if (answered != micros.size() * kFriends || !setup.sdk->graphCalls.empty()) {
        state.SkipWithError("the cache did not answer");
        return;
    }
    state.counters["median_us"] = Bench::Percentile(micros, 0.5);
    ReportMicros("social: scored friends from the cache, 1,000 friends", micros, 300);
}
BENCHMARK(BM_Social_ScoredFriendsFromCache)->Unit(benchmark::kMicrosecond);

// A scores reply of 1,000 entries parsed and written to the cache (a score request for an id the
// reply does not hold, so every call goes to the graph).
void BM_Social_ScoresReplyIntoCache(benchmark::State& state) {
    SocialBenchSetup setup;
    const std::string reply = ScoresReply(kFriends);
    // Answers whatever graph call arrives with the same prepared text, which is built once outside
    // the loop.
    setup.sdk->graphResponder = [&reply](const Sdk::FakeSocialSdk::GraphCall&) {
        return std::optional<Sdk::GraphResult>(Sdk::GraphResult{std::nullopt, reply});
    };
    std::shared_ptr<ScoreImplementation> score = setup.service->Score();
    std::size_t failures = 0;
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The failure callback is the expected outcome here: the reply has no entry for this id,
        // so the success callback does nothing and the failures are counted.
        score->GetScore(
            "absent", [](std::int64_t) {}, [&failures] { ++failures; });
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        // The fake records its calls, so the list is emptied on each pass to keep it from growing
        // with the iteration count. The hand-timed sample is already taken, and the pause keeps
        // the clearing out of the library's timing too.
        state.PauseTiming();
        setup.sdk->graphCalls.clear();
        state.ResumeTiming();
    }
    // One failure per iteration shows that the calls ended as planned. The id checked is that of
    // the last entry, number 999, so its presence shows that the end of the reply reached the
    // cache.
    if (failures != micros.size() || !score->ValidEntry(FriendId(kFriends - 1))) {
        state.SkipWithError("the reply did not reach the cache");
        return;
    }
    state.counters["median_us"] = Bench::Percentile(micros, 0.5);
    ReportMicros("social: scores reply of 1,000 entries into the cache", micros, 1000);
}
BENCHMARK(BM_Social_ScoresReplyIntoCache)->Unit(benchmark::kMicrosecond);

}  // namespace
