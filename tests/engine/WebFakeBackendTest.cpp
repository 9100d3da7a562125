/*
 * Checks the fake web backend together with the request objects that run on it. A test queues
 * canned outcomes, sends requests, and moves time on by polling frames, either directly or through
 * a player's steps; completions arrive during a poll and not inside Send or Abort. Outcomes are
 * handed out in the order the requests are sent, so the order of the Send calls matters as much as
 * that of the queue. The fixture installs a new fake for each test and keeps a list of what was
 * delivered.
 */
#include "engine/WebFakeBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/WebBackend.h"
#include "engine/WebRequest.h"
#include "tests/support/TestSupport.h"

namespace {

using Engine::WebError;
using Engine::WebFakeBackend;
using Engine::WebRequest;
using Engine::WebResponse;

// Keeps a pointer to the installed fake, so a test can queue outcomes and look at what was sent
// while the requests go through the normal WebBackend calls.
class WebFakeBackendTest : public TestSupport::SingletonTest {
protected:
    // The base set-up runs first and the fake is installed after it, so the fake is in place
    // before a test sends anything.
    void SetUp() override {
        SingletonTest::SetUp();
        fake_ = std::make_shared<WebFakeBackend>();
        Engine::WebBackend::Install(fake_);
    }

    // Sends and records the order of completions by label.
    void Send(WebRequest& request, std::string label) {
        // The callback holds this fixture's pointer and stores its own copy of the response, so
        // the record stays whole after the request's bytes are taken.
        request.Send([this, label](const WebResponse& r) { delivered_.push_back({label, r}); });
    }

