/*
 * Drives the SDK adapter against a desktop SDK that records the calls it gets and the reports it
 * prepares, and compares those records with what is expected. Most tests start an adapter,
 * register metadata, record one exception and look at the resulting report. Sections given as
 * callbacks show up in the report's own metadata, while sections given as dictionaries are held by
 * the SDK and show up in its global metadata. Other tests cover the order of the start-up calls,
 * refused arguments, failing callbacks and the end of the adapter's life.
 */
#include "framework/crash/CrashReporterSdkAdapter.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Format.h"
#include "base/Value.h"
#include "engine/Debug.h"
#include "framework/crash/CrashReporterInvalidArgumentException.h"
#include "tests/framework/crash/CrashReporterFixture.h"

namespace {

using namespace CrashReporterTests;
using CR::Sdk::CrashReport;
using CR::Sdk::ReportOrigin;
using CR::Sdk::Severity;
using Engine::LogMessageType;

class CrashReporterSdkAdapterTest : public CrashReporterFixture {
protected:
    // Hands over whatever the fixture's sdk member points to at the time of the call, so a test
    // that wants a new SDK must replace the member first.
    std::shared_ptr<CR::CrashReporterSdkAdapter> Adapter(
        std::shared_ptr<CR::CrashReporterSdkAdapterOptions> options = SdkOptions()) {
        return std::make_shared<CR::CrashReporterSdkAdapter>(std::move(options), sdk);
    }
    // Initialize registers the before-notify callback with the SDK, through which the callback
    // sections get into a report.
    std::shared_ptr<CR::CrashReporterSdkAdapter> Started() {
        auto adapter = Adapter();
        adapter->Initialize();
        return adapter;
    }
    // The report of one recorded exception.
    CrashReport RecordOne(CR::CrashReporterSdkAdapter& adapter,
                          const std::optional<CR::MetadataDictionary>& metadata = std::nullopt,
                          const std::optional<std::string>& contextName = std::nullopt) {
        // Counting first lets a test record several times: the last report is the new one only if
        // exactly one was added. The check is an EXPECT because ASSERT cannot be used in a
        // function that returns a value.
        const std::size_t before = sdk->Reports().size();
        adapter.RecordException(std::runtime_error("lost the board"), metadata, contextName);
        const auto reports = sdk->Reports();
        EXPECT_EQ(reports.size(), before + 1);
        return reports.back();
    }
};

// FAIL returns from the test without throwing, so the catch below cannot hide it. The empty call
// list shows that the refusal comes before the SDK is touched.
TEST_F(CrashReporterSdkAdapterTest, RefusesMissingOptions) {
    try {
        CR::CrashReporterSdkAdapter adapter(nullptr, sdk);
        FAIL() << "an adapter without options was made";
    } catch (const CR::CrashReporterInvalidArgumentException& e) {
        EXPECT_EQ(e.ArgumentName(), "options");
        EXPECT_STREQ(e.what(), "'options' is NOT a valid argument.");
    }
    EXPECT_TRUE(sdk->Calls().empty());
}

// The whole call list is compared, so an added, dropped or reordered call fails the test just as a
// wrong value does.
TEST_F(CrashReporterSdkAdapterTest, InitializeStartsConfiguresAndRegistersInOrder) {
    struct Row {
        std::string name;
        std::shared_ptr<CR::CrashReporterSdkAdapterOptions> options;
        std::vector<Call> expected;
    };
    // The four values set here differ from those the defaults row expects: False for True, 9 for
    // 5, Warning for Exception and 40 for 25.
    auto custom = SdkOptions("ffffffffffffffffffffffffffffffff");
    custom->AutoCaptureSessions(false);
    custom->UniqueLogsPerSecond(9);
    custom->NotifyLevel(LogMessageType::Warning);
    custom->MaximumBreadcrumbs(40);
    // Appends the calls that do not depend on the options. Their texts are asked from the adapter
    // because they vary with the toolchain that builds the test.
    auto runtime = [](std::vector<Call> calls) {
        calls.push_back({"SetScriptingBackend", CR::CrashReporterSdkAdapter::GetScriptingBackend()});
        calls.push_back({"SetRuntimeVersion", CR::CrashReporterSdkAdapter::GetRuntimeVersion()});
        calls.push_back(
            {"SetApiCompatibilityLevel", CR::CrashReporterSdkAdapter::GetApiCompatibilityLevel()});
        calls.push_back({"AddOnBeforeNotify", ""});
        return calls;
    };
    const std::vector<Row> rows = {
        {"defaults", SdkOptions(),
         runtime({{"Start", "True"},
                  {"SetAutoNotify", "True"},
                  {"SetAutoDetectAnrs", "True"},
                  {"SetAutoCaptureSessions", "True"},
                  {"SetUniqueLogsTimePeriod", "5"},
                  {"SetNotifyLevel", "Exception"},
                  {"SetReleaseStage", "production"},
                  {"SetMaximumBreadcrumbs", "25"}})},
        {"every option set", custom,
         runtime({{"Start", "True"},
                  {"SetAutoNotify", "True"},
                  {"SetAutoDetectAnrs", "True"},
                  {"SetAutoCaptureSessions", "False"},
                  {"SetUniqueLogsTimePeriod", "9"},
                  {"SetNotifyLevel", "Warning"},
                  {"SetReleaseStage", "production"},
                  {"SetMaximumBreadcrumbs", "40"}})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new SDK for each row keeps the earlier row's calls out of the comparison. It has to be
        // in place before Adapter reads the member.
        sdk = std::make_shared<DesktopCrashReportingSdk>();
        auto adapter = Adapter(row.options);
        adapter->Initialize();
        EXPECT_EQ(sdk->Calls(), row.expected);
        // Checked apart from the calls, since Start records only the auto-notify switch and not
        // the key.
        EXPECT_EQ(sdk->ApiKey(), row.options->ApiKey());
    }
}

TEST_F(CrashReporterSdkAdapterTest, AnrDetectionOnlyWithBothSwitches) {
    // The last field is the value handed to SetAutoDetectAnrs, not whether the call is made: it is
    // made in every row. With AutoNotify off and AutoDetectAnrs on, for example, the SDK is told
    // False.
    struct Row {
        bool autoNotify;
        bool autoDetectAnrs;
        bool anrsHanded;
    };
    for (const Row& row : std::vector<Row>{
             {true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}}) {
        SCOPED_TRACE(
            ::Base::Format("AutoNotify {0}, AutoDetectAnrs {1}", row.autoNotify, row.autoDetectAnrs));
        sdk = std::make_shared<DesktopCrashReportingSdk>();
        auto options = SdkOptions();
        options->AutoNotify(row.autoNotify);
        options->AutoDetectAnrs(row.autoDetectAnrs);
        // The test keeps no pointer to this adapter; the checks that follow read only from the
        // SDK.
        Adapter(options)->Initialize();
        const auto calls = sdk->Calls();
        // Stops the test before the indexing below could run past the end of the list.
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls[0], (Call{"Start", std::string(::Base::BoolText(row.autoNotify))}));
        EXPECT_EQ(calls[1], (Call{"SetAutoNotify", std::string(::Base::BoolText(row.autoNotify))}));
        EXPECT_EQ(calls[2], (Call{"SetAutoDetectAnrs", std::string(::Base::BoolText(row.anrsHanded))}));

        // Automatic reporting follows the same switch: a logged exception becomes a report only
        // with it on.
        Engine::Debug::LogException({"std.runtime_error", "unhandled", nullptr});
        // A logged exception is turned into a report on the SDK's delivery thread, so the count is
        // settled only after this wait.
        ASSERT_TRUE(sdk->WaitUntilDelivered(kDeliveryWait));
        EXPECT_EQ(sdk->PreparedReports(), row.autoNotify ? 1u : 0u);
    }
}

TEST_F(CrashReporterSdkAdapterTest, RuntimeTextsNameTheToolchain) {
    const std::string compiler = CR::CrashReporterSdkAdapter::GetScriptingBackend();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The version after the name is left unchecked because it depends on the build.
    EXPECT_TRUE(compiler.rfind("GCC ", 0) == 0 || compiler.rfind("Clang ", 0) == 0) << compiler;
    const std::string library = CR::CrashReporterSdkAdapter::GetRuntimeVersion();
    EXPECT_TRUE(library.rfind("libstdc++ ", 0) == 0 || library.rfind("libc++ ", 0) == 0) << library;
    EXPECT_EQ(CR::CrashReporterSdkAdapter::GetApiCompatibilityLevel(), "C++20");
    EXPECT_EQ(CR::CrashReporterSdkAdapter::GetReleaseStage(), "production");
}

TEST_F(CrashReporterSdkAdapterTest, CallbackSectionsAreReplacedAndRemoved) {
    auto adapter = Started();
    adapter->AddMetadata("scene", [] { return std::string("menu"); });
    adapter->AddMetadata("level", [] { return std::string("default"); });
    // A second callback under the same key takes the place of the first, so the report says
    // "board" and "menu" is gone.
    adapter->AddMetadata("scene", [] { return std::string("board"); });
    EXPECT_EQ(RecordOne(*adapter).metadata,
              (CR::Sdk::MetadataSection{{"scene", "board"}, {"level", "default"}}));

    adapter->RemoveMetadata("scene");
    EXPECT_EQ(RecordOne(*adapter).metadata, (CR::Sdk::MetadataSection{{"level", "default"}}));
    // The removal reached the SDK before this, so the latest call is the one made by recording the
    // exception.
    EXPECT_EQ(sdk->Calls().back(), (Call{"Notify", "Error"}));

    // A key never added: the SDK is asked to remove it, and nothing else changes.
    const std::size_t calls = sdk->Calls().size();
    adapter->RemoveMetadata("never-added");
    const auto after = sdk->Calls();
    ASSERT_EQ(after.size(), calls + 1);
    EXPECT_EQ(after.back(), (Call{"ClearMetadata", "never-added"}));
    EXPECT_EQ(RecordOne(*adapter).metadata, (CR::Sdk::MetadataSection{{"level", "default"}}));
}

// A dictionary added under a used key replaces the whole section instead of merging into it: after
// the second call "device" holds the model "tablet" and no memory entry.
TEST_F(CrashReporterSdkAdapterTest, DictionarySectionsGoToTheSdkAndRemovingTakesBothForms) {
    auto adapter = Started();
    adapter->AddMetadata("device", CR::MetadataDictionary{{"model", "PC"}, {"memory", "8 GB"}});
    adapter->AddMetadata("device", CR::MetadataDictionary{{"model", "tablet"}});
    adapter->AddMetadata("session", [] { return std::string("42"); });
    CrashReport report = RecordOne(*adapter);
    // Two additions under one key must leave one section; the check also stops the test before the
    // lookup below could throw on a missing key.
    ASSERT_EQ(report.globalMetadata.size(), 1u);
    EXPECT_EQ(report.globalMetadata.at("device"), (CR::Sdk::MetadataSection{{"model", "tablet"}}));
    // A callback section is a single pair of key and returned text, unlike a dictionary, which is
    // nested under its key.
    EXPECT_EQ(report.metadata, (CR::Sdk::MetadataSection{{"session", "42"}}));

    // "session" now exists both as a callback and as a dictionary section, and one removal has to
    // clear both.
    adapter->AddMetadata("session", CR::MetadataDictionary{{"count", "3"}});
    adapter->RemoveMetadata("session");
    report = RecordOne(*adapter);
    EXPECT_FALSE(report.globalMetadata.contains("session"));
    EXPECT_TRUE(report.metadata.empty());
}

TEST_F(CrashReporterSdkAdapterTest, RefusesAnEmptyCallback) {
    auto adapter = Started();
    try {
        adapter->AddMetadata("scene", CR::CrashReporterDelegate::MetadataCallback());
        FAIL() << "an empty callback was taken";
    } catch (const CR::CrashReporterInvalidArgumentException& e) {
        EXPECT_EQ(e.ArgumentName(), "metadataCallback");
        EXPECT_STREQ(e.what(), "'metadataCallback' is NOT a valid argument.");
    }
    // The refused callback must not leave an entry behind that a later report would try to call.
    EXPECT_TRUE(RecordOne(*adapter).metadata.empty());
}

TEST_F(CrashReporterSdkAdapterTest, RecordExceptionWithAndWithoutMetadataAndContext) {
    // The sections are the complete metadata expected in the report: the callback's pair merged
    // with those passed to the call.
    struct Row {
        std::string name;
        std::optional<CR::MetadataDictionary> metadata;
        std::optional<std::string> contextName;
        CR::Sdk::MetadataSection sections;
    };
    const std::vector<Row> rows = {
        {"neither", std::nullopt, std::nullopt, {{"scene", "menu"}}},
        {"context only", std::nullopt, "LoadLevel", {{"scene", "menu"}}},
        {"an empty context", std::nullopt, "", {{"scene", "menu"}}},
        {"metadata only",
         CR::MetadataDictionary{{"level", "default"}, {"moves", "12"}},
         std::nullopt,
         {{"scene", "menu"}, {"level", "default"}, {"moves", "12"}}},
        // The call's own pairs come after the callbacks' sections and win on the same name.
        {"both, one name shared",
         CR::MetadataDictionary{{"scene", "board"}, {"moves", "3"}},
         "Place",
         {{"scene", "board"}, {"moves", "3"}}},
    };
    // One adapter serves every row, so pairs that outlived their call would show up later: "level"
    // is passed in the fourth row and must be absent from the fifth.
    auto adapter = Started();
    adapter->SetUserId("user-7");
    adapter->AddMetadata("scene", [] { return std::string("menu"); });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CrashReport report = RecordOne(*adapter, row.metadata, row.contextName);
        EXPECT_EQ(report.severity, Severity::Error);
        EXPECT_EQ(report.origin, ReportOrigin::Notified);
        EXPECT_EQ(report.errorClass, "std.runtime_error");
        EXPECT_EQ(report.message, "lost the board");
        EXPECT_EQ(report.userId, "user-7");
        EXPECT_EQ(report.releaseStage, "production");
        // Comparing optionals keeps a missing context apart from an empty one: the first row
        // expects no value, the third an empty text.
        EXPECT_EQ(report.context, row.contextName);
        EXPECT_EQ(report.metadata, row.sections);
        EXPECT_EQ(sdk->Calls().back(), (Call{"Notify", "Error"}));
    }
}

