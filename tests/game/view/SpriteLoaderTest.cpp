/*
 * Checks how paths of the form "Loader@sprite" become sprites, from JSON tables of paired key and
 * value arrays, and how such a table behaves when it is filled in code. The fixture writes one
 * table, Shapes, before each of its tests, and some tests write further ones. A loader is cached
 * under its id from the first request, even when loading failed, so a resource has to be written
 * before its id is first asked for. The two-array dictionary is also tested without the fixture,
 * over plain ints.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/Rendering/SpriteRenderer.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "game/data/GameData.h"
#include "game/view/SerializableDictionary.h"
#include "game/view/SpriteExtensions.h"
#include "game/view/SpriteLoader.h"
#include "game/view/StringSpriteDictionary.h"
#include "tests/game/view/ViewTestSupport.h"

namespace {

using Engine::LogType;
using Engine::SpriteShape;

class SpriteLoaderTest : public ViewTest::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // The key "square" stands here twice on purpose, 10 by 20 first and size 40 last, so that
        // tests can tell which one wins. The four pairs give three sprites.
        WriteResource("SpriteLoaders/Shapes.json", R"({
            "id": "Shapes", "path": "SpriteLoaders/Shapes",
            "stringSprite": {
                "keys": ["square", "round", "dot", "square"],
                "values": [
                    {"shape": "Solid", "width": 10, "height": 20},
                    {"shape": "RoundedSquare", "size": 50, "cornerRadius": 8},
                    {"shape": "Circle", "size": 30, "pixelsPerUnit": 60},
                    {"shape": "Solid", "size": 40}
                ]
            }})");
    }
};

TEST_F(SpriteLoaderTest, PathsNameALoaderAndASpriteJoinedByAnAt) {
    struct Case {
        const char* path;
        const char* sprite;  // the expected sprite's name, or nullptr for none
        // Compared only when a sprite is expected, so the 0 in the nullptr rows is never read.
        int width;
    };
    const Case cases[] = {
        {"Shapes@round", "round", 50},
        {"Shapes@dot", "dot", 30},
        {"Shapes@round@square", "round", 50},  // the part after a second '@' is ignored
        {"Shapes@", nullptr, 0},
        {"Shapes", nullptr, 0},
        {"", nullptr, 0},
        {"@round", nullptr, 0},
        {"Shapes@missing", nullptr, 0},
        {"Nowhere@round", nullptr, 0},
        {"../Shapes@round", nullptr, 0},
    };
    // One row goes wrong at each point of the lookup: no '@', an empty part on either side of it,
    // an unknown sprite, an unknown loader and an id that climbs out of the folder. These must
    // give nullptr and not a default sprite.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto sprite = SpriteLoader::GetSprite(c.path);
        if (!c.sprite) {
            EXPECT_EQ(sprite, nullptr);
            continue;
        }
        // A fatal check, because the lines below dereference the sprite.
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->name(), c.sprite);
        EXPECT_EQ(sprite->width(), c.width);
    }
    const auto dot = SpriteLoader::GetSprite("Shapes@dot");
    EXPECT_EQ(dot->shape(), SpriteShape::Circle);
    // The 60 comes from the table's own pixelsPerUnit entry for "dot", which shows that optional
    // fields are read along with the size.
    EXPECT_FLOAT_EQ(dot->pixelsPerUnit(), 60.0f);
    EXPECT_EQ(SpriteLoader::GetSprite("Shapes@round")->shape(), SpriteShape::RoundedSquare);
}

TEST_F(SpriteLoaderTest, ARepeatedNameKeepsTheLaterSpriteInTheFirstPlace) {
    // Reading the pairs in order puts "square" first with width 10, then the fourth pair
    // overwrites its value with width 40 but leaves its place. That gives the order square, round,
    // dot and a count of 3 from four pairs.
    SpriteLoader* loader = SpriteLoader::Instance("Shapes");
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->id, "Shapes");
    EXPECT_EQ(loader->GetCount(), 3);
    EXPECT_THAT(loader->GetPathList(), testing::ElementsAre("square", "round", "dot"));
    EXPECT_EQ(loader->Get("square")->width(), 40);
    EXPECT_FALSE(loader->stringSprite.keys.has_value()) << "the pair arrays are dropped once read";
    EXPECT_FALSE(loader->stringSprite.values.has_value());
}

TEST_F(SpriteLoaderTest, ALoaderIsLoadedOnceAndAFailedLoadIsNeverTriedAgain) {
    SpriteLoader* shapes = SpriteLoader::Instance("Shapes");
    // Compares pointers: the second request must return the same object, not an equal copy.
    EXPECT_EQ(SpriteLoader::Instance("Shapes"), shapes);

    // Asks before the resource exists, which stores "no loader" under the id Late. The valid file
    // written next must not change that answer.
    EXPECT_EQ(SpriteLoader::GetSprite("Late@one"), nullptr);
    WriteResource("SpriteLoaders/Late.json",
                  R"({"stringSprite": {"keys": ["one"], "values": [{"shape": "Circle", "size": 4}]}})");
    EXPECT_EQ(SpriteLoader::GetSprite("Late@one"), nullptr) << "the missing loader was cached as none";
    EXPECT_EQ(SpriteLoader::Instance("Late"), nullptr);
}

TEST_F(SpriteLoaderTest, AnAssetThatIsNoSpriteTableGivesNoLoaderAndAnError) {
    // In order: a top level that is no object, two keys for one value, a key that is no string, an
    // unknown shape, a size of zero, and an image that names no sprite written by this test.
    const char* broken[] = {
        R"([1, 2])",
        R"({"stringSprite": {"keys": ["a", "b"], "values": [{"shape": "Circle", "size": 4}]}})",
        R"({"stringSprite": {"keys": [3], "values": [{"shape": "Circle", "size": 4}]}})",
        R"({"stringSprite": {"keys": ["a"], "values": [{"shape": "Star", "size": 4}]}})",
        R"({"stringSprite": {"keys": ["a"], "values": [{"shape": "Circle", "size": 0}]}})",
        R"({"stringSprite": {"keys": ["a"], "values": [{"image": "Sprites/None"}]}})",
    };
    int n = 0;
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        // A new id for each text, Broken0 to Broken5, since a failed load stays cached and a
        // shared id would leave the later texts unread.
        const std::string id = "Broken" + std::to_string(n++);
        WriteResource("SpriteLoaders/" + id + ".json", text);
        // Emptied each time so that the error found below must come from this text.
        Log().Clear();
        EXPECT_EQ(SpriteLoader::Instance(id), nullptr);
        EXPECT_TRUE(Log().Contains(LogType::Error, id));
    }
}

TEST_F(SpriteLoaderTest, TheTableCanBeKeptUpInCode) {
    SpriteLoader loader;
    EXPECT_EQ(loader.GetCount(), 0);
    EXPECT_TRUE(loader.Add("b", Engine::Sprite::Circle("b", 8)));
    EXPECT_TRUE(loader.Add("a", Engine::Sprite::Circle("a", 8)));
    // Adding under a taken name is refused and keeps the first sprite, unlike reading the arrays,
    // where the later value wins.
    EXPECT_FALSE(loader.Add("b", Engine::Sprite::Circle("other", 8)));
    EXPECT_EQ(loader.Get("b")->name(), "b");
    EXPECT_EQ(loader.GetCount(), 2);
    std::vector<std::string> names = loader.GetPathList();
    names.push_back("changed");  // a new list, not the table
    EXPECT_THAT(loader.GetPathList(), testing::ElementsAre("b", "a"));
    loader.Clear();
    EXPECT_EQ(loader.GetCount(), 0);
    EXPECT_EQ(loader.Get("a"), nullptr);
}

TEST_F(SpriteLoaderTest, TheGamesBoardTableHoldsItsShapes) {
    // Leaves the folder of the test resources for the game's own, so this test depends on the
    // shipped Board table.
    Engine::Resources::SetFolder(GameData::ResourceFolder());
    for (const char* name : {"tile", "block", "dot"}) {
        EXPECT_NE(SpriteLoader::GetSprite(std::string("Board@") + name), nullptr) << name;
    }
    EXPECT_EQ(Log().Count(LogType::Error), 0u);
}

// A dictionary of the engine's two-array form over ints.
class IntDictionary final : public SerializableDictionary<std::string, int> {};

TEST(SerializableDictionaryTest, WritingPairsTheArraysAndReadingKeepsTheLastValueOfAKey) {
    IntDictionary d = IntDictionary::New<IntDictionary>();
    EXPECT_TRUE(d.dictionary.empty());
    d.dictionary.insert_or_assign("one", 1);
    d.dictionary.insert_or_assign("two", 2);
    // The arrays stay unset until this call fills them from the dictionary, with keys and values
    // at matching positions.
    d.OnBeforeSerialize();
    ASSERT_TRUE(d.keys && d.values);
    EXPECT_THAT(*d.keys, testing::ElementsAre("one", "two"));
    EXPECT_THAT(*d.values, testing::ElementsAre(1, 2));

    IntDictionary read;
    read.keys = std::vector<std::string>{"a", "b", "a"};
    read.values = std::vector<int>{1, 2, 3};
    // The pairs are applied in order: a=1, b=2, then a=3 replaces the 1. Two entries remain, and
    // both arrays are reset afterwards.
    read.OnAfterDeserialize();
    EXPECT_EQ(read.dictionary.size(), 2u);
    EXPECT_EQ(read.dictionary.at("a"), 3);
    EXPECT_EQ(read.dictionary.at("b"), 2);
    EXPECT_EQ(read.dictionary.begin()->first, "a");
    EXPECT_FALSE(read.keys.has_value());
    EXPECT_FALSE(read.values.has_value());

    IntDictionary nothing;
    // An entry from before the read must go, because reading replaces the contents and does not
    // merge into them.
    nothing.dictionary.insert_or_assign("stale", 1);
    nothing.OnAfterDeserialize();
    EXPECT_TRUE(nothing.dictionary.empty()) << "reading no arrays gives an empty dictionary";
}

TEST_F(SpriteLoaderTest, SetAlphaKeepsTheTint) {
    auto* renderer = Engine::Scene::CreateObject("r")->AddComponent<Engine::SpriteRenderer>();
    renderer->color({0.2f, 0.4f, 0.6f, 1.0f});
    // Only the alpha passed here may change; the three tint channels have to come back as they
    // were set.
    SpriteExtensions::SetAlpha(*renderer, 0.4f);
    const Engine::Color c = renderer->color();
    EXPECT_FLOAT_EQ(c.r, 0.2f);
    EXPECT_FLOAT_EQ(c.g, 0.4f);
    EXPECT_FLOAT_EQ(c.b, 0.6f);
    EXPECT_FLOAT_EQ(c.a, 0.4f);
}

}  // namespace
