#pragma once

#include <cstdint>

#include "base/EnumNames.h"

namespace Corvane::Framework::Core::Services::Base {

// Where a service stands in its lifecycle. Only the service decorator moves it.
enum class ServiceStatus : std::int32_t {
    NotStarted = 0,
    Awaking = 1,
    Awake = 2,
    Starting = 3,
    Started = 4,
    Destroying = 5,
    Destroyed = 6,
};
BASE_ENUM_NAMES(ServiceStatus, NotStarted, Awaking, Awake, Starting, Started, Destroying, Destroyed)

}  // namespace Corvane::Framework::Core::Services::Base