TEST_F(CrashReporterSdkAdapterTest, AThrowingCallbackCostsOnlyItsOwnSection) {
    // Lets warnings through to the captured log, which the last three checks read.
    Corvane::Framework::Logging::Logger::Global().Level(Corvane::Framework::Logging::LogLevel::Warn);
    auto adapter = Started();
    adapter->AddMetadata("first", [] { return std::string("1"); });
    adapter->AddMetadata("broken", []() -> std::string { throw std::runtime_error("no scene yet"); });
    // An int is not a std::exception, so a handler for that type alone would let it escape. It has
    // no message either, hence the check below looks only for the section's name.
    adapter->AddMetadata("odd", []() -> std::string { throw 7; });
    adapter->AddMetadata("last", [] { return std::string("2"); });
    const CrashReport report = RecordOne(*adapter, CR::MetadataDictionary{{"extra", "x"}}, "Ctx");
    // The section registered after the two failures is still there, and so are the pairs and the
    // context given to the call.
    EXPECT_EQ(report.metadata, (CR::Sdk::MetadataSection{{"first", "1"}, {"last", "2"}, {"extra", "x"}}));
    EXPECT_EQ(report.context, "Ctx");
    EXPECT_TRUE(capture->Sink().Contains(Engine::LogType::Warning, "'broken' failed"));
    EXPECT_TRUE(capture->Sink().Contains(Engine::LogType::Warning, "no scene yet"));
    EXPECT_TRUE(capture->Sink().Contains(Engine::LogType::Warning, "'odd' failed"));
}

