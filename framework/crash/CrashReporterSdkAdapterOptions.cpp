/*
 * Validates the SDK adapter's options, which fail only for an empty API key.
 */
#include "framework/crash/CrashReporterSdkAdapterOptions.h"

#include "framework/crash/CrashReporterAdapterOptionsValidationException.h"

namespace Corvane::Framework::Services::CrashReporter {

void CrashReporterSdkAdapterOptions::Validate() {
    // The form of the key is not examined.
    if (apiKey_.empty()) {
        throw CrashReporterAdapterOptionsValidationException("ApiKey");
    }
}

}  // namespace Corvane::Framework::Services::CrashReporter
