// The saved game from end to end: the level save of a running level, the blob DataProvider writes,
// and the resume of that blob at the next start.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "game/rules/Constants.h"
#include "game/rules/Menus.h"
#include "game/rules/Services/DataProvider.h"
#include "game/rules/Services/GameServices.h"
#include "tests/game/rules/Systems/Player/PlayerTestSupport.h"
#include "tests/game/support/GameHarness.h"

namespace {

using GameTestSupport::GameHarness;
using MenuRequest = GameTestSupport::GameHarness::MenuRequest;
using PlayerTest::Level;
using PlayerTest::TrayPiece;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Json = nlohmann::ordered_json;

// ordered_json iterates in the order the members stand in the text, so a test can check the order
// of the keys as well as their names.
std::vector<std::string> Keys(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) {
        keys.push_back(it.key());
    }
    return keys;
}

// Only queues the request: it adds one command entity per call, and the saved level changes when
// the test next steps the game. Two calls before a step leave two commands waiting.
void RequestLevelSave(Contexts& contexts) {
    contexts.player().CreateEntity()->isSaveLevelCommand(true);
}

// Looks through all the requests the harness holds and stops at the first Present of that menu, so
// the answer says that the menu was asked for at some time, not that it is still open.
bool Presented(const GameHarness& game, const char* menu) {
    for (const MenuRequest& r : game.MenuRequests()) {
        if (r.kind == MenuRequest::Kind::Present && r.menu == menu) {
            return true;
        }
    }
    return false;
}

// Each block is type, position and colour. The three differ in position and colour, and one in
// type, so a mixed-up or dropped block shows.
const std::vector<PieceConfigBlock> kBoard{{"block", {0, 0}, 1}, {"block", {3, 4}, 2}, {"stone", {9, 9}, 4}};
// The colours of L3 tell the two reading orders apart: by columns its cells give 2, 3, 1, by rows
// they would give 2, 1, 3. The nullopt in the middle checks that an empty slot keeps its place
// between two pieces.
const std::vector<std::optional<TrayPiece>> kTray{TrayPiece{"L3", 1, {{0, 0, 2}, {0, 1, 3}, {1, 0, 1}}},
                                                  std::nullopt, TrayPiece{"I2", 3, {{0, 0, 5}, {1, 0, 5}}}};

// Each test pins the clock once its harness is made (making one resets the clock).
class SavedGameTest : public ::testing::Test {
protected:
    // The time is captured by value, so the clock stands still at ms until another Pin moves it or
    // a new harness resets it.
    static void Pin(std::int64_t ms = kPinned) {
        Base::Clock::SetOverride([ms] { return ms; });
    }

    // The pinned clock, 2021-07-04 18:05:09 UTC (local time equals UTC while pinned).
    static constexpr std::int64_t kPinned = 1625421909000;
};

