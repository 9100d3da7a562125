/*
 * Turns JSON into config entities and checks the outcome, along with lookups, unloading, matching
 * and typed reading of resource files. A test writes files into a temporary folder that the
 * fixture has made the resource folder, or hands the text over directly, then reads back the
 * registry, the entities and the captured log. The registry and the contexts are singletons, so
 * state carries over from one load to the next. Where a test runs several cases in a loop, it
 * resets them and then sets up the capture and the folder again.
 */
#include "game/rules/Config/ConfigManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/Reset.h"
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "game/model/Config/ConfigContext.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/Config/ConfigExtensions.h"
#include "game/rules/Services/DataProvider.h"
#include "tests/support/TestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Configuration files of the test's own, in a resource folder of its own.
class ConfigManagerTest : public TestSupport::SingletonTest {
protected:
    // The capture and the folder follow the base class's own set-up. The loops over cases repeat
    // the same two steps, in this order, after each reset of the singletons.
    void SetUp() override {
        SingletonTest::SetUp();
        capture.emplace();
        Engine::Resources::SetFolder(folder.Path());
    }
    // Undoes SetUp in reverse: the capture ends before the base class tears down.
    void TearDown() override {
        capture.reset();
        SingletonTest::TearDown();
    }

    // The path carries no extension, just as LoadFile takes it: "Data/First" is written to
    // Data/First.json under the folder. The stream is a temporary, so it is flushed and closed at
    // the end of the statement, before a test loads the file.
    void Write(const std::string& path, const std::string& text) {
        const std::filesystem::path file = folder.Path() / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    ConfigContext& config() { return Contexts::sharedInstance().config(); }
    // Gives the ids in the registry's own iteration order, which the tests compare as it is. Where
    // no entity holds Config the result is empty, so this can also be asked after a load that
    // failed.
    std::vector<std::string> RegisteredIds() {
        std::vector<std::string> ids;
        if (config().hasConfig()) {
            for (const auto& [id, ref] : config().config().entities) {
                ids.push_back(id);
            }
        }
        return ids;
    }
    std::vector<std::string> Errors() { return capture->Sink().Lines(Engine::LogType::Error); }

    TestSupport::TempDir folder;
    // Optional, so that a test can restart it: emplace destroys the old capture before it makes
    // the new one, and the lines of an earlier case are gone.
    std::optional<Engine::ScopedLogCapture> capture;
};

// Both files define "board" with a GridConfig. The values of the second are all 9, so a value that
// was overwritten or mixed would show at once.
TEST_F(ConfigManagerTest, FilesMergeIntoOneRegistryAndTheFirstDefinitionWins) {
    Write("Data/First", R"({
        "board": {"GridConfig": {"tileSize": {"x": 1, "y": 1}, "origin": {"x": 0, "y": 2}, "spacing": 0.05}},
        "normal_tile": {"Prefab": {"name": "Prefabs/Tile"}}
    })");
    Write("Data/Second", R"({
        "piece": {"Health": {"value": 4}},
        "board": {"GridConfig": {"tileSize": {"x": 9, "y": 9}, "origin": {"x": 9, "y": 9}, "spacing": 9},
                  "Prefab": {"name": "Prefabs/Board"}}
    })");
    ConfigManager::LoadFile("Data/First");
    ConfigManager::LoadFile("Data/Second");

    // Ids in the order they first appeared, across files.
    EXPECT_THAT(RegisteredIds(), ElementsAre("board", "normal_tile", "piece"));
    ConfigEntity* board = ConfigManager::GetConfigEntity("board");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->id().value, "board");
    EXPECT_FLOAT_EQ(board->gridConfig().tileSize.x, 1.0f);
    EXPECT_FLOAT_EQ(board->gridConfig().origin.y, 2.0f);
    // A later file still adds the components an id does not have yet.
    ASSERT_TRUE(board->hasPrefab());
    EXPECT_EQ(board->prefab().name, "Prefabs/Board");
    // The refused GridConfig costs one error and nothing more: the Prefab beside it in the same
    // object and the other ids of the file are still taken.
    EXPECT_THAT(Errors(), ElementsAre("GridConfig component is already added to board config!"));
    EXPECT_EQ(ConfigManager::GetConfigEntity("piece")->health().value, 4);
}

