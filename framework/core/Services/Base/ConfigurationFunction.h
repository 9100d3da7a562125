#pragma once

#include <functional>

namespace Corvane::Framework::Core::Services::Base {

// The optional last step of ServiceLocator::LoadServices; its result becomes the call's result.
using ConfigurationFunction = std::function<bool()>;

}  // namespace Corvane::Framework::Core::Services::Base
