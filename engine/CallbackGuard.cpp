#include "engine/CallbackGuard.h"

#include <string>

#include "base/Value.h"
#include "engine/Debug.h"

namespace Engine {

void CallbackGuard::Report(std::string_view where, std::exception_ptr error) noexcept {
    try {
        Base::ExceptionInfo info = Base::ExceptionInfo::From(error);
        Debug::LogException(info);
        std::string line = "Exception in ";
        line += where;
        line += ": ";
        line += info.ToString();
        Debug::LogError(line);
    } catch (...) {
        // Nothing is left to report with when logging itself fails.
    }
}

}  // namespace Engine
