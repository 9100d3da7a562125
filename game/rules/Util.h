#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Coroutine.h"
#include "engine/Math/Color.h"
#include "engine/Random.h"

// A text that Util::HexToColor cannot read as a colour.
class HexColorFormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Small operations shared by the menus, the views and the level editor: colour texts, delayed
// calls on the framework's scene hub, random picks, the clock and a few system queries. Keeps no
// state. The delayed calls run on the main thread, once per frame, and survive scene loads.
class Util {
public:
    using Action = std::function<void()>;

    // Reads RRGGBB or RRGGBBAA (hexadecimal digits of either case, no leading "#"): characters 0-1,
    // 2-3 and 4-5 give red, green and blue; when the text is exactly 8 characters long, 6-7 give
    // alpha, otherwise the colour is opaque and anything after the sixth character is ignored. Each
    // byte b becomes b / 255. Throws HexColorFormatError for a text shorter than six characters or
    // a pair that is not two hexadecimal digits.
    static Engine::Color HexToColor(std::string_view hex);

    // The four bytes red, green, blue, alpha as eight upper-case hexadecimal digits: FF8000FF.
    static std::string ColorToHex(Engine::Color32 color);

    // Seconds, with their fraction, from 1970-01-01 00:00:00 UTC to now.
    static double EpochNow();

    // -1 or 1 with equal chance, drawn by RandomFromArray.
    static int RandomSign();

    // A uniformly random element, its index drawn by the engine's integer range [0, size). Throws
    // std::out_of_range for an empty list.
    template <class T>
    static T RandomFromArray(const std::vector<T>& arr) {
        if (arr.empty()) {
            throw std::out_of_range("RandomFromArray needs a list with at least one element");
        }
        const int index = Engine::Random::Range(0, static_cast<int>(arr.size()));
        return arr[static_cast<std::size_t>(index)];
    }

    // Calls action once, after delay seconds of game time (scaled: the wait stands still while the
    // time scale is 0).
    static void CallTimeDelayed(float delay, Action action);
    // Calls action once, after delay seconds of real time, whatever the time scale. The handle
    // stops the call through the scene hub (SceneAttachment::KillCoroutine).
    static Engine::TaskHandle CallRealTimeDelayed(float delay, Action action);
    // Calls action after delay frames; with delay <= 0 at once, before this returns.
    static void CallFrameDelayed(int delay, Action action);

    // The routines of the three delayed calls.
    static Engine::Coroutine WaitOnAction(float delay, Action action);
    static Engine::Coroutine WaitRealTimeOnAction(float delay, Action action);
    // Waits one frame at a time until it has waited delay times, then calls action.
    static Engine::Coroutine PerformAfterFrame(int delay, Action action);

    // The absolute path of the system's root directory.
    static std::string GetSystemRootDirectoryPath();
    // The absolute path of the system's data directory.
    static std::string GetSystemDataDirectoryPath();
    // The bytes available to this process on the file system that holds path. Throws
    // std::system_error when the file system cannot be asked (no such path, no permission).
    static std::int64_t GetAvailableBytes(const std::string& path);
};