    std::shared_ptr<WebFakeBackend> fake_;
    std::vector<std::pair<std::string, WebResponse>> delivered_;
};

TEST_F(WebFakeBackendTest, CannedOutcomesGoToRequestsInStartOrderAfterTheirFrames) {
    // Request a takes the first outcome, due after 2 frames, and b the second, due after 1. So b
    // finishes first although it was sent last, which tells the order of handing out from the
    // order of arrival.
    fake_->QueueResponse(200, "first", {{"X-A", "1"}}, 2);
    fake_->QueueError(WebError::Timeout, "Operation timed out", 1);
    WebRequest a = WebRequest::Get("http://game.test/a");
    WebRequest b = WebRequest::Post("http://game.test/b", {1, 2, 3});
    b.SetRequestHeader("Content-Type", "application/json");
    b.Timeout(5);
    Send(a, "a");
    Send(b, "b");
    EXPECT_TRUE(delivered_.empty());  // nothing arrives before a frame
    EXPECT_EQ(fake_->InFlight(), 2u);

    Engine::WebBackend::PollFrame();
    ASSERT_EQ(delivered_.size(), 1u);
    EXPECT_EQ(delivered_[0].first, "b");
    EXPECT_TRUE(b.IsDone());
    EXPECT_FALSE(a.IsDone());
    EXPECT_EQ(b.ErrorKind(), WebError::Timeout);
    EXPECT_EQ(b.Error(), "Operation timed out");

    Engine::WebBackend::PollFrame();
    ASSERT_EQ(delivered_.size(), 2u);
    EXPECT_EQ(a.ResponseCode(), 200);
    EXPECT_EQ(a.Text(), "first");
    EXPECT_EQ(a.ResponseHeaders(), (Engine::WebHeaders{{"X-A", "1"}}));
    EXPECT_EQ(fake_->InFlight(), 0u);

    ASSERT_EQ(fake_->Sent().size(), 2u);
    // The sent list keeps the order of sending, so b is at index 1 even though it completed before
    // a.
    const auto& sent = fake_->Sent()[1];
    EXPECT_EQ(sent.method, Engine::WebMethod::Post);
    EXPECT_EQ(sent.url, "http://game.test/b");
    EXPECT_EQ(sent.headers, (Engine::WebHeaders{{"Content-Type", "application/json"}}));
    EXPECT_EQ(sent.body, (Engine::WebBytes{1, 2, 3}));
    EXPECT_EQ(sent.timeoutSeconds, 5);
}

TEST_F(WebFakeBackendTest, ARequestWithoutOutcomeWaitsForTheNextOneQueued) {
    WebRequest a = WebRequest::Get("http://game.test/a");
    Send(a, "a");
    for (int i = 0; i < 3; ++i) {
        Engine::WebBackend::PollFrame();
    }
    EXPECT_TRUE(delivered_.empty());
    fake_->QueueResponse(404, "missing");
    // The three empty polls don't count against the late outcome: it goes to the waiting request
    // and arrives at the very next poll.
    Engine::WebBackend::PollFrame();
    ASSERT_EQ(delivered_.size(), 1u);
    EXPECT_TRUE(a.IsHttpError());
    EXPECT_EQ(a.Error(), "HTTP/1.1 404");
}

TEST_F(WebFakeBackendTest, StallEndsOnlyByAbortAndEachRequestCompletesOnce) {
    fake_->QueueStall();
    WebRequest a = WebRequest::Get("http://game.test/a");
    Send(a, "a");
    for (int i = 0; i < 5; ++i) {
        Engine::WebBackend::PollFrame();
    }
    EXPECT_TRUE(delivered_.empty());
    // Abort only marks the request, and the completion comes with the next poll. The second Abort
    // and the second poll are there to show that neither brings another completion.
    a.Abort();
    a.Abort();
    EXPECT_FALSE(a.IsDone());
    Engine::WebBackend::PollFrame();
    Engine::WebBackend::PollFrame();
    ASSERT_EQ(delivered_.size(), 1u);
    EXPECT_EQ(a.ErrorKind(), WebError::Aborted);
    EXPECT_TRUE(a.IsNetworkError());
}

TEST_F(WebFakeBackendTest, AnAbortFromACompletionReachesARequestOfTheSameFrame) {
    fake_->QueueResponse(200, "b");
    fake_->QueueResponse(200, "c");
    WebRequest b = WebRequest::Get("http://game.test/b");
    WebRequest c = WebRequest::Get("http://game.test/c");
    // Both outcomes are due in the same poll and b's completion runs first, as it was sent first.
    // It aborts c before c's turn, so c must end as Aborted and not with its waiting 200, and
    // still be delivered just once.
    b.Send([&](const WebResponse&) { c.Abort(); });
    Send(c, "c");
    Engine::WebBackend::PollFrame();
    ASSERT_EQ(delivered_.size(), 1u);
    EXPECT_EQ(c.ErrorKind(), WebError::Aborted);
    EXPECT_EQ(b.ErrorKind(), WebError::None);
}

TEST_F(WebFakeBackendTest, AThrowingCompletionIsLoggedAndTheOthersStillArrive) {
    Engine::ScopedLogCapture log;
    fake_->QueueResponse(200, "one");
    fake_->QueueResponse(200, "two");
    WebRequest a = WebRequest::Get("http://game.test/a");
    WebRequest b = WebRequest::Get("http://game.test/b");
    // The exception must stay inside the poll: a still counts as done, b's completion still runs,
    // and the message goes to the log.
    a.Send([](const WebResponse&) { throw std::runtime_error("handler failed"); });
    Send(b, "b");
    Engine::WebBackend::PollFrame();
    EXPECT_TRUE(a.IsDone());
    ASSERT_EQ(delivered_.size(), 1u);
    EXPECT_EQ(delivered_[0].second.body, (Engine::WebBytes{'t', 'w', 'o'}));
    EXPECT_TRUE(log->Contains(Engine::LogType::Exception, "handler failed"));
}

TEST_F(WebFakeBackendTest, ACompletionMayStartTheNextRequest) {
    fake_->QueueResponse(200, "one");
    fake_->QueueResponse(200, "two");
    WebRequest first = WebRequest::Get("http://game.test/1");
    // The second request is made inside the callback but must live on after it returns, so its
    // owner is declared out here.
    std::unique_ptr<WebRequest> second;
    first.Send([&](const WebResponse&) {
        second = std::make_unique<WebRequest>(WebRequest::Get("http://game.test/2"));
        Send(*second, "second");
    });
    Engine::WebBackend::PollFrame();
    ASSERT_NE(second, nullptr);
    // The outcome "two" is already queued, so only the rule about frames holds the second request
    // back. Otherwise a chain of completions could run on within one poll.
    EXPECT_FALSE(second->IsDone());  // in a later frame, never in the same one
    Engine::WebBackend::PollFrame();
    EXPECT_TRUE(second->IsDone());
    EXPECT_EQ(second->Text(), "two");
}

TEST_F(WebFakeBackendTest, TheFrameLoopPollsOncePerFrameForEachPlayerInTurn) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Engine::Player player;
        // The fake outlives the players and its count runs on over both rounds, so each round
        // measures from its own start.
        std::size_t polls = fake_->Polls();
        fake_->QueueResponse(200, "one", {}, 2);
        fake_->QueueResponse(200, "two", {}, 2);
        WebRequest a = WebRequest::Get("http://game.test/a");
        WebRequest b = WebRequest::Get("http://game.test/b");
        Send(a, "a");
        Send(b, "b");  // the player is hooked once, however many requests go out
        player.Step(0.016f);
        EXPECT_FALSE(a.IsDone());
        player.Step(0.016f);
        EXPECT_TRUE(a.IsDone());
        EXPECT_TRUE(b.IsDone());
        // Two steps with two requests must give 2 polls. Hooking the player once per request would
        // give 4 and make the outcomes arrive a step early.
        EXPECT_EQ(fake_->Polls() - polls, 2u);
    }
    EXPECT_EQ(delivered_.size(), 4u);
}

