#pragma once

#include "base/EnumNames.h"

namespace Corvane::Framework::Services::Analytics::SDK::Enums {

// Which endpoint the client talks to; the client's own choice, apart from the framework's
// environment of the application.
enum class Environment { Sandbox = 0, Production = 1 };
BASE_ENUM_NAMES(Environment, Sandbox, Production)

}  // namespace Corvane::Framework::Services::Analytics::SDK::Enums
