#pragma once

#include <string>

#include "base/EnumNames.h"

// The kinds of conversion events the game reports to attribution: the two high bits of the 6-bit
// conversion value.
enum class AttributionEvent { SessionCount = 0, RevenueLte199 = 1, RevenueLte399 = 2, RevenueGt399 = 3 };
BASE_ENUM_NAMES(AttributionEvent, SessionCount, RevenueLte199, RevenueLte399, RevenueGt399)

// The event's name in the map's debug table: "0", "<=1.99$", ">1.99$<=3.99$", ">3.99$"; "" for
// any other value.
std::string ToGraphName(AttributionEvent attributionEvent);
