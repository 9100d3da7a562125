/*
 * Turns exceptions and engine log lines into crash reports held in memory. Notify builds a report
 * on the caller's thread, while log lines enter through CaptureSink and Capture, wait in pending_
 * and are turned into reports by DeliveryLoop on its own thread. Both paths meet in Prepare, which
 * copies the shared settings under mutex_, runs the callbacks unlocked and stores the result. Log
 * lines are captured only after Start; Notify and the setters work before it too. The engine's log
 * lock is taken before mutex_, so code holding mutex_ must not log or add or remove sinks.
 */
#include "framework/crash/Sdk/DesktopCrashReportingSdk.h"

#include <typeinfo>
#include <utility>

#include "base/Text.h"
#include "base/TypeName.h"
#include "base/Value.h"

namespace Corvane::Framework::Services::CrashReporter::Sdk {

namespace {

// Set while this thread prepares a report: what the callbacks or the report's own line log then
// must not come back as further reports.
thread_local bool preparingReport = false;

// Puts back the earlier value instead of plain false, so that scopes can nest. When a callback
// calls Notify, the inner scope ends by restoring true, and the outer report stays shielded from
// its own log lines until it is finished.
class PreparingScope {
public:
    PreparingScope() : previous_(preparingReport) { preparingReport = true; }
    ~PreparingScope() { preparingReport = previous_; }
    PreparingScope(const PreparingScope&) = delete;
    PreparingScope& operator=(const PreparingScope&) = delete;

private:
    bool previous_;
};

// How grave a message type is, from a plain line up to an exception.
int Rank(Engine::LogMessageType type) {
    // Capture compares these ranks, not the enumerators' numeric values. With the notify level at
    // Error (3), error lines (3) and exception lines (4) pass; at Exception (4), an error line is
    // turned away because 3 < 4.
    switch (type) {
        case Engine::LogMessageType::Log:
            return 0;
        case Engine::LogMessageType::Warning:
            return 1;
        case Engine::LogMessageType::Assert:
            return 2;
        case Engine::LogMessageType::Error:
            return 3;
        case Engine::LogMessageType::Exception:
            return 4;
    }
    return 4;
}

// The report of a logged message. An exception line reads "Type: message" (Debug::LogException);
// an error line is the message itself.
CrashReport ReportOf(Engine::LogMessageType type, std::string text) {
    CrashReport report;
    report.origin = ReportOrigin::LoggedMessage;
    if (type == Engine::LogMessageType::Exception) {
        report.severity = Severity::Error;
        // Splits at the first separator: "IoError: open: denied" gives the class "IoError" and the
        // message "open: denied". Text without a separator, or starting with one, would leave no
        // class name, so it gets "Exception" and stays whole as the message.
        const std::size_t colon = text.find(": ");
        if (colon != std::string::npos && colon > 0) {
            report.errorClass = text.substr(0, colon);
            report.message = text.substr(colon + 2);
        } else {
            report.errorClass = "Exception";
            report.message = std::move(text);
        }
    } else {
        // Capture queues only exception and error lines, so this branch serves the error lines.
        // They are rated Warning, below a logged exception.
        report.severity = Severity::Warning;
        report.errorClass = "Error";
        report.message = std::move(text);
    }
    return report;
}

// Global sections come first, then the report's own. A name present in both maps is listed twice,
// and a report without sections gives an empty string.
std::string SectionNames(const CrashReport& report) {
    std::string names;
    auto add = [&names](const std::string& name) {
        if (!names.empty()) {
            names += ", ";
        }
        names += name;
    };
    for (const auto& entry : report.globalMetadata) {
        add(entry.first);
    }
    for (const auto& entry : report.metadata) {
        add(entry.first);
    }
    return names;
}

}  // namespace

// Hands the engine's log lines to the SDK; removed before the SDK ends.
class DesktopCrashReportingSdk::CaptureSink final : public Engine::ILogSink {
public:
    explicit CaptureSink(DesktopCrashReportingSdk& owner) : owner_(owner) {}
    void Write(Engine::LogType type, std::string_view text) override { owner_.Capture(type, text); }

private:
    // A plain reference, although the engine is handed the sink as well: it stays valid because
    // the owner's destructor removes the sink before any member is destroyed.
    DesktopCrashReportingSdk& owner_;
};

DesktopCrashReportingSdk::DesktopCrashReportingSdk()
    : logger_(Logging::Logger::Factory::Create(typeid(DesktopCrashReportingSdk))),
      sink_(std::make_shared<CaptureSink>(*this)) {}

DesktopCrashReportingSdk::~DesktopCrashReportingSdk() {
    // Once removed, the engine calls the sink no more: it calls its sinks under the lock that
    // removing takes.
    Engine::Debug::RemoveSink(sink_);
    // The thread exists only if Start ran. Joining here, before the members go, lets a report that
    // is being prepared finish while its state is still there.
    if (delivery_.joinable()) {
        delivery_.request_stop();
        delivery_.join();
    }
}

void DesktopCrashReportingSdk::Record(std::string name, std::string value) {
    // Called with mutex_ held.
    calls_.push_back(Call{std::move(name), std::move(value)});
    // Each call adds one entry, so taking one away is enough to keep the bound: with 1024 kept,
    // the next call pushes out the oldest.
    if (calls_.size() > KeptCalls) {
        calls_.pop_front();
    }
}

void DesktopCrashReportingSdk::Start(const std::string& apiKey, bool autoNotify) {
    {
        std::lock_guard lock(mutex_);
        Record("Start", std::string(::Base::BoolText(autoNotify)));
        // A relaxed read is enough because started_ is written only under mutex_.
        if (started_.load(std::memory_order_relaxed)) {
            return;
        }
        apiKey_ = apiKey;
        autoNotify_.store(autoNotify, std::memory_order_relaxed);
        // The new thread's first step is to take mutex_, so it cannot look at the queue until this
        // block ends.
        delivery_ = std::jthread([this](std::stop_token stop) { DeliveryLoop(std::move(stop)); });
        // Set after the thread exists: if creating it throws, started_ stays false and a later
        // Start can try again. The release pairs with the acquire in Capture, so a thread that
        // sees true also sees the switch stored above.
        started_.store(true, std::memory_order_release);
    }
    // Outside the lock: the engine's log takes its own lock first and then, in the sink, ours.
    Engine::Debug::AddSink(sink_);
}

void DesktopCrashReportingSdk::SetAutoNotify(bool enabled) {
    std::lock_guard lock(mutex_);
    Record("SetAutoNotify", std::string(::Base::BoolText(enabled)));
    // Affects lines captured from now on; messages already queued still become reports. A value
    // set before Start is overwritten by Start's own argument.
    autoNotify_.store(enabled, std::memory_order_relaxed);
}

// Recorded and nothing more: no behaviour of this class depends on the value. The same holds for
// the session, time period, breadcrumb, scripting backend, runtime version and compatibility level
// setters.
void DesktopCrashReportingSdk::SetAutoDetectAnrs(bool enabled) {
    std::lock_guard lock(mutex_);
    Record("SetAutoDetectAnrs", std::string(::Base::BoolText(enabled)));
}

void DesktopCrashReportingSdk::SetAutoCaptureSessions(bool enabled) {
    std::lock_guard lock(mutex_);
    Record("SetAutoCaptureSessions", std::string(::Base::BoolText(enabled)));
}

void DesktopCrashReportingSdk::SetUniqueLogsTimePeriod(std::int32_t seconds) {
    std::lock_guard lock(mutex_);
    Record("SetUniqueLogsTimePeriod", ::Base::ToText(seconds));
}

void DesktopCrashReportingSdk::SetNotifyLevel(Engine::LogMessageType level) {
    std::lock_guard lock(mutex_);
    Record("SetNotifyLevel", ::Base::EnumName(level));
    // Stored under the lock although Capture reads it without, so that the recorded order of calls
    // matches the order in which the levels took effect.
    notifyLevel_.store(level, std::memory_order_relaxed);
}

void DesktopCrashReportingSdk::SetReleaseStage(const std::string& stage) {
    std::lock_guard lock(mutex_);
    Record("SetReleaseStage", stage);
    releaseStage_ = stage;
}

void DesktopCrashReportingSdk::SetMaximumBreadcrumbs(std::int32_t count) {
    std::lock_guard lock(mutex_);
    Record("SetMaximumBreadcrumbs", ::Base::ToText(count));
}

void DesktopCrashReportingSdk::SetScriptingBackend(const std::string& text) {
    std::lock_guard lock(mutex_);
    Record("SetScriptingBackend", text);
}

void DesktopCrashReportingSdk::SetRuntimeVersion(const std::string& text) {
    std::lock_guard lock(mutex_);
    Record("SetRuntimeVersion", text);
}

void DesktopCrashReportingSdk::SetApiCompatibilityLevel(const std::string& text) {
    std::lock_guard lock(mutex_);
    Record("SetApiCompatibilityLevel", text);
}

void DesktopCrashReportingSdk::AddOnBeforeNotify(ReportCallback callback) {
    std::lock_guard lock(mutex_);
    Record("AddOnBeforeNotify", "");
    // An empty callback is recorded but not kept, as calling it would throw std::bad_function_call
    // for every report.
    if (callback) {
        beforeNotify_.push_back(std::move(callback));
    }
}

void DesktopCrashReportingSdk::SetUser(const std::string& userId) {
    std::lock_guard lock(mutex_);
    Record("SetUser", userId);
    userId_ = userId;
}

void DesktopCrashReportingSdk::AddMetadata(const std::string& section, const MetadataSection& values) {
    std::lock_guard lock(mutex_);
    Record("AddMetadata", section);
    globalMetadata_.insert_or_assign(section, values);
}

void DesktopCrashReportingSdk::ClearMetadata(const std::string& section) {
    std::lock_guard lock(mutex_);
    Record("ClearMetadata", section);
    (void)globalMetadata_.erase(section);  // an absent section is nothing to clear
}

// Does not look at started_, the automatic switch or the notify level: those govern logged
// messages only, so a notified exception always goes on to Prepare.
void DesktopCrashReportingSdk::Notify(const std::exception& exception, Severity severity,
                                      ReportCallback callback) {
    CrashReport report;
    // typeid on a reference to a polymorphic class gives the dynamic type, so a std::runtime_error
    // passed in as std::exception is still reported under its own type.
    report.errorClass = ::Base::TypeNameOf(typeid(exception));
    report.message = exception.what();
    report.severity = severity;
    report.origin = ReportOrigin::Notified;
    {
        std::lock_guard lock(mutex_);
        Record("Notify", ::Base::EnumName(severity));
    }
    // Called after the block above has released mutex_, because Prepare locks it again and
    // std::mutex is not recursive.
    Prepare(std::move(report), callback);
}

void DesktopCrashReportingSdk::Capture(Engine::LogType channel, std::string_view text) {
    Engine::LogMessageType type;
    if (channel == Engine::LogType::Exception) {
        type = Engine::LogMessageType::Exception;
    } else if (channel == Engine::LogType::Error) {
        type = Engine::LogMessageType::Error;
    } else {
        return;
    }
    // These tests need no lock, so lines that will not be reported never wait for mutex_.
    // preparingReport belongs to the current thread: it stops lines that thread logs from inside
    // Prepare, which could otherwise feed reports without end.
    if (preparingReport || !started_.load(std::memory_order_acquire) ||
        !autoNotify_.load(std::memory_order_relaxed) ||
        Rank(type) < Rank(notifyLevel_.load(std::memory_order_relaxed))) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // With 64 messages waiting, the next one is counted and lost, so a burst of errors cannot
        // grow the queue without limit or hold up the logging thread. The message being delivered
        // has already left pending_ and does not count.
        if (pending_.size() >= PendingLimit) {
            ++dropped_;
            return;
        }
        pending_.push_back(LoggedMessage{type, std::string(text)});
    }
    pendingChanged_.notify_one();
}

