#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/WebRequest.h"

namespace Engine {

// The transport under WebRequest. Everything is called on the main thread. A back end must
// deliver each started exchange exactly once, from Poll and never from Start or Abort, in the
// order the exchanges completed.
class IWebBackend {
public:
    virtual ~IWebBackend() = default;
    virtual void Start(const std::shared_ptr<WebExchange>& exchange) = 0;
    // Ends an exchange that was started and not yet delivered; it is delivered as aborted at
    // the next poll. Unknown or delivered exchanges are ignored.
    virtual void Abort(const std::shared_ptr<WebExchange>& exchange) = 0;
    // One frame's step: advance the transfers and deliver what completed. Never waits.
    virtual void Poll() = 0;
    // Exchanges started and not yet delivered.
    virtual std::size_t InFlight() const = 0;
};

// Completed exchanges waiting for the next poll, in completion order. Delivery stores the
// response, raises the done flag and calls the completion; an exception from a completion is
// logged and the others are still delivered.
class WebCompletionQueue {
public:
    void Push(std::shared_ptr<WebExchange> exchange, WebResponse response);
    // Turns a queued, undelivered result into an abort (also one of the batch being delivered);
    // false when the exchange is not waiting.
    [[nodiscard]] bool MarkAborted(const WebExchange* exchange);
    bool Contains(const WebExchange* exchange) const;
    std::size_t Size() const { return entries_.size() + (batch_.size() - next_); }
    bool Empty() const { return Size() == 0; }
    // Delivers what was queued when the call began; entries pushed by the completions wait
    // for the next call.
    void Deliver();
    // Drops every entry without delivering it; completions are released uncalled.
    void Clear();

private:
    struct Entry {
        std::shared_ptr<WebExchange> exchange;
        WebResponse response;
    };
    static void Abort(Entry& entry);

    std::vector<Entry> entries_;
    // The batch being delivered and the position of its next entry.
    std::vector<Entry> batch_;
    std::size_t next_ = 0;
};

// The response of an aborted exchange.
WebResponse AbortedResponse();

// Turns a response whose body passed the exchange's cap into the transport error that such a
// transfer ends in (status line and headers kept, body dropped).
void FailForBodyCap(WebResponse& response, std::size_t maxBodyBytes);

// The process-wide back end that WebRequest::Send uses.
class WebBackend {
public:
    // First use creates the libcurl back end with its default options.
    static std::shared_ptr<IWebBackend> Current();
    // Makes `backend` current; nullptr restores the default. Requests already sent stay on
    // the back end they were sent on.
    static void Install(std::shared_ptr<IWebBackend> backend);
    // The per-frame step of the web requests: polls the current back end.
    static void PollFrame();
    // Makes sure the current player runs PollFrame once per frame, as a frame hook. Every
    // Send calls it; a player that goes away takes its hook along, and the next Send hooks
    // the player current then.
    static void AttachToFrameLoop();
    // Back to the first-use state (no back end made yet). Exchanges of a dropped default back
    // end that nobody else holds end uncalled.
    static void Reset();
};

}  // namespace Engine
