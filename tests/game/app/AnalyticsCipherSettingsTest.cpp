// The analytics client's cipher settings as the program's start gives them: the deployment's, else
// the installation's own values, made once and kept in the data folder.

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/Hex.h"
#include "engine/Resources.h"
#include "framework/analytics/AnalyticsSettings.h"
#include "game/app/Settings/AnalyticsCipherSettings.h"
#include "game/app/Settings/ServiceSettings.h"
#include "tests/game/support/GameHarness.h"

namespace {

using namespace GameTestSupport;
using Corvane::Framework::Services::Analytics::SDK::AnalyticsSettings;
using ::testing::HasSubstr;
using ::testing::Not;

// Checks where the analytics client's cipher values come from by comparing three places: what
// AnalyticsSettings holds, what the JSON file in a data folder holds, and what the log says. Some
// tests boot the whole game, while others call AnalyticsCipherSettings or ServiceSettings directly
// on a temporary folder. A deployment or resource folder has to be set before the boot, Apply or
// read that uses it. AnalyticsSettings is reached through static calls, so its values are read
// after the step that sets them.
constexpr const char* kKey = "00112233445566778899aabbccddeeff";
// Thirty-two lowercase hexadecimal digits, which make 16 bytes. The lowercase matters, because
// IVHex turns the client's bytes back into lowercase text before comparing.
constexpr const char* kIV = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
constexpr const char* kSeed = "d3pl0y3d-s4lt-s33d";

// A file that cannot be opened gives an empty string, which the JSON parser then rejects, so a
// missing file fails the calling test instead of passing unnoticed.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::filesystem::path& file, const std::string& text) {
    // An output stream does not create folders, and one test writes below a Settings folder that
    // does not exist yet.
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // code under test can read the whole text straight away.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// The client holds the IV as raw bytes, while the kept file and the deployment spell it in
// hexadecimal; this brings both to one form.
std::string IVHex() {
    const std::vector<std::uint8_t> iv = AnalyticsSettings::EncryptionIV();
    return Base::HexLower(std::string_view(reinterpret_cast<const char*>(iv.data()), iv.size()));
}

class AnalyticsCipherSettingsTest : public GameTest {
protected:
    // This lies in the booted game's data folder, not in the fixture's own temporary folder, so it
    // fits only the tests that go through the game's start or Apply.
    std::filesystem::path Kept() const { return game.dataFolder() / AnalyticsCipherSettings::FileName; }

    std::string AllLog() {
        std::string all;
        for (const Engine::LogEntry& e : game.log().Entries()) {
            all += e.text + "\n";
        }
        return all;
    }

    // The log holds none of the values in use.
    void ExpectNoValueLogged() {
        const std::string log = AllLog();
        // The values are read from the client at the moment of the call, so call this after the
        // settings are applied and before the log is cleared.
        for (const std::string& value :
             {AnalyticsSettings::EncryptionKey(), IVHex(), AnalyticsSettings::SaltSeed()}) {
            // Every text contains the empty string, so an unset value would make the search below
            // meaningless. The assertion leaves only this helper; the calling test goes on, marked
            // as failed.
            ASSERT_FALSE(value.empty());
            EXPECT_THAT(log, Not(HasSubstr(value)));
        }
    }

