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
#include "engine/Player.h"

namespace Engine {

namespace {

struct Settings {
    std::mutex mutex;
    std::string dataPath;
};

Settings& TheSettings() {
    static Settings settings;
    return settings;
}

const bool kReset = Base::RegisterReset("Engine.Application", [] {
    auto& s = TheSettings();
    std::lock_guard lock(s.mutex);
    s.dataPath.clear();
});

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string HomeFolder() {
    std::string home = Environment("HOME");
    if (!home.empty()) {
        return home;
    }
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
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

std::string Application::DeviceModelFrom(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return "PC";
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string_view model = Base::TrimAscii(text);
    return model.empty() ? "PC" : std::string(model);
}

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
    std::string dir = Environment("TESSARA_DATA_DIR");
    if (!dir.empty()) {
        return dir;
    }
    std::string xdg = Environment("XDG_DATA_HOME");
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
