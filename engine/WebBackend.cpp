/*
 * Holds the transport-independent part of web requests: the queue that hands finished exchanges to
 * their completions, and the choice of the current back end. A back end pushes results as they
 * finish and calls Deliver from its poll, which PollFrame triggers through a hook on the current
 * player. Completions may push, abort or clear while a batch is being delivered, so the queue
 * keeps the running batch apart from new entries. The mutex guards only the two back end pointers,
 * not the queue or the frame hook.
 */
#include "engine/WebBackend.h"

#include <algorithm>
#include <mutex>

#include "base/Reset.h"
#include "base/Text.h"
#include "base/Value.h"
#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/WebCurlBackend.h"

namespace Engine {

WebResponse AbortedResponse() {
    WebResponse r;
    r.error = WebError::Aborted;
    r.errorText = "Request aborted";
    return r;
}

void FailForBodyCap(WebResponse& response, std::size_t maxBodyBytes) {
    response.error = WebError::Other;
    response.errorText = "Response body larger than the limit of ";
    Base::AppendInt(response.errorText, static_cast<long long>(maxBodyBytes));
    response.errorText += " bytes";
    // Swapping with an empty buffer gives the memory back, which clearing the body need not do.
    WebBytes().swap(response.body);
}

void WebCompletionQueue::Push(std::shared_ptr<WebExchange> exchange, WebResponse response) {
    entries_.push_back(Entry{std::move(exchange), std::move(response)});
}

void WebCompletionQueue::Abort(Entry& entry) {
    if (entry.response.error == WebError::Aborted) {
        return;
    }
    // Whatever had arrived is kept: only the error and its text are replaced, so an aborted
    // exchange can still show its status, headers and body.
    WebResponse aborted = AbortedResponse();
    aborted.statusCode = entry.response.statusCode;
    aborted.statusLine = std::move(entry.response.statusLine);
    aborted.headers = std::move(entry.response.headers);
    aborted.body = std::move(entry.response.body);
    entry.response = std::move(aborted);
}

bool WebCompletionQueue::MarkAborted(const WebExchange* exchange) {
    // Entries before next_ have already been handed out and can no longer be turned into aborts.
    for (std::size_t i = next_; i < batch_.size(); ++i) {
        if (batch_[i].exchange.get() == exchange) {
            Abort(batch_[i]);
            return true;
        }
    }
    for (auto& e : entries_) {
        if (e.exchange.get() == exchange) {
            Abort(e);
            return true;
        }
    }
    return false;
}

bool WebCompletionQueue::Contains(const WebExchange* exchange) const {
    auto same = [&](const Entry& e) { return e.exchange.get() == exchange; };
    return std::any_of(entries_.begin(), entries_.end(), same) ||
           std::any_of(batch_.begin() + static_cast<std::ptrdiff_t>(next_), batch_.end(), same);
}

void WebCompletionQueue::Deliver() {
    // A completion that leads back here finds the batch still in place and returns, leaving the
    // outer loop to finish it.
    if (entries_.empty() || !batch_.empty()) {
        return;
    }
    batch_.swap(entries_);
    for (next_ = 0; next_ < batch_.size();) {
        // The position moves on before the completion runs, so the entry in hand no longer counts
        // as waiting. While the second of three is delivered, next_ is 2 and one entry of the
        // batch is left. The reference stays valid because pushes go to the other list.
        Entry& e = batch_[next_++];
        WebExchange& x = *e.exchange;
        x.response = std::move(e.response);
        x.done = true;
        // Taken out of the exchange first, so that the callback and what it captured are released
        // after this one call, even if it captured the exchange. A moved-from callable need not be
        // empty, hence the explicit null.
        WebCompletion completion = std::move(x.completion);
        x.completion = nullptr;
        if (!completion) {
            continue;
        }
        try {
            completion(x.response);
        } catch (...) {
            Debug::LogException(Base::ExceptionInfo::From(std::current_exception()));
        }
    }
    batch_.clear();
    next_ = 0;
}

void WebCompletionQueue::Clear() {
    for (auto& e : entries_) {
        e.exchange->completion = nullptr;
    }
    entries_.clear();
    // The batch itself must stay, since Deliver may be looping over it further up the stack.
    // Without their completions, its remaining entries pass through uncalled.
    for (std::size_t i = next_; i < batch_.size(); ++i) {
        batch_[i].exchange->completion = nullptr;
    }
}

namespace {

struct BackendState {
    std::mutex mutex;
    std::shared_ptr<IWebBackend> installed;
    std::shared_ptr<IWebBackend> fallback;
};

BackendState& State() {
    static BackendState state;
    return state;
}

const bool kReset = Base::RegisterReset("Engine.WebBackend", [] { WebBackend::Reset(); });

// The player that runs our frame hook. The hook holds the token, so the token expires when
// the hook goes, with its player or by removal.
struct FrameHook {
    const Player* player = nullptr;
    std::weak_ptr<void> token;
};

FrameHook& Hook() {
    static FrameHook hook;
    return hook;
}

}  // namespace

std::shared_ptr<IWebBackend> WebBackend::Current() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.installed) {
        return s.installed;
    }
    if (!s.fallback) {
        s.fallback = std::make_shared<WebCurlBackend>();
    }
    return s.fallback;
}

void WebBackend::Install(std::shared_ptr<IWebBackend> backend) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.installed = std::move(backend);
}

void WebBackend::PollFrame() {
    std::shared_ptr<IWebBackend> backend;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        // Unlike Current, this creates no default back end: with nothing in use there is nothing
        // to poll.
        backend = s.installed ? s.installed : s.fallback;
    }
    if (backend) {
        // Polled outside the lock, because completions run in here and may call Current or
        // Install, which take the same mutex. The local pointer keeps the back end alive even if
        // one of them replaces it.
        backend->Poll();
    }
}

void WebBackend::AttachToFrameLoop() {
    FrameHook& hook = Hook();
    Player& player = Player::Current();
    // The address alone is not enough: a new player may be created where an old one was, and only
    // the expired token then tells that the hook is gone.
    if (hook.player == &player && !hook.token.expired()) {
        return;
    }
    auto token = std::make_shared<int>(0);
    Player::AddFrameHook([token] { WebBackend::PollFrame(); });
    hook.player = &player;
    // Stored as a weak pointer, so once this function returns the hook's copy is what keeps the
    // token alive.
    hook.token = token;
}

void WebBackend::Reset() {
    std::shared_ptr<IWebBackend> installed;
    std::shared_ptr<IWebBackend> fallback;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        installed = std::move(s.installed);
        fallback = std::move(s.fallback);
    }
    // released outside the lock: a back end's destructor may run here
}

}  // namespace Engine
