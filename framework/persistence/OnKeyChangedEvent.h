#pragma once

#include <string>

#include "base/Event.h"
#include "base/Value.h"

namespace Corvane::Framework::Services::Persistence {

// Told the key and the new value after each write of a key. Removed by identity.
using OnKeyChangedEvent = ::Base::Callback<void(const std::string& key, const ::Base::Value& value)>;

}  // namespace Corvane::Framework::Services::Persistence
