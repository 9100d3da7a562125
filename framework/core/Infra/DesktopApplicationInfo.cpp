/*
 * Works out the locale from the environment at construction and returns that stored text
 * afterwards, so later changes to the variables have no effect on the object.
 */
#include "framework/core/Infra/DesktopApplicationInfo.h"

#include <cstdlib>

namespace Corvane::Framework::Core::Infra {

namespace {

// An unset variable reads as empty, the same as one set to nothing.
std::string_view Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

}  // namespace

DesktopApplicationInfo::DesktopApplicationInfo()
    : currentLocale_(LocaleFromEnvironment(Env("LC_ALL"), Env("LC_MESSAGES"), Env("LANG"))) {}

std::string DesktopApplicationInfo::CurrentLocale() const {
    return currentLocale_;
}

std::string DesktopApplicationInfo::LocaleFromEnvironment(std::string_view lcAll, std::string_view lcMessages,
                                                          std::string_view lang) {
    std::string_view value = !lcAll.empty() ? lcAll : !lcMessages.empty() ? lcMessages : lang;
    // Cut before the comparison so that "C.UTF-8" becomes "C" and gives the default; text without
    // either mark stays whole.
    value = value.substr(0, value.find_first_of(".@"));
    if (value.empty() || value == "C" || value == "POSIX") {
        return DefaultLocale;
    }
    return std::string(value);
}

}  // namespace Corvane::Framework::Core::Infra
