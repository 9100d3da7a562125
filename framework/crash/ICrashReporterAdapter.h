#pragma once

#include <exception>
#include <optional>
#include <string>

#include "framework/crash/CrashReporterDelegate.h"

namespace Corvane::Framework::Services::CrashReporter {

// One crash-reporting back end behind the crash reporter service.
class ICrashReporterAdapter {
public:
    virtual ~ICrashReporterAdapter() = default;

    virtual void Initialize() = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    // A section added to every later report.
    virtual void AddMetadata(const std::string& key, const MetadataDictionary& dictionary) = 0;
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
