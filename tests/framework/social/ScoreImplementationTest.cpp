/*
 * Checks how scores are set, fetched, cached and listed, with the Graph calls answered by hand. A
 * call that needs the network adds an entry to sdk->graphCalls, and its callbacks run when the
 * test calls AnswerGraph; a call the cache can satisfy answers at once and adds none, which is how
 * the tests tell the two apart. The friends and the names in the lists come from the login replies
 * given in SetUp.
 */
#include "framework/social/Facebook/ApiPlugins/Score/ScoreImplementation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/social/Facebook/ApiPlugins/Score/ScoreExtensions.h"
#include "tests/framework/social/SocialFixture.h"

namespace {

using namespace SocialTest;
using Facebook::ApiPlugins::Score::ScoredFBUser;
using Facebook::ApiPlugins::Score::ScoreExtensions;
using Facebook::ApiPlugins::Score::ScoreImplementation;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

constexpr std::int64_t kStart = 1'700'000'000;

class ScoreImplementationTest : public SocialFixture {
protected:
    void SetUp() override {
        SocialFixture::SetUp();
        PinClock(kStart);
        LoggedIn({"public_profile", "user_friends"});
        Boot();
        // The login's own profile and friend loads.
        EXPECT_TRUE(sdk->AnswerGraph({std::nullopt, R"({"id":"me-1","name":"Me"})"}));
        // The replies must be given in this order, the profile and then the friends. Their names
        // matter later, since a scores reply built here carries only ids.
        EXPECT_TRUE(sdk->AnswerGraph(
            {std::nullopt,
             R"({"data":[{"id":"f-1","name":"Ann"},{"id":"f-2","name":"Bob"},{"id":"f-3","name":"Cy"}]})"}));
        sdk->graphCalls.clear();
        score = service->Score();
    }

    // Builds a Graph answer: one entry of "f-1" and 60 gives
    // {"data":[{"score":60,"user":{"id":"f-1"}}]}. Ids are inserted without escaping, so they must
    // hold no quotes or backslashes.
    static std::string ScoresReply(const std::vector<std::pair<std::string, std::int64_t>>& entries) {
        std::string text = R"({"data":[)";
        for (std::size_t i = 0; i < entries.size(); ++i) {
            text += (i ? "," : "") + std::string(R"({"score":)") + std::to_string(entries[i].second) +
                    R"(,"user":{"id":")" + entries[i].first + R"("}})";
        }
        return text + "]}";
    }
    // Keeps the order of the users, so a test can check sorting and scores together, as in
    // "f-2=50".
    static std::vector<std::string> Listed(const std::vector<ScoredFBUser>& users) {
        std::vector<std::string> out;
        for (const ScoredFBUser& u : users) {
            out.push_back(u.Id() + "=" + std::to_string(u.Score()));
        }
        return out;
    }

