/*
 * Answers each query afresh, from the engine for the model and from uname for the system.
 */
#include "framework/analytics/EngineSystemInfo.h"

#include <sys/utsname.h>

#include "engine/Application.h"

namespace Corvane::Framework::Services::Analytics::SDK {

std::string EngineSystemInfo::DeviceModel() const {
    return Engine::Application::deviceModel();
}

std::string EngineSystemInfo::OperatingSystem() const {
    utsname name{};
    if (::uname(&name) != 0) {
        return "Unknown";
    }
    std::string text = name.sysname;
    // An empty release leaves the name alone, without a trailing space.
    if (name.release[0] != '\0') {
        text += ' ';
        text += name.release;
    }
    return text;
}

}  // namespace Corvane::Framework::Services::Analytics::SDK
