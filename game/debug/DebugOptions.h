#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Event.h"

// The options the debug console shows over the running game: actions that fill the board, play
// each haptic pattern, change the counters behind the rate-us prompt, switch the tutorial test on
// and wipe the persisted state; and the two counters as read-only values. One process-wide
// instance, made on first use; it keeps no state of its own and acts through the game's services
// and the shared contexts. Main thread only.
class DebugOptions {
public:
    // The sender and the name of the value that changed.
    using OptionChangedEvent = Base::Event<DebugOptions&, const std::string&>;

    enum class MemberKind { Action, Int, Bool };
    // One member as the console lists it: its name, what it is, its category, and how to run it
    // (actions) or read it (values, as display text).
    struct Member {
        std::string name;
        MemberKind kind = MemberKind::Action;
        std::string category;
        std::function<void(DebugOptions&)> invoke;
        std::function<std::string(DebugOptions&)> value;
    };

    static DebugOptions& Instance();

    OptionChangedEvent& OptionChanged() { return optionChanged_; }
    // The fifteen members in their declaration order.
    static const std::vector<Member>& Members();
    // The member of that name, or nullptr.
    static const Member* FindMember(std::string_view name);

    // Player: empties the persistence service (its cache would otherwise write every value back at
    // its next synchronisation), then every key of the engine's preference store, and saves it.
    void ClearPlayerPrefs();

    // Board: while a game runs, a block of "normal_block" on every empty cell that has a tile, in
    // a checkerboard of colours 0 and 1, each growing from nothing over 0.2 s; the new blocks are
    // handed to the clearing as placed blocks 0.15 s later.
    void FillBoard();

    // Haptics: one pattern each, through the haptic service (nothing while haptics are off).
    void Haptic_Failure();
    void Haptic_Selection();
    void Haptic_Success();
    void Haptic_Warning();
    void Haptic_Heavy();
    void Haptic_Medium();
    void Haptic_Light();

    // RateUs.
    void Inc_Games_Played();
    void Set_Rate_Us_Not_Shown();
    int Games_Played_Count() const;
    bool Rate_Us_Shown() const;

    // ABTest: "tutorial" = "enabled" (not flushed); the tutorial marked not completed.
    void SetTutorial();
    void ClearTutorialData();

private:
    DebugOptions() = default;
    void RaiseChanged(const std::string& name);

    OptionChangedEvent optionChanged_;
};