void DesktopCrashReportingSdk::DeliveryLoop(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (true) {
        if (!pendingChanged_.wait(lock, stop, [this] { return !pending_.empty(); })) {
            return;  // asked to stop
        }
        LoggedMessage message = std::move(pending_.front());
        pending_.pop_front();
        // From here until Prepare ends, the message is neither in pending_ nor in reports_. The
        // flag covers that gap; without it WaitUntilDelivered could return true too early.
        delivering_ = true;
        // Prepare takes mutex_ itself and runs callbacks that may call back into this class, so
        // holding the lock here would deadlock.
        lock.unlock();
        Prepare(ReportOf(message.type, std::move(message.text)), nullptr);
        lock.lock();
        delivering_ = false;
        delivered_.notify_all();
    }
}

void DesktopCrashReportingSdk::Prepare(CrashReport report, const ReportCallback& callback) {
    PreparingScope preparing;
    std::vector<ReportCallback> beforeNotify;
    {
        // The report and the callback list are filled from copies. A callback may therefore change
        // the user, the sections or the list itself without a deadlock and without disturbing the
        // loop below; such changes count from the next report prepared.
        std::lock_guard lock(mutex_);
        report.userId = userId_;
        report.releaseStage = releaseStage_;
        report.globalMetadata = globalMetadata_;
        beforeNotify = beforeNotify_;
    }
    // A failing callback costs its own additions, never the report.
    auto run = [this, &report](const ReportCallback& each) {
        try {
            each(report);
        } catch (const std::exception& e) {
            logger_.Warn("A report callback failed", e);
        } catch (...) {
            logger_.Warn("A report callback failed with an exception of unknown type");
        }
    };
    for (const ReportCallback& each : beforeNotify) {
        run(each);
    }
    if (callback) {
        run(callback);
    }

    // The line has to be built before the report is moved into reports_, and it is built only when
    // Debug is on, to spare the string work otherwise.
    const bool write = logger_.IsLoggable(Logging::LogLevel::Debug);
    std::string line;
    if (write) {
        line = ::Base::EnumName(report.severity) + " " + report.errorClass + ": " + report.message +
               " (context: " + report.context.value_or("none") + "; sections: " + SectionNames(report) + ")";
    }
    std::uint64_t number = 0;
    {
        std::lock_guard lock(mutex_);
        // The count keeps growing while the list stays bounded, and both change under one lock.
        // After 40 reports the list holds those numbered 9 to 40.
        number = ++prepared_;
        reports_.push_back(std::move(report));
        if (reports_.size() > KeptReports) {
            reports_.pop_front();
        }
    }
    // Written after mutex_ is released, since a log line may come back through the sink. The scope
    // opened at the top is still in force, so this line cannot become a report.
    if (write) {
        logger_.Debug("Crash report {0} kept: {1}", number, line);
    }
}

