#pragma once

#include <exception>
#include <optional>
#include <string>

#include "framework/core/Services/Base/IService.h"
#include "framework/crash/CrashReporterDelegate.h"

namespace Corvane::Framework::Services::CrashReporter {

// Crash reports tagged with the user id and with metadata sections that callers register, and
// caught exceptions recorded with a context name. Each operation goes to the configured adapter
// and does nothing without one.
class ICrashReporterService : public Core::Services::Base::IService {
public:
    // A section added to every later report.
    virtual void AddMetadata(const std::string& key, const MetadataDictionary& value) = 0;
    // A section whose text the callback gives for each report.
    virtual void AddMetadata(const std::string& key,
                             CrashReporterDelegate::MetadataCallback metadataCallback) = 0;
    // Removes the section of the key, in both forms.
    virtual void RemoveMetadata(const std::string& key) = 0;
    // Reports a caught exception; metadata and contextName may be absent.
    virtual void RecordException(const std::exception& e, const std::optional<MetadataDictionary>& metadata,
                                 const std::optional<std::string>& contextName) = 0;
};

}  // namespace Corvane::Framework::Services::CrashReporter
