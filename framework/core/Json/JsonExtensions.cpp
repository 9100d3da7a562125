/*
 * Writes the failure lines of the JSON templates, through one logger obtained on first use.
 */
#include "framework/core/Json/JsonExtensions.h"

#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Core::Json {

namespace {

::Corvane::Framework::Logging::Logger& Log() {
    static ::Corvane::Framework::Logging::Logger& logger =
        ::Corvane::Framework::Logging::Logger::Factory::Create<JsonExtensions>();
    return logger;
}

}  // namespace

// Called from the catch blocks of noexcept templates, where an escaping exception would end the
// program; the string copy is inside the try because it can throw too.
void JsonExtensions::LogFailure(std::string_view message, std::string_view argument,
                                std::exception_ptr error) noexcept {
    try {
        Log().Error(message, std::string(argument), error);
    } catch (...) {
        // Nothing is left to report to when logging itself fails.
    }
}

}  // namespace Corvane::Framework::Core::Json
