#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/WebBackend.h"

namespace Engine {

// HTTP over libcurl: one multi handle, advanced by Poll without waiting (the game's main
// thread never blocks on the network; name resolution runs on curl's resolver threads).
//
// Peer and host verification are always on. Redirects are followed up to kMaxRedirects, over
// http and https only; a request made over https follows them to https only, and one led
// elsewhere ends as a transport error with the text kDowngradeRefused. A response body above the
// exchange's cap ends the transfer as a transport error, the memory held never above the cap.
// Only the headers the caller set go out besides those HTTP itself needs (Host, Content-Length):
// no default Accept, Expect or form content type, and a User-Agent only when the caller sets one.
class WebCurlBackend final : public IWebBackend {
public:
    static constexpr long kMaxRedirects = 10;
    static constexpr const char* kDowngradeRefused =
        "Redirect refused: a request made over https follows redirects to https only";

    struct Options {
        // PEM bundle of the certificate authorities that peers are verified against, in place
        // of the system's store; empty for the system's store.
        std::string caFile;
    };

    WebCurlBackend();
    explicit WebCurlBackend(Options options);
    // Ends every transfer still running; their completions are not called.
    ~WebCurlBackend() override;
    WebCurlBackend(const WebCurlBackend&) = delete;
    WebCurlBackend& operator=(const WebCurlBackend&) = delete;

    void Start(const std::shared_ptr<WebExchange>& exchange) override;
    void Abort(const std::shared_ptr<WebExchange>& exchange) override;
    void Poll() override;
    std::size_t InFlight() const override { return transfers_.size() + completed_.Size(); }

    struct Transfer;

private:
    void Finish(Transfer& transfer, int curlCode);
    void Discard(WebExchange* key);

    Options options_;
    void* multi_ = nullptr;
    std::unordered_map<WebExchange*, std::unique_ptr<Transfer>> transfers_;
    WebCompletionQueue completed_;
    bool polling_ = false;
};

}  // namespace Engine
