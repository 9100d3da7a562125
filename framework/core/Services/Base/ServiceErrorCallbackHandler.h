#pragma once

#include <functional>

#include "framework/core/Exceptions/ZVError.h"

namespace Corvane::Framework::Core::Services::Base {

// A handler for a service's coded error.
using ServiceErrorCallbackHandler = std::function<void(const Exceptions::ZVError&)>;

}  // namespace Corvane::Framework::Core::Services::Base
