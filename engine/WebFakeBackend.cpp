/*
 * Plays queued outcomes back in place of a network. Start records what the request carried, lists
 * it as active and pairs waiting requests with outcomes. Poll pairs again, counts frames down and
 * hands finished requests to the completion queue, which it then delivers; Abort moves a request
 * to the same queue.
 */
#include "engine/WebFakeBackend.h"

#include <algorithm>

#include "base/Text.h"

namespace Engine {

void WebFakeBackend::QueueResponse(WebResponse response, int frames) {
    outcomes_.push_back(Outcome{std::move(response), std::max(frames, 1)});
}

void WebFakeBackend::QueueResponse(long long status, std::string body, WebHeaders headers, int frames) {
    WebResponse r;
    r.statusCode = status;
    r.statusLine = "HTTP/1.1 ";
    Base::AppendInt(r.statusLine, status);
    r.headers = std::move(headers);
    r.body.assign(body.begin(), body.end());
    QueueResponse(std::move(r), frames);
}

void WebFakeBackend::QueueError(WebError kind, std::string text, int frames) {
    WebResponse r;
    r.error = kind;
    r.errorText = std::move(text);
    QueueResponse(std::move(r), frames);
}

void WebFakeBackend::QueueStall() {
    // The frame count is never read here, because Poll looks for a response before it counts.
    outcomes_.push_back(Outcome{std::nullopt, 0});
}

void WebFakeBackend::Start(const std::shared_ptr<WebExchange>& exchange) {
    const WebExchange& x = *exchange;
    sent_.push_back(WebSentRequest{x.method, x.url, x.headers, x.body, x.timeoutSeconds,
                                   static_cast<bool>(x.certificateCheck), x.maxBodyBytes});
    active_.push_back(Active{exchange, std::nullopt});
    Match();
}

void WebFakeBackend::Match() {
    for (auto& a : active_) {
        if (outcomes_.empty()) {
            return;
        }
        if (!a.outcome) {
            a.outcome = std::move(outcomes_.front());
            outcomes_.pop_front();
        }
    }
}

void WebFakeBackend::Abort(const std::shared_ptr<WebExchange>& exchange) {
    auto it =
        std::find_if(active_.begin(), active_.end(), [&](const Active& a) { return a.exchange == exchange; });
    if (it == active_.end()) {
        // Neither running nor waiting: already delivered or unknown, so nothing to end.
        (void)completed_.MarkAborted(exchange.get());
        return;
    }
    // An outcome already matched goes with the entry and does not return to the queue.
    active_.erase(it);
    completed_.Push(exchange, AbortedResponse());
}

void WebFakeBackend::Poll() {
    if (polling_) {
        return;
    }
    polling_ = true;
    ++polls_;
    Match();
    std::vector<Active> still;
    for (auto& a : active_) {
        // The countdown comes last in the test, so waiting and stalled requests stay as they are;
        // with frames at 2, the first poll leaves 1 and the second completes the request.
        if (a.outcome && a.outcome->response && --a.outcome->frames <= 0) {
            WebResponse& response = *a.outcome->response;
            if (response.body.size() > a.exchange->maxBodyBytes) {
                FailForBodyCap(response, a.exchange->maxBodyBytes);
            }
            completed_.Push(a.exchange, std::move(response));
        } else {
            still.push_back(std::move(a));
        }
    }
    // Must come before delivery: a completion may start a request, which appends to active_, and a
    // later assignment would drop it.
    active_ = std::move(still);
    completed_.Deliver();
    polling_ = false;
}

}  // namespace Engine
