#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/LogMessageType.h"
#include "framework/crash/ICrashReporterAdapterOptions.h"

namespace Corvane::Framework::Services::CrashReporter {

// The settings of the crash-reporting SDK adapter. Only the API key has no default; it is a
// deployment setting (32 lower-case hexadecimal digits) and is never logged.
class CrashReporterSdkAdapterOptions : public ICrashReporterAdapterOptions {
public:
    // The project key of the crash-reporting service.
    const std::string& ApiKey() const { return apiKey_; }
    void ApiKey(std::string value) { apiKey_ = std::move(value); }

    // Reports of crashes and of logged messages without being asked.
    bool AutoNotify() const { return autoNotify_; }
    void AutoNotify(bool value) { autoNotify_ = value; }

    // Detection of application-not-responding stalls; only ever on together with AutoNotify.
    bool AutoDetectAnrs() const { return autoDetectAnrs_; }
    void AutoDetectAnrs(bool value) { autoDetectAnrs_ = value; }

    // The engine log type from which logged messages are reported.
    Engine::LogMessageType NotifyLevel() const { return notifyLevel_; }
    void NotifyLevel(Engine::LogMessageType value) { notifyLevel_ = value; }

    std::int32_t MaximumBreadcrumbs() const { return maximumBreadcrumbs_; }
    void MaximumBreadcrumbs(std::int32_t value) { maximumBreadcrumbs_ = value; }

    // The unique-logs time period, in seconds.
    std::int32_t UniqueLogsPerSecond() const { return uniqueLogsPerSecond_; }
    void UniqueLogsPerSecond(std::int32_t value) { uniqueLogsPerSecond_ = value; }

    bool AutoCaptureSessions() const { return autoCaptureSessions_; }
    void AutoCaptureSessions(bool value) { autoCaptureSessions_ = value; }

    // Throws CrashReporterAdapterOptionsValidationException("ApiKey") when the key is empty.
    void Validate() override;

private:
    std::string apiKey_;
    bool autoNotify_ = true;
    bool autoDetectAnrs_ = true;
    Engine::LogMessageType notifyLevel_ = Engine::LogMessageType::Exception;
    std::int32_t maximumBreadcrumbs_ = 25;
    std::int32_t uniqueLogsPerSecond_ = 5;
    bool autoCaptureSessions_ = true;
};

}  // namespace Corvane::Framework::Services::CrashReporter