TEST_F(SavedGameTest, ALevelSaveRecordsBoardTrayAndScoreAndTheBlobRoundTripsMemberByMember) {
    // Declared outside the block so that the text outlives the first harness, which is destroyed
    // before the second one boots from it.
    std::string blob;
    {
        GameHarness game;
        Pin();
        ASSERT_TRUE(game.BootAndStart());
        game.Step();
        Contexts& contexts = game.contexts();
        PlayerContext& player = contexts.player();
        ASSERT_EQ(PlayerTest::Profiles(contexts), 1);
        // The score and the dark theme both differ from what a new profile starts with (no scores,
        // LightTheme), so the checks after the second boot can't pass on defaults.
        player.ReplaceLevelScores(LevelScoreMap{{"default", 1234}});
        player.ReplaceTheme(Constants::Theme::DARK_THEME, Constants::Theme::THEMES);
        const Level level = Level::Build(contexts, {10, 10}, kBoard, kTray, 55);
        RequestLevelSave(contexts);
        game.Step();

        const std::vector<PlayerEntity*> saved = PlayerTest::SavedLevels(contexts);
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_EQ(player.GetGroup(PlayerMatcher::SaveLevelCommand()).count(), 0) << "the command is gone";
        // Comparing shared pointers compares addresses: a copy of the record with equal fields
        // would fail here.
        EXPECT_EQ(saved[0]->savedLevel().sessionData, level.record) << "the session's own record";
        EXPECT_EQ(saved[0]->score().value, 55);
        EXPECT_EQ(saved[0]->pieceConfig().size, (IntVector2{10, 10}));
        ASSERT_EQ(saved[0]->pieceConfig().blocks.size(), 3u);
        EXPECT_EQ(saved[0]->pieceConfig().blocks[1].position, (IntVector2{3, 4}));
        EXPECT_EQ(saved[0]->pieceConfig().blocks[2].type, "stone");
        const std::vector<std::optional<PieceBlock>>& pieces = saved[0]->predefinedTray().pieces;
        ASSERT_EQ(pieces.size(), 3u);
        ASSERT_TRUE(pieces[0] && pieces[2]);
        EXPECT_FALSE(pieces[1]) << "the placed middle piece is an empty slot";
        EXPECT_EQ(pieces[0]->id, "L3");
        EXPECT_EQ(pieces[0]->rotation, 1);
        // L3 has a 2 x 2 grid. Column 0 gives 2 then 3, column 1 gives 1, and the empty cell (1,
        // 1) adds nothing, so the list has three colours and not four.
        EXPECT_EQ(pieces[0]->colors, (std::vector<int>{2, 3, 1})) << "x outer, y inner";
        EXPECT_EQ(pieces[2]->colors, (std::vector<int>{5, 5}));

        // A block that left the board and one flagged destroyed are not saved; a second request
        // refreshes the same entity.
        level.blocks[0]->isRemovedFromGrid(true);
        level.blocks[1]->isDestroyed(true);
        level.session->ReplaceScore(60);
        RequestLevelSave(contexts);
        game.Step();
        ASSERT_EQ(PlayerTest::SavedLevels(contexts).size(), 1u);
        // The pointer taken before the second request is read again on purpose: it shows the
        // refreshed values only because the same entity was updated. Of three blocks, one was
        // removed and one destroyed, which leaves the stone at (9, 9).
        EXPECT_EQ(saved[0]->pieceConfig().blocks.size(), 1u);
        EXPECT_EQ(saved[0]->score().value, 60);

        GameServices::DataProvider()->SaveGame();
        // The text is read back while the harness that owns this store is still alive.
        blob = game.db().GetString("savegame", "");
    }

    const Json root = Json::parse(blob);
    // Parsing and dumping gives the same text only if the blob has no extra spaces and the parser
    // keeps the key order. A plain nlohmann::json would sort the keys and break this comparison.
    EXPECT_EQ(blob, root.dump()) << "compact JSON";
    EXPECT_THAT(Keys(root), ElementsAre("version", "createDate", "saveDate", "data"));
    EXPECT_EQ(root["saveDate"], "07/04/2021 18:05:09");
    EXPECT_EQ(root["createDate"], "07/04/2021 18:05:09") << "no save was read: the date of this save";
    EXPECT_THAT(Keys(root["data"]), ElementsAre("player", "savedLevels"));
    // Inside an entity the components come in alphabetical order, unlike the top-level members,
    // and PlayerData is written even though it is a mere flag.
    EXPECT_THAT(Keys(root["data"]["player"]),
                ElementsAre("LevelScores", "PlayedLevels", "PlayerData", "Theme"));
    ASSERT_EQ(root["data"]["savedLevels"].size(), 1u);
    EXPECT_THAT(Keys(root["data"]["savedLevels"][0]),
                ElementsAre("PieceConfig", "PredefinedTray", "SavedLevel", "Score"));
    // An empty slot is written as null instead of being left out, otherwise I2 would move from
    // slot 2 to slot 1 on reading.
    EXPECT_EQ(root["data"]["savedLevels"][0]["PredefinedTray"]["pieces"][1], nullptr);

    GameHarness game;
    // The blob must be in the store before BootAndStart, because the save is read during the boot.
    // The clock is not pinned in this half, as no date is checked.
    PlayerTest::StoreSaveBeforeBoot(blob);
    ASSERT_TRUE(game.BootAndStart());
    game.Step();
    Contexts& contexts = game.contexts();
    PlayerContext& player = contexts.player();
    ASSERT_EQ(PlayerTest::Profiles(contexts), 1);
    EXPECT_EQ(player.levelScores().values, (LevelScoreMap{{"default", 1234}}));
    EXPECT_EQ(player.theme().current, Constants::Theme::DARK_THEME);
    EXPECT_EQ(player.theme().purchasedThemes, Constants::Theme::THEMES);
    const std::vector<PlayerEntity*> saved = PlayerTest::SavedLevels(contexts);
    ASSERT_EQ(saved.size(), 1u);
    // 60 and the single block come from the second level save; 55 and three blocks would mean that
    // the blob was made from the first one.
    EXPECT_EQ(saved[0]->score().value, 60);
    ASSERT_EQ(saved[0]->pieceConfig().blocks.size(), 1u);
    EXPECT_EQ(saved[0]->pieceConfig().blocks[0].type, "stone");
    EXPECT_EQ(saved[0]->pieceConfig().blocks[0].position, (IntVector2{9, 9}));
    EXPECT_EQ(saved[0]->pieceConfig().blocks[0].color, 4);
    const std::vector<std::optional<PieceBlock>>& pieces = saved[0]->predefinedTray().pieces;
    ASSERT_EQ(pieces.size(), 3u);
    ASSERT_TRUE(pieces[0] && pieces[2]);
    EXPECT_FALSE(pieces[1]);
    EXPECT_EQ(pieces[0]->colors, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(pieces[2]->rotation, 3);
    const GameSessionData& record = *saved[0]->savedLevel().sessionData;
    EXPECT_EQ(record.gameIndex, 7);
    EXPECT_EQ(record.movesCount, 12);
    EXPECT_EQ(record.levelId, "default");

    // The saved level resumes at once: Play("default") and the in-game menu, not the main menu.
    EXPECT_TRUE(Presented(game, Menus::InGameMenu));
    EXPECT_FALSE(Presented(game, Menus::MainMenu));
    // Either state proves the resume: the load command may still be waiting after this one step,
    // or it may already have become a session.
    EXPECT_TRUE(contexts.game().hasLoadLevelCommand() || contexts.game().hasGameSession());
}

// The baseline for the broken saves below, which must end in this same state: one profile, no
// scores, the light theme and the main menu.
TEST_F(SavedGameTest, NoSaveGivesANewProfileWithBothThemesAndTheMainMenu) {
    GameHarness game;
    ASSERT_TRUE(game.BootAndStart());
    game.Step();
    Contexts& contexts = game.contexts();
    PlayerContext& player = contexts.player();
    ASSERT_EQ(PlayerTest::Profiles(contexts), 1);
    EXPECT_TRUE(player.levelScores().values.empty());
    EXPECT_TRUE(player.playedLevels().dict.empty());
    EXPECT_EQ(player.theme().current, "LightTheme");
    EXPECT_THAT(player.theme().purchasedThemes, ElementsAre("LightTheme", "DarkTheme"));
    EXPECT_TRUE(PlayerTest::SavedLevels(contexts).empty());
    EXPECT_TRUE(Presented(game, Menus::MainMenu));
    EXPECT_FALSE(Presented(game, Menus::InGameMenu));
    EXPECT_FALSE(contexts.game().hasLoadLevelCommand());
}

TEST_F(SavedGameTest, TheCreateDateIsTheFirstSavesOrTheOneLastRead) {
    std::string first;
    {
        GameHarness game;
        Pin();
        ASSERT_TRUE(game.BootAndStart());
        game.Step();
        std::shared_ptr<DataProvider> provider = GameServices::DataProvider();
        // Stays empty until a blob is read. Writing one doesn't fill it, which is why the second
        // save below takes a new create date.
        EXPECT_EQ(provider->GetSaveCreateDate(), std::nullopt);
        provider->SaveGame();
        first = game.db().GetString("savegame", "");
        EXPECT_EQ(Json::parse(first)["createDate"], "07/04/2021 18:05:09");

        // Saves of a process that read no save take their own date each time.
        Pin(kPinned + 60000);
        provider->SaveGame();
        EXPECT_EQ(Json::parse(game.db().GetString("savegame", ""))["createDate"], "07/04/2021 18:06:09");

        // After a pause and resume (a read), later saves keep the date of the blob read then.
        game.player().Pause(true);
        game.player().Pause(false);
        EXPECT_EQ(provider->GetSaveCreateDate(), "07/04/2021 18:06:09");
        // The offset counts from kPinned and not from the previous pin: 18:05:09 plus 3600000 ms
        // is 19:05:09.
        Pin(kPinned + 3600000);
        provider->SaveGame();
        const Json later = Json::parse(game.db().GetString("savegame", ""));
        EXPECT_EQ(later["createDate"], "07/04/2021 18:06:09");
        EXPECT_EQ(later["saveDate"], "07/04/2021 19:05:09");
    }
}

TEST_F(SavedGameTest, NothingIsWrittenAfterTheDeleteDataCallOrWithoutAProfile) {
    GameHarness game;
    ASSERT_TRUE(game.BootAndStart());
    game.Step();
    std::shared_ptr<DataProvider> provider = GameServices::DataProvider();
    // A marker put in after the boot, so the game never tries to read it as a save. Any write by
    // SaveGame would replace it.
    game.db().SetString("savegame", "kept", true);

    game.contexts().player().isPlayerData(false);  // the profile entity goes
    provider->SaveGame();
    EXPECT_EQ(game.db().GetString("savegame", ""), "kept")
        << "an empty profile would overwrite the stored one";

    // A profile exists again, so from here the flag alone can hold back the write.
    game.contexts().player().CreateEntity()->isPlayerData(true);
    provider->hasGDPRRemoveCall = true;
    provider->SaveGame();
    EXPECT_EQ(game.db().GetString("savegame", ""), "kept");
    provider->hasGDPRRemoveCall = false;
    // The counter-check: with a profile and the flag cleared the same call does write, so the two
    // refusals above came from the conditions under test.
    provider->SaveGame();
    EXPECT_NE(game.db().GetString("savegame", ""), "kept");
}

TEST_F(SavedGameTest, AnEndedSessionDropsTheSavedLevelAndNoSessionLeavesItAlone) {
    GameHarness game;
    ASSERT_TRUE(game.BootAndStart());
    game.Step();
    Contexts& contexts = game.contexts();
    // Level::Build gives blocks a position without entering them in the board's grid, so the stone
    // at (9, 9) never indexes the 8 x 8 array.
    const Level level = Level::Build(contexts, {8, 8}, kBoard, kTray, 10);
    RequestLevelSave(contexts);
    game.Step();
    ASSERT_EQ(PlayerTest::SavedLevels(contexts).size(), 1u);

    // No session and an ended session are different cases: the first leaves the earlier save as it
    // is, the second deletes it. The command is used up in both.
    contexts.game().RemoveGameSession();
    RequestLevelSave(contexts);
    game.Step();
    EXPECT_EQ(PlayerTest::SavedLevels(contexts).size(), 1u) << "without a session nothing changes";
    EXPECT_EQ(contexts.player().GetGroup(PlayerMatcher::SaveLevelCommand()).count(), 0);

    auto ended = std::make_shared<GameSessionData>();
    ended->isGameEnded = true;
    contexts.game().SetGameSession(ended);
    RequestLevelSave(contexts);
    // Two requests in one step: the second finds the saved level already due for removal, and both
    // commands must still be gone afterwards.
    RequestLevelSave(contexts);
    game.Step();
    EXPECT_TRUE(PlayerTest::SavedLevels(contexts).empty());
    EXPECT_EQ(contexts.player().GetGroup(PlayerMatcher::SaveLevelCommand()).count(), 0);
}

// Saves that cannot be restored start a new profile, with an error line and nothing half-made.
struct BrokenSave {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores, as GoogleTest demands.
    const char* name;
    std::string blob;
};

// SavedGameTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BrokenSaveTest : public SavedGameTest, public ::testing::WithParamInterface<BrokenSave> {};

TEST_P(BrokenSaveTest, StartsANewProfileAndTheMainMenu) {
    GameHarness game;
    PlayerTest::StoreSaveBeforeBoot(GetParam().blob);
    ASSERT_TRUE(game.BootAndStart());
    game.Step();
    Contexts& contexts = game.contexts();
    ASSERT_EQ(PlayerTest::Profiles(contexts), 1);
    // The one entity is the new profile. Entities already made from the readable part of a save
    // before the error was met would raise the count.
    EXPECT_EQ(PlayerTest::SaveEntities(contexts), 1) << "no entity of the broken save is left";
    // Two of the cases store a score of 9 for "default", so an empty map shows that nothing was
    // carried over from them.
    EXPECT_TRUE(contexts.player().levelScores().values.empty());
    EXPECT_EQ(contexts.player().theme().current, "LightTheme");
    EXPECT_TRUE(Presented(game, Menus::MainMenu));
    EXPECT_GE(game.log().Count(Engine::LogType::Error), 1u);
}

// A level that restores without error, with an empty board and tray. Placed in a broken save, it
// makes sure that the failure comes from the other part.
const std::string kGoodLevel =
    R"({"PieceConfig":{"blocks":[],"size":{"x":10,"y":10}},"PredefinedTray":{"pieces":[null,null,null]},)"
    R"("SavedLevel":{"sessionData":{"gameIndex":1}},"Score":{"value":3}})";

// The damage moves inwards from case to case: the text, the root, the data member, the player
// part, then single components. SecondSavedLevelBroken has a good profile and a good first level,
// yet one string in place of a number discards them all: a save is restored whole or not at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenSaveTest,
    ::testing::Values(
        BrokenSave{"NotJson", "{\"version\":\"1.0\",\"data\":{"}, BrokenSave{"NotAnObject", "[1,2,3]"},
        BrokenSave{"DataNotAnObject", R"({"version":"1.0","data":7})"},
        BrokenSave{"NoPlayerPart", R"({"version":"1.0","data":{"savedLevels":[)" + kGoodLevel + "]}}"},
        BrokenSave{
            "ProfileWithoutPlayerData",
            R"({"version":"1.0","data":{"player":{"LevelScores":{"values":{"default":9}}},"savedLevels":[]}})"},
        BrokenSave{"ComponentOfTheWrongShape",
                   R"({"version":"1.0","data":{"player":{"PlayerData":{},"Theme":{"current":5}}}})"},
        BrokenSave{
            "SecondSavedLevelBroken",
            R"({"version":"1.0","data":{"player":{"PlayerData":{},"LevelScores":{"values":{"default":9}}},)"
            R"("savedLevels":[)" +
                kGoodLevel + R"(,{"Score":{"value":"x"}}]}})"}),
    [](const ::testing::TestParamInfo<BrokenSave>& info) { return std::string(info.param.name); });

