/*
 * Runs the attribution service on the fixture's fake persistence, user, analytics and SKAN bridge
 * and checks what a start leaves behind. A first installation gets the current time and version 2,
 * a readable install record is kept, and otherwise a fixed older date with version 1 is stored.
 * Platform and owner setting decide whether the SKAN provider is registered beside the SDK one,
 * and version 2 decides whether it runs. Loops call Restart to begin each pass from a clean state.
 * Destroy drops the record and the providers from memory while the stored text stays.
 */
#include "framework/attribution/QNDLAttributionService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "framework/attribution/AppleSKANAttributionProvider.h"
#include "framework/attribution/AttributionSdkProvider.h"
#include "framework/attribution/IOS14SKANManagedByProvider.h"
#include "tests/framework/attribution/AttributionFixture.h"

namespace {

using namespace AttributionTest;
using Attr::IOS14SKANManagedByProvider;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

constexpr const char* kSkan = "APPLE-SKAN20";
constexpr const char* kSdk = "ADJUST";
constexpr const char* kAppDataKey = "qndl-attribution-app-data";
constexpr const char* kSkanDataKey = "qndl-skan-attr-data";

class QNDLAttributionServiceTest : public AttributionFixture {};

// How the installation stands when the service starts.
enum class Install { First, RecordPresent, RecordAbsent, RecordUnreadable };

const char* Name(Install install) {
    switch (install) {
        case Install::First:
            return "first install";
        case Install::RecordPresent:
            return "record present";
        case Install::RecordAbsent:
            return "record absent";
        case Install::RecordUnreadable:
            return "record unreadable";
    }
    // Reached only by a value that is none of the enumerators; it keeps the function returning on
    // every path.
    return "?";
}

// Walks all 24 combinations of four installation states, two platforms and three owner settings,
// since record, platform and owner act together on the SKAN provider.
TEST_F(QNDLAttributionServiceTest, StartSettlesTheRecordAndRegistersTheProvidersOfThePlatform) {
    constexpr std::int64_t kEarlier = 1600000000;
    const std::string presentText = "{\"fit\":" + N(kEarlier) + ",\"systemVersion\":2}";
    // The owner in the context: none, or one of the two.
    const std::vector<std::optional<IOS14SKANManagedByProvider>> owners{
        std::nullopt, IOS14SKANManagedByProvider::ZV_CUSTOM, IOS14SKANManagedByProvider::ADJUST};

    for (Install install :
         {Install::First, Install::RecordPresent, Install::RecordAbsent, Install::RecordUnreadable}) {
        for (Platform platform : {Platform::Ios, Platform::Android}) {
            for (const std::optional<IOS14SKANManagedByProvider>& owner : owners) {
                SCOPED_TRACE(std::string(Name(install)) + ", " + Base::EnumName(platform) + ", owner " +
                             (owner ? Base::EnumName(*owner) : std::string("unset")));
                // Has to come first, as the setting, the user flag and the stored text below are
                // set up anew for this combination.
                Restart();
                if (owner) {
                    PutSetting(Consts::Context::KeyIOS14SKANManagedBy, *owner);
                }
                user->firstInstall = install == Install::First;
                if (install == Install::RecordPresent) {
                    persistence->SetString(kAppDataKey, presentText, false);
                } else if (install == Install::RecordUnreadable) {
                    // fit is a text here instead of a number, which makes the whole record
                    // unreadable though the JSON itself is well formed.
                    persistence->SetString(kAppDataKey, "{\"fit\":\"1600000000\",\"systemVersion\":2}",
                                           false);
                }
                // The setup writes above must not count as writes of the launch.
                persistence->flushedKeys.clear();

                const auto service = Launch(platform);

                // The record.
                const std::int64_t fit = install == Install::First           ? kStart
                                         : install == Install::RecordPresent ? kEarlier
                                                                             : 1451606400;
                // A first installation gives kStart with version 2 and a present record 1600000000
                // with version 2; an absent or unreadable one falls back to 1451606400 with
                // version 1.
                const int version = install == Install::First || install == Install::RecordPresent ? 2 : 1;
                // Asserted, because a check below dereferences the optional.
                ASSERT_TRUE(service->AppAttributionData().has_value());
                EXPECT_EQ(service->GetFirstInstallTimestamp(), fit);
                EXPECT_EQ(static_cast<int>(service->AppAttributionData()->AttributionSystemVersion), version);
                EXPECT_EQ(service->IsFirstInstallSession(), install == Install::First);
                const std::string expectedText =
                    "{\"fit\":" + N(fit) + ",\"systemVersion\":" + N(version) + "}";
                EXPECT_EQ(Stored(kAppDataKey), expectedText);
                // Written, flushed, only when it was settled now; a readable record stays as it was.
                const bool written = install != Install::RecordPresent;
                EXPECT_EQ(
                    std::count(persistence->flushedKeys.begin(), persistence->flushedKeys.end(), kAppDataKey),
                    written ? 1 : 0);

                // The providers.
                const bool withSkan =
                    platform == Platform::Ios && owner != IOS14SKANManagedByProvider::ADJUST;
                // An unset owner behaves like ZV_CUSTOM, so on iOS two of the three settings
                // register both providers, SKAN first. Android has the SDK provider alone whatever
                // the setting.
                const std::vector<std::string> ids =
                    withSkan ? std::vector<std::string>{kSkan, kSdk} : std::vector<std::string>{kSdk};
                EXPECT_EQ(service->GetProviderIds(), ids);
                auto skan = std::dynamic_pointer_cast<Attr::AppleSKANAttributionProvider>(
                    service->GetProvider(kSkan));
                // Stops the test on a mismatch, since skan is dereferenced below whenever withSkan
                // is true.
                ASSERT_EQ(skan != nullptr, withSkan);
                if (!withSkan) {
                    EXPECT_THAT(bridge->calls, IsEmpty());
                    EXPECT_EQ(Stored(kSkanDataKey), "<none>");
                    EXPECT_THAT(events, IsEmpty());
                    continue;
                }
                // The SKAN provider runs only for an installation of the current system: it opens the
                // window with the first-install value.
                const bool enabled = version == 2;
                EXPECT_EQ(skan->IsEnabled(), enabled);
                // The 0 that opens the window is the single update of a launch. With version 1 the
                // provider is registered yet stays off, and the bridge gets none.
                EXPECT_EQ(bridge->Updates(),
                          enabled ? std::vector<std::string>{"0"} : std::vector<std::string>{});
                if (enabled) {
                    ASSERT_TRUE(skan->Data().has_value());
                    EXPECT_TRUE(skan->Data()->IsSKANAttributionProcessStarted);
                    EXPECT_EQ(skan->Data()->SKANAttributionProcessStartTimestamp, kStart);
                    EXPECT_EQ(events.size(), 3u);
                } else {
                    EXPECT_FALSE(skan->Data().has_value());
                    EXPECT_EQ(Stored(kSkanDataKey), "<none>");
                    EXPECT_THAT(events, IsEmpty());
                }
            }
        }
    }
}

TEST_F(QNDLAttributionServiceTest, AnyDamagedRecordReadsAsAnOlderInstallation) {
    // Some of these are valid JSON with a value that does not fit. 18446744073709551615 is the
    // largest unsigned 64-bit number and too big for a signed one, and 4294967298 is 2 to the 32nd
    // plus 2, which a plain cut to 32 bits would turn into the good version 2. 1.6e9 is refused as
    // a floating-point number although its value is whole.
    const std::vector<std::string> damaged{
        "not json",
        "{\"fit\":1600000000,\"systemVersion\":2",
        "{\"fit\":16000",
        "null",
        "[1600000000,2]",
        "\"{\\\"fit\\\":1600000000}\"",
        "{}",
        "{\"systemVersion\":2}",
        "{\"fit\":1600000000}",
        "{\"fit\":1.6e9,\"systemVersion\":2}",
        "{\"fit\":true,\"systemVersion\":2}",
        "{\"fit\":1600000000,\"systemVersion\":\"2\"}",
        "{\"fit\":1600000000,\"systemVersion\":null}",
        "{\"fit\":18446744073709551615,\"systemVersion\":2}",
        "{\"fit\":1600000000,\"systemVersion\":4294967298}",
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        Restart();
        user->firstInstall = false;
        persistence->SetString(kAppDataKey, text, false);

        const auto service = Launch(Platform::Ios);

        EXPECT_EQ(service->GetFirstInstallTimestamp(), 1451606400);
        EXPECT_EQ(Stored(kAppDataKey), "{\"fit\":1451606400,\"systemVersion\":1}");
        // The provider is registered even after a damaged record; the version 1 that replaces it
        // is what keeps the provider off.
        EXPECT_FALSE(
            std::dynamic_pointer_cast<Attr::AppleSKANAttributionProvider>(service->GetProvider(kSkan))
                ->IsEnabled());
        EXPECT_THAT(bridge->Updates(), IsEmpty());
    }
}

// The first launch finds no record and writes version 1; the second reads that one back. Neither
// the hour in between nor the second start may turn the installation into a current one, or the
// SKAN window would open for it.
TEST_F(QNDLAttributionServiceTest, TheOlderInstallationStaysOlderAcrossRelaunches) {
    user->firstInstall = false;
    {
        const auto first = Launch(Platform::Ios);
        EXPECT_EQ(first->GetFirstInstallTimestamp(), 1451606400);
        first->Destroy();
    }
    now += 3600;
    const auto second = Launch(Platform::Ios);
    EXPECT_EQ(second->GetFirstInstallTimestamp(), 1451606400);
    EXPECT_EQ(static_cast<int>(second->AppAttributionData()->AttributionSystemVersion), 1);
    EXPECT_THAT(bridge->Updates(), IsEmpty());
    EXPECT_EQ(Stored(kSkanDataKey), "<none>");
}

TEST_F(QNDLAttributionServiceTest, TheRecordExistsOnlyBetweenStartAndDestroy) {
    auto service = std::make_shared<Attr::QNDLAttributionService>(Device(Platform::Ios));
    // A service that has been built but not started answers -1, which stands for no record, and
    // has no providers.
    EXPECT_EQ(service->GetFirstInstallTimestamp(), -1);
    EXPECT_THAT(service->GetProviderIds(), IsEmpty());

    service = Launch(Platform::Ios);
    EXPECT_EQ(service->GetFirstInstallTimestamp(), kStart);
    EXPECT_EQ(service->Ios14SKANAttributionManagedBy(), IOS14SKANManagedByProvider::ZV_CUSTOM);

    service->Destroy();
    EXPECT_EQ(service->GetFirstInstallTimestamp(), -1);
    EXPECT_THAT(service->GetProviderIds(), IsEmpty());
    // Nothing reaches a provider any more; the persisted record stays.
    bridge->calls.clear();
    // The launch itself has filled both logs, so they are emptied before the event is sent.
    events.clear();
    service->SendAttributionEvent(Attr::AppleSKANAttributionProvider::FirstInstallEventKey, nullptr);
    EXPECT_THAT(bridge->calls, IsEmpty());
    EXPECT_THAT(events, IsEmpty());
    EXPECT_EQ(Stored(kAppDataKey), "{\"fit\":" + N(kStart) + ",\"systemVersion\":2}");
}

TEST_F(QNDLAttributionServiceTest, AFailedWriteIsLoggedAndTheRecordStaysInMemory) {
    persistence->failWrites = true;
    const auto service = Launch(Platform::Android);
    EXPECT_EQ(service->GetFirstInstallTimestamp(), kStart);
    // ElementsAre allows this one line and no second; the matchers leave open what stands between
    // the prefix and the exception's type and text.
    EXPECT_THAT(ServiceLines(),
                ElementsAre(AllOf(StartsWith("ERROR Cannot persist app attribution data to disk, "
                                             "exception: "),
                                  EndsWith("runtime_error: disk full"))));
}

TEST_F(QNDLAttributionServiceTest, TheOwnerSettingIsTakenAsEnumOrNumber) {
    // warned tells whether the start has to log that the setting cannot be used; the owner is then
    // ZV_CUSTOM.
    struct Case {
        const char* name;
        Base::Value value;
        IOS14SKANManagedByProvider owner;
        bool warned;
    };
    // The number 2 stands for ADJUST, while the text ADJUST is refused even though it spells an
    // enumerator: names are not looked up.
    const std::vector<Case> cases{
        {"enum", IOS14SKANManagedByProvider::ADJUST, IOS14SKANManagedByProvider::ADJUST, false},
        {"number", 2, IOS14SKANManagedByProvider::ADJUST, false},
        {"text", std::string("ADJUST"), IOS14SKANManagedByProvider::ZV_CUSTOM, true},
        {"null", Base::Value(), IOS14SKANManagedByProvider::ZV_CUSTOM, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        PutSetting(Consts::Context::KeyIOS14SKANManagedBy, c.value);
        const auto service = Launch(Platform::Ios);
        EXPECT_EQ(service->Ios14SKANAttributionManagedBy(), c.owner);
        EXPECT_EQ(service->GetProvider(kSkan) != nullptr, c.owner == IOS14SKANManagedByProvider::ZV_CUSTOM);
        const std::vector<std::string> lines = ServiceLines();
        // An rfind from position 0 that gives 0 is a starts-with test, so what the warning adds
        // after this prefix is left open.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) {
                                    return line.rfind(
                                               "WARN core-attribution/ios14skanmanagedby is not an "
                                               "IOS14SKANManagedByProvider",
                                               0) == 0;
                                }),
                  c.warned ? 1 : 0);
    }
}