    std::shared_ptr<ScoreImplementation> score;
};

TEST_F(ScoreImplementationTest, AnEntryIsValidForLessThanAnHourOnTheFrameworkClock) {
    score->UpdateCache("f-1", 50);
    std::vector<std::int64_t> got;
    auto get = [&] {
        score->GetScore(
            "f-1", [&](std::int64_t s) { got.push_back(s); }, [] { FAIL(); });
    };

    // 3599 seconds is still within the hour, so the cached 50 comes back at once; at 3600 the
    // entry has run out and the same lambda leads to a Graph call.
    PinClock(kStart + 3599);
    get();
    EXPECT_THAT(got, ElementsAre(50));
    EXPECT_THAT(sdk->graphCalls, IsEmpty());

    PinClock(kStart + 3600);
    get();
    ASSERT_EQ(sdk->graphCalls.size(), 1u);
    ASSERT_TRUE(sdk->AnswerGraph({std::nullopt, ScoresReply({{"f-1", 60}})}));
    EXPECT_THAT(got, ElementsAre(50, 60));
    ASSERT_TRUE(score->ValidEntry("f-1"));
    EXPECT_EQ(score->ValidEntry("f-1")->Timestamp, kStart + 3600);
}

TEST_F(ScoreImplementationTest, SettingAScoreCachesItForThePlayerAndRaisesTheUpdate) {
    int updates = 0;
    std::vector<std::string> order;
    service->AddOnScoreUpdate([&](Facebook::IFacebook&) {
        order.push_back("update");
        ++updates;
    });
    // The order vector fixes that the caller's success callback runs before the update event.
    ScoreExtensions::SetScore(
        *service, 42, [&] { order.push_back("success"); }, [] { FAIL(); });
    ASSERT_EQ(sdk->graphCalls.size(), 1u);
    EXPECT_EQ(sdk->graphCalls[0].query, "/me/scores");
    ASSERT_TRUE(sdk->AnswerGraph({std::nullopt, "{\"success\":true}"}));
    EXPECT_THAT(order, ElementsAre("success", "update"));
    ASSERT_TRUE(score->ValidEntry("me-1"));
    EXPECT_EQ(score->ValidEntry("me-1")->Score, 42);

    // A successful call raises the update even for zero, so the count reaches 2 while the cache
    // keeps 42; the refused call further down leaves the count there.
    score->SetScore(
        0, [&] { order.push_back("success 0"); }, [] { FAIL(); });
    ASSERT_TRUE(sdk->AnswerGraph({std::nullopt, "{}"}));
    EXPECT_EQ(score->ValidEntry("me-1")->Score, 42);  // a score below 1 is not cached
    EXPECT_EQ(updates, 2);

    bool failed = false;
    score->SetScore(
        9, [] { FAIL(); }, [&] { failed = true; });
    ASSERT_TRUE(sdk->AnswerGraph({"denied", ""}));
    EXPECT_TRUE(failed);
    EXPECT_EQ(updates, 2);
}

TEST_F(ScoreImplementationTest, SettingAScoreBeforeInitialisationCallsNothing) {
    // In this state not even the failure callback runs, so a caller must not wait for an answer.
    sdk->initialized = false;
    score->SetScore(
        5, [] { FAIL(); }, [] { FAIL(); });
    EXPECT_THAT(sdk->graphCalls, IsEmpty());
}

TEST_F(ScoreImplementationTest, AnIdMissingFromTheReplyFailsButTheOthersAreCached) {
    bool failed = false;
    score->GetScore(
        "f-3", [](std::int64_t) { FAIL(); }, [&] { failed = true; });
    // Entries other than the one asked for go into the cache too, so f-1 is stored although the
    // request for f-3 fails.
    ASSERT_TRUE(sdk->AnswerGraph({std::nullopt, ScoresReply({{"f-1", 10}, {"f-2", 0}})}));
    EXPECT_TRUE(failed);
    ASSERT_TRUE(score->ValidEntry("f-1"));
    EXPECT_EQ(score->ValidEntry("f-1")->Score, 10);
    EXPECT_FALSE(score->ValidEntry("f-2"));  // zero is not cached
}

TEST_F(ScoreImplementationTest, MyScoreIsTheScoreOfThePlayersId) {
    std::vector<std::int64_t> got;
    ScoreExtensions::GetMyScore(
        *service, [&](std::int64_t s) { got.push_back(s); }, [] { FAIL(); });
    ASSERT_TRUE(sdk->AnswerGraph({std::nullopt, ScoresReply({{"me-1", 77}})}));
    // The first answer was cached under me-1, so this one needs no second call.
    ScoreExtensions::GetScore(
        *service, "me-1", [&](std::int64_t s) { got.push_back(s); }, [] { FAIL(); });
    EXPECT_THAT(got, ElementsAre(77, 77));
    EXPECT_EQ(sdk->graphCalls.size(), 1u);
}

TEST_F(ScoreImplementationTest, WithoutAUserIdMyScoreFailsAndTheReplyStillFillsTheCache) {
    // Without an access token there is no user id. The request still goes out, but no entry of the
    // reply can be matched to the player.
    sdk->accessToken.reset();
    bool failed = false;
    score->GetMyScore([](std::int64_t) { FAIL(); }, [&] { failed = true; });
    ASSERT_TRUE(sdk->AnswerGraph({std::nullopt, ScoresReply({{"f-1", 3}})}));
    EXPECT_TRUE(failed);
    EXPECT_TRUE(score->ValidEntry("f-1"));
}

TEST_F(ScoreImplementationTest, ScoredFriendsComeFromTheCacheSortedWhenEveryoneIsCached) {
    score->UpdateCache("f-1", 5);
    score->UpdateCache("f-2", 50);
    score->UpdateCache("f-3", 20);
    std::vector<std::string> got;
    ScoreExtensions::GetScoredFriends(
        *service, false, [&](const std::vector<ScoredFBUser>& users) { got = Listed(users); },
        [] { FAIL(); });
    EXPECT_THAT(got, ElementsAre("f-2=50", "f-3=20", "f-1=5"));
    EXPECT_THAT(sdk->graphCalls, IsEmpty());

    // The player is one more user who must be cached.
    score->GetScoredFriends(
        true, [&](const std::vector<ScoredFBUser>& users) { got = Listed(users); }, [] { FAIL(); });
    // me-1 is not cached, and one missing user is enough to send a request instead of giving a
    // partial list.
    ASSERT_EQ(sdk->graphCalls.size(), 1u);
}

TEST_F(ScoreImplementationTest, ScoredFriendsFromAReplyKeepZeroScoresAndLeaveOutTheOthers) {
    score->UpdateCache("f-1", 5);
    std::vector<ScoredFBUser> got;
    score->GetScoredFriends(
        true, [&](const std::vector<ScoredFBUser>& users) { got = users; }, [] { FAIL(); });
    ASSERT_TRUE(sdk->AnswerGraph(
        {std::nullopt, ScoresReply({{"stranger", 99}, {"f-2", 0}, {"me-1", 30}, {"f-1", 8}, {"f-2", -1}})}));
    // The list holds only friends and the player, so the stranger's 99 is left out although it is
    // cached. f-2 comes twice and its later value, -1, is listed; f-1 shows the reply's 8 and not
    // the cached 5; f-3 is absent from the reply and so from the list.
    EXPECT_THAT(Listed(got), ElementsAre("me-1=30", "f-1=8", "f-2=-1"));
    ASSERT_EQ(got.size(), 3u);
    // The names are joined in by id, from the profile for the player and from the friend list for
    // f-1.
    EXPECT_EQ(got[0].Name(), "Me");
    EXPECT_EQ(got[1].Name(), "Ann");
    EXPECT_EQ(score->ValidEntry("f-1")->Score, 8);
    EXPECT_FALSE(score->ValidEntry("f-3"));
    EXPECT_TRUE(score->ValidEntry("stranger"));
}

TEST_F(ScoreImplementationTest, EqualScoresMayComeInEitherOrderAfterHigherOnes) {
    for (const char* id : {"f-1", "f-2", "f-3"}) {
        score->UpdateCache(id, 10);
    }
    score->UpdateCache("me-1", 11);
    std::vector<std::string> got;
    score->GetScoredFriends(
        true, [&](const std::vector<ScoredFBUser>& users) { got = Listed(users); }, [] { FAIL(); });
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], "me-1=11");
    // Equal scores have no promised order, so only the place of the highest is checked exactly.
    EXPECT_THAT(std::vector<std::string>(got.begin() + 1, got.end()),
                UnorderedElementsAre("f-1=10", "f-2=10", "f-3=10"));
}

