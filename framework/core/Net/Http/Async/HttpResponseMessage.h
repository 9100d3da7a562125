#pragma once

#include <cstdint>

#include "engine/WebRequest.h"

namespace Corvane::Framework::Core::Network::Http::Async {

// A response as it arrived: an HTTP error status is a response like any other.
struct HttpResponseMessage {
    std::int64_t StatusCode = 0;
    // In order and case as received.
    Engine::WebHeaders Headers;
    Engine::WebBytes Content;
};

}  // namespace Corvane::Framework::Core::Network::Http::Async
