/*
 * Declares the queries that platform classes answer and ApplicationInfo forwards to, all read-only
 * apart from the badge number setter.
 */
#pragma once

#include <cstdint>
#include <string>

#include "framework/core/Infra/Environment.h"
#include "framework/core/Infra/Mode.h"

namespace Corvane::Framework::Core::Infra {

// Fixed facts about the running application.
class IApplicationInfo {
public:
    // Virtual because ApplicationInfo owns and deletes the platform object through a pointer to
    // this interface.
    virtual ~IApplicationInfo() = default;

    virtual std::string Version() const = 0;
    virtual std::int32_t BuildNumber() const = 0;
    virtual std::string BundleIdentifier() const = 0;
    virtual Infra::Environment Environment() const = 0;
    virtual Mode RunMode() const = 0;
    virtual std::string ApplicationId() const = 0;
    virtual std::string CurrentLocale() const = 0;

    virtual std::int32_t ApplicationIconBadgeNumber() const = 0;
    virtual void ApplicationIconBadgeNumber(std::int32_t value) = 0;
};

}  // namespace Corvane::Framework::Core::Infra