TEST_F(CrashReporterSdkAdapterTest, TheSdkNoLongerReachesAnAdapterThatEnded) {
    auto adapter = Started();
    bool called = false;
    adapter->AddMetadata("scene", [&called] {
        called = true;
        return std::string("menu");
    });
    // The callback that Initialize registered must not keep the adapter alive or reach into it
    // afterwards; otherwise the scene section would still turn up in the next report.
    adapter.reset();
    // Goes straight to the SDK, which still prepares a report, only without any section from the
    // adapter.
    sdk->Notify(std::runtime_error("after the adapter"), Severity::Error, nullptr);
    ASSERT_EQ(sdk->Reports().size(), 1u);
    EXPECT_TRUE(sdk->Reports()[0].metadata.empty());
    EXPECT_FALSE(called);
}

TEST_F(CrashReporterSdkAdapterTest, ExceptionsCarryTheirNameAndDefaultMessages) {
    const CR::CrashReporterInvalidArgumentException argument("key");
    EXPECT_STREQ(argument.what(), "'key' is NOT a valid argument.");
    EXPECT_EQ(argument.ArgumentName(), "key");
    EXPECT_STREQ(CR::CrashReporterInvalidArgumentException("key", "own text").what(), "own text");

    const CR::CrashReporterAdapterOptionsValidationException option("ApiKey");
    EXPECT_STREQ(option.what(),
                 "'ApiKey' option is mandatory for CrashReporter library. Please check the initialization "
                 "parameters.");
    EXPECT_EQ(option.OptionName(), "ApiKey");
    // An empty message counts as given and is kept; the default text is used only when the
    // argument is left out.
    const CR::CrashReporterAdapterOptionsValidationException own("ApiKey", "");
    EXPECT_STREQ(own.what(), "");

    // Both are crash reporter failures, and failures of the platform's kind.
    EXPECT_THROW(throw CR::CrashReporterInvalidArgumentException("a"), CR::CrashReporterServiceException);
    // EXPECT_THROW also accepts types derived from the one named, so this checks the base class
    // and not the exact type.
    EXPECT_THROW(throw CR::CrashReporterAdapterOptionsValidationException("a"), std::runtime_error);
}

}  // namespace
