#pragma once

#include <string>
#include <string_view>

#include "framework/core/Infra/DefaultApplicationInfo.h"

namespace Corvane::Framework::Core::Infra {

// The desktop platform: the locale comes from the process environment, read once.
class DesktopApplicationInfo : public DefaultApplicationInfo {
public:
    DesktopApplicationInfo();

    std::string CurrentLocale() const override;

    // The first non-empty of LC_ALL, LC_MESSAGES and LANG without its code set and modifier
    // ("de_DE.UTF-8" gives "de_DE"); "en_US" for "C", "POSIX" or nothing.
    static std::string LocaleFromEnvironment(std::string_view lcAll, std::string_view lcMessages,
                                             std::string_view lang);

private:
    std::string currentLocale_;
};

}  // namespace Corvane::Framework::Core::Infra
