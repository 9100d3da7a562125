/*
 * Fills the shared Context store from the game's settings and reads the entries back, checking
 * type as well as value. The values can come from the game's own settings file, from a deployment
 * file that overrides it, and from environment variables that override both. A source has to be in
 * place before the boot or the call to Initialize, because an entry that is already in the store
 * is not replaced. The tests also read the captured log, since a setting that is left out must be
 * reported by name and a secret must never be written there.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "framework/ads/AdsContext.h"
#include "framework/analytics/Enums/BufferType.h"
#include "framework/core/Context/Context.h"
#include "framework/crash/CrashReporterSdkAdapterOptions.h"
#include "framework/crash/CrashReporterServiceConsts.h"
#include "framework/crash/ICrashReporterAdapterOptions.h"
#include "game/app/Settings/ContextInitializer.h"
#include "game/app/Settings/ServiceSettings.h"
#include "tests/game/support/GameHarness.h"

namespace {

using namespace GameTestSupport;
using Corvane::Framework::Core::Context::Context;
using Corvane::Framework::Services::Analytics::SDK::Enums::BufferType;
using Corvane::Framework::Services::CrashReporter::CrashReporterSdkAdapterOptions;
using Corvane::Framework::Services::CrashReporter::CrashReporterServiceConsts;
using Corvane::Framework::Services::CrashReporter::ICrashReporterAdapterOptions;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Both the value handed to the settings and the text searched for in the log, so it is long and
// irregular enough that a match there can only be the secret itself.
constexpr const char* kSecret = "Qw3rTy7uIo9pAs2dFg4hJk6lZx8cVb1N";

// Whether the stored value is a T equal to expected.
template <class T>
std::function<bool(const Base::Value&)> Is(T expected) {
    // The lambda keeps its own copy of expected, so a temporary passed to Is stays valid while the
    // table of cases lives. T comes from the argument: Is(86400) asks for an int and Is(1.0f) for
    // a float, and text has to be wrapped in std::string because a bare literal would make T a
    // const char*.
    return [expected](const Base::Value& v) {
        const T* stored = v.TryGet<T>();
        // The null test comes first, so a value held under another type fails the check instead of
        // being dereferenced.
        return stored && *stored == expected;
    };
}

// Returns the value itself, so a caller that looks inside it through the pointer from TryGet must
// keep the result in a local for as long as it uses the pointer, as listValue and groupsValue do.
Base::Value Get(const char* context, const char* key) {
    return Context::GetInstance().GetData(context, key);
}

void WriteFile(const std::filesystem::path& file, const std::string& text) {
    // An ofstream does not create folders, and opening it in a missing one would fail without a
    // sound; the file under "Settings" depends on this step.
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the whole text is in
    // the file before the caller's next line reads it.
    std::ofstream(file) << text;
}

class ServiceSettingsTest : public GameTest {
protected:
    // Every line the run wrote.
    std::string AllLog() {
        std::string all;
        for (const Engine::LogEntry& e : game.log().Entries()) {
            // The line break keeps neighbouring entries apart, so a search cannot match text that
            // runs from the end of one into the start of the next.
            all += e.text + "\n";
        }
        return all;
    }
    TestSupport::TempDir folder;
};

// Boot alone has to be enough: no frame is stepped before the store is read.
TEST_F(ServiceSettingsTest, MainFillsEveryContextWithTheSettingsOfTheGame) {
    game.Boot();
    struct Case {
        const char* context;
        const char* key;
        std::function<bool(const Base::Value&)> check;
    };
    using Ctx = ContextInitializer;
    // The stored type is part of each expectation: Is(0) rejects a float zero, and
    // Is(Ctx::TokenMap{}) wants an empty map that is present, not a missing entry.
    const std::vector<Case> cases = {
        {"QNDLCoreComplianceService", "disable-compliance-gdpr", Is(false)},
        {"QNDLCoreComplianceService", "disable-compliance-ccpa", Is(false)},
        {"QNDLCoreComplianceService", "disable-compliance-appleatt", Is(false)},
        {"ctx/core-attribution", "skan-attr-window-time-limit", Is(86400)},
        // The attribution manager's 64 names, first the first-install key, last RevenueGt399_15.
        {"ctx/core-attribution", "skan-custom-event-map",
         [](const Base::Value& v) {
             // The size is tested first, which makes begin() and end() - 1 valid to read. Checking
             // both ends also pins the order of the entries: the last of the 64 carries the number
             // 63, and it must be stored as a 32-bit integer.
             const auto* map = v.TryGet<Ctx::AttributionEventMap>();
             return map && map->size() == 64u &&
                    map->begin()->first == "f6e0c134-47f3-4b02-b86b-2070fbb126f3" &&
                    (map->end() - 1)->first == "RevenueGt399_15" &&
                    (map->end() - 1)->second.TryGet<std::int32_t>() &&
                    *(map->end() - 1)->second.TryGet<std::int32_t>() == 63;
         }},
        {"AnalyticsService", "AdjustAppToken", Is(std::string("q8m2x7k4p9r3"))},
        {"AnalyticsService", "ApplicationId", Is(std::string("com.corvane.tessara"))},
        {"AnalyticsService", "AdjustAttributionEventToken", Is(std::string())},
        {"AnalyticsService", "AdjustRevenueEventToken", Is(std::string())},
        {"AnalyticsService", "AdjustCustomEventTokenMap", Is(Ctx::TokenMap{})},
        {"AnalyticsService", "BufferType", Is(BufferType::Sync)},
        {"AnalyticsService", "PayloadExtras",
         [](const Base::Value& v) {
             return v.TryGet<Ctx::PayloadExtras>() && v.Get<Ctx::PayloadExtras>().empty();
         }},
        {"ctx/abservice", "testimplementationpolicy", Is(0)},
        {"AudioService", "audio_delay_offset_dictionary", Is(Ctx::AudioDelayOffsets{})},
        {"GameLinks", "SupportMailAddress", Is(std::string("support@example.com"))},
        {"GameLinks", "SupportMailSubject", Is(std::string("Tessara%20support"))},
        {"GameLinks", "StoreLink", Is(std::string("market://details?id=com.corvane.tessara"))},
        {"GDPRClientService", "RollbackTimeScaleValue", Is(1.0f)},
        {"GDPRClientService", "GDPRSkipConsentApproval", Is(false)},
        {"GDPRClientService", "CCPASkipConsentApproval", Is(false)},
        {"GDPRClientService", "TermsOfServiceUrl",
         Is(std::string("https://legal.corvane.games/terms-of-service"))},
        {"GDPRClientService", "LegalAdsUrl", Is(std::string("https://legal.corvane.games/ads"))},
        {"ctx/crashreporterservice", "Adapter", Is(CrashReporterServiceConsts::AdapterNames::Sdk)},
        {"ctx/crashreporterservice", "AdapterOptions",
         [](const Base::Value& v) {
             // The options are stored as a shared pointer to the interface, and TryGet has to name
             // exactly that type; asking for the concrete class would find nothing. The cast then
             // reaches the concrete options, and a null from either step fails the check.
             const auto* options = v.TryGet<std::shared_ptr<ICrashReporterAdapterOptions>>();
             const auto* sdk =
                 options ? dynamic_cast<CrashReporterSdkAdapterOptions*>(options->get()) : nullptr;
             return sdk && sdk->ApiKey() == "9ed8e20c1fb563602a7d799b9396fbed" && sdk->AutoNotify();
         }},
        {"GameLinks", "StoreLink", Is(std::string("market://details?id=com.corvane.tessara"))},
    };
    // EXPECT lets the remaining rows run after a failure, and the streamed context and key say
    // which row failed, as the check itself yields only a bool.
    for (const Case& c : cases) {
        EXPECT_TRUE(c.check(Get(c.context, c.key))) << c.context << "/" << c.key;
    }

    // 22 sounds in the map's order and one group of the 13 cleared-line sounds.
    const Base::Value listValue = Get("AudioService", "audio_data_list");
    const auto* list = listValue.TryGet<Ctx::AudioDataList>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 22u);
    EXPECT_EQ(list->begin()->first, "game_over");
    EXPECT_EQ(list->begin()->second, "Audio/GameOver");
    EXPECT_EQ(list->at("line_cleared_13"), "Audio/LineCleared13");
    EXPECT_EQ((list->end() - 1)->first, "piece_picked_up");
    const Base::Value groupsValue = Get("AudioService", "audio_group_list");
    const auto* groups = groupsValue.TryGet<Ctx::AudioGroupList>();
    ASSERT_NE(groups, nullptr);
    ASSERT_EQ(groups->size(), 1u);
    const std::vector<std::string>& cleared = groups->at("line_cleared");
    // front() and back() are undefined on an empty vector, so a wrong size has to end the test
    // here.
    ASSERT_EQ(cleared.size(), 13u);
    EXPECT_EQ(cleared.front(), "line_cleared_1");
    EXPECT_EQ(cleared.back(), "line_cleared_13");

    // No secret without the deployment's settings.
    EXPECT_FALSE(Context::GetInstance().ContainsData("GDPRClientService", "HashSecretCode"));
    // The ad networks' identifiers, as the ad service reads them back.
    using Corvane::Framework::Services::Advertising::AdsContext;
    const AdsContext::Fetcher ads = AdsContext::Fetcher::Create(Context::GetInstance());
    EXPECT_EQ(ads.GetAdmobAppIdentifier(), "ca-app-pub-5061847293018546~2958170413");
    EXPECT_EQ(ads.GetAppLovinSdkKey(),
              "Zq3Rv8Lm2Xt7Pw9Kd4Hs6Jn1Bc5Fg0Ye3Ua8Ti2Oq7Mz4Nx9Lr1Vs6Wk5Cj3Dh8Gb2-Ep7Af4Ql9Iu0Ro6Tn1S");
    EXPECT_EQ(ads.GetFyberAppId(), "274905");
    EXPECT_EQ(ads.GetSmaatoPublisherId(), "6258471935");
    EXPECT_EQ(ads.GetInMobiAccountId(), "e2f9a0b8c7d61e5f4a3b2c1d0e9f8a7b");
    EXPECT_EQ(ads.GetIronSourceApplicationKey(), "d41b7e0a");
    EXPECT_EQ(ads.GetVungleAppId(), "a9e3f1d7c2b8e6a04f1d3c5e");
    EXPECT_EQ(ads.GetEngineAdsGameId(), "8415290");
    // The fetcher hands out separate items, while the constant checked below holds the same three
    // identifiers, in the same order, as one text joined by commas.
    EXPECT_EQ(ads.GetFacebookPlacementIds(),
              (AdsContext::TextList{"5829036147208519_5937402816530274", "5829036147208519_5961478025391836",
                                    "5829036147208519_5904712685093417"}));
    // A network without a setting reads as no value at all, which a caller can tell apart from an
    // empty text.
    EXPECT_EQ(ads.GetChartboostAppId(), std::nullopt);
    EXPECT_EQ(ContextInitializer::ADMOB_APP_IDENTIFIER(), "ca-app-pub-5061847293018546~2958170413");
    EXPECT_EQ(ContextInitializer::FACEBOOK_PLACEMENT_IDS(),
              "5829036147208519_5937402816530274,5829036147208519_5961478025391836,"
              "5829036147208519_5904712685093417");
    EXPECT_EQ(ContextInitializer::ENGINEADS_GAME_ID(), "8415290");
}

TEST_F(ServiceSettingsTest, AnEntryAlreadyInTheStoreIsKept) {
    Context::GetInstance().CreateContext("AnalyticsService", false);
    // If this entry were not stored, the check at the end would say nothing about keeping it, so a
    // failure stops the test.
    ASSERT_TRUE(
        Context::GetInstance().PutData("AnalyticsService", "AdjustAppToken", std::string("mine"), true));
    ContextInitializer::Initialize();
    // The second run must change nothing either: both checks below hold after two passes over the
    // same store.
    ContextInitializer::Initialize();
    EXPECT_TRUE(Is(std::string("mine"))(Get("AnalyticsService", "AdjustAppToken")));
    // The kept entry shields only its own key; the other settings are still filled in.
    EXPECT_TRUE(Is(86400)(Get("ctx/core-attribution", "skan-attr-window-time-limit")));
}

TEST_F(ServiceSettingsTest, TheDeploymentGivesTheSecretAndOverridesValuesWithoutLoggingThem) {
    const std::filesystem::path file = folder.Path() / "deployment.json";
    // The text is put together around kSecret so that the file and the log search use the same
    // value. ApplicationId stands at the top level, outside any section, yet it is expected in the
    // AnalyticsService context.
    WriteFile(file,
              std::string(R"({"ApplicationId": "deployed-app", "GDPRClientService": {"HashSecretCode": ")") +
                  kSecret + R"("}, "AnalyticsService": {"AdjustAppToken": "d3pl0yt0k3n1"}})");
    // Has to come before the boot, which fills the store; a deployment named later would meet
    // entries that are already there.
    ServiceSettings::UseDeployment({file, false});
    ASSERT_TRUE(game.BootAndStart());

    EXPECT_TRUE(Is(std::string(kSecret))(Get("GDPRClientService", "HashSecretCode")));
    EXPECT_TRUE(Is(std::string("deployed-app"))(Get("AnalyticsService", "ApplicationId")));
    EXPECT_TRUE(Is(std::string("d3pl0yt0k3n1"))(Get("AnalyticsService", "AdjustAppToken")));
    // The rest of the section is the game's.
    EXPECT_TRUE(Is(BufferType::Sync)(Get("AnalyticsService", "BufferType")));
    EXPECT_THAT(AllLog(), ::testing::Not(HasSubstr(kSecret)));
    // With a secret given, the line that ties a missing HashSecretCode to the consent must not
    // appear.
    EXPECT_THAT(AllLog(), ::testing::Not(HasSubstr("HashSecretCode; the consent")));
}

TEST_F(ServiceSettingsTest, TheEnvironmentOverridesTheDeploymentFile) {
    const std::filesystem::path file = folder.Path() / "deployment.json";
    WriteFile(file,
              R"({"ApplicationId": "from-file", "GDPRClientService": {"HashSecretCode": "file-secret"}})");
    ::setenv(ServiceSettings::ApplicationIdVariable, "from-environment", 1);
    ::setenv(ServiceSettings::HashSecretCodeVariable, kSecret, 1);
    ServiceSettings::UseDeployment({file, true});
    // Both results are copied before the variables are removed, and the checks come last, so the
    // variables do not reach later tests in the same process even when a check fails.
    const std::string appId = ServiceSettings::ApplicationId();
    const std::optional<std::string> secret = ServiceSettings::HashSecretCode();
    ::unsetenv(ServiceSettings::ApplicationIdVariable);
    ::unsetenv(ServiceSettings::HashSecretCodeVariable);
    EXPECT_EQ(appId, "from-environment");
    EXPECT_EQ(secret, std::optional<std::string>(kSecret));
}

TEST_F(ServiceSettingsTest, TheGamesFileGivesNoSecretAndBadEntriesAreLeftOutByName) {
    // RollbackTimeScaleValue is a usable entry among bad ones: BufferType holds a text that is not
    // accepted, the time limit has a fraction where a whole number is wanted, and the secret
    // stands in a file that may not supply it. AdjustAppToken and the whole compliance section are
    // missing.
    WriteFile(folder.Path() / "Settings" / "ServiceSettings.json", R"({
        "ApplicationId": "app",
        "AnalyticsService": {"AdjustAttributionEventToken": "", "BufferType": "sync"},
        "GDPRClientService": {"HashSecretCode": "checked-in-secret", "RollbackTimeScaleValue": 1.0},
        "ctx/core-attribution": {"skan-attr-window-time-limit": 86400.5}
    })");
    // The order matters: the folder is switched first, Reload then reads the file from it, and
    // Initialize copies the outcome into the store.
    Engine::Resources::SetFolder(folder.Path());
    ServiceSettings::Reload();
    ContextInitializer::Initialize();
    // One snapshot serves every count below, so begin() and end() belong to the same container.
    const std::vector<Engine::LogEntry> entries = game.log().Entries();

    EXPECT_FALSE(Context::GetInstance().ContainsData("GDPRClientService", "HashSecretCode"));
    EXPECT_TRUE(Is(1.0f)(Get("GDPRClientService", "RollbackTimeScaleValue")));
    EXPECT_TRUE(Is(std::string())(Get("AnalyticsService", "AdjustAttributionEventToken")));
    for (const auto& [context, key] : std::vector<std::pair<const char*, const char*>>{
             {"AnalyticsService", "AdjustAppToken"},
             {"AnalyticsService", "BufferType"},
             {"ctx/core-attribution", "skan-attr-window-time-limit"},
             {"QNDLCoreComplianceService", "disable-compliance-gdpr"}}) {
        EXPECT_FALSE(Context::GetInstance().ContainsData(context, key)) << key;
        // Exactly one error must name the entry, for example "AnalyticsService/BufferType": none
        // would mean that it vanished silently, two that it was reported twice.
        EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                                [&](const Engine::LogEntry& e) {
                                    return e.type == Engine::LogType::Error &&
                                           e.text.find(std::string(context) + "/" + key) != std::string::npos;
                                }),
                  1)
            << key;
    }
    // The refused secret gives a warning, not an error, and the line names the entry without
    // showing its value.
    EXPECT_TRUE(
        game.log().Contains(Engine::LogType::Warning, "GDPRClientService/HashSecretCode; a secret is taken"));
    EXPECT_THAT(AllLog(), ::testing::Not(HasSubstr("checked-in-secret")));
}

}  // namespace
