#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/Event.h"
#include "engine/Behaviour.h"

// Stands in for the scene's menu manager until the menus exist: it shows nothing, writes one log
// line per request and keeps the requests in order, for the harness of the tests to read. So that
// the game can be played without its screens, it plays in their place: where the main menu would
// show, the current level starts at once; after the game-over popup, the next finger (or click)
// that goes down restarts the game.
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

    bool autoPlay() const { return autoPlay_; }
    void autoPlay(bool value);

    // Whether the next finger down restarts the game (the game-over popup was presented).
    bool awaitingRestart() const { return restartHandler_ != 0; }

protected:
    void OnDestroy() override;

private:
    void AwaitRestart();
    void StopAwaitingRestart();

    std::vector<Request> requests_;
    bool autoPlay_ = false;
    Base::HandlerId restartHandler_ = 0;
};
