#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "base/EnumNames.h"
#include "base/Event.h"

namespace Engine {

class IUrlOpener;

// How the device reaches the internet, as the platform reports it.
enum class NetworkReachability : std::uint8_t {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};
BASE_ENUM_NAMES(NetworkReachability, NotReachable, ReachableViaCarrierDataNetwork,
                ReachableViaLocalAreaNetwork)

// Facts about the running application, and the application-wide switches and notifications of
// the current player (Player::Current()).
class Application {
public:
    // From the build: the project version, the bundle identifier and the platform name.
    static std::string version();
    static std::string identifier();
    static std::string platform();
    // From the build as well: the build number (-1 when the build has none) and the product name.
    static int buildNumber();
    static std::string productName();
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

    // The reachability last reported (ReachableViaLocalAreaNetwork until something reports); the
    // platform layer, or a test, sets it.
    static NetworkReachability internetReachability();
    static void internetReachability(NetworkReachability value);

    // Hands the address to the URL opener (SpawnUrlOpener unless SetUrlOpener gave another) when
    // UrlPolicy allows it: only mailto:, https: and store links. A refused address is logged (its
    // scheme only, as the rest may carry the user's data) and gives false, as does an opener's failure.
    [[nodiscard]] static bool OpenURL(std::string_view url);
    // nullptr goes back to the default opener.
    static void SetUrlOpener(std::shared_ptr<IUrlOpener> opener);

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
