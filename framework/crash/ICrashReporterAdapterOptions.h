#pragma once

namespace Corvane::Framework::Services::CrashReporter {

// The settings of one crash reporter adapter, checked before the service starts.
class ICrashReporterAdapterOptions {
public:
    virtual ~ICrashReporterAdapterOptions() = default;
    // Throws CrashReporterAdapterOptionsValidationException for a bad option.
    virtual void Validate() = 0;
};

}  // namespace Corvane::Framework::Services::CrashReporter
