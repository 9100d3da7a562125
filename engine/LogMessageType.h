#pragma once

#include "base/EnumNames.h"

namespace Engine {

// The kinds of message a logged line can be, as the platform numbers them: the level from which
// logged messages count for a consumer such as crash reporting. The log's own channels are LogType.
enum class LogMessageType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };
BASE_ENUM_NAMES(LogMessageType, Error, Assert, Warning, Log, Exception)

}  // namespace Engine
