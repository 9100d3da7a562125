#pragma once

#include "base/EnumNames.h"

namespace Corvane::Framework::Services::Analytics::SDK::Enums {

// Which event buffer the client uses: the synchronous one, or one of the two that move the list
// and file work to a worker thread.
enum class BufferType { Sync = 0, Async = 1, AsyncThreadOptimized = 2 };
BASE_ENUM_NAMES(BufferType, Sync, Async, AsyncThreadOptimized)

}  // namespace Corvane::Framework::Services::Analytics::SDK::Enums
