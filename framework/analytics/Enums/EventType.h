#pragma once

#include "base/EnumNames.h"

namespace Corvane::Framework::Services::Analytics::SDK::Enums {

// The kind of a record.
enum class EventType { Install = 0, Login = 1, Event = 2, Revenue = 3, ServerRevenue = 4 };
BASE_ENUM_NAMES(EventType, Install, Login, Event, Revenue, ServerRevenue)

}  // namespace Corvane::Framework::Services::Analytics::SDK::Enums
