/*
 * Drives the desktop crash SDK over its two ways in: lines logged through Engine::Debug, which are
 * queued and made into reports on a delivery thread, and Notify, which prepares its report on the
 * calling thread. A test starts the SDK, sets switches or callbacks, logs or notifies, and then
 * reads Reports, PreparedReports or DroppedMessages. After logging, WaitUntilDelivered has to come
 * before those reads, since the logging call may return before its report exists. The sdk, the log
 * capture and the key come from the fixture.
 */
#include "framework/crash/Sdk/DesktopCrashReportingSdk.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Format.h"
#include "engine/Debug.h"
#include "framework/core/Logging/Logger.h"
#include "tests/framework/crash/CrashReporterFixture.h"

namespace {

using namespace CrashReporterTests;
using Corvane::Framework::Logging::Logger;
using Corvane::Framework::Logging::LogLevel;
using CR::Sdk::CrashReport;
using CR::Sdk::ReportOrigin;
using CR::Sdk::Severity;
using Engine::LogMessageType;
using Engine::LogType;

class DesktopCrashReportingSdkTest : public CrashReporterFixture {
protected:
    // Sends one text down four channels. The first word of the text names the channel and the tag
    // names the round, so "error x" in a result shows both where and when it was logged.
    void LogAllChannels(const std::string& tag) {
        Engine::Debug::Log("line " + tag);
        Engine::Debug::LogWarning("warning " + tag);
        Engine::Debug::LogError("error " + tag);
        Engine::Debug::LogException({"std.out_of_range", "exception " + tag, nullptr});
    }
    // The messages of the kept reports, oldest first.
    std::vector<std::string> ReportMessages() const {
        std::vector<std::string> out;
        for (const CrashReport& report : sdk->Reports()) {
            out.push_back(report.message);
        }
        return out;
    }
};

TEST_F(DesktopCrashReportingSdkTest, IgnoresTheLogUntilStarted) {
    // Automatic reporting is on before the lines are logged, so the missing Start is what keeps
    // them out. Waiting after Start shows that early lines are not saved up and reported later.
    sdk->SetAutoNotify(true);
    LogAllChannels("early");
    sdk->Start(kApiKey, true);
    ASSERT_TRUE(sdk->WaitUntilDelivered(kDeliveryWait));
    EXPECT_EQ(sdk->PreparedReports(), 0u);
}

TEST_F(DesktopCrashReportingSdkTest, LoggedExceptionsBecomeReportsThroughTheBeforeNotifyCallbacks) {
    Logger::Global().Level(LogLevel::Debug);
    sdk->Start(kApiKey, true);
    sdk->SetUser("user-7");
    sdk->SetReleaseStage("production");
    sdk->AddMetadata("device", {{"model", "PC"}});
    // The callback's metadata lands in the report's own section, while AddMetadata on the SDK
    // fills the global ones. They stay apart in the report, but the log line names both: "device,
    // scene".
    sdk->AddOnBeforeNotify([](CrashReport& report) {
        report.AddMetadata("scene", "board");
        report.SetContext("Frame");
    });
    Engine::Debug::LogException({"std.out_of_range", "cell 9 of 8", nullptr});
    ASSERT_TRUE(sdk->WaitUntilDelivered(kDeliveryWait));

    const auto reports = sdk->Reports();
    ASSERT_EQ(reports.size(), 1u);
    const CrashReport& report = reports[0];
    EXPECT_EQ(report.origin, ReportOrigin::LoggedMessage);
    EXPECT_EQ(report.severity, Severity::Error);
    EXPECT_EQ(report.errorClass, "std.out_of_range");
    EXPECT_EQ(report.message, "cell 9 of 8");
    EXPECT_EQ(report.userId, "user-7");
    EXPECT_EQ(report.releaseStage, "production");
    EXPECT_EQ(report.context, "Frame");
    EXPECT_EQ(report.globalMetadata.at("device"), (CR::Sdk::MetadataSection{{"model", "PC"}}));
    EXPECT_EQ(report.metadata, (CR::Sdk::MetadataSection{{"scene", "board"}}));
    EXPECT_TRUE(capture->Sink().Contains(LogType::Log,
                                         "Crash report 1 kept: Error std.out_of_range: cell 9 of 8 (context: "
                                         "Frame; sections: device, scene)"));
}

TEST_F(DesktopCrashReportingSdkTest, TheNotifyLevelDecidesWhichChannelsReport) {
    struct Row {
        LogMessageType level;
        std::vector<std::string> reported;
    };
    // Going below Error adds nothing: the rows for Assert, Warning and Log expect the same two
    // messages, so "line x" and "warning x" make no report at any of these levels.
    const std::vector<Row> rows = {
        {LogMessageType::Exception, {"exception x"}},
        {LogMessageType::Error, {"error x", "exception x"}},
        {LogMessageType::Assert, {"error x", "exception x"}},
        {LogMessageType::Warning, {"error x", "exception x"}},
        {LogMessageType::Log, {"error x", "exception x"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::Base::EnumName(row.level));
        // A new SDK for each row, because reports pile up and a second Start on the old one would
        // change nothing. ReportMessages reads the replaced member.
        sdk = std::make_shared<DesktopCrashReportingSdk>();
        sdk->Start(kApiKey, true);
        sdk->SetNotifyLevel(row.level);
        LogAllChannels("x");
        ASSERT_TRUE(sdk->WaitUntilDelivered(kDeliveryWait));
        EXPECT_EQ(ReportMessages(), row.reported);
        for (const CrashReport& report : sdk->Reports()) {
            // A LogError line gets the class "Error" and the severity Warning; a logged exception
            // keeps its own class and is an Error.
            EXPECT_EQ(report.severity, report.errorClass == "Error" ? Severity::Warning : Severity::Error);
        }
    }
}

TEST_F(DesktopCrashReportingSdkTest, AutomaticReportingFollowsItsSwitch) {
    sdk->Start(kApiKey, false);
    LogAllChannels("off");
    // The switch is flipped without waiting in between, so this relies on it being read when a
    // line is logged, not when the delivery thread gets to it. "error on" is absent because the
    // level is left at its default, which lets just the exception through.
    sdk->SetAutoNotify(true);
    LogAllChannels("on");
    sdk->SetAutoNotify(false);
    LogAllChannels("off again");
    ASSERT_TRUE(sdk->WaitUntilDelivered(kDeliveryWait));
    EXPECT_EQ(ReportMessages(), (std::vector<std::string>{"exception on"}));
}

TEST_F(DesktopCrashReportingSdkTest, KeepsOnlyTheLatestReports) {
    sdk->Start(kApiKey, true);
    // Eight more than are kept: reports 0 to 7 fall out, which makes "report 8" the oldest left.
    // PreparedReports still counts the ones that fell out.
    const std::size_t total = DesktopCrashReportingSdk::KeptReports + 8;
    for (std::size_t i = 0; i < total; ++i) {
        sdk->Notify(std::runtime_error("report " + std::to_string(i)), Severity::Info, nullptr);
    }
    const auto messages = ReportMessages();
    ASSERT_EQ(messages.size(), DesktopCrashReportingSdk::KeptReports);
    EXPECT_EQ(messages.front(), "report 8");
    EXPECT_EQ(messages.back(), "report " + std::to_string(total - 1));
    EXPECT_EQ(sdk->PreparedReports(), total);
}

TEST_F(DesktopCrashReportingSdkTest, MessagesBeyondTheQueueAreDroppedAndCounted) {
    sdk->Start(kApiKey, true);
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Holds back the first report alone. A promise can be set once, so a second
    // entered.set_value() would throw.
    bool first = true;
    sdk->AddOnBeforeNotify([&](CrashReport&) {
        if (first) {
            first = false;
            entered.set_value();
            released.wait();
        }
    });
    Engine::Debug::LogException({"std.runtime_error", "holds the thread", nullptr});
    // The first message must have left the queue before it is filled. If it still took up a place,
    // six messages could be dropped instead of five.
    entered.get_future().wait();
    // The delivery thread is held in the first report: the queue fills up.
    for (std::size_t i = 0; i < DesktopCrashReportingSdk::PendingLimit + 5; ++i) {
        Engine::Debug::LogException({"std.runtime_error", "queued " + std::to_string(i), nullptr});
    }
    // The newest messages are the ones dropped: "queued 0" to "queued PendingLimit - 1" fit, and
    // the five after them do not.
    EXPECT_EQ(sdk->DroppedMessages(), 5u);
    release.set_value();
    ASSERT_TRUE(sdk->WaitUntilDelivered(kDeliveryWait));
    // The queued messages plus the one that held the thread.
    EXPECT_EQ(sdk->PreparedReports(), DesktopCrashReportingSdk::PendingLimit + 1);
    EXPECT_EQ(ReportMessages().back(),
              "queued " + std::to_string(DesktopCrashReportingSdk::PendingLimit - 1));
}

TEST_F(DesktopCrashReportingSdkTest, WhatIsLoggedWhileAReportIsPreparedMakesNoReportOfItsOwn) {
    Logger::Global().Level(LogLevel::Debug);
    Logger& logger = Logger::Factory::Create("Tessara.Crash.Test");
    sdk->Start(kApiKey, true);
    sdk->SetNotifyLevel(LogMessageType::Error);
    // At the level Error these lines would be reported if logged elsewhere. Were they reported
    // from here, each new report would run this callback again without end.
    sdk->AddOnBeforeNotify([&logger](CrashReport&) {
        Engine::Debug::LogError("error inside a report");
        Engine::Debug::LogException({"std.logic_error", "exception inside a report", nullptr});
        logger.Error("framework error inside a report");
    });
    // Both roads: a logged exception (delivery thread) and a notified one (this thread).
    Engine::Debug::LogException({"std.runtime_error", "logged", nullptr});
    ASSERT_TRUE(sdk->WaitUntilDelivered(kDeliveryWait));
    sdk->Notify(std::runtime_error("notified"), Severity::Error, nullptr);
    ASSERT_TRUE(sdk->WaitUntilDelivered(kDeliveryWait));
    EXPECT_EQ(ReportMessages(), (std::vector<std::string>{"logged", "notified"}));
    // The lines still reach the log, and just their reports are left out. Two reports times two
    // error lines make four; the logged exceptions are not in this count.
    EXPECT_EQ(capture->Sink().Lines(LogType::Error).size(), 4u);  // two of each callback's lines
}

TEST_F(DesktopCrashReportingSdkTest, NotifyRunsItsCallbackLastAndSurvivesFailingCallbacks) {
    sdk->Start(kApiKey, true);
    sdk->AddOnBeforeNotify([](CrashReport& report) { report.SetContext("from before-notify"); });
    // A throwing callback does not stop the ones after it: the callback given to Notify still runs
    // and sees the context set by the first.
    sdk->AddOnBeforeNotify([](CrashReport&) { throw std::runtime_error("callback failed"); });
    sdk->Notify(std::domain_error("bad colour"), Severity::Warning, [](CrashReport& report) {
        EXPECT_EQ(report.context, "from before-notify");
        report.SetContext("from notify");
    });
    // Throws an int, which a handler for std::exception would miss. The report is kept with the
    // context it had by then.
    sdk->Notify(std::domain_error("again"), Severity::Info, [](CrashReport&) { throw 1; });
    const auto reports = sdk->Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].errorClass, "std.domain_error");
    EXPECT_EQ(reports[0].severity, Severity::Warning);
    EXPECT_EQ(reports[0].origin, ReportOrigin::Notified);
    EXPECT_EQ(reports[0].context, "from notify");
    EXPECT_EQ(reports[1].severity, Severity::Info);
    EXPECT_EQ(reports[1].context, "from before-notify");
    EXPECT_TRUE(capture->Sink().Contains(LogType::Warning, "callback failed"));
}

TEST_F(DesktopCrashReportingSdkTest, ASecondStartIsRecordedAndChangesNothing) {
    sdk->Start(kApiKey, false);
    // Differs from the first Start in both key and switch. The call is recorded, but the key stays
    // and automatic reporting remains off, as the lines logged below show.
    sdk->Start("another key", true);
    EXPECT_EQ(sdk->ApiKey(), kApiKey);
    EXPECT_EQ(sdk->Calls(), (std::vector<Call>{{"Start", "False"}, {"Start", "True"}}));
    LogAllChannels("x");
    ASSERT_TRUE(sdk->WaitUntilDelivered(kDeliveryWait));
    EXPECT_EQ(sdk->PreparedReports(), 0u);
}

}  // namespace
