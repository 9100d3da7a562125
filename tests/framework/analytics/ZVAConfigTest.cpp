/*
 * These tests check what the analytics configuration reports and where each value comes from: its
 * own setters, AnalyticsSettings, environment variables, the system info in use, or the clock. The
 * fluent setters act on one configuration object, while the URLs, upload timeout, encryption
 * vector, device, system and time zone are read through static calls. Those static sources are
 * shared by the whole process, so each test first puts the source it needs into a known state.
 * ScopedEnv does this for environment variables and undoes the change when its scope ends.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/utsname.h>
#include <time.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "framework/analytics/AnalyticsErrors.h"
#include "framework/analytics/AnalyticsSettings.h"
#include "framework/analytics/AppSystemInfo.h"
#include "framework/analytics/EngineSystemInfo.h"
#include "framework/analytics/ZVAConfig.h"
#include "tests/framework/analytics/AnalyticsTestSupport.h"

namespace {

using namespace AnalyticsTest;
using SDK::AnalyticsSettings;
using SDK::ZVAConfig;
using SDK::Enums::BufferType;
using SDK::Enums::Environment;

class ZVAConfigTest : public AnalyticsFixture {};

// The constructor's flag must not influence any of the defaults, so the same checks run for both
// of its values.
TEST_F(ZVAConfigTest, StartsWithTheDefaults) {
    for (bool automatic : {false, true}) {
        ZVAConfig config(automatic);
        EXPECT_FALSE(config.IDFA.has_value());
        EXPECT_FALSE(config.IDFV.has_value());
        EXPECT_FALSE(config.UserUniqueId.has_value());
        EXPECT_FALSE(config.ApplicationId.has_value());
        EXPECT_FALSE(config.ApplicationVersion.has_value());
        EXPECT_TRUE(config.PayloadAdditions.empty());
        EXPECT_EQ(config.Env(), Environment::Production);
        EXPECT_EQ(config.IsSDKOnline(), "1");
        EXPECT_EQ(config.BufferType, BufferType::Sync);
    }
    EXPECT_EQ(ZVAConfig::SDKVersion(), "4.0.0");
    EXPECT_STREQ(ZVAConfig::InternalSDKVersion, "4.0.0");
    EXPECT_STREQ(ZVAConfig::AnalyticsEventPayloadKeyEventCreateIsClientOnline, "o");
    EXPECT_STREQ(ZVAConfig::AnalyticsEventPayloadValueClientOnline, "1");
    EXPECT_STREQ(ZVAConfig::AnalyticsEventPayloadValueClientOffline, "0");
    EXPECT_STREQ(ZVAConfig::AnalyticsEventPayloadKeyEventCreateTimestamp, "t");
}

TEST_F(ZVAConfigTest, FluentSettersChangeTheSameConfiguration) {
    ZVAConfig config(true);
    // The chain ends in a reference, and the address check below proves that it still refers to
    // the object the chain began with.
    ZVAConfig& same = config.SetApplicationId("app")
                          .SetUserId("user")
                          .SetIDFA("idfa")
                          .SetIDFV("idfv")
                          .SetApplicationVersion("1.2.3")
                          .SetEnvironment(Environment::Sandbox)
                          .SetBufferType(BufferType::AsyncThreadOptimized)
                          .AddToPayload("skin_id", [] { return std::optional<std::string>("dark"); });
    EXPECT_EQ(&same, &config);
    EXPECT_EQ(config.ApplicationId, "app");
    EXPECT_EQ(config.UserUniqueId, "user");
    EXPECT_EQ(config.IDFA, "idfa");
    EXPECT_EQ(config.IDFV, "idfv");
    EXPECT_EQ(config.ApplicationVersion, "1.2.3");
    EXPECT_EQ(config.Env(), Environment::Sandbox);
    EXPECT_EQ(config.BufferType, BufferType::AsyncThreadOptimized);
    ASSERT_TRUE(config.PayloadAdditions.contains("skin_id"));

    // The chain left the environment at Sandbox, so the Production seen next can only come from
    // this call.
    config.SetEnvironmentAutomatically();
    EXPECT_EQ(config.Env(), Environment::Production);
    config.SetSDKOffline();
    EXPECT_EQ(config.IsSDKOnline(), "0");
    config.SetSDKOnline();
    EXPECT_EQ(config.IsSDKOnline(), "1");
}

// The refused call must leave the map as it was: one entry, whose provider still yields "first".
TEST_F(ZVAConfigTest, ADuplicatePayloadKeyIsRefusedAndTheFirstProviderStays) {
    ZVAConfig config(true);
    config.AddToPayload("game_index", [] { return std::optional<std::string>("first"); });
    try {
        config.AddToPayload("game_index", [] { return std::optional<std::string>("second"); });
        // FAIL returns from the test and throws nothing by default, so the catch below sees only
        // what AddToPayload throws.
        FAIL() << "a duplicate key was taken";
    } catch (const SDK::DuplicateKeyError& e) {
        EXPECT_EQ(e.Key(), "game_index");
    }
    ASSERT_EQ(config.PayloadAdditions.size(), 1u);
    // The map holds the provider, not its result. The pointer from get is dereferenced and the
    // function called to obtain the text.
    EXPECT_EQ((*config.PayloadAdditions.get("game_index"))(), "first");
}

// Only Sandbox selects the sandbox URL; every other value tried here, including numbers that name
// no enumerator, ends at production. The hosts use the reserved .invalid domain, which never
// resolves.
TEST_F(ZVAConfigTest, TheEndpointFollowsTheEnvironmentAndTheSettings) {
    AnalyticsSettings::AnalyticsUrlProd("https://prod.invalid/");
    AnalyticsSettings::AnalyticsUrlSandbox("https://sandbox.invalid/");
    struct Case {
        Environment env;
        const char* endpoint;
    };
    const std::vector<Case> cases = {
        {Environment::Sandbox, "https://sandbox.invalid/"},
        {Environment::Production, "https://prod.invalid/"},
        {static_cast<Environment>(7), "https://prod.invalid/"},  // outside the enumeration
        {static_cast<Environment>(-1), "https://prod.invalid/"},
    };
    for (const Case& c : cases) {
        // The number is traced because 7 and -1 have no enumerator name to print.
        SCOPED_TRACE(static_cast<int>(c.env));
        ZVAConfig config(false);
        config.Env(c.env);
        EXPECT_EQ(config.AnalyticsEndpoint(), c.endpoint);
        // The base ends in "/", so the path of the mapping begins with two slashes.
        EXPECT_EQ(config.AttributionEndPoint(), std::string(c.endpoint) + "/id-mapping");
    }
    // The static getters return both URLs side by side, whatever environment the configurations in
    // the loop had.
    EXPECT_EQ(ZVAConfig::AnalyticsUrlProd(), "https://prod.invalid/");
    EXPECT_EQ(ZVAConfig::AnalyticsUrlSandbox(), "https://sandbox.invalid/");
}

// Sets an environment variable for the scope and puts the old value back.
class ScopedEnv {
public:
    // A null value removes the variable for the scope, which differs from setting it to empty
    // text. The name is kept as a bare pointer, so it must outlive this object; the callers pass
    // string literals.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old text is copied before the change, because the pointer from getenv may become
        // invalid once the variable is set or removed.
        if (const char* old = ::getenv(name)) {
            old_ = old;
        }
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
        ::tzset();
    }
    // A variable that did not exist before is removed again rather than left empty. The closing
    // tzset makes the C library drop the time zone it took from a temporary TZ.
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
        ::tzset();
    }
    // A copy would restore the old value a second time, possibly over a later change.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    // Empty when the variable was not set at construction, which tells the destructor to unset it.
    std::optional<std::string> old_;
};

TEST_F(ZVAConfigTest, SettingsComeFromTheEnvironmentUnlessSetInCode) {
    // Values set in code win over the environment, so they have to go before the variables can
    // show through.
    AnalyticsSettings::Clear();
    ScopedEnv prod("TESSARA_ANALYTICS_URL_PROD", "https://env-prod.invalid/");
    ScopedEnv sandbox("TESSARA_ANALYTICS_URL_SANDBOX", nullptr);
    // The 32 hex digits make 16 bytes. Both letter cases appear, as in 0d0E0F, and must be read
    // alike.
    ScopedEnv ivText("TESSARA_ANALYTICS_IV", "000102030405060708090a0b0c0d0E0F");
    ScopedEnv timeout("TESSARA_ANALYTICS_UPLOAD_TIMEOUT", "12.5");
    EXPECT_EQ(AnalyticsSettings::AnalyticsUrlProd(), "https://env-prod.invalid/");
    EXPECT_EQ(AnalyticsSettings::AnalyticsUrlSandbox(), "");
    const std::vector<std::uint8_t> expectedIv = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    EXPECT_EQ(AnalyticsSettings::EncryptionIV(), expectedIv);
    EXPECT_DOUBLE_EQ(AnalyticsSettings::UploadTimeoutSeconds(), 12.5);

    // These settings follow reads that already returned the environment's values, so an earlier
    // read must not pin a result.
    AnalyticsSettings::AnalyticsUrlProd("https://code.invalid/");
    AnalyticsSettings::UploadTimeoutSeconds(2.0);
    EXPECT_EQ(AnalyticsSettings::AnalyticsUrlProd(), "https://code.invalid/");
    EXPECT_DOUBLE_EQ(AnalyticsSettings::UploadTimeoutSeconds(), 2.0);
    AnalyticsSettings::UploadTimeoutSeconds(-1.0);  // not kept: the environment's applies again
    EXPECT_DOUBLE_EQ(AnalyticsSettings::UploadTimeoutSeconds(), 12.5);
}

TEST_F(ZVAConfigTest, UnusableEnvironmentValuesGiveNoVectorAndTheDefaultTimeOut) {
    AnalyticsSettings::Clear();
    // Zero, negative numbers and text that is no number all give 30 seconds. The text "nan"
    // matters because common number parsers accept it, so a successful parse alone is not enough.
    for (const char* text : {"0", "-3", "abc", "nan", ""}) {
        SCOPED_TRACE(text);
        ScopedEnv timeout("TESSARA_ANALYTICS_UPLOAD_TIMEOUT", text);
        EXPECT_DOUBLE_EQ(AnalyticsSettings::UploadTimeoutSeconds(), 30.0);
    }
    // Each text breaks one rule: 4 digits give only 2 bytes, "zz" is not hex although the length
    // is right, and 34 digits give 17 bytes. The result is an empty vector, not a cut or padded
    // one.
    for (const char* text :
         {"0001", "zz0102030405060708090a0b0c0d0e0f", "000102030405060708090a0b0c0d0e0f00"}) {
        SCOPED_TRACE(text);
        ScopedEnv ivText("TESSARA_ANALYTICS_IV", text);
        EXPECT_TRUE(AnalyticsSettings::EncryptionIV().empty());
    }
}

// The default has to be checked before the replacement is installed, since Current then answers
// with the new object for later calls.
TEST_F(ZVAConfigTest, DeviceAndSystemComeFromTheSystemInfoInUse) {
    // First use: the engine's device model and the kernel's name and release.
    EXPECT_NE(std::dynamic_pointer_cast<SDK::EngineSystemInfo>(SDK::AppSystemInfo::Current()), nullptr);
    utsname name{};
    ASSERT_EQ(::uname(&name), 0);
    EXPECT_EQ(ZVAConfig::OS(), std::string(name.sysname) + " " + name.release);
    EXPECT_EQ(ZVAConfig::Device(), Engine::Application::deviceModel());

    // Device and OS follow the replacement at the next call, so neither may keep the text it
    // returned above.
    SDK::AppSystemInfo::Current(std::make_shared<FixedSystemInfo>("Pixel 7", "Android OS 14 / API-34"));
    EXPECT_EQ(ZVAConfig::Device(), "Pixel 7");
    EXPECT_EQ(ZVAConfig::OS(), "Android OS 14 / API-34");
}

TEST_F(ZVAConfigTest, TimezoneIsTheLocalOffsetAtTheCall) {
    // 2024-01-15 12:00:00 UTC and 2024-07-15 12:00:00 UTC: winter and summer in the north.
    constexpr std::int64_t kWinter = 1705320000;
    constexpr std::int64_t kSummer = 1721044800;
    struct Case {
        const char* tz;
        // Unix seconds in UTC. The date decides whether a zone with summer time is in its winter
        // or summer offset.
        std::int64_t at;
        const char* text;
    };
    // A POSIX TZ text counts hours west of UTC as positive, the reverse of the expected text: EST5
    // gives -05:00:00 and <+14>-14 gives 14:00:00. The zones with rules add an hour in July, so
    // CET-1CEST goes from 01:00:00 to 02:00:00 and EST5EDT is at -5 + 1 = -4. The quarter-hour
    // zones with 30 seconds check that minutes and seconds survive and that an offset with zero
    // hours keeps its minus sign.
    const std::vector<Case> cases = {
        {"UTC0", kWinter, "00:00:00"},
        {"<+0530>-5:30", kWinter, "05:30:00"},
        {"EST5", kWinter, "-05:00:00"},
        {"<-0330>3:30", kWinter, "-03:30:00"},
        {"<+0545>-5:45", kSummer, "05:45:00"},
        {"<+001530>-0:15:30", kWinter, "00:15:30"},
        {"<-001530>0:15:30", kWinter, "-00:15:30"},
        {"<+14>-14", kWinter, "14:00:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", kWinter, "01:00:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", kSummer, "02:00:00"},
        {"EST5EDT,M3.2.0,M11.1.0", kSummer, "-04:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tz);
        ScopedEnv tz("TZ", c.tz);
        // The offset is taken at this moment and not at the real date, so the summer and winter
        // cases hold all year.
        SetClock(c.at);
        EXPECT_EQ(ZVAConfig::Timezone(), c.text);
    }
}

}  // namespace
