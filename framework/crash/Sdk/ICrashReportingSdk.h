#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "engine/LogMessageType.h"
#include "framework/crash/Sdk/CrashReport.h"

namespace Corvane::Framework::Services::CrashReporter::Sdk {

// The crash-reporting SDK as the crash reporter adapter uses it: started once with the project's
// key, configured, told the user and the global metadata, and asked to report exceptions.
class ICrashReportingSdk {
public:
    using ReportCallback = std::function<void(CrashReport& report)>;

    virtual ~ICrashReportingSdk() = default;

    // The key is a secret of the deployment: an SDK keeps it to itself and never logs it.
    virtual void Start(const std::string& apiKey, bool autoNotify) = 0;

    // Configuration.
    virtual void SetAutoNotify(bool enabled) = 0;
    virtual void SetAutoDetectAnrs(bool enabled) = 0;
    virtual void SetAutoCaptureSessions(bool enabled) = 0;
    virtual void SetUniqueLogsTimePeriod(std::int32_t seconds) = 0;
    // Logged messages of this type or a graver one are reported while automatic reporting is on.
    virtual void SetNotifyLevel(Engine::LogMessageType level) = 0;
    virtual void SetReleaseStage(const std::string& stage) = 0;
    virtual void SetMaximumBreadcrumbs(std::int32_t count) = 0;
    virtual void SetScriptingBackend(const std::string& text) = 0;
    virtual void SetRuntimeVersion(const std::string& text) = 0;
    virtual void SetApiCompatibilityLevel(const std::string& text) = 0;

    // Runs for every report the SDK prepares, automatic or notified, on the thread that prepares it.
    virtual void AddOnBeforeNotify(ReportCallback callback) = 0;
    virtual void SetUser(const std::string& userId) = 0;
    // Global sections, carried by every later report.
    virtual void AddMetadata(const std::string& section, const MetadataSection& values) = 0;
    virtual void ClearMetadata(const std::string& section) = 0;
    // Reports the exception; the callback runs for this report after the before-notify callbacks.
    virtual void Notify(const std::exception& exception, Severity severity, ReportCallback callback) = 0;
};

}  // namespace Corvane::Framework::Services::CrashReporter::Sdk
