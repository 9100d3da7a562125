#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/WebBackend.h"

namespace Engine {

// What a request handed to the fake back end carried.
struct WebSentRequest {
    WebMethod method = WebMethod::Get;
    std::string url;
    WebHeaders headers;
    WebBytes body;
    int timeoutSeconds = 0;
    bool certificateCheck = false;
    std::size_t maxBodyBytes = 0;
};

// A back end without sockets for tests of the layers above the web requests. Canned outcomes
// are queued and go to requests in the order the requests were started; a request started
// while no outcome is queued waits for the next one queued. Each outcome completes its
// request after a number of polls (frames), counted from the poll that matched them or, when
// the outcome was already queued, from the request's start. A canned body above the request's
// cap ends the request the way the real transport does.
class WebFakeBackend final : public IWebBackend {
public:
    // A response that arrives after `frames` polls (at least 1).
    void QueueResponse(WebResponse response, int frames = 1);
    // A response with the status, body and headers given; its status line is "HTTP/1.1 " and
    // the status.
    void QueueResponse(long long status, std::string body, WebHeaders headers = {}, int frames = 1);
    // A transport failure of the kind and text given.
    void QueueError(WebError kind, std::string text, int frames = 1);
    // A request that never completes by itself; only an abort ends it.
    void QueueStall();

    // Every request started, in order.
    const std::vector<WebSentRequest>& Sent() const { return sent_; }
    // Queued outcomes that no request has taken yet.
    std::size_t QueuedOutcomes() const { return outcomes_.size(); }
    std::size_t Polls() const { return polls_; }

    void Start(const std::shared_ptr<WebExchange>& exchange) override;
    void Abort(const std::shared_ptr<WebExchange>& exchange) override;
    void Poll() override;
    std::size_t InFlight() const override { return active_.size() + completed_.Size(); }

private:
    struct Outcome {
        std::optional<WebResponse> response;  // absent: a stall
        int frames = 1;
    };
    struct Active {
        std::shared_ptr<WebExchange> exchange;
        std::optional<Outcome> outcome;
    };
    void Match();

    std::deque<Outcome> outcomes_;
    std::vector<Active> active_;
    std::vector<WebSentRequest> sent_;
    WebCompletionQueue completed_;
    std::size_t polls_ = 0;
    bool polling_ = false;
};

}  // namespace Engine
