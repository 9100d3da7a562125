#pragma once

#include <string>
#include <string_view>

// What the rules and the menus ask of the scene's Main: the session operations and the requests
// to the scene's menu manager. Main registers itself when it is created and withdraws when it is
// destroyed; Instance() is the one registered last. Main thread only.
class IMain {
public:
    virtual ~IMain() = default;

    // The registered Main, or nullptr before Main is created (and after it is gone).
    static IMain* Instance();

    // Starts (or resumes) the level.
    virtual void Play(const std::string& levelId) = 0;
    // Leaves the running game; the caller presents the next menu.
    virtual void EndGame() = 0;
    // Drops the running game and its saved level and starts a new one three frames later.
    virtual void Restart() = 0;

    // Shows the menu of that name (one of Menus); waitAnimationEnd: let a running transition end
    // first.
    virtual void Present(std::string_view menu, bool waitAnimationEnd) = 0;
    // Closes the popup of that name.
    virtual void Close(std::string_view menu) = 0;

protected:
    // The instance becomes Instance(); Withdraw clears it only while it is that instance.
    static void Register(IMain* main);
    static void Withdraw(IMain* main);
};
