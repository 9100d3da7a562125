#pragma once

#include <optional>
#include <string>
#include <utility>

#include "base/EnumNames.h"
#include "base/OrderedMap.h"

namespace Corvane::Framework::Services::CrashReporter::Sdk {

enum class Severity { Error, Warning, Info };
BASE_ENUM_NAMES(Severity, Error, Warning, Info)

// What made the SDK prepare a report.
enum class ReportOrigin {
    // A caller handed it an exception.
    Notified,
    // A message of the engine's log, with automatic reporting on.
    LoggedMessage,
};
BASE_ENUM_NAMES(ReportOrigin, Notified, LoggedMessage)

// A global metadata section: names and texts in the order they were added.
using MetadataSection = ::Base::OrderedMap<std::string, std::string>;

// One report as the SDK prepares it. The SDK fills what it knows; the before-notify callbacks and
// the callback of a notify call then set its context and add sections of text.
struct CrashReport {
    std::string errorClass;
    std::string message;
    Severity severity = Severity::Error;
    ReportOrigin origin = ReportOrigin::Notified;
    std::string userId;
    std::string releaseStage;
    // The global sections as they stood when the report was prepared.
    ::Base::OrderedMap<std::string, MetadataSection> globalMetadata;
    // Sections of this report alone; a section added twice keeps the later text.
    ::Base::OrderedMap<std::string, std::string> metadata;
    std::optional<std::string> context;

    void SetContext(std::string text) { context = std::move(text); }
    void AddMetadata(const std::string& section, std::string text) {
        metadata.insert_or_assign(section, std::move(text));
    }
};

}  // namespace Corvane::Framework::Services::CrashReporter::Sdk