TEST_F(ScoreImplementationTest, WithoutFriendsOrProfileTheAnswerIsAnEmptyListAtOnce) {
    // A second service that never logged in: no friend list and no profile.
    Facebook::FacebookService other(std::nullopt, std::nullopt, false);
    // This plugin works on the other service, so it sees neither the friends nor the profile
    // loaded in SetUp. With nobody to list it reports success with an empty vector, once and
    // without a Graph call.
    ScoreImplementation plugin(other);
    int answers = 0;
    plugin.GetScoredFriends(
        true,
        [&](const std::vector<ScoredFBUser>& users) {
            EXPECT_THAT(users, IsEmpty());
            ++answers;
        },
        [] { FAIL(); });
    EXPECT_EQ(answers, 1);
    EXPECT_THAT(sdk->graphCalls, IsEmpty());
}

TEST_F(ScoreImplementationTest, AFailedScoresRequestGoesToTheFailureCallback) {
    bool failed = false;
    score->GetScoredFriends(
        false, [](const std::vector<ScoredFBUser>&) { FAIL(); }, [&] { failed = true; });
    // The first member carries the error text; successful replies have nullopt there.
    ASSERT_TRUE(sdk->AnswerGraph({"server error", ""}));
    EXPECT_TRUE(failed);
}

TEST_F(ScoreImplementationTest, WarmupAsksForTheFriendsAndThePlayer) {
    score->WarmupCache();
    ASSERT_EQ(sdk->graphCalls.size(), 1u);
    // One request covers the three friends and the player. The scores are all at least 1, because
    // lower ones would not be cached.
    ASSERT_TRUE(
        sdk->AnswerGraph({std::nullopt, ScoresReply({{"f-1", 1}, {"f-2", 2}, {"f-3", 3}, {"me-1", 4}})}));
    for (const char* id : {"f-1", "f-2", "f-3", "me-1"}) {
        EXPECT_TRUE(score->ValidEntry(id)) << id;
    }
}

TEST(ScoreComparerTest, HigherScoresComeFirst) {
    ScoredFBUser high("a", std::nullopt, 10);
    ScoredFBUser low("b", std::nullopt, 3);
    ScoredFBUser same("c", std::nullopt, 10);
    // -1 puts the first argument earlier, so sorting by Compare runs from the highest score down.
    // Equal scores give 0 although the ids differ, so ids do not break a tie.
    EXPECT_EQ(ScoreImplementation::ScoreComparer::Compare(high, low), -1);
    EXPECT_EQ(ScoreImplementation::ScoreComparer::Compare(low, high), 1);
    EXPECT_EQ(ScoreImplementation::ScoreComparer::Compare(high, same), 0);
}

}  // namespace
