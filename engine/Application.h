#pragma once

#include <filesystem>
#include <string>

#include "base/Event.h"

namespace Engine {

// Facts about the running application, and the application-wide switches and notifications of
// the current player (Player::Current()).
class Application {
public:
    // From the build: the project version, the bundle identifier and the platform name.
    static std::string version();
    static std::string identifier();
    static std::string platform();
    // The machine's model name (/sys/devices/virtual/dmi/id/product_name), or "PC" when unreadable.
    static std::string deviceModel();
    // The model text of such a file: its contents without surrounding white space, or "PC" when the
    // file cannot be read or holds only white space.
    static std::string DeviceModelFrom(const std::filesystem::path& file);

    // The folder of the user's data, first of: the path set with SetDataPath; the environment variable
    // TESSARA_DATA_DIR; $XDG_DATA_HOME/tessara (an absolute XDG_DATA_HOME only);
    // $HOME/.local/share/tessara. Nothing is created here.
    static std::string persistentDataPath();
    // An empty path removes the setting.
    static void SetDataPath(std::string path);

    static int targetFrameRate();
    static void targetFrameRate(int framesPerSecond);
    static bool multiTouchEnabled();
    static void multiTouchEnabled(bool enabled);
    static bool isPlaying();
    static void Quit();
    static Base::Event<bool>& pauseChanged();
    static Base::Event<>& quitting();
};

}  // namespace Engine