    TestSupport::TempDir folder;
};

TEST_F(AnalyticsCipherSettingsTest,
       AFirstStartMakesTheInstallationsValuesKeepsThemOwnerOnlyAndTheStoreIsWritten) {
    ASSERT_TRUE(game.BootAndStart());
    ASSERT_TRUE(std::filesystem::is_regular_file(Kept()));
    struct stat info {};
    ASSERT_EQ(::stat(Kept().c_str(), &info), 0);
    // The mask drops the file type bits that stat also reports; 0600 leaves reading and writing to
    // the owner and nothing to group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const nlohmann::json kept = nlohmann::json::parse(ReadAll(Kept()));
    // An absent entry reads as an empty string, and the size checks below keep two empty keys from
    // passing as a match.
    EXPECT_EQ(kept.value("EncryptionKey", ""), AnalyticsSettings::EncryptionKey());
    EXPECT_EQ(kept.value("EncryptionIV", ""), IVHex());
    EXPECT_EQ(kept.value("SaltSeed", ""), AnalyticsSettings::SaltSeed());
    // The key is counted in characters of text and the IV in bytes: 32 hexadecimal digits against
    // 16 bytes.
    EXPECT_EQ(AnalyticsSettings::EncryptionKey().size(), 32u);
    EXPECT_EQ(AnalyticsSettings::EncryptionIV().size(), 16u);
    // Both are 32 digits once the IV is spelled out, so one value used for both would show here.
    EXPECT_NE(AnalyticsSettings::EncryptionKey(), IVHex());

    // The client enciphers its store with them: it is written, and nothing failed.
    ASSERT_TRUE(game.StepUntil(
        [&] { return std::filesystem::exists(game.dataFolder() / "corvane_analytics_store"); }, 600));
    EXPECT_TRUE(game.log().Contains(
        Engine::LogType::Log,
        "The analytics client's files are enciphered with this installation's own values"));
    // The store's existence alone does not prove that the ciphering worked, so the log is searched
    // for the failure messages too.
    EXPECT_THAT(AllLog(), Not(HasSubstr("CryptoError")));
    EXPECT_THAT(AllLog(), Not(HasSubstr("Failed to write buffer")));
    ExpectNoValueLogged();
}

TEST_F(AnalyticsCipherSettingsTest, LaterStartsReuseTheKeptValues) {
    const std::optional<AnalyticsCipherSettings::Values> first =
        AnalyticsCipherSettings::InstallationValues(folder.Path());
    ASSERT_TRUE(first);
    // Taken between the two calls, so that the comparison below also notices a second call that
    // rewrites the file in another form with equal values.
    const std::string kept = ReadAll(folder.Path() / AnalyticsCipherSettings::FileName);
    const std::optional<AnalyticsCipherSettings::Values> second =
        AnalyticsCipherSettings::InstallationValues(folder.Path());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->encryptionKey, first->encryptionKey);
    EXPECT_EQ(second->encryptionIV, first->encryptionIV);
    EXPECT_EQ(second->saltSeed, first->saltSeed);
    EXPECT_EQ(ReadAll(folder.Path() / AnalyticsCipherSettings::FileName), kept);
    EXPECT_FALSE(game.log().Contains(Engine::LogType::Warning, "analytics cipher file"));
    // Another installation has values of its own.
    TestSupport::TempDir other;
    const std::optional<AnalyticsCipherSettings::Values> others =
        AnalyticsCipherSettings::InstallationValues(other.Path());
    ASSERT_TRUE(others);
    EXPECT_NE(others->encryptionKey, first->encryptionKey);
    // No temporary is left beside the file.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        EXPECT_EQ(entry.path().filename(), AnalyticsCipherSettings::FileName);
    }
}