// Each case puts one key to be ignored beside a good Health of 2, so the checks show both that the
// key did nothing and that the rest of the entity was still read.
TEST_F(ConfigManagerTest, NamesThatAreNoComponentNamesAreSkippedSilently) {
    struct Case {
        const char* name;
        const char* json;
    };
    const Case cases[] = {
        {"other letter case", R"({"a": {"gridconfig": {"spacing": 1}, "Health": {"value": 2}}})"},
        {"unknown name", R"({"a": {"Colour": {"value": 1}, "Health": {"value": 2}}})"},
        {"class name with suffix", R"({"a": {"HealthComponent": {"value": 1}, "Health": {"value": 2}}})"},
        {"null value", R"({"a": {"GridConfig": null, "Health": {"value": 2}}})"},
        {"string without a value", R"({"a": {"GridConfig": "", "Health": {"value": 2}}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the id "a". Without the reset, its Health would meet the one from the
        // case before, and a duplicate is logged as an error.
        Base::ResetAllSingletons();
        capture.emplace();
        Engine::Resources::SetFolder(folder.Path());
        ConfigManager::LoadFromText("Data/Case", c.json);
        ConfigEntity* a = ConfigManager::GetConfigEntity("a");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->health().value, 2);
        EXPECT_FALSE(a->hasGridConfig());
        // Silent means neither errors nor warnings, so both are counted.
        EXPECT_EQ(capture->Sink().Count(Engine::LogType::Error), 0u);
        EXPECT_EQ(capture->Sink().Count(Engine::LogType::Warning), 0u);
    }
}

// A file is taken whole or not at all. In the cases that parse as an object, a good "ok" comes
// before the bad entry, and it must not be registered either.
TEST_F(ConfigManagerTest, AMissingOrMalformedFileLoadsNothingAndNamesItsPath) {
    struct Case {
        const char* name;
        std::optional<const char*> text;  // nullopt: no file
        // A part of the one expected error line. For a bad entry it is the place in the file, such
        // as "bad".Health.
        const char* reason;
    };
    const Case cases[] = {
        {"missing", std::nullopt, "was not found"},
        {"not JSON", R"({"ok": {"Health": {"value": 1}}, )", "is not JSON"},
        {"array", R"([{"ok": {}}])", "not an object"},
        {"id not an object", R"({"ok": {"Health": {"value": 1}}, "bad": 3})", "\"bad\""},
        {"component does not convert",
         R"({"ok": {"Health": {"value": 1}}, "bad": {"Health": {"value": "x"}}})", "\"bad\".Health"},
        {"component not an object", R"({"ok": {"Health": {"value": 1}}, "bad": {"GridConfig": 5}})",
         "\"bad\".GridConfig"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Base::ResetAllSingletons();
        capture.emplace();
        Engine::Resources::SetFolder(folder.Path());
        // The case name makes the path unique, because files written by earlier cases stay in the
        // folder. The path of the first case is never written.
        const std::string path = std::string("Data/Broken ") + c.name;
        if (c.text) {
            Write(path, *c.text);
        }
        ConfigManager::LoadFile(path);
        const std::vector<std::string> errors = Errors();
        // Fatal on a mismatch, because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], HasSubstr(path));
        EXPECT_THAT(errors[0], HasSubstr(c.reason));
        EXPECT_FALSE(ConfigManager::IsConfigEntityLoaded("ok"));
        EXPECT_THAT(RegisteredIds(), IsEmpty());
    }
}

// ScoreConfig may sit on one entity in the whole context and Config belongs to the registry
// itself. Both are refused on "other", while its Health is still added.
TEST_F(ConfigManagerTest, TheRegistryAndUniqueComponentsAreNotTakenTwice) {
    ConfigManager::LoadFromText("Data/Score", R"({"score": {"ScoreConfig": {"blockScoreValue": 1}}})");
    ConfigManager::LoadFromText("Data/More", R"({
        "other": {"ScoreConfig": {"blockScoreValue": 5}, "Config": {}, "Health": {"value": 3}}
    })");
    EXPECT_EQ(config().scoreConfig().blockScoreValue, 1);
    ConfigEntity* other = ConfigManager::GetConfigEntity("other");
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->hasScoreConfig());
    EXPECT_FALSE(other->hasConfig());
    EXPECT_EQ(other->health().value, 3);
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 2u);
    // The message names the entity that already holds the component, "score", and not the one that
    // was refused.
    EXPECT_EQ(errors[0], "ScoreConfig component is already added to score config!");
    EXPECT_THAT(errors[1], HasSubstr("Config is the registry"));
    // The registry is still the one entity holding Config.
    EXPECT_THAT(RegisteredIds(), ElementsAre("score", "other"));
}

TEST_F(ConfigManagerTest, LookupsReportWhatIsMissing) {
    ConfigManager::LoadFromText("Data/Grid", R"({"board": {"GridConfig": {"spacing": 0.5}}})");
    EXPECT_EQ(ConfigManager::GetConfigEntity("nope"), nullptr);
    EXPECT_THAT(Errors(), ElementsAre("There is no config entity for id nope!"));

    GameContext& game = Contexts::sharedInstance().game();
    GameEntity* board = game.CreateEntity();
    board->AddId("board");
    // A game entity finds its config through the value of its Id component, and gets the same
    // entity as a lookup by that string.
    EXPECT_EQ(ConfigExtensions::GetConfigEntity(*board), ConfigManager::GetConfigEntity("board"));
    EXPECT_FLOAT_EQ(ConfigExtensions::GetConfigEntity(*board)->gridConfig().spacing, 0.5f);

    // Drops the line about "nope", so that the two errors counted below come from the two lookups
    // that follow.
    capture->Sink().Clear();
    GameEntity* anonymous = game.CreateEntity();
    EXPECT_EQ(ConfigManager::GetConfigEntity(anonymous), nullptr);
    // The cast picks the overload for game entities, since a bare nullptr does not say which
    // pointer type is meant.
    EXPECT_EQ(ConfigManager::GetConfigEntity(static_cast<const GameEntity*>(nullptr)), nullptr);
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], anonymous->ToString() + " doesn't have id component!");
}

