#pragma once

#include "base/EnumNames.h"

namespace Corvane::Framework::Services::Analytics::SDK::Enums {

// What a task of a threaded buffer's worker does: take a record in, drop the oldest one after
// the server accepted it, rewrite the file, or have the oldest one uploaded.
enum class BufferTaskType { Add = 0, RemoveHead = 1, Persist = 2, Send = 3 };
BASE_ENUM_NAMES(BufferTaskType, Add, RemoveHead, Persist, Send)

}  // namespace Corvane::Framework::Services::Analytics::SDK::Enums