TEST_F(WebFakeBackendTest, EachRequestTakesTheCapInForceWhenItIsSent) {
    EXPECT_EQ(WebRequest::DefaultMaxBodyBytes(), Engine::kDefaultMaxWebBodyBytes);
    EXPECT_EQ(Engine::kDefaultMaxWebBodyBytes, 64u * 1024u * 1024u);
    EXPECT_THROW(WebRequest::DefaultMaxBodyBytes(0), std::invalid_argument);

    // Made before the default is lowered to 4 and sent after it, so its cap shows which of the two
    // moments counts.
    WebRequest made = WebRequest::Get("http://game.test/made-before");
    WebRequest::DefaultMaxBodyBytes(4);
    WebRequest own = WebRequest::Get("http://game.test/own");
    EXPECT_THROW(own.MaxBodyBytes(0), std::invalid_argument);
    own.MaxBodyBytes(5);
    WebRequest over = WebRequest::Get("http://game.test/over");
    // These go to made, own and over in that order. The first two bodies fill their caps of 4 and
    // 5 exactly and pass, while the third has 5 bytes against a cap of 4.
    fake_->QueueResponse(200, "1234", {{"X-A", "1"}});
    fake_->QueueResponse(200, "12345");
    fake_->QueueResponse(206, "12345", {{"X-B", "2"}});
    Send(made, "made");
    Send(own, "own");
    Send(over, "over");
    // Once sent, the cap is fixed: the call throws and the old value of 5 stays.
    EXPECT_THROW(own.MaxBodyBytes(6), std::logic_error);
    EXPECT_EQ(own.MaxBodyBytes(), 5u);
    EXPECT_EQ(made.MaxBodyBytes(), 4u);
    Engine::WebBackend::PollFrame();

    ASSERT_EQ(fake_->Sent().size(), 3u);
    EXPECT_EQ(fake_->Sent()[0].maxBodyBytes, 4u);
    EXPECT_EQ(fake_->Sent()[1].maxBodyBytes, 5u);
    EXPECT_EQ(fake_->Sent()[2].maxBodyBytes, 4u);
    EXPECT_EQ(made.Text(), "1234");
    EXPECT_EQ(own.Text(), "12345");
    // A canned body past the cap ends the way the real transport ends it.
    EXPECT_EQ(over.ErrorKind(), WebError::Other);
    EXPECT_EQ(over.Error(), "Response body larger than the limit of 4 bytes");
    EXPECT_TRUE(over.Bytes().empty());
    // The status and headers came in before the body went over the limit, so they are kept while
    // the body is dropped.
    EXPECT_EQ(over.ResponseCode(), 206);
    EXPECT_EQ(over.ResponseHeaders(), (Engine::WebHeaders{{"X-B", "2"}}));
}

TEST_F(WebFakeBackendTest, TakingTheBytesLeavesNoCopyBehind) {
    fake_->QueueResponse(200, "payload");
    WebRequest request = WebRequest::Get("http://game.test/x");
    Send(request, "x");
    EXPECT_TRUE(request.TakeBytes().empty());  // nothing before it is done
    Engine::WebBackend::PollFrame();
    // Taking moves the bytes out of the request, so Bytes is empty afterwards, while the status
    // code can still be read.
    const Engine::WebBytes taken = request.TakeBytes();
    EXPECT_EQ(std::string(taken.begin(), taken.end()), "payload");
    EXPECT_TRUE(request.Bytes().empty());
    EXPECT_EQ(request.ResponseCode(), 200);
}

}  // namespace