TEST_F(QNDLAttributionServiceTest, EventsReachTheRegisteredProvidersOnly) {
    const auto service = Launch(Platform::Ios);
    auto skan = std::dynamic_pointer_cast<Attr::AppleSKANAttributionProvider>(service->GetProvider(kSkan));
    auto sdk = std::dynamic_pointer_cast<Attr::AttributionSdkProvider>(service->GetProvider(kSdk));
    ASSERT_TRUE(skan && sdk);

    // The same event name gets a different value per provider, so a registration that went to both
    // or overwrote the other would show as a wrong number.
    service->RegisterAttributionEvent(kSkan, "level_5", 9);
    service->RegisterAttributionEvent(kSdk, "level_5", 4);
    // An unknown provider id, an empty event name and a null value may all be passed without harm
    // to the two registrations above.
    service->RegisterAttributionEvent("UNKNOWN", "level_6", 3);
    service->RegisterAttributionEvent(kSkan, "", 3);
    service->RegisterAttributionEvent(kSkan, "level_7", Base::Value());
    EXPECT_EQ(skan->RegisteredEvents().get("level_5")->ToString(), "9");
    EXPECT_EQ(sdk->RegisteredEvents().get("level_5")->ToString(), "4");
    EXPECT_FALSE(skan->RegisteredEvents().contains("level_6"));
    EXPECT_FALSE(skan->RegisteredEvents().contains("level_7"));

    service->SendAttributionEvent("level_5", nullptr);
    // 0 comes from the launch, which opened the window; the event then sends 9, the value
    // registered with the SKAN provider and not the 4 of the SDK one.
    EXPECT_EQ(bridge->Updates(), (std::vector<std::string>{"0", "9"}));
    EXPECT_EQ(skan->Data()->CurrentConversionValue, 9);
}