std::vector<DesktopCrashReportingSdk::Call> DesktopCrashReportingSdk::Calls() const {
    std::lock_guard lock(mutex_);
    // Returns copies, so the caller can read them without the lock while further calls are
    // recorded.
    return {calls_.begin(), calls_.end()};
}

std::vector<CrashReport> DesktopCrashReportingSdk::Reports() const {
    std::lock_guard lock(mutex_);
    return {reports_.begin(), reports_.end()};
}

std::uint64_t DesktopCrashReportingSdk::PreparedReports() const {
    std::lock_guard lock(mutex_);
    return prepared_;
}

std::uint64_t DesktopCrashReportingSdk::DroppedMessages() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

::Base::OrderedMap<std::string, MetadataSection> DesktopCrashReportingSdk::GlobalMetadata() const {
    std::lock_guard lock(mutex_);
    return globalMetadata_;
}

std::string DesktopCrashReportingSdk::ApiKey() const {
    std::lock_guard lock(mutex_);
    return apiKey_;
}

bool DesktopCrashReportingSdk::WaitUntilDelivered(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // With nothing queued this returns true at once, even before Start. It says nothing about a
    // Notify still running on another thread. A callback that waits here on the delivery thread
    // uses up the whole timeout and gets false, because delivering_ stays set until that callback
    // returns.
    return delivered_.wait_for(lock, timeout, [this] { return pending_.empty() && !delivering_; });
}

}  // namespace Corvane::Framework::Services::CrashReporter::Sdk