TEST_F(SavedGameTest, AProfileGetsWhatItMissesAndKeepsOnlyTheComponentsASaveHolds) {
    GameHarness game;
    // A profile without PlayedLevels and Theme, and a saved level that also claims to be a
    // profile and carries a theme command: one profile, and the saved level still resumes.
    PlayerTest::StoreSaveBeforeBoot(
        R"({"version":"1.0","createDate":"01/02/2020 03:04:05","saveDate":"x","data":{)"
        R"("player":{"LevelScores":{"values":{"default":77}},"PlayerData":{},"SaveLevelCommand":{}},)"
        R"("savedLevels":[{"ChangeThemeCommand":{"themeId":"DarkTheme"},"PieceConfig":{"blocks":[],"size":{"x":10,"y":10}},)"
        R"("PlayerData":{},"PredefinedTray":{"pieces":[null,null,null]},"SavedLevel":{"sessionData":{"gameIndex":4}},)"
        R"("Score":{"value":3},"Theme":{"current":"DarkTheme","purchasedThemes":[]}},)"
        R"({"Score":{"value":1}}]}})");
    ASSERT_TRUE(game.BootAndStart());
    game.Step(2);
    Contexts& contexts = game.contexts();
    PlayerContext& player = contexts.player();
    ASSERT_EQ(PlayerTest::Profiles(contexts), 1);
    EXPECT_EQ(player.levelScores().values.at("default"), 77);
    EXPECT_TRUE(player.playedLevels().dict.empty());
    // The saved level names DarkTheme twice, in its Theme and in its command. LightTheme here
    // shows that the missing theme was filled from the defaults and that neither of the two took
    // effect.
    EXPECT_EQ(player.theme().current, "LightTheme");
    EXPECT_THAT(player.theme().purchasedThemes, ElementsAre("LightTheme", "DarkTheme"));
    const std::vector<PlayerEntity*> saved = PlayerTest::SavedLevels(contexts);
    // The last element is well formed but has no SavedLevel, so it alone is dropped. A component
    // of the wrong shape would have cost the whole save.
    ASSERT_EQ(saved.size(), 1u) << "the element without a session is dropped";
    EXPECT_EQ(saved[0]->savedLevel().sessionData->gameIndex, 4);
    EXPECT_FALSE(saved[0]->isPlayerData());
    EXPECT_FALSE(saved[0]->hasTheme());
    // The profile and the one saved level.
    EXPECT_EQ(PlayerTest::SaveEntities(contexts), 2);
    EXPECT_TRUE(Presented(game, Menus::InGameMenu));
    // The date is handed back as the text in the blob, and the unreadable saveDate "x" next to it
    // does not spoil the restore.
    EXPECT_EQ(GameServices::DataProvider()->GetSaveCreateDate(), "01/02/2020 03:04:05");
}

}  // namespace