TEST_F(AnalyticsCipherSettingsTest, AMalformedKeptFileIsReplacedWithAWarning) {
    // The one well-formed text. The last case cuts 10 characters off it, which ends it inside the
    // name SaltSeed with the string still open.
    const std::string good = std::string(R"({"EncryptionKey": ")") + kKey + R"(", "EncryptionIV": ")" + kIV +
                             R"(", "SaltSeed": "s"})";
    // In order: an empty file, text that is not JSON, an array in place of an object, a missing
    // key, a key of 4 digits, an IV with letters outside hexadecimal, an empty seed, a seed that
    // is a number, and a file cut short.
    const std::vector<std::string> cases = {
        "",
        "not json",
        "[]",
        R"({"EncryptionIV": "0f1e2d3c4b5a69788796a5b4c3d2e1f0", "SaltSeed": "s"})",
        std::string(R"({"EncryptionKey": "0011", "EncryptionIV": ")") + kIV + R"(", "SaltSeed": "s"})",
        std::string(R"({"EncryptionKey": ")") + kKey +
            R"(", "EncryptionIV": "zz1e2d3c4b5a69788796a5b4c3d2e1f0", "SaltSeed": "s"})",
        std::string(R"({"EncryptionKey": ")") + kKey + R"(", "EncryptionIV": ")" + kIV +
            R"(", "SaltSeed": ""})",
        std::string(R"({"EncryptionKey": ")") + kKey + R"(", "EncryptionIV": ")" + kIV +
            R"(", "SaltSeed": 7})",
        good.substr(0, good.size() - 10),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        // Each case gets a fresh folder, so the replacement written for one case cannot be read by
        // the next.
        TestSupport::TempDir install;
        const std::filesystem::path file = install.Path() / AnalyticsCipherSettings::FileName;
        WriteFile(file, text);
        game.log().Clear();
        const std::optional<AnalyticsCipherSettings::Values> values =
            AnalyticsCipherSettings::InstallationValues(install.Path());
        ASSERT_TRUE(values);
        // Several cases hold this valid key beside a bad IV or seed. The key must change there as
        // well: one bad entry discards the whole set.
        EXPECT_NE(values->encryptionKey, kKey);
        EXPECT_TRUE(game.log().Contains(Engine::LogType::Warning,
                                        "is unreadable or malformed; new values replace it"));
        // The replacement is kept: the next start reads it back without a word.
        game.log().Clear();
        const std::optional<AnalyticsCipherSettings::Values> again =
            AnalyticsCipherSettings::InstallationValues(install.Path());
        ASSERT_TRUE(again);
        EXPECT_EQ(again->encryptionKey, values->encryptionKey);
        // Stricter than looking for the warning: a good file must add no log entry of any type.
        EXPECT_TRUE(game.log().Entries().empty());
    }
    // A well-formed file is used as it stands.
    TestSupport::TempDir install;
    // The counterpart to the cases above, since code that replaced every file would pass them all.
    // A seed of one character is enough.
    WriteFile(install.Path() / AnalyticsCipherSettings::FileName, good);
    const std::optional<AnalyticsCipherSettings::Values> values =
        AnalyticsCipherSettings::InstallationValues(install.Path());
    ASSERT_TRUE(values);
    EXPECT_EQ(values->encryptionKey, kKey);
    EXPECT_EQ(values->encryptionIV, kIV);
    EXPECT_EQ(values->saltSeed, "s");
}

TEST_F(AnalyticsCipherSettingsTest, TheDeploymentsValuesWinAndNoInstallationFileIsMade) {
    const std::filesystem::path file = folder.Path() / "deployment.json";
    WriteFile(file, std::string(R"({"AnalyticsService": {"EncryptionKey": ")") + kKey +
                        R"(", "EncryptionIV": ")" + kIV + R"(", "SaltSeed": ")" + kSeed + R"("}})");
    // This comes before the boot because the start takes the cipher values from the deployment.
    // The environment test passes true as the second field to let the variables count.
    ServiceSettings::UseDeployment({file, false});
    ASSERT_TRUE(game.BootAndStart());

    EXPECT_EQ(AnalyticsSettings::EncryptionKey(), kKey);
    EXPECT_EQ(IVHex(), kIV);
    EXPECT_EQ(AnalyticsSettings::SaltSeed(), kSeed);
    EXPECT_FALSE(std::filesystem::exists(Kept()));
    EXPECT_FALSE(game.log().Contains(Engine::LogType::Log, "installation's own values"));
    // They are the client's settings only, not entries of the configuration store.
    EXPECT_FALSE(ServiceSettings::Section("AnalyticsService")->contains("EncryptionKey"));
    ASSERT_TRUE(game.StepUntil(
        [&] { return std::filesystem::exists(game.dataFolder() / "corvane_analytics_store"); }, 600));
    EXPECT_THAT(AllLog(), Not(HasSubstr("CryptoError")));
    ExpectNoValueLogged();
}

