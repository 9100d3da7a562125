/*
 * Tests the keyed registry of personal-data providers, the built-in providers that reach Android
 * through a Java bridge, and the links that turn a provider's answer into optional text. A read
 * goes by key to one provider, which makes its bridge calls and answers with a shared value, an
 * empty text or null. FakeJavaBridge records the calls in order and lists the objects still held,
 * so the tests compare whole call lists and then expect that list to be empty. The utility class
 * comes from the global Context, which is filled before the service starts, and the links find the
 * service through the global ServiceLocator, so it must be registered before they are read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/AccessAuthorizationResult.h"
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/DataAccessLinks.h"
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/DeviceIdAccessProvider.h"
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/PersonalDataAccessNotAuthorizedException.h"
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/PlatformAdvertisingIdAccessProvider.h"
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/PlatformVendorIdAccessProvider.h"
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/QNDLPersonalDataAccessService.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Exceptions/ZVException.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "tests/framework/compliance/ComplianceFixture.h"

namespace {

using namespace ComplianceTest;
using namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess;
using Corvane::Framework::Core::Context::Context;
using Corvane::Framework::Core::Exceptions::ZVException;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// How the fake bridge records reading the current activity. It heads the expected list of each
// built-in provider, because each one fetches the activity before anything else.
constexpr const char* kActivity = "field com.corvane.tessara.engine.EnginePlayer.currentActivity";
// Given straight to the device-id provider or stored as the "android-utility-class" setting. The
// expected calls spell the class out again, so a change here has to be made there too.
constexpr const char* kUtilityClass = "com.corvane.tessara.android.DeviceUtils";

// A provider with a chosen key and answer that counts its reads.
class CountingProvider : public IPersonalDataAccessProvider {
public:
    // The answer is wrapped once in a shared constant value, so repeated reads hand out the same
    // object and the answer is never null.
    CountingProvider(std::string key, Base::Value answer)
        : key_(std::move(key)), answer_(std::make_shared<const Base::Value>(std::move(answer))) {}
    const std::string& Key() const override { return key_; }
    // Counts before answering, so a test can tell which of two providers with the same key was
    // asked, and how often.
    PersonalData Data() override {
        ++reads;
        return answer_;
    }
    // Authorised without a condition, and so without the name of a refusing compliance.
    AccessAuthorizationResult IsAccessAuthorized() override {
        return AccessAuthorizationResult(true, std::nullopt);
    }
    int reads = 0;

private:
    std::string key_;
    PersonalData answer_;
};

class PersonalDataAccessTest : public ComplianceFixture {
protected:
    // Folds the possible outcomes into one string, so a failed comparison shows which one
    // occurred. Null gives "<null>", a value of another type gives "<not text>", and an empty text
    // stays "", which keeps it distinct from null.
    std::string Text(const PersonalData& data) {
        if (!data) {
            return "<null>";
        }
        const std::string* text = data->TryGet<std::string>();
        return text ? *text : "<not text>";
    }
};

TEST_F(PersonalDataAccessTest, ProvidersByKeyWithTheirEmptyAndUnknownAnswers) {
    QNDLPersonalDataAccessService service;
    // Both providers share a key but answer differently, so the text that comes back tells which
    // one the service kept.
    auto first = std::make_shared<CountingProvider>("custom-id", Base::Value(std::string("first")));
    auto second = std::make_shared<CountingProvider>("custom-id", Base::Value(std::string("second")));
    service.AddDataAccessProvider(first);
    service.AddDataAccessProvider(second);  // the first of a key stays
    // A null provider and one with an empty key are both dropped without an exception. The loop
    // below confirms that the empty key finds nothing.
    service.AddDataAccessProvider(nullptr);
    service.AddDataAccessProvider(
        std::make_shared<CountingProvider>("", Base::Value(std::string("nameless"))));

    EXPECT_EQ(Text(service.GetData("custom-id")), "first");
    // Compares pointers: the lookup must hand back the very object that was added.
    EXPECT_EQ(service.GetDataAccessProvider("custom-id"), first);
    EXPECT_TRUE(service.HasDataAccessProvider("custom-id"));
    // A default string_view has a null data pointer while "" has a valid one. Both have length
    // zero and must behave like a key that was never added.
    for (std::string_view key : {std::string_view(), std::string_view(""), std::string_view("unknown")}) {
        SCOPED_TRACE(std::string(key));
        EXPECT_EQ(service.GetData(key), nullptr);
        EXPECT_EQ(service.GetDataAccessProvider(key), nullptr);
        EXPECT_FALSE(service.HasDataAccessProvider(key));
        // Removing a key that is not there must do nothing; "custom-id" is still present after the
        // loop.
        service.RemoveDataAccessProvider(key);
    }
    // Of all the calls above only GetData("custom-id") reads the provider. Looking it up or asking
    // whether it exists must not touch personal data.
    EXPECT_EQ(first->reads, 1);
    EXPECT_EQ(second->reads, 0);

    service.RemoveDataAccessProvider("custom-id");
    EXPECT_FALSE(service.HasDataAccessProvider("custom-id"));
    EXPECT_EQ(service.GetData("custom-id"), nullptr);
    // Once removed, a new provider of the key is taken.
    service.AddDataAccessProvider(second);
    EXPECT_EQ(Text(service.GetData("custom-id")), "second");
}

TEST_F(PersonalDataAccessTest, StartAddsTheBuiltInProvidersAndKeepsOnesAddedBefore) {
    QNDLPersonalDataAccessService service;
    // Takes the key of a built-in provider before Start adds its own, so the rule that the first
    // of a key stays decides in favour of this one.
    auto early = std::make_shared<CountingProvider>("platform-vendor-id", Base::Value(std::string("early")));
    service.AddDataAccessProvider(early);
    service.Awake();
    service.Start();

    EXPECT_TRUE(service.HasDataAccessProvider("device-id"));
    EXPECT_TRUE(service.HasDataAccessProvider("platform-advertising-id"));
    EXPECT_EQ(service.GetDataAccessProvider("platform-vendor-id"), early);
    // Any provider could sit under the key, so the cast checks that Start made the concrete
    // built-in type.
    EXPECT_NE(dynamic_cast<DeviceIdAccessProvider*>(service.GetDataAccessProvider("device-id").get()),
              nullptr);
    EXPECT_NE(dynamic_cast<PlatformAdvertisingIdAccessProvider*>(
                  service.GetDataAccessProvider("platform-advertising-id").get()),
              nullptr);
    // On the desktop there is no Android runtime: the fallbacks, without a Fatal line.
    EXPECT_EQ(service.GetData("device-id"), nullptr);
    // The two fallbacks differ: without Android the device id is null, while the advertising id is
    // an empty text.
    EXPECT_EQ(Text(service.GetData("platform-advertising-id")), "");
    EXPECT_EQ(capture->Sink().Count(Engine::LogType::Error), 0u);
}

TEST_F(PersonalDataAccessTest, BuiltInProvidersMakeExactlyTheAndroidCalls) {
    auto bridge = std::make_shared<FakeJavaBridge>();
    // Only the device-id provider takes a class name; the other two need nothing but the bridge.
    DeviceIdAccessProvider deviceId(bridge, kUtilityClass);
    PlatformAdvertisingIdAccessProvider advertisingId(bridge);
    PlatformVendorIdAccessProvider vendorId(bridge);

    EXPECT_EQ(deviceId.Key(), "device-id");
    EXPECT_EQ(advertisingId.Key(), "platform-advertising-id");
    EXPECT_EQ(vendorId.Key(), "platform-vendor-id");

    EXPECT_EQ(Text(deviceId.Data()), "a1b2c3d4e5f60718");
    EXPECT_THAT(
        bridge->calls,
        ElementsAre(kActivity, "static com.corvane.tessara.android.DeviceUtils.GetAndroidID(activity)"));
    // Cleared after each provider, so that the next list holds the calls of one read only.
    bridge->calls.clear();

    // The id is read before the limit flag, so the flag decides afterwards whether the id is
    // handed out.
    EXPECT_EQ(Text(advertisingId.Data()), "38400000-8cf0-11bd-b23e-10b96e40000d");
    EXPECT_THAT(
        bridge->calls,
        ElementsAre(kActivity,
                    "static com.google.android.gms.ads.identifier.AdvertisingIdClient.getAdvertisingIdInfo("
                    "activity)",
                    "info.getId()", "info.isLimitAdTrackingEnabled()"));
    bridge->calls.clear();

    EXPECT_EQ(Text(vendorId.Data()), "9774d56d682e549c");
    EXPECT_THAT(bridge->calls, ElementsAre(kActivity, "activity.getContentResolver()",
                                           "static android.provider.Settings$Secure.getString(resolver, "
                                           "\"android_id\")"));
    bridge->calls.clear();

    // Nothing is cached: every read asks again.
    bridge->androidId = "another-id";
    // The new id must show on the same provider object. The two calls are the activity and
    // GetAndroidID, the same as on the first read.
    EXPECT_EQ(Text(deviceId.Data()), "another-id");
    EXPECT_EQ(bridge->calls.size(), 2u);
    // Every object handed out went back.
    EXPECT_THAT(bridge->live, IsEmpty());

    // Asked through the interface, as the service would. All three are authorised and name no
    // refusing compliance.
    for (IPersonalDataAccessProvider* provider :
         std::vector<IPersonalDataAccessProvider*>{&deviceId, &advertisingId, &vendorId}) {
        AccessAuthorizationResult result = provider->IsAccessAuthorized();
        EXPECT_TRUE(result.Authorized());
        EXPECT_EQ(result.NotAuthorizedBy(), std::nullopt);
    }
}

TEST_F(PersonalDataAccessTest, LimitedAdTrackingGivesAnEmptyAdvertisingId) {
    auto bridge = std::make_shared<FakeJavaBridge>();
    bridge->limitAdTracking = true;
    PlatformAdvertisingIdAccessProvider provider(bridge);
    // The user's limit turns the id into an empty text, not null, and the objects fetched on the
    // way are still released.
    EXPECT_EQ(Text(provider.Data()), "");
    EXPECT_THAT(bridge->live, IsEmpty());
}

// One bridge call that fails, and what the provider must make of it.
struct FailureCase {
    const char* key;
    const char* failOn;         // the call that raises
    const char* fatal;          // the provider's Fatal line
    bool fallsBackToEmptyText;  // else null
};

class PersonalDataAccessFailureTest : public PersonalDataAccessTest,
                                      public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PersonalDataAccessFailureTest, ARaisingBridgeGivesTheFallbackAndAFatalLine) {
    const FailureCase& c = GetParam();
    auto bridge = std::make_shared<FakeJavaBridge>();
    bridge->failOn = c.failOn;
    // The bridge goes in through the service, so Start builds the real providers around the
    // failing fake.
    QNDLPersonalDataAccessService service(bridge);
    Context::GetInstance().CreateContext("QNDLCoreComplianceService", false);
    // Without this setting the device-id provider would give up before its first bridge call, and
    // the failure under test would not be reached.
    EXPECT_TRUE(Context::GetInstance().PutData("QNDLCoreComplianceService", "android-utility-class",
                                               std::string(kUtilityClass), true));
    service.Start();

    EXPECT_EQ(Text(service.GetData(c.key)), c.fallsBackToEmptyText ? "" : "<null>");
    // Objects obtained before the raising call must be released on the error path as well.
    EXPECT_THAT(bridge->live, IsEmpty());
    std::vector<std::string> errors = capture->Sink().Lines(Engine::LogType::Error);
    // One failure gives one line. The assertion also stops the test before errors[0] is read from
    // an empty list.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(std::string("[FATAL]")), std::string::npos) << errors[0];
    // The provider's own text is followed by the exception type and the start of its message. The
    // bracket stays open because the rest of the message is not compared.
    EXPECT_NE(errors[0].find(std::string(c.fatal) + " (std.runtime_error:java.lang.IllegalStateException"),
              std::string::npos)
        << errors[0];
}

// Each provider fails once early and once later in its sequence. With isLimitAdTrackingEnabled
// failing, the advertising id has already been read, yet the answer is still empty: a
// half-finished read must not leak the id.
INSTANTIATE_TEST_SUITE_P(
    Providers, PersonalDataAccessFailureTest,
    ::testing::Values(FailureCase{"device-id", "currentActivity", "Error getting Android device id.", false},
                      FailureCase{"device-id", "GetAndroidID", "Error getting Android device id.", false},
                      FailureCase{"platform-advertising-id", "getAdvertisingIdInfo",
                                  "Error getting Android Platform Advertising Id.", true},
                      FailureCase{"platform-advertising-id", "isLimitAdTrackingEnabled",
                                  "Error getting Android Platform Advertising Id.", true},
                      FailureCase{"platform-vendor-id", "getContentResolver",
                                  "Error getting Android IDFV - ANDROID_ID.", false},
                      FailureCase{"platform-vendor-id", "getString",
                                  "Error getting Android IDFV - ANDROID_ID.", false}));

TEST_F(PersonalDataAccessTest, TheUtilityClassIsASetting) {
    auto bridge = std::make_shared<FakeJavaBridge>();
    // Without the setting the device id is not asked for.
    QNDLPersonalDataAccessService unset(bridge);
    // No context has been created at this point, so the setting is missing altogether and not just
    // empty.
    unset.Start();
    EXPECT_EQ(unset.GetData("device-id"), nullptr);
    EXPECT_THAT(bridge->calls, IsEmpty());
    EXPECT_TRUE(capture->Sink().Contains(Engine::LogType::Error, "Error getting Android device id."));

    Context::GetInstance().CreateContext("QNDLCoreComplianceService", false);
    EXPECT_TRUE(Context::GetInstance().PutData("QNDLCoreComplianceService", "android-utility-class",
                                               std::string("org.example.Ids"), true));
    // A new service is made after the setting is stored; the one started without it is not used
    // again.
    QNDLPersonalDataAccessService set(bridge);
    set.Start();
    EXPECT_EQ(Text(set.GetData("device-id")), "a1b2c3d4e5f60718");
    // The configured class replaces the usual one in the last call, while the method name and the
    // activity argument stay the same.
    EXPECT_EQ(bridge->calls.back(), "static org.example.Ids.GetAndroidID(activity)");
}

TEST_F(PersonalDataAccessTest, DataLinksAskTheRegisteredService) {
    auto bridge = std::make_shared<FakeJavaBridge>();
    auto service = std::make_shared<QNDLPersonalDataAccessService>(bridge);
    // The links come from this service object but read through the locator, which is why the read
    // below fails although the service exists.
    DataAccessLinks& links = service->DataLinks();
    EXPECT_EQ(links.DefaultDeviceId, "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(links.DefaultPlatformAdvertisingId, "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(links.DefaultPlatformVendorId, "00000000-0000-0000-0000-000000000000");
    EXPECT_STREQ(DataAccessLinks::DeviceIdKey, "device-id");
    EXPECT_STREQ(DataAccessLinks::PlatformAdvertisingIdKey, "platform-advertising-id");
    EXPECT_STREQ(DataAccessLinks::PlatformVendorIdKey, "platform-vendor-id");

    // Not registered: the locator's error.
    try {
        (void)links.PlatformAdvertisingId();
        ADD_FAILURE() << "no error";
    } catch (const ZVException& e) {
        // The message has to name the interface, since that is the type the links look up.
        EXPECT_EQ(e.ErrorCode(), 60400003);
        EXPECT_NE(std::string(e.what()).find("Corvane.Framework.Core.Compliance.Services.PersonalDataAccess."
                                             "IQNDLPersonalDataAccessService"),
                  std::string::npos);
    }

    // Must come before LoadServices, because loading starts the service with these settings.
    Context::GetInstance().CreateContext("QNDLCoreComplianceService", false);
    EXPECT_TRUE(Context::GetInstance().PutData("QNDLCoreComplianceService", "android-utility-class",
                                               std::string(kUtilityClass), true));
    EXPECT_TRUE(
        ServiceLocator::Instance().LoadServices(ServiceBatch().Add<IQNDLPersonalDataAccessService>(service)));
    EXPECT_EQ(links.DeviceId(), std::optional<std::string>("a1b2c3d4e5f60718"));
    EXPECT_EQ(links.PlatformAdvertisingId(),
              std::optional<std::string>("38400000-8cf0-11bd-b23e-10b96e40000d"));
    EXPECT_EQ(links.PlatformVendorId(), std::optional<std::string>("9774d56d682e549c"));
    // Changed on a running service: the next read of the link already sees it, so the links keep
    // no copy.
    bridge->limitAdTracking = true;
    EXPECT_EQ(links.PlatformAdvertisingId(), std::optional<std::string>(""));

    // A provider that answers something other than text, or nothing.
    service->RemoveDataAccessProvider("device-id");
    // The old provider had to be removed first, or it would have kept the key. The number 42 is
    // not text, so the link gives no value instead of converting it.
    service->AddDataAccessProvider(std::make_shared<CountingProvider>("device-id", Base::Value(42)));
    EXPECT_EQ(links.DeviceId(), std::nullopt);
    service->RemoveDataAccessProvider("platform-vendor-id");
    // With no provider the link is empty. That differs from limited tracking above, where it holds
    // an empty text.
    EXPECT_EQ(links.PlatformVendorId(), std::nullopt);
}

TEST_F(PersonalDataAccessTest, ResultsAndExceptions) {
    // A default result is a refusal that names nobody, so a forgotten assignment cannot count as
    // consent.
    AccessAuthorizationResult none;
    EXPECT_FALSE(none.Authorized());
    EXPECT_EQ(none.NotAuthorizedBy(), std::nullopt);
    AccessAuthorizationResult refused(false, "Apple-AppTrackingTransparency");
    EXPECT_FALSE(refused.Authorized());
    EXPECT_EQ(refused.NotAuthorizedBy(), std::optional<std::string>("Apple-AppTrackingTransparency"));

    PersonalDataAccessNotAuthorizedException e("platform-advertising-id", "Apple-AppTrackingTransparency");
    EXPECT_STREQ(e.what(),
                 "Access to Personal Data 'platform-advertising-id' is not authorized by "
                 "'Apple-AppTrackingTransparency' compliance implementation.");
    EXPECT_EQ(e.PersonalDataKey(), "platform-advertising-id");
    EXPECT_EQ(e.ComplianceName(), "Apple-AppTrackingTransparency");
    // Handlers may catch the base type, and the full message must still be there through it.
    const PersonalDataAccessException& base = e;
    EXPECT_STREQ(base.what(), e.what());
    EXPECT_STREQ(PersonalDataAccessException("no access").what(), "no access");
}

}  // namespace
