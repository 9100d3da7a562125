/*
 * Boots the crash reporter service through the service locator, behind a user service, and follows
 * its calls down to the recording desktop SDK that the fixture installs. A context that passes its
 * check lets Awake build and start the adapter, after which the user's id is handed on. From then
 * on metadata and exceptions pass through the service to the adapter. The other tests cover a
 * repeated Awake, a service left without an adapter, a context that is refused, and the API key
 * staying out of logs and recorded calls.
 */
#include "framework/crash/CrashReporterService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/Logging/Logger.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/crash/CrashReporterInvalidArgumentException.h"
#include "tests/framework/crash/CrashReporterFixture.h"

namespace {

using namespace CrashReporterTests;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using Corvane::Framework::Logging::Logger;
using Corvane::Framework::Logging::LogLevel;
using Corvane::Framework::Services::User::IUserService;
using Engine::LogType;

class CrashReporterServiceTest : public CrashReporterFixture {
protected:
    // The fixture's set-up comes first because it renews the singletons; the level is then lowered
    // so that the messages the tests search for reach the captured log.
    void SetUp() override {
        CrashReporterFixture::SetUp();
        Logger::Global().Level(LogLevel::Debug);
    }

    // Boots the service the way the game does, after a user service; true when it was registered.
    bool Boot() {
        // Kept in the member so that tests can compare it with the registered service and call
        // Awake on it again.
        service = std::make_shared<CR::CrashReporterService>();
        ServiceBatch batch;
        batch.Add<IUserService>(std::make_shared<FakeUserService>("user-7"));
        batch.Add<CR::ICrashReporterService>(service);
        // Loading reports success even when the crash reporter is refused, so whether it was
        // registered has to be asked from the locator afterwards.
        EXPECT_TRUE(ServiceLocator::Instance().LoadServices(batch));
        return ServiceLocator::Instance().HasService<CR::ICrashReporterService>();
    }

    // Null until Boot has run. It is set even when the locator then refuses the service.
    std::shared_ptr<CR::CrashReporterService> service;
};

TEST_F(CrashReporterServiceTest, StartsTheSdkAdapterWithTheUsersId) {
    FillValidContext();
    ASSERT_TRUE(Boot());
    EXPECT_EQ(ServiceLocator::Instance().GetService<CR::ICrashReporterService>(), service);
    EXPECT_TRUE(capture->Sink().Contains(LogType::Log, "CrashReporter initialized successfully"));
    // SetUser has to come after the adapter's whole start-up sequence. Only names are compared
    // here; the values are covered by the adapter's own tests.
    EXPECT_EQ(CallNames(), (std::vector<std::string>{
                               "Start", "SetAutoNotify", "SetAutoDetectAnrs", "SetAutoCaptureSessions",
                               "SetUniqueLogsTimePeriod", "SetNotifyLevel", "SetReleaseStage",
                               "SetMaximumBreadcrumbs", "SetScriptingBackend", "SetRuntimeVersion",
                               "SetApiCompatibilityLevel", "AddOnBeforeNotify", "SetUser"}));
    // The list above ends with SetUser, so the last value is the id supplied by the user service.
    EXPECT_EQ(sdk->Calls().back().value, "user-7");
    EXPECT_EQ(sdk->ApiKey(), kApiKey);
}

TEST_F(CrashReporterServiceTest, HandsEveryCallToTheAdapter) {
    FillValidContext();
    ASSERT_TRUE(Boot());
    auto& reporter = *ServiceLocator::Instance().GetService<CR::ICrashReporterService>();
    // The first report must carry the dictionary as its one global section, and the callback's
    // "scene" next to the call's own "piece" in its metadata.
    reporter.AddMetadata("device", CR::MetadataDictionary{{"model", "PC"}});
    reporter.AddMetadata("scene", [] { return std::string("board"); });
    reporter.RecordException(std::invalid_argument("bad piece"), CR::MetadataDictionary{{"piece", "L3"}},
                             "Place");
    // Both sections are taken out between the two recordings, so the second report has to be bare.
    reporter.RemoveMetadata("scene");
    reporter.RemoveMetadata("device");
    reporter.RecordException(std::invalid_argument("bad piece"), std::nullopt, std::nullopt);

    const auto reports = sdk->Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].errorClass, "std.invalid_argument");
    EXPECT_EQ(reports[0].userId, "user-7");
    EXPECT_EQ(reports[0].context, "Place");
    EXPECT_EQ(reports[0].globalMetadata.size(), 1u);
    EXPECT_EQ(reports[0].metadata, (CR::Sdk::MetadataSection{{"scene", "board"}, {"piece", "L3"}}));
    EXPECT_TRUE(reports[1].globalMetadata.empty());
    EXPECT_TRUE(reports[1].metadata.empty());
    // A context that was not given stays absent and does not become an empty text.
    EXPECT_FALSE(reports[1].context.has_value());
}