TEST_F(AnalyticsCipherSettingsTest, TheEnvironmentOverridesTheDeploymentFile) {
    const std::filesystem::path file = folder.Path() / "deployment.json";
    // The file's values differ from the constants in all three entries, so a match below can only
    // come from the environment.
    WriteFile(file, R"({"AnalyticsService": {"EncryptionKey": "ffeeddccbbaa99887766554433221100",
                        "EncryptionIV": "ffeeddccbbaa99887766554433221100", "SaltSeed": "from-file"}})");
    ::setenv(ServiceSettings::EncryptionKeyVariable, kKey, 1);
    ::setenv(ServiceSettings::EncryptionIVVariable, kIV, 1);
    ::setenv(ServiceSettings::SaltSeedVariable, kSeed, 1);
    ServiceSettings::UseDeployment({file, true});
    // Read while the variables are still set and held as a copy. They are removed before the
    // checks so that they do not reach later tests in the same process.
    const ServiceSettings::AnalyticsCipher cipher = ServiceSettings::DeployedAnalyticsCipher();
    ::unsetenv(ServiceSettings::EncryptionKeyVariable);
    ::unsetenv(ServiceSettings::EncryptionIVVariable);
    ::unsetenv(ServiceSettings::SaltSeedVariable);
    // Comparing whole optionals makes an absent value a plain failure, with no empty optional
    // dereferenced.
    EXPECT_EQ(cipher.encryptionKey, std::optional<std::string>(kKey));
    EXPECT_EQ(cipher.encryptionIV, std::optional<std::string>(kIV));
    EXPECT_EQ(cipher.saltSeed, std::optional<std::string>(kSeed));
}

// A deployment that gives only some of them, or a key that is no 16 bytes: the installation's own
// values fill the gaps, and the log says so by name.
TEST_F(AnalyticsCipherSettingsTest, APartialOrUnusableDeploymentIsCompletedByTheInstallationsValues) {
    const std::filesystem::path file = folder.Path() / "deployment.json";
    // One entry of each kind: a key of 2 bytes that cannot be used, a good IV, and no seed at all.
    WriteFile(file, std::string(R"({"AnalyticsService": {"EncryptionKey": "0011", "EncryptionIV": ")") + kIV +
                        R"("}})");
    ServiceSettings::UseDeployment({file, false});
    AnalyticsCipherSettings::Apply();

    const nlohmann::json kept = nlohmann::json::parse(ReadAll(Kept()));
    // The choice is made entry by entry: the IV stays the deployment's, while the key and the seed
    // come from the installation's file.
    EXPECT_EQ(IVHex(), kIV);
    EXPECT_EQ(AnalyticsSettings::EncryptionKey(), kept.value("EncryptionKey", ""));
    EXPECT_EQ(AnalyticsSettings::SaltSeed(), kept.value("SaltSeed", ""));
    // The unusable key is reported as an error under its own name, and the incomplete set
    // separately as a warning.
    EXPECT_TRUE(
        game.log().Contains(Engine::LogType::Error, "AnalyticsService/EncryptionKey is not 32 hexadecimal"));
    EXPECT_TRUE(
        game.log().Contains(Engine::LogType::Warning, "give only part of the analytics client's cipher"));
    ExpectNoValueLogged();
}

TEST_F(AnalyticsCipherSettingsTest, TheGamesOwnFileGivesNoCipherSettings) {
    WriteFile(folder.Path() / "Settings" / "ServiceSettings.json",
              std::string(R"({"AnalyticsService": {"AdjustAppToken": "t", "EncryptionKey": ")") + kKey +
                  R"(", "EncryptionIV": ")" + kIV + R"(", "SaltSeed": ")" + kSeed + R"("}})");
    // The folder has to change first, because Reload then reads Settings/ServiceSettings.json from
    // it.
    Engine::Resources::SetFolder(folder.Path());
    ServiceSettings::Reload();
    const ServiceSettings::AnalyticsCipher cipher = ServiceSettings::DeployedAnalyticsCipher();
    EXPECT_FALSE(cipher.encryptionKey);
    EXPECT_FALSE(cipher.encryptionIV);
    EXPECT_FALSE(cipher.saltSeed);
    // Each refused entry gets a warning of its own and is also left out of the section that other
    // code reads.
    for (const char* key : {"EncryptionKey", "EncryptionIV", "SaltSeed"}) {
        EXPECT_TRUE(game.log().Contains(Engine::LogType::Warning,
                                        std::string("AnalyticsService/") + key + "; a secret is taken"))
            << key;
        EXPECT_FALSE(ServiceSettings::Section("AnalyticsService")->contains(key)) << key;
    }
    // ExpectNoValueLogged looks for the client's current values, not the refused ones, so the
    // file's texts are searched for directly.
    EXPECT_THAT(AllLog(), Not(HasSubstr(kKey)));
    EXPECT_THAT(AllLog(), Not(HasSubstr(kSeed)));
}

}  // namespace
