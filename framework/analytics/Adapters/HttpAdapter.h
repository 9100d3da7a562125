#pragma once

#include <functional>
#include <string>

#include "engine/Coroutine.h"
#include "engine/WebRequest.h"
#include "framework/analytics/Event.h"
#include "framework/analytics/ZVAConfig.h"

namespace Corvane::Framework::Services::Analytics::SDK::Adapters {

class SceneAdapter;

// The uploads of the analytics client: one record's JSON per POST, as it is, with no headers of
// its own. Accepted only when the request ended without error and the body is exactly "ok".
class HttpAdapter {
public:
    using Callback = std::function<void()>;

    // Posts the record's JSON (taken now) to the configuration's endpoint, as a task of the
    // adapter's object (a live one, or null). Exactly one of the callbacks is called, once, when
    // the upload ends; none when the adapter's object is destroyed first, or without an adapter
    // (then nothing is sent).
    static void SendEvent(SceneAdapter* adapter, const ZVAConfig& config, const Event& anEvent,
                          Callback onSuccess, Callback onFailure);
    // The same to the attribution endpoint.
    static void SendAttribution(SceneAdapter* adapter, const ZVAConfig& config, const Event& attributionEvent,
                                Callback onSuccess, Callback onFailure);

    // The upload as a frame-driven routine: the request is checked once per frame. It ends as a
    // failure (status 0) when it has not completed within the upload time-out (a setting, in
    // seconds of real frame time).
    static Engine::Coroutine Request(std::string url, Engine::WebBytes postData, Callback onSuccess,
                                     Callback onFailure);

    // The three digits after "HTTP/<d>.<d> " at the start of a line of the "STATUS" entry, or 0
    // without headers, without that entry, or when it does not match.
    static int GetStatusCode(const Engine::WebRequest& response);
    static int GetStatusCode(const Engine::WebHeaders& headers);

private:
    static void Post(SceneAdapter* adapter, std::string url, const Event& ev, Callback onSuccess,
                     Callback onFailure);
};

}  // namespace Corvane::Framework::Services::Analytics::SDK::Adapters