TEST_F(CrashReporterServiceTest, ASecondAwakeWarnsAndKeepsTheAdapter) {
    FillValidContext();
    ASSERT_TRUE(Boot());
    service->AddMetadata("scene", [] { return std::string("board"); });
    // Whatever the context says now, the adapter stays.
    FillContext(static_cast<Consts::AdapterNames>(9), {});
    // Had this call gone on to build an adapter, the name 9 would have led to the initialization
    // error that the check below rules out.
    service->Awake();
    EXPECT_TRUE(capture->Sink().Contains(LogType::Warning, "CrashReporter already initialized."));
    EXPECT_FALSE(capture->Sink().Contains(LogType::Error, "CrashReporter initialization result in error."));

    // The section registered before the second Awake appears in this report, which shows that the
    // same adapter with its callbacks is still in use.
    service->RecordException(std::runtime_error("after"), std::nullopt, std::nullopt);
    ASSERT_EQ(sdk->Reports().size(), 1u);
    EXPECT_EQ(sdk->Reports()[0].metadata, (CR::Sdk::MetadataSection{{"scene", "board"}}));
    const std::vector<std::string> names = CallNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "Start"), 1);
}

TEST_F(CrashReporterServiceTest, WithoutAnAdapterEveryCallDoesNothing) {
    // An adapter name with no adapter behind it passes the check, so the service boots inert.
    FillContext(static_cast<Consts::AdapterNames>(3), OptionsValue(SdkOptions()));
    // Registration depends on the context check alone: Awake logs the error below, yet the service
    // is still registered.
    ASSERT_TRUE(Boot());
    EXPECT_TRUE(capture->Sink().Contains(LogType::Error, "CrashReporter initialization result in error."));
    service->AddMetadata("device", CR::MetadataDictionary{{"model", "PC"}});
    service->AddMetadata("scene", [] { return std::string("board"); });
    service->RemoveMetadata("scene");
    service->RecordException(std::runtime_error("nobody hears"), std::nullopt, "Ctx");
    service->SetUserId("user-8");
    // Not even the user's id from booting reaches the SDK, nor does the one set just above.
    EXPECT_TRUE(sdk->Calls().empty());
    EXPECT_TRUE(sdk->Reports().empty());
}

TEST_F(CrashReporterServiceTest, AContextThatFailsItsCheckLeavesTheServiceUnregistered) {
    FillContext(Consts::AdapterNames::Sdk, OptionsValue(SdkOptions("")));
    // The empty key fails the context check, and only this service is left out: the user service
    // of the same batch stays registered.
    EXPECT_FALSE(Boot());
    EXPECT_TRUE(capture->Sink().Contains(LogType::Error, "Unable to initialize service"));
    EXPECT_TRUE(capture->Sink().Contains(
        LogType::Error,
        "Problem on context parameters : [ctx/crashreporterservice]: 'ApiKey' option is mandatory for "
        "CrashReporter library. Please check the initialization parameters.:AdapterOptions,"));
    EXPECT_TRUE(ServiceLocator::Instance().HasService<IUserService>());
    // The refusal comes before Awake could build an adapter, so the SDK was never started.
    EXPECT_TRUE(sdk->Calls().empty());
}

TEST_F(CrashReporterServiceTest, AwakeWithOptionsOfAnotherClassRefusesToBuildTheAdapter) {
    // The context check stops this before Awake; unchecked, the adapter gets no options.
    FillContext(Consts::AdapterNames::Sdk, OptionsValue(std::make_shared<OtherOptions>()));
    // Made and woken directly instead of through the locator, which is what runs the check. The
    // exception from the adapter's constructor leaves Awake uncaught.
    CR::CrashReporterService unchecked;
    try {
        unchecked.Awake();
        FAIL() << "an adapter was built without its options";
    } catch (const CR::CrashReporterInvalidArgumentException& e) {
        EXPECT_EQ(e.ArgumentName(), "options");
    }
}

TEST_F(CrashReporterServiceTest, TheApiKeyIsNeverWrittenOrRecorded) {
    FillValidContext();
    // Opened fully before booting, so that messages written while the service starts are searched
    // too.
    Logger::Global().Level(LogLevel::All);
    ASSERT_TRUE(Boot());
    service->RecordException(std::runtime_error("boom"), std::nullopt, std::nullopt);
    // Adds a second report by way of the engine's log, so both routes are covered: one exception
    // recorded by the service and one picked up automatically make the two expected below.
    Engine::Debug::LogException({"std.runtime_error", "unhandled", nullptr});
    // The logged exception is handled on the delivery thread; without the wait, the log and the
    // calls could be searched before it is done.
    ASSERT_TRUE(sdk->WaitUntilDelivered(kDeliveryWait));
    ASSERT_EQ(sdk->PreparedReports(), 2u);
    for (const auto& entry : capture->Sink().Entries()) {
        EXPECT_EQ(entry.text.find(kApiKey), std::string::npos) << entry.text;
    }
    // Start records the auto-notify switch and not the key, so the key must not turn up in the
    // value of any recorded call.
    for (const Call& call : sdk->Calls()) {
        EXPECT_EQ(call.value.find(kApiKey), std::string::npos) << call.name;
    }
}

}  // namespace