TEST_F(QNDLAttributionServiceTest, TheFactoryMakesANewServiceEachCall) {
    // The maker can be called repeatedly; if it handed out one cached service, a and b would be
    // equal.
    const Attr::QNDLAttributionService::ServiceMaker make =
        Attr::QNDLAttributionService::Factory(Device(Platform::Ios));
    const auto a = make();
    const auto b = make();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_NE(dynamic_cast<Attr::QNDLAttributionService*>(a.get()), nullptr);
}

TEST_F(QNDLAttributionServiceTest, TheServiceBootsThroughTheLocatorWithItsDependencies) {
    // The locator does the injecting here, and the services that the attribution service depends
    // on stand before it in the batch.
    ASSERT_TRUE(ServiceLocator::Instance().LoadServices(
        ServiceBatch()
            .Add<IPersistencyService>(persistence)
            .Add<Corvane::Framework::Services::User::IUserService>(user)
            .Add<Corvane::Framework::Services::Attribution::IQNDLAttributionService>(
                std::make_shared<Attr::QNDLAttributionService>(Device(Platform::Ios)))));
    auto service = ServiceLocator::Instance()
                       .GetService<Corvane::Framework::Services::Attribution::IQNDLAttributionService>();
    EXPECT_EQ(service->GetFirstInstallTimestamp(), kStart);
    EXPECT_TRUE(service->IsFirstInstallSession());
    // The analytics service booted earlier reports the window's opening.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0][0], (std::pair<std::string, std::string>{"method", "method_init"}));
}

}  // namespace
