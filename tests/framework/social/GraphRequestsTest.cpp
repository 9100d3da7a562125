/*
 * Checks how the graph requests for profile, friends, permissions and scores, and the score
 * upload, turn a reply into callbacks, log lines and recorded calls. A fake SDK stands in for the
 * network: starting a request records a call, and the test then answers it by hand with an error
 * or a raw JSON text. RunRequest does both steps and flattens the result into an Outcome, which a
 * table of replies is compared against. The remaining tests look at the recorded queries, the
 * logged errors, the upload, and limited login, where the callbacks run without a graph call being
 * made.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "framework/social/Facebook/ApiPlugins/Score/Requests/GetScores.h"
#include "framework/social/Facebook/ApiPlugins/Score/Requests/SetScore.h"
#include "framework/social/Facebook/Requests/GetFriends.h"
#include "framework/social/Facebook/Requests/GetMe.h"
#include "framework/social/Facebook/Requests/Permissions.h"
#include "tests/framework/social/SocialFixture.h"

namespace {

using namespace SocialTest;
using Facebook::FBUserList;
using Facebook::FBUserPtr;
using Facebook::Requests::GetFriends;
using Facebook::Requests::GetMe;
using Facebook::Requests::Permissions;
using ScoreRequests = Facebook::ApiPlugins::Score::Requests::GetScores;
using Facebook::ApiPlugins::Score::Requests::SetScore;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Starts each test from an initialised SDK with a logged-in user; tests that need another state
// change the flags or the profile themselves.
class GraphRequestsTest : public SocialFixture {
protected:
    void SetUp() override {
        // The base step comes first, so nothing it does to the sdk can undo the two flags set
        // below.
        SocialFixture::SetUp();
        sdk->initialized = true;
        sdk->loggedIn = true;
    }
};

// What one request made of one reply: which callback ran, and what it was given as text.
struct Outcome {
    // Counters instead of flags, so that a callback that runs twice shows up as 2 and is not
    // mistaken for one run.
    int successes = 0;
    int failures = 0;
    // Stays empty when the failure callback takes no argument, as with permissions and scores.
    std::string text;
};

enum class Request { Me, Friends, Permissions, Scores };

// Starts the request and answers it with the reply.
Outcome RunRequest(Sdk::FakeSocialSdk& sdk, Request request, const Sdk::GraphResult& reply) {
    // Shared by both callbacks through copies of the pointer, so the outcome outlives the request
    // object and stays valid until the reply is given below.
    auto out = std::make_shared<Outcome>();
    switch (request) {
        case Request::Me:
            // The request is a temporary that is gone at the end of this statement, while the
            // reply comes only later. The callbacks therefore have to work without the object that
            // was created here. The first argument selects limited login, the last one the
            // detailed query.
            GetMe(
                false,
                [out](const FBUserPtr& user) {
                    ++out->successes;
                    out->text = user->Id() + "|" + user->Name().value_or("<none>");
                },
                [out](const std::string& error) {
                    ++out->failures;
                    out->text = error;
                },
                false);
            break;
        case Request::Friends:
            GetFriends(
                false,
                [out](const FBUserList& friends) {
                    ++out->successes;
                    for (const FBUserPtr& f : friends) {
                        // Each entry ends in a semicolon, so the number and order of friends can
                        // be read from the text, and an empty list leaves it empty.
                        out->text += f->Id() + "|" + f->Name().value_or("<none>") + ";";
                    }
                },
                [out](const std::string& error) {
                    ++out->failures;
                    out->text = error;
                });
            break;
        case Request::Permissions:
            Permissions(
                [out](const std::vector<std::string>& permissions) {
                    ++out->successes;
                    for (const std::string& p : permissions) {
                        out->text += p + ";";
                    }
                },
                [out] { ++out->failures; });
            // No reason is handed over here, so the outcome can only tell that the request failed.
            break;
        case Request::Scores:
            ScoreRequests(
                false,
                [out](const ScoreRequests::ScoreMap& scores) {
                    ++out->successes;
                    for (const auto& [id, score] : scores) {
                        // The score is written as a plain integer, so the full 64-bit range and
                        // negative values can be compared as text, for example "3=-4;".
                        out->text += id + "=" + std::to_string(score) + ";";
                    }
                },
                [out] { ++out->failures; });
            break;
    }
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns an Outcome.
    EXPECT_TRUE(sdk.AnswerGraph(reply));
    // The copy holds what had happened by now; a callback that ran later would not be seen by the
    // caller.
    return *out;
}

// One row of the table: which request to start, what to answer, and what must come out of it.
struct ReplyCase {
    const char* name;
    Request request;
    // Without a value the reply carries no SDK error and the raw text decides the outcome.
    std::optional<std::string> error;
    std::string raw;
    bool success;
    std::string text;  // success: the result; failure: a part of the text given (requests that take one)
};

// GoogleTest prints a parameter through this operator, so a failing row is reported by its name
// instead of a dump of its bytes.
std::ostream& operator<<(std::ostream& os, const ReplyCase& c) {
    return os << c.name;
}

class GraphReplyTest : public GraphRequestsTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(GraphReplyTest, EachReplyEndsInExactlyOneCallback) {
    const ReplyCase& c = GetParam();
    Outcome out;
    // Broken replies must end in the failure callback; an exception that escapes from parsing
    // fails the row here.
    ASSERT_NO_THROW(out = RunRequest(*sdk, c.request, {c.error, c.raw}));
    // The sum catches a request that stays silent (0) as well as one that calls both callbacks or
    // one of them twice (2). The next check then tells which of the two it was.
    EXPECT_EQ(out.successes + out.failures, 1);
    EXPECT_EQ(out.successes, c.success ? 1 : 0);
    if (c.success) {
        EXPECT_EQ(out.text, c.text);
    } else {
        // Only a part has to match, because the message may go on with a reason after it. An empty
        // expected text matches everything, so rows of requests without a failure text check the
        // counts alone.
        EXPECT_THAT(out.text, HasSubstr(c.text));
    }
}

const char* kUnexpected = "Unexpected graph reply";

// Repeated JSON members follow the rule that the last one counts, even when an earlier one was
// good. In ScoresLastMemberCounts the first entry has score 1 and then "x", so "x" is used and the
// whole reply fails, although the second entry ends up valid with 2 and id "8". A user id repeated
// across entries also keeps its last score: 1, then 5, gives "1=5;". ScoresTooLarge is one above
// the largest signed 64-bit value, which ScoresLargest still accepts. The names become test names,
// so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Replies, GraphReplyTest,
    ::testing::Values(
        // The profile.
        ReplyCase{"MeShort", Request::Me, std::nullopt, R"({"id":"10","name":"Ann"})", true, "10|Ann"},
        ReplyCase{"MeWithoutName", Request::Me, std::nullopt, R"({"id":"10"})", true, "10|<none>"},
        ReplyCase{"MeNullName", Request::Me, std::nullopt, R"({"id":"10","name":null})", true, "10|<none>"},
        ReplyCase{"MeError", Request::Me, "OAuthException", "", false, "OAuthException"},
        ReplyCase{"MeNotJson", Request::Me, std::nullopt, "<html>", false, kUnexpected},
        ReplyCase{"MeNotAnObject", Request::Me, std::nullopt, R"(["id"])", false, kUnexpected},
        ReplyCase{"MeNumericId", Request::Me, std::nullopt, R"({"id":10,"name":"Ann"})", false,
                  "\"id\" is missing or not a text"},
        ReplyCase{"MeWithoutId", Request::Me, std::nullopt, R"({"name":"Ann"})", false, "\"id\""},
        ReplyCase{"MeNameNotText", Request::Me, std::nullopt, R"({"id":"1","name":{}})", false, "\"name\""},
        // The friends.
        ReplyCase{"Friends", Request::Friends, std::nullopt,
                  R"({"data":[{"id":"1","name":"A"},{"id":"2"}],"paging":{"next":"x"}})", true,
                  "1|A;2|<none>;"},
        ReplyCase{"FriendsEmpty", Request::Friends, std::nullopt, R"({"data":[]})", true, ""},
        ReplyCase{"FriendsError", Request::Friends, "no access", "", false, "no access"},
        ReplyCase{"FriendsWithoutData", Request::Friends, std::nullopt, R"({"paging":{}})", false,
                  "\"data\""},
        ReplyCase{"FriendsDataNotAList", Request::Friends, std::nullopt, R"({"data":{"id":"1"}})", false,
                  "\"data\""},
        ReplyCase{"FriendsEntryNotAnObject", Request::Friends, std::nullopt, R"({"data":["1"]})", false,
                  kUnexpected},
        ReplyCase{"FriendsNumericId", Request::Friends, std::nullopt, R"({"data":[{"id":1,"name":"A"}]})",
                  false, "\"id\""},
        ReplyCase{"FriendsEmptyText", Request::Friends, std::nullopt, "", false, kUnexpected},
        // The permissions, whatever their status.
        ReplyCase{
            "Permissions", Request::Permissions, std::nullopt,
            R"({"data":[{"permission":"email","status":"granted"},{"permission":"user_friends","status":"declined"}]})",
            true, "email;user_friends;"},
        ReplyCase{"PermissionsError", Request::Permissions, "x", "", false, ""},
        ReplyCase{"PermissionsWithoutName", Request::Permissions, std::nullopt,
                  R"({"data":[{"status":"granted"}]})", false, ""},
        // The scores.
        ReplyCase{
            "Scores", Request::Scores, std::nullopt,
            R"({"data":[{"score":30,"user":{"id":"1","name":"A"}},{"score":0,"user":{"id":"2"}},{"score":-4,"user":{"id":"3"}}]})",
            true, "1=30;2=0;3=-4;"},
        ReplyCase{
            "ScoresRepeatedId", Request::Scores, std::nullopt,
            R"({"data":[{"score":1,"user":{"id":"1"}},{"score":2,"user":{"id":"2"}},{"score":5,"user":{"id":"1"}}]})",
            true, "1=5;2=2;"},
        ReplyCase{"ScoresLargest", Request::Scores, std::nullopt,
                  R"({"data":[{"score":9223372036854775807,"user":{"id":"1"}}]})", true,
                  "1=9223372036854775807;"},
        ReplyCase{"ScoresError", Request::Scores, "x", "", false, ""},
        ReplyCase{"ScoresFraction", Request::Scores, std::nullopt,
                  R"({"data":[{"score":1.5,"user":{"id":"1"}}]})", false, ""},
        ReplyCase{"ScoresText", Request::Scores, std::nullopt,
                  R"({"data":[{"score":"7","user":{"id":"1"}}]})", false, ""},
        ReplyCase{"ScoresTooLarge", Request::Scores, std::nullopt,
                  R"({"data":[{"score":9223372036854775808,"user":{"id":"1"}}]})", false, ""},
        ReplyCase{"ScoresWithoutUser", Request::Scores, std::nullopt, R"({"data":[{"score":7}]})", false, ""},
        ReplyCase{"ScoresNumericUserId", Request::Scores, std::nullopt,
                  R"({"data":[{"score":7,"user":{"id":7}}]})", false, ""},
        ReplyCase{"ScoresWithoutData", Request::Scores, std::nullopt, R"({})", false, ""},
        ReplyCase{
            "ScoresSkipOtherMembers", Request::Scores, std::nullopt,
            R"({"paging":{"data":[1]},"data":[{"user":{"name":"x","id":"1","more":[{"id":2}]},"score":3,)"
            R"("rank":{"score":"no"}}],"next":[[{}]]})",
            true, "1=3;"},
        ReplyCase{"ScoresLastDataCounts", Request::Scores, std::nullopt,
                  R"({"data":[{"score":"bad"}],"data":[{"score":1,"user":{"id":"9"}}]})", true, "9=1;"},
        ReplyCase{"ScoresLastDataIsNoList", Request::Scores, std::nullopt,
                  R"({"data":[{"score":1,"user":{"id":"9"}}],"data":null})", false, ""},
        ReplyCase{
            "ScoresLastMemberCounts", Request::Scores, std::nullopt,
            R"({"data":[{"score":1,"score":"x","user":{"id":"9"}},{"score":2,"user":{"id":1},"user":{"id":"8"}}]})",
            false, ""},
        ReplyCase{"ScoresTopLevelList", Request::Scores, std::nullopt, R"([{"data":[]}])", false, ""},
        ReplyCase{"ScoresBrokenAfterData", Request::Scores, std::nullopt, R"({"data":[]},)", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GraphRequestsTest, TheRequestsAskForTheirPaths) {
    Outcome ignored;
    // The outcomes do not matter in this test; the replies only finish the requests, and answered
    // calls stay in the recorded list.
    ignored = RunRequest(*sdk, Request::Me, {std::nullopt, "{}"});
    ignored = RunRequest(*sdk, Request::Friends, {std::nullopt, "{}"});
    ignored = RunRequest(*sdk, Request::Permissions, {std::nullopt, "{}"});
    ignored = RunRequest(*sdk, Request::Scores, {std::nullopt, "{}"});
    // This call and the upload below are left unanswered, since a call is recorded when the
    // request starts.
    GetMe(
        false, [](const FBUserPtr&) {}, [](const std::string&) {}, true);
    SetScore(
        42, [] {}, [] {});
    // Must stop the test on a mismatch, because the sixth entry is read by index further down.
    ASSERT_EQ(sdk->graphCalls.size(), 6u);
    std::vector<std::string> queries;
    for (const auto& call : sdk->graphCalls) {
        queries.push_back(std::string(::Base::EnumName(call.method)) + " " + call.query);
    }
    // The comparison is exact, including the leading slash, which the friends and scores queries
    // do not have.
    EXPECT_THAT(queries, ElementsAre("GET /me", "GET me/friends", "GET /me/permissions",
                                     "GET 1234567890/scores?fields=score,user&limit=1000",
                                     std::string("GET ") + GetMe::DetailedQuery, "POST /me/scores"));
    // The check above compares the detailed query with its own constant and would accept any
    // change to it, so the text is spelled out here.
    EXPECT_EQ(GetMe::DetailedQuery,
              std::string("/me?fields=id,cover,name,first_name,middle_name,last_name,age_range,"
                          "link,gender,locale,picture,timezone,updated_time,verified,currency,"
                          "installed,install_type,email"));
    // The optional is dereferenced on the next line, so the test ends here if the upload carried
    // no form fields. The number 42 is sent as the text "42".
    ASSERT_TRUE(sdk->graphCalls[5].formData);
    EXPECT_EQ(*sdk->graphCalls[5].formData, (Sdk::FormFields{{"score", "42"}}));
}

// The scores callback gives no reason, so the log is where it can be read. Both kinds of failure
// are covered: an error from the SDK, and a reply "[]" that parses but is not an object.
// ElementsAre also fixes the number of lines, so an error logged twice would fail.
TEST_F(GraphRequestsTest, ErrorsOfTheProfileAndScoresAreLogged) {
    Outcome ignored = RunRequest(*sdk, Request::Me, {"token expired", ""});
    ignored = RunRequest(*sdk, Request::Scores, {"token expired", ""});
    ignored = RunRequest(*sdk, Request::Scores, {std::nullopt, "[]"});
    EXPECT_THAT(LinesOf("Facebook.Requests.GetMe"),
                ElementsAre("ERROR An error occurred while fetching user info: token expired"));
    EXPECT_THAT(
        LinesOf("Facebook.ApiPlugins.Score.Requests.GetScores"),
        ElementsAre("ERROR An error occurred while fetching user scores: token expired",
                    "ERROR An error occurred while fetching user scores: Unexpected graph reply: not a "
                    "JSON object"));
}

// Three uploads run in turn: the first is answered without an error, the second with one, and the
// third starts after the SDK is marked uninitialised. The result is two recorded calls and the
// outcomes "ok" and "fail", so the third upload neither sends anything nor runs a callback.
TEST_F(GraphRequestsTest, SetScoreAnswersByTheReplyErrorAndSendsNothingBeforeInitialisation) {
    std::vector<std::string> outcomes;
    auto set = [&] {
        SetScore(
            7, [&] { outcomes.push_back("ok"); }, [&] { outcomes.push_back("fail"); });
    };
    set();
    // Each upload is answered before the next one starts, so the order of the outcomes matches the
    // order of the replies.
    ASSERT_TRUE(sdk->AnswerGraph({std::nullopt, "{\"success\":true}"}));
    set();
    ASSERT_TRUE(sdk->AnswerGraph({"denied", ""}));
    sdk->initialized = false;
    set();
    EXPECT_EQ(sdk->graphCalls.size(), 2u);
    EXPECT_THAT(outcomes, ElementsAre("ok", "fail"));
}

// Limited login.

TEST_F(GraphRequestsTest, UnderLimitedLoginTheProfileIsTheSdksInItsKeyOrder) {
    // The middle name is left out on purpose: it must appear as null in the raw data, not vanish
    // from it. The picture is given last here but is expected second in the JSON, right after the
    // id.
    sdk->profile = std::make_shared<const Sdk::Profile>(
        Sdk::Profile{"lim-1", "Ann Lee", "Ann", std::nullopt, "Lee", "ann@example.org", "https://img/1.png"});
    FBUserPtr got;
    // Nothing answers this request, so the profile has to arrive during the call itself. Capturing
    // the local by reference relies on the same thing.
    GetMe(
        true, [&](const FBUserPtr& user) { got = user; }, [](const std::string&) { FAIL(); }, false);
    ASSERT_TRUE(got);  // before the constructor returned
    EXPECT_EQ(got->Id(), "lim-1");
    EXPECT_EQ(got->Name(), "Ann Lee");
    // Compared as text, not as parsed JSON, so a change in the order of the keys fails the test
    // too.
    EXPECT_EQ(got->RawData(),
              R"({"id":"lim-1","picture":"https://img/1.png","name":"Ann Lee","first_name":"Ann",)"
              R"("middle_name":null,"last_name":"Lee","email":"ann@example.org"})");
    // The profile came from the SDK object alone; no graph call was recorded.
    EXPECT_THAT(sdk->graphCalls, IsEmpty());
}

TEST_F(GraphRequestsTest, UnderLimitedLoginWithoutProfileTheTextDependsOnTheLoginFlag) {
    std::vector<std::string> texts;
    // Both runs use the same request with no profile set; only the login flag changes between
    // them. The texts are collected without a reply from the test, so the failure callback runs
    // within the call.
    auto me = [&] {
        GetMe(
            true, [](const FBUserPtr&) { FAIL(); }, [&](const std::string& t) { texts.push_back(t); }, false);
    };
    me();
    sdk->loggedIn = false;
    me();
    EXPECT_THAT(texts, ElementsAre("user is not logged in", "request error"));
    // Contains asks for one matching line, so other lines logged by the two runs do not affect the
    // check.
    EXPECT_THAT(
        LinesOf("Facebook.Requests.GetMe"),
        ::testing::Contains(
            "ERROR An error occurred while fetching user info in limited login: user is not logged in"));
}

// Both requests are refused before a graph call is made, and their failure callbacks run during
// the call, which is why the outcomes can be read without answering anything. A success callback
// would add "friends" or "scores" and break the comparison.
TEST_F(GraphRequestsTest, UnderLimitedLoginFriendsAndScoresFailAtOnce) {
    std::vector<std::string> outcomes;
    GetFriends(
        true, [&](const FBUserList&) { outcomes.push_back("friends"); },
        [&](const std::string& t) { outcomes.push_back(t); });
    ScoreRequests(
        true, [&](const ScoreRequests::ScoreMap&) { outcomes.push_back("scores"); },
        [&] { outcomes.push_back("scores failed"); });
    EXPECT_THAT(outcomes,
                ElementsAre("Cannot make the Graph call due the Limited Login active", "scores failed"));
    EXPECT_THAT(sdk->graphCalls, IsEmpty());
    // Friends report the same reason to the callback and to the log. For scores the callback has
    // no text, so the reason is checked in the log alone.
    EXPECT_THAT(
        LinesOf("Facebook.Requests.GetFriends"),
        ElementsAre("ERROR An error occurred while fetching friends: Cannot make the Graph call due the "
                    "Limited Login active"));
    EXPECT_THAT(
        LinesOf("Facebook.ApiPlugins.Score.Requests.GetScores"),
        ElementsAre("ERROR An error occurred while fetching user scores: Cannot make the Graph call due the "
                    "Limited Login active"));
}

}  // namespace
