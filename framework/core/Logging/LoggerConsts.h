#pragma once

namespace Corvane::Framework::Logging {

class LoggerConsts {
public:
    static constexpr const char* SdkVersion = "4.0.0";
};

// Marks a class as a logging category; carries nothing.
struct LoggingCategory {};

}  // namespace Corvane::Framework::Logging