TEST_F(ConfigManagerTest, UnloadRemovesTheIdAndItsEntityAndALaterLoadMakesItAgain) {
    ConfigManager::LoadFromText("Data/A",
                                R"({"a": {"Health": {"value": 1}}, "b": {"Health": {"value": 2}}})");
    ConfigEntity* a = ConfigManager::GetConfigEntity("a");
    // The reference turns false once its entity is destroyed, which makes it the way to see the
    // unload from outside. The raw pointer is not used after that.
    const ConfigEntityRef ref(a);

    ConfigManager::UnloadEntity("a");
    EXPECT_FALSE(ConfigManager::IsConfigEntityLoaded("a"));
    EXPECT_FALSE(ref);
    EXPECT_THAT(RegisteredIds(), ElementsAre("b"));
    // An id that is not loaded: nothing, not even a line.
    ConfigManager::UnloadEntity("a");
    ConfigManager::UnloadEntity("never");
    // Counts entries of every type, so IsConfigEntityLoaded must be silent about an id that is
    // gone, unlike GetConfigEntity.
    EXPECT_EQ(capture->Sink().Entries().size(), 0u);

    ConfigManager::LoadFromText("Data/A", R"({"a": {"Health": {"value": 7}}})");
    EXPECT_EQ(ConfigManager::GetConfigEntity("a")->health().value, 7);
    // An id that is loaded again goes to the end and does not get its old place back.
    EXPECT_THAT(RegisteredIds(), ElementsAre("b", "a"));
}

TEST_F(ConfigManagerTest, GetConfigEntitiesMatchesTheComponents) {
    ConfigManager::LoadFromText("Data/A", R"({
        "a": {"Health": {"value": 1}}, "b": {"Prefab": {"name": "x"}}, "c": {"Health": {"value": 3}}
    })");
    std::vector<std::string> ids;
    for (ConfigEntity* e : ConfigManager::GetConfigEntities(ConfigMatcher::Health())) {
        ids.push_back(e->id().value);
    }
    // Sorted first, so the test does not depend on the order in which matches are returned.
    std::sort(ids.begin(), ids.end());
    EXPECT_THAT(ids, ElementsAre("a", "c"));
}

TEST_F(ConfigManagerTest, DataProviderLoadsTheSevenFilesInOrder) {
    const char* files[] = {"GridConfig",  "TileConfig", "BlockConfig",   "PieceConfig",
                           "ScoreConfig", "AdsConfig",  "TutorialConfig"};
    for (const char* file : files) {
        // For TileConfig this gives {"order": {"Info": {"title": "TileConfig"}}, "TileConfig":
        // {}}. The shared id shows which file came first, and the file's own id, registered even
        // with an empty object, shows its place in the sequence.
        Write(std::string("Data/") + file,
              std::string(R"({"order": {"Info": {"title": ")") + file + R"("}}, ")" + file + R"(": {}})");
    }
    DataProvider provider;
    provider.Start();

    EXPECT_THAT(RegisteredIds(), ElementsAre("order", "GridConfig", "TileConfig", "BlockConfig",
                                             "PieceConfig", "ScoreConfig", "AdsConfig", "TutorialConfig"));
    EXPECT_EQ(ConfigManager::GetConfigEntity("order")->info().title, "GridConfig");
    // All seven files give "order" an Info. The first is kept and each of the other six logs one
    // duplicate.
    EXPECT_EQ(Errors().size(), 6u);
}

TEST_F(ConfigManagerTest, LoadTextAssetReadsJsonIntoTheType) {
    Write("Data/Numbers", R"({"one": 1, "two": 2})");
    Write("Data/Words", R"(["not", "numbers"])");
    const auto numbers = DataProvider::LoadTextAsset<std::map<std::string, int>>("Data/Numbers");
    ASSERT_TRUE(numbers);
    EXPECT_EQ(numbers->at("two"), 2);
    using Numbers = std::map<std::string, int>;
    // Valid JSON of the wrong shape fails like an absent file: an empty result and one error with
    // the path. The alias keeps the comma of the map type out of the macro's argument list, where
    // it would split the argument.
    EXPECT_FALSE(DataProvider::LoadTextAsset<Numbers>("Data/Words"));
    EXPECT_FALSE(DataProvider::LoadTextAsset<Numbers>("Data/None"));
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_THAT(errors[0], HasSubstr("Data/Words"));
    EXPECT_THAT(errors[1], HasSubstr("Data/None"));
}

}  // namespace
