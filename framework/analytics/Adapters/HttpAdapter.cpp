/*
 * Sends one record as JSON in a POST and reports the outcome through one of two callbacks. Both
 * public send methods pass their endpoint to a shared step, which turns the record into bytes and
 * starts a coroutine on the scene adapter. The coroutine looks at the request once per frame until
 * it is done or the time-out has passed. Success needs an empty error and the exact body;
 * otherwise a warning with the status code from the response headers goes out before the failure
 * callback.
 */
#include "framework/analytics/Adapters/HttpAdapter.h"

#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include "base/Text.h"
#include "engine/Player.h"
#include "framework/analytics/Adapters/SceneAdapter.h"
#include "framework/analytics/AnalyticsSettings.h"
#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Services::Analytics::SDK::Adapters {

namespace {

Logging::Logger& Log() {
    static Logging::Logger& logger = Logging::Logger::Factory::Create<HttpAdapter>();
    return logger;
}

// Real seconds of the frames stepped so far, the clock of the upload time-out.
double FrameClock() {
    return Engine::Player::Current().time().unscaledTime;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Matches "HTTP/\d+\.\d+ (\d{3})" at the position; the code, or -1.
int StatusCodeAt(std::string_view text, std::size_t i) {
    constexpr std::string_view kPrefix = "HTTP/";
    // The position may equal the text's length but not exceed it, since compare throws beyond the
    // end; the line loop in GetStatusCode keeps to that.
    if (text.compare(i, kPrefix.size(), kPrefix) != 0) {
        return -1;
    }
    i += kPrefix.size();
    // Moves i past a run of digits and tells whether there was at least one, so "HTTP/.1 200" is
    // refused.
    auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
        }
        return i > from;
    };
    if (!digits() || i >= text.size() || text[i] != '.') {
        return -1;
    }
    ++i;
    if (!digits() || i >= text.size() || text[i] != ' ') {
        return -1;
    }
    ++i;
    // The length test comes first and guards the three reads. For "HTTP/1.1 404 Not Found" i is 9
    // here, and the digits give 4 * 100 + 0 * 10 + 4 = 404.
    if (i + 3 > text.size() || !IsDigit(text[i]) || !IsDigit(text[i + 1]) || !IsDigit(text[i + 2])) {
        return -1;
    }
    return (text[i] - '0') * 100 + (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
}

bool IsOk(const Engine::WebBytes& body) {
    // The comparison is exact: "OK" or "ok" with a trailing line break counts as a failure.
    return body.size() == 2 && body[0] == 'o' && body[1] == 'k';
}

void LogFailure(std::string_view details, int code) {
    Log().Warn(
        "There was an error sending event, event will be buffered in local storage. Details: {0} Code: {1}",
        std::string(details), code);
}

}  // namespace

void HttpAdapter::SendEvent(SceneAdapter* adapter, const ZVAConfig& config, const Event& anEvent,
                            Callback onSuccess, Callback onFailure) {
    Post(adapter, config.AnalyticsEndpoint(), anEvent, std::move(onSuccess), std::move(onFailure));
}

void HttpAdapter::SendAttribution(SceneAdapter* adapter, const ZVAConfig& config,
                                  const Event& attributionEvent, Callback onSuccess, Callback onFailure) {
    Post(adapter, config.AttributionEndPoint(), attributionEvent, std::move(onSuccess), std::move(onFailure));
}

void HttpAdapter::Post(SceneAdapter* adapter, std::string url, const Event& ev, Callback onSuccess,
                       Callback onFailure) {
    // The text is made before the coroutine exists, because the record is only a reference;
    // Request takes its parameters by value, so its frame owns them across suspensions.
    const std::string json = ev.ToJson();
    if (adapter == nullptr) {
        Log().Warn("No scene adapter to send the event on; it stays in local storage.");
        return;
    }
    adapter->StartCoroutine(Request(std::move(url), Engine::WebBytes(json.begin(), json.end()),
                                    std::move(onSuccess), std::move(onFailure)));
}

Engine::Coroutine HttpAdapter::Request(std::string url, Engine::WebBytes postData, Callback onSuccess,
                                       Callback onFailure) {
    const double timeout = AnalyticsSettings::UploadTimeoutSeconds();
    std::optional<Engine::WebRequest> web;
    std::string notSent;
    try {
        web.emplace(Engine::WebRequest::Post(std::move(url), std::move(postData)));
        web->Send();
    } catch (const std::exception& e) {
        // Only the text is kept here, because a coroutine cannot co_await inside a catch handler;
        // the empty optional then leads to the failure path below.
        notSent = e.what();
        web.reset();
    }
    if (!web) {
        // Puts a suspension before the callback, so a failed send is not reported in the same step
        // that tried it.
        co_await Engine::NextFrame{};
        LogFailure(notSent, 0);
        if (onFailure) {
            onFailure();
        }
        co_return;
    }

    const double start = FrameClock();
    bool timedOut = false;
    while (!web->IsDone()) {
        // Completion is tested first, so a request that is done on a late frame still counts. With
        // a time-out of 10 and a start at 100, an unfinished request ends on the first frame at
        // 110 or later.
        if (FrameClock() - start >= timeout) {
            timedOut = true;
            break;
        }
        co_await Engine::NextFrame{};
    }
    if (timedOut) {
        web->Abort();
        std::string details = "The upload timed out after ";
        Base::AppendDouble(details, timeout);
        details += " s";
        LogFailure(details, 0);
        if (onFailure) {
            onFailure();
        }
        co_return;
    }
    const std::string error = web->Error();
    if (error.empty() && IsOk(web->Bytes())) {
        if (onSuccess) {
            onSuccess();
        }
        co_return;
    }
    // An empty error also gets here when the body was not accepted; the status code is then the
    // only detail in the warning.
    LogFailure(error, GetStatusCode(*web));
    if (onFailure) {
        onFailure();
    }
}

int HttpAdapter::GetStatusCode(const Engine::WebRequest& response) {
    return GetStatusCode(response.GetResponseHeaders());
}

int HttpAdapter::GetStatusCode(const Engine::WebHeaders& headers) {
    for (const auto& [name, value] : headers) {
        if (name != "STATUS") {
            continue;
        }
        // Multi-line anchors: the pattern may start the text or any line of it.
        const std::string_view text = value;
        // A text ending in a line break makes lineStart equal to the size; that last empty line
        // matches nothing and the search ends.
        for (std::size_t lineStart = 0; lineStart <= text.size();) {
            const int code = StatusCodeAt(text, lineStart);
            if (code >= 0) {
                return code;
            }
            const std::size_t next = text.find('\n', lineStart);
            if (next == std::string_view::npos) {
                break;
            }
            lineStart = next + 1;
        }
        // The first "STATUS" entry decides, even when none of its lines match.
        return 0;
    }
    return 0;
}

}  // namespace Corvane::Framework::Services::Analytics::SDK::Adapters
