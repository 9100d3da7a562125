#pragma once

#include <cstdint>

#include "base/EnumNames.h"

namespace Corvane::Framework::Core::Network::Http {

// How an HTTP request ended, as the adapters report it.
enum class HttpError : std::int32_t { None = 0, Unknown = 1, Client = 2, Timeout = 3, Network = 4 };
BASE_ENUM_NAMES(HttpError, None, Unknown, Client, Timeout, Network)

}  // namespace Corvane::Framework::Core::Network::Http
