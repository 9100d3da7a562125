/*
 * Checks how ThemeDataService finds, caches and replaces themes. The first test goes through the
 * running game, where the player's chosen theme decides what is served. The second uses services
 * of its own on a temporary resource folder, to reach themes that are missing or broken. Loaded
 * themes stay in the service's `themes` map, so the order of loading and deleting files matters to
 * the results.
 */
#include "game/rules/Services/ThemeDataService.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/Debug.h"
#include "engine/Resources.h"
#include "game/data/GameData.h"
#include "game/model/Player/PlayerContext.h"
#include "game/rules/Services/GameServices.h"
#include "game/rules/Util.h"
#include "tests/game/support/GameHarness.h"
#include "tests/support/TestSupport.h"

namespace {

using GameTestSupport::GameTest;

class ThemeDataServiceTest : public GameTest {
protected:
    void SetUp() override {
        // A fatal failure here makes the test framework pass over the test body, so no test runs
        // on a game that did not start.
        ASSERT_TRUE(game.BootAndStart());
        game.Step();
    }
};

TEST_F(ThemeDataServiceTest, TheGameServesBothThemesFromItsResources) {
    std::shared_ptr<ThemeDataService> service = GameServices::ThemeData();
    ASSERT_NE(service, nullptr);
    const std::shared_ptr<const ThemeData> light = service->GetCurrentThemeData();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->icon, "ThemeIcons/LightTheme");
    EXPECT_NE(Engine::Resources::LoadSprite(light->icon), nullptr);
    EXPECT_EQ(Util::ColorToHex(light->backgroundColor), "F4F1EAFF");
    ASSERT_EQ(light->pieceColors.size(), 5u);
    EXPECT_EQ(light->pieceColors[0].colorText, "Red");

    // Changing the player's theme is enough: the service reads the choice at the next request and
    // needs no call of its own.
    game.contexts().player().ReplaceTheme("DarkTheme", {"LightTheme", "DarkTheme"});
    const std::shared_ptr<const ThemeData> dark = service->GetCurrentThemeData();
    ASSERT_NE(dark, nullptr);
    EXPECT_EQ(Util::ColorToHex(dark->backgroundColor), "17181CFF");
    EXPECT_EQ(Util::ColorToHex(dark->popupBackgroundColor), "000000CC");
    EXPECT_EQ(service->themes.size(), 2u);
    // Compares pointers, so a second load with equal content would fail.
    EXPECT_EQ(service->GetThemeDataWithId("DarkTheme"), dark) << "cached";
}

TEST_F(ThemeDataServiceTest, AMissingOrBrokenThemeFallsBackToTheLightTheme) {
    TestSupport::TempDir folder;
    std::filesystem::create_directories(folder.Path() / "Themes");
    // Copied while the resource folder still points at the game's own files; after SetFolder the
    // source path would lie in the temporary folder.
    std::filesystem::copy_file(Engine::Resources::folder() / "Themes" / "LightTheme.json",
                               folder.Path() / "Themes" / "LightTheme.json");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before it is loaded.
    std::ofstream(folder.Path() / "Themes" / "Broken.json") << R"({"icon":"x","backgroundColor":"nothex"})";
    Engine::Resources::SetFolder(folder.Path());

    ThemeDataService service;
    service.Awake();
    game.log().Clear();
    EXPECT_FALSE(service.LoadThemeData("Missing"));
    EXPECT_EQ(game.log().Count(Engine::LogType::Error), 0u) << "a missing theme is no error";
    EXPECT_FALSE(service.LoadThemeData("Broken"));
    EXPECT_EQ(game.log().Count(Engine::LogType::Error), 1u);
    // Joined to the Themes folder this path would lead to a file that exists, so the refusal is
    // for the form of the name.
    EXPECT_FALSE(service.LoadThemeData("../Themes/LightTheme"));
    const std::shared_ptr<const ThemeData> light = service.GetThemeDataWithId("LightTheme");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(service.GetThemeDataWithId("Missing"), light);
    EXPECT_EQ(service.GetThemeDataWithId("Broken"), light);
    // The fallback is not stored under the names that were asked for; the light theme has the
    // single entry.
    EXPECT_EQ(service.themes.size(), 1u);

    std::filesystem::remove(folder.Path() / "Themes" / "LightTheme.json");
    // The first service still has the light theme in its cache, so a new one is needed to see the
    // fallback itself missing.
    ThemeDataService empty;
    empty.Awake();
    EXPECT_EQ(empty.GetThemeDataWithId("DarkTheme"), nullptr);
    // The folder is a setting shared by the whole process, so it goes back to the game's
    // resources.
    Engine::Resources::SetFolder(GameData::ResourceFolder());
}

}  // namespace
