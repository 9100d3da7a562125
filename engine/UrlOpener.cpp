/*
 * Opens addresses by starting a helper program, and decides by scheme and characters which
 * addresses may be opened. Open does not consult UrlPolicy itself, so the check has to come before
 * it.
 */
#include "engine/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <thread>

#include "base/Text.h"
#include "engine/Debug.h"

extern char** environ;

namespace Engine {

bool SpawnUrlOpener::Open(const std::string& url) {
    // The argument array takes pointers to mutable characters, so both strings are copied.
    std::string program = program_;
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t child = 0;
    // The error number is the return value here, not errno. Success means that the program
    // started; its exit status is not looked at.
    const int error = ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        Debug::LogError("Could not start '" + program_ + "' to open an address (error " +
                        std::to_string(error) + ")");
        return false;
    }
    // The opener hands the address on and ends; reap it without holding up the frame.
    std::thread([child] {
        int status = 0;
        // A signal can interrupt the wait, which is then repeated; any other error ends it.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool UrlPolicy::IsAllowed(std::string_view url) {
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            return false;
        }
    }
    const auto colon = url.find(':');
    // "https:" is refused because its colon is the last character.
    if (colon == std::string_view::npos || colon + 1 == url.size()) {
        return false;
    }
    const std::string_view scheme = url.substr(0, colon);
    return Base::EqualsIgnoreCaseAscii(scheme, "mailto") || Base::EqualsIgnoreCaseAscii(scheme, "https") ||
           Base::EqualsIgnoreCaseAscii(scheme, kStoreScheme);
}

}  // namespace Engine
