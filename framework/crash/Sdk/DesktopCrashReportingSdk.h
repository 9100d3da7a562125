#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/Debug.h"
#include "framework/core/Logging/Logger.h"
#include "framework/crash/Sdk/ICrashReportingSdk.h"

namespace Corvane::Framework::Services::CrashReporter::Sdk {

// The crash-reporting SDK on the desktop. It records every call it gets and prepares every report
// the way a device's SDK would, but sends nothing: each report runs through the before-notify
// callbacks, is kept in a bounded list (the latest KeptReports) and is written to its logger at
// Debug. The API key is kept, never recorded or written.
//
// Once started, and while automatic reporting is on, messages of the engine's exception and error
// channels at or above the notify level become reports. The engine calls its log sinks under its
// log's lock, so such a message is only queued there (at most PendingLimit wait; later ones are
// dropped and counted) and the SDK's delivery thread prepares the report. Messages logged while a
// report is being prepared, on any thread, do not become reports of their own.
//
// Every operation may be called from any thread.
class DesktopCrashReportingSdk final : public ICrashReportingSdk {
public:
    static constexpr std::size_t KeptReports = 32;
    static constexpr std::size_t PendingLimit = 64;
    static constexpr std::size_t KeptCalls = 1024;

    // One recorded call: its name and the text of its argument ("" for none). Start records only
    // the automatic switch, AddMetadata and ClearMetadata the section, Notify the severity.
    struct Call {
        std::string name;
        std::string value;
        bool operator==(const Call&) const = default;
    };

    DesktopCrashReportingSdk();
    // Stops listening to the engine's log and ends the delivery thread; queued messages are dropped.
    ~DesktopCrashReportingSdk() override;
    DesktopCrashReportingSdk(const DesktopCrashReportingSdk&) = delete;
    DesktopCrashReportingSdk& operator=(const DesktopCrashReportingSdk&) = delete;

    // A second start is recorded and changes nothing.
    void Start(const std::string& apiKey, bool autoNotify) override;
    void SetAutoNotify(bool enabled) override;
    void SetAutoDetectAnrs(bool enabled) override;
    void SetAutoCaptureSessions(bool enabled) override;
    void SetUniqueLogsTimePeriod(std::int32_t seconds) override;
    void SetNotifyLevel(Engine::LogMessageType level) override;
    void SetReleaseStage(const std::string& stage) override;
    void SetMaximumBreadcrumbs(std::int32_t count) override;
    void SetScriptingBackend(const std::string& text) override;
    void SetRuntimeVersion(const std::string& text) override;
    void SetApiCompatibilityLevel(const std::string& text) override;
    void AddOnBeforeNotify(ReportCallback callback) override;
    void SetUser(const std::string& userId) override;
    // Replaces the section when it exists.
    void AddMetadata(const std::string& section, const MetadataSection& values) override;
    void ClearMetadata(const std::string& section) override;
    // Prepares the report on the calling thread.
    void Notify(const std::exception& exception, Severity severity, ReportCallback callback) override;

    // The latest KeptCalls calls, oldest first.
    std::vector<Call> Calls() const;
    // The latest KeptReports reports, oldest first.
    std::vector<CrashReport> Reports() const;
    // Every report prepared so far, kept or not.
    std::uint64_t PreparedReports() const;
    // Logged messages that found the queue full.
    std::uint64_t DroppedMessages() const;
    ::Base::OrderedMap<std::string, MetadataSection> GlobalMetadata() const;
    bool IsStarted() const { return started_.load(std::memory_order_acquire); }
    // The key the SDK was started with, for checks of the hand-over; nothing here writes it out.
    std::string ApiKey() const;

    // Waits until every queued message has become a report; false when the timeout passed first.
    [[nodiscard]] bool WaitUntilDelivered(std::chrono::milliseconds timeout) const;

private:
    class CaptureSink;
    struct LoggedMessage {
        Engine::LogMessageType type;
        std::string text;
    };

    void Record(std::string name, std::string value);
    void Capture(Engine::LogType channel, std::string_view text);
    void DeliveryLoop(std::stop_token stop);
    // Runs the callbacks, keeps the report and writes it at Debug. Never holds the lock while a
    // callback runs or a line is written.
    void Prepare(CrashReport report, const ReportCallback& callback);

    Logging::Logger& logger_;
    mutable std::mutex mutex_;
    // Guarded by mutex_.
    std::string apiKey_;
    std::string userId_;
    std::string releaseStage_;
    ::Base::OrderedMap<std::string, MetadataSection> globalMetadata_;
    std::vector<ReportCallback> beforeNotify_;
    std::deque<Call> calls_;
    std::deque<CrashReport> reports_;
    std::uint64_t prepared_ = 0;
    std::deque<LoggedMessage> pending_;
    std::uint64_t dropped_ = 0;
    bool delivering_ = false;
    std::condition_variable_any pendingChanged_;
    mutable std::condition_variable delivered_;
    // Read without the lock by the sink, which every line of the engine's log passes.
    std::atomic<bool> started_{false};
    std::atomic<bool> autoNotify_{false};
    std::atomic<Engine::LogMessageType> notifyLevel_{Engine::LogMessageType::Exception};
    std::shared_ptr<CaptureSink> sink_;
    // Last, so that it ends before the state it reads.
    std::jthread delivery_;
};

}  // namespace Corvane::Framework::Services::CrashReporter::Sdk
