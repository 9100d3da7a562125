/*
 * Answers questions about the running program from build constants, the environment and system
 * files, a process-wide settings record, and the current player. The settings are touched only
 * under their mutex, which is released before environment lookups or calls to the URL opener.
 * Frame rate, touch, pause and quit go straight to the player without that lock.
 */
#include "engine/Application.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "base/Reset.h"
#include "base/Text.h"
#include "engine/BuildInfo.h"
#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/UrlOpener.h"

namespace Engine {

namespace {

// An empty dataPath means that no path was set, and a null opener that OpenURL has yet to create
// the default one.
struct Settings {
    std::mutex mutex;
    std::string dataPath;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::shared_ptr<IUrlOpener> opener;
};

// A local static is built on first use, so code that runs during static initialisation can reach
// it in whatever order the source files are initialised.
Settings& TheSettings() {
    static Settings settings;
    return settings;
}

// The constant exists so that its initialiser registers the action at start-up. The action
// restores the defaults declared in Settings, so a field added there needs a line here too.
const bool kReset = Base::RegisterReset("Engine.Application", [] {
    auto& s = TheSettings();
    std::lock_guard lock(s.mutex);
    s.dataPath.clear();
    s.reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    s.opener.reset();
});

// An unset variable and an empty one both give an empty string, and the callers treat them alike.
// The null test matters because a std::string must not be built from a null pointer.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string HomeFolder() {
    std::string home = Environment("HOME");
    if (!home.empty()) {
        return home;
    }
    // sysconf gives -1 when the system states no limit; 16384 bytes are used then.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives the result 0 with found left null, so both are tested. The
    // folder name points into buffer and is copied into the returned string before buffer goes
    // away.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
        return found->pw_dir;
    }
    return ".";
}

}  // namespace

std::string Application::version() {
    return TESSARA_APP_VERSION;
}
std::string Application::identifier() {
    return TESSARA_APP_BUNDLE_ID;
}
std::string Application::platform() {
    return TESSARA_APP_PLATFORM;
}

int Application::buildNumber() {
    return TESSARA_APP_BUILD_NUMBER;
}
std::string Application::productName() {
    return TESSARA_APP_PRODUCT_NAME;
}

NetworkReachability Application::internetReachability() {
    auto& s = TheSettings();
    std::lock_guard lock(s.mutex);
    return s.reachability;
}

void Application::internetReachability(NetworkReachability value) {
    auto& s = TheSettings();
    std::lock_guard lock(s.mutex);
    s.reachability = value;
}

bool Application::OpenURL(std::string_view url) {
    if (!UrlPolicy::IsAllowed(url)) {
        const auto colon = url.find(':');
        std::string scheme(colon == std::string_view::npos ? std::string_view() : url.substr(0, colon));
        std::erase_if(scheme, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
        Debug::LogError(
            "Refused to open an address" +
            (scheme.empty() ? std::string(" without a scheme") : " of the scheme '" + scheme + "'") +
            ": only mailto, https and store links are opened");
        return false;
    }
    // The opener is copied under the lock and called after it. The copy keeps it alive if
    // SetUrlOpener replaces it meanwhile, and an opener that calls back into these settings does
    // not deadlock.
    std::shared_ptr<IUrlOpener> opener;
    {
        auto& s = TheSettings();
        std::lock_guard lock(s.mutex);
        if (!s.opener) {
            s.opener = std::make_shared<SpawnUrlOpener>();
        }
        opener = s.opener;
    }
    return opener->Open(std::string(url));
}

void Application::SetUrlOpener(std::shared_ptr<IUrlOpener> opener) {
    auto& s = TheSettings();
    std::lock_guard lock(s.mutex);
    s.opener = std::move(opener);
}

std::string Application::DeviceModelFrom(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return "PC";
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string_view model = Base::TrimAscii(text);
    return model.empty() ? "PC" : std::string(model);
}

// The file is read at the first call and the answer kept for the life of the process.
std::string Application::deviceModel() {
    static const std::string model = DeviceModelFrom("/sys/devices/virtual/dmi/id/product_name");
    return model;
}

std::string Application::persistentDataPath() {
    {
        auto& s = TheSettings();
        std::lock_guard lock(s.mutex);
        if (!s.dataPath.empty()) {
            return s.dataPath;
        }
    }
    // Used as it stands, with no "tessara" folder added, unlike the two choices below.
    std::string dir = Environment("TESSARA_DATA_DIR");
    if (!dir.empty()) {
        return dir;
    }
    std::string xdg = Environment("XDG_DATA_HOME");
    // A relative value is passed over: "/srv/data" gives "/srv/data/tessara", while "data" falls
    // through to the home folder.
    if (!xdg.empty() && xdg.front() == '/') {
        return (std::filesystem::path(xdg) / "tessara").string();
    }
    return (std::filesystem::path(HomeFolder()) / ".local" / "share" / "tessara").string();
}

void Application::SetDataPath(std::string path) {
    auto& s = TheSettings();
    std::lock_guard lock(s.mutex);
    s.dataPath = std::move(path);
}

int Application::targetFrameRate() {
    return Player::Current().targetFrameRate();
}
void Application::targetFrameRate(int framesPerSecond) {
    Player::Current().targetFrameRate(framesPerSecond);
}
bool Application::multiTouchEnabled() {
    return Player::Current().multiTouchEnabled();
}
void Application::multiTouchEnabled(bool enabled) {
    Player::Current().multiTouchEnabled(enabled);
}
bool Application::isPlaying() {
    return Player::Current().isPlaying();
}
void Application::Quit() {
    Player::Current().Quit();
}
Base::Event<bool>& Application::pauseChanged() {
    return Player::Current().pauseChanged();
}
Base::Event<>& Application::quitting() {
    return Player::Current().quitting();
}

}  // namespace Engine
