#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"

// Stands in for the scene's menu manager until the menus exist: it shows nothing, writes one log
// line per request and keeps the requests in order, for the harness of the tests to read.
class MenuManagerStandIn final : public Engine::Behaviour {
public:
    struct Request {
        enum class Kind { Present, Close };
        Kind kind = Kind::Present;
        std::string menu;
        bool waitAnimationEnd = false;
        bool operator==(const Request&) const = default;
    };

    void Present(std::string_view menu, bool waitAnimationEnd);
    void Close(std::string_view menu);

    const std::vector<Request>& requests() const { return requests_; }
    void ClearRequests() { requests_.clear(); }

private:
    std::vector<Request> requests_;
};
