/*
 * Checks the conversion between entities and JSON in both directions, and along two routes:
 * through a parsed JSON value and straight from or to text. Most write checks compare whole
 * strings, so member order, number forms and null slots are part of what is fixed here. The text
 * routes are held to the value routes: the text writer must equal a dump of the built value, and
 * the text reader must give the same entity or the same error place. Failing reads are also
 * checked for what they leave in the context, which differs between a single entity and a group.
 * The tests build their own contexts, so entity counts and creation indexes start from zero.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/model/Config/ConfigContext.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Input/InputContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Serialization/EntityConversionException.h"
#include "game/model/Serialization/EntityExtensions.h"

namespace {

using Json = nlohmann::ordered_json;
using PL = PlayerComponentsLookup;
using CL = ConfigComponentsLookup;

// Takes the address of what Of<T>() refers to, because the class lists hold pointers. The two
// lists below are namespace constants, so the type objects have to live as long as they do.
template <class T>
const Ecs::ComponentType* TypeOf() {
    return &Ecs::ComponentType::Of<T>();
}

// The classes the saved game writes of the player's profile entity and of a saved level.
const EntityExtensions::ComponentTypes kProfileClasses{
    TypeOf<LevelScoresComponent>(), TypeOf<TimerComponent>(), TypeOf<PlayedLevelsComponent>(),
    TypeOf<ThemeComponent>(), TypeOf<PlayerDataComponent>()};
// The list acts as a filter and not as an order: SavedLevel stands first here, yet a written level
// starts with PieceConfig and ends with SavedLevel and Score. Rearranging the entries must not
// change the saved text.
const EntityExtensions::ComponentTypes kSavedLevelClasses{
    TypeOf<SavedLevelComponent>(), TypeOf<PieceConfigComponent>(), TypeOf<PredefinedTrayComponent>(),
    TypeOf<ScoreComponent>()};

// Supplies a real listener address to put on an entity. The tests only need the listener component
// to be present, so the callback does nothing.
class ThemeProbe : public IThemeListener {
public:
    void OnTheme(PlayerEntity&, const std::string&, const std::vector<std::string>&) override {}
};

class EntityJsonTest : public ::testing::Test {
protected:
    // Has to stay ahead of the two references: members are initialised in declaration order, and
    // both references are obtained by calling this object.
    Contexts contexts;
    PlayerContext& player = contexts.player();
    ConfigContext& config = contexts.config();
};

// --- lookup by name ---------------------------------------------------------------------------------

TEST_F(EntityJsonTest, GetComponentIndexMatchesLookupNamesExactly) {
    struct Case {
        // A reference to the base class lets rows from different contexts share one table. An
        // index means something only together with its context: 3 and 4 here belong to the input
        // and game contexts.
        const Ecs::Context& context;
        const char* id;
        int expected;
    };
    // Lookup is case-sensitive and takes the name without the Component suffix; a name that is not
    // found, the empty one included, gives -1. The positive numbers pin positions in the lookups,
    // so reordering a context's components has to be matched here.
    const Case cases[] = {
        {player, "Score", 15},
        {player, "score", -1},
        {player, "ScoreComponent", -1},
        {player, "", -1},
        {player, "SavedLevel", 13},
        {player, "SaveLevelCommand", 14},
        {contexts.game(), "BlockColor", 4},
        {config, "Breakable", 1},
        {config, "LevelEditor", -1},
        {config, "Visual", 19},
        {contexts.input(), "InputUp", 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EntityExtensions::GetComponentIndex(c.context, c.id), c.expected) << c.id;
    }
}

// --- configuration files ----------------------------------------------------------------------------

// A configuration file as the configuration loader reads it: config id to lookup names to
// component JSON.
constexpr char kConfigFile[] = R"({
  "board": {
    "GridConfig": {"tileSize": {"x": 1.1, "y": 1.1}, "origin": {"x": -4.95, "y": 0}, "spacing": 0.05}
  },
  "piece": {
    "GridConfig": {"tileSize": {"x": 0.55, "y": 0.55}, "origin": {"x": 0, "y": 0}, "spacing": 0},
    "ColliderConfig": {"canCollide": true, "size": {"x": 2.5, "y": 2.5}}
  },
  "red_block": {
    "Breakable": {},
    "Health": {"value": 2},
    "Prefab": {"name": "Prefabs/Blocks/Normal"},
    "LevelEditor": {"visualPath": "Sprites/red"}
  },
  "score": {
    "ScoreConfig": {"blockScoreValue": 1, "clearLineMuiltiplier": 1.5, "starsPerLevel": 3, "note": "unused"}
  },
  "tutorial": {
    "PredefinedTray": {"pieces": [{"id": "single", "colors": [2], "rotation": 0}, null,
                                  {"id": "valid", "colors": [], "rotation": -1}]},
    "TutorialConfig": {"piecePositions": [{"x": 4, "y": 4}, {"x": 0, "y": 0}, {"x": 3, "y": -1}]}
  },
  "default": {
    "TileConfig": {"tiles": [{"type": "hole", "position": {"x": 0, "y": 9}}], "size": {"x": 10, "y": 10}},
    "PieceWeights": {"pieces": ["single", "corner"],
                     "colors": [{"3": 1, "0": 2}, {}],
                     "weights": [{"0": 1.0, "500": 0.25}, {"0": 0.5}]}
  }
})";

// Reads each config id into one config entity, as the configuration loader does: Id first, then
// every member that names a component of the context.
std::vector<ConfigEntity*> LoadConfigFile(ConfigContext& config, const std::string& text) {
    std::vector<ConfigEntity*> entities;
    // The ordered JSON type keeps members as they stand in the text. That is why a caller can rely
    // on entity 0 being "board" and entity 5 being "default"; a sorting JSON type would put
    // "default" second.
    const Json file = Json::parse(text);
    for (const auto& [id, members] : file.items()) {
        ConfigEntity* entity = config.CreateEntity();
        entity->AddId(id);
        for (const auto& [name, value] : members.items()) {
            const int index = EntityExtensions::GetComponentIndex(config, name);
            // An unknown name has to be dropped here, since passing -1 on to DeserializeComponent
            // raises an error instead of being ignored.
            if (index < 0) {
                continue;
            }
            // The handle can be empty without an error, for instance when the value is a blank
            // string, and then nothing is added. Otherwise release() takes the component out of
            // the handle as the entity receives it, so the two do not both hold it.
            if (PooledComponent component = EntityExtensions::DeserializeComponent(config, index, value)) {
                entity->AddComponent(index, component.release());
            }
        }
        entities.push_back(entity);
    }
    return entities;
}

TEST_F(EntityJsonTest, AConfigurationFileFillsOneConfigEntityPerId) {
    const std::vector<ConfigEntity*> e = LoadConfigFile(config, kConfigFile);
    // Stops the test on a wrong count, because the lines below index the vector without further
    // checks.
    ASSERT_EQ(e.size(), 6u);

    EXPECT_EQ(e[0]->gridConfig().tileSize, (Vector2{1.1f, 1.1f}));
    EXPECT_EQ(e[0]->gridConfig().origin, (Vector2{-4.95f, 0.0f}));
    // This is an exact comparison: the decimal 0.05 in the file has to become the very float that
    // 0.05f names, with no tolerance.
    EXPECT_EQ(e[0]->gridConfig().spacing, 0.05f);
    EXPECT_TRUE(e[1]->colliderConfig().canCollide);
    EXPECT_EQ(e[1]->colliderConfig().size, (Vector2{2.5f, 2.5f}));

    // A flag written as {} is set; a member that names no component adds nothing.
    EXPECT_TRUE(e[2]->isBreakable());
    EXPECT_EQ(e[2]->health().value, 2);
    EXPECT_EQ(e[2]->prefab().name, "Prefabs/Blocks/Normal");
    // Counts Id, Breakable, Health and Prefab. LevelEditor is in the file too, but
    // GetComponentIndex gives -1 for it, so it does not make a fifth.
    EXPECT_EQ(e[2]->componentCount(), 4);

    // Fields the file leaves out keep their zero; members that name no field are ignored.
    const ScoreConfigComponent& score = e[3]->scoreConfig();
    EXPECT_EQ(score.blockScoreValue, 1);
    EXPECT_EQ(score.clearLineMuiltiplier, 1.5f);
    EXPECT_EQ(score.multipleLineMultiplier, 0.0f);
    EXPECT_EQ(score.scoreToGold, 0);
    EXPECT_EQ(score.starsPerLevel, 3);

    // An empty tray slot is none.
    const auto& pieces = e[4]->predefinedTray().pieces;
    // The null still takes up a place: three elements in the file give three slots, with the
    // middle one empty, so the later piece keeps its position in the tray.
    ASSERT_EQ(pieces.size(), 3u);
    ASSERT_TRUE(pieces[0].has_value());
    EXPECT_EQ(pieces[0]->colors, (std::vector<int>{2}));
    EXPECT_FALSE(pieces[1].has_value());
    ASSERT_TRUE(pieces[2].has_value());
    EXPECT_EQ(pieces[2]->id, "valid");
    EXPECT_TRUE(pieces[2]->colors.empty());
    EXPECT_EQ(pieces[2]->rotation, -1);
    EXPECT_EQ(e[4]->tutorialConfig().piecePositions,
              (std::vector<IntVector2>{IntVector2(4, 4), IntVector2(0, 0), IntVector2(3, -1)}));

    const TileConfigComponent& tiles = e[5]->tileConfig();
    ASSERT_EQ(tiles.tiles.size(), 1u);
    EXPECT_EQ(tiles.tiles[0].type, "hole");
    EXPECT_EQ(tiles.tiles[0].position, IntVector2(0, 9));
    EXPECT_EQ(tiles.tiles[0].color, 0);
    EXPECT_EQ(tiles.size, IntVector2(10, 10));

    // Integer-keyed maps keep the file's order.
    const PieceWeightsComponent& weights = e[5]->pieceWeights();
    EXPECT_EQ(weights.pieces, (std::vector<std::string>{"single", "corner"}));
    ASSERT_EQ(weights.colors.size(), 2u);
    EXPECT_EQ(weights.colors[0].keys(), (std::vector<int>{3, 0}));
    // at() takes the key and not the position. Key 0 is the second entry and holds 2; the entry in
    // first position, key 3, holds 1.
    EXPECT_EQ(weights.colors[0].at(0), 2);
    EXPECT_TRUE(weights.colors[1].empty());
    ASSERT_EQ(weights.weights.size(), 2u);
    EXPECT_EQ(weights.weights[0].keys(), (std::vector<int>{0, 500}));
    EXPECT_EQ(weights.weights[0].at(500), 0.25f);
}

// --- member values ----------------------------------------------------------------------------------

TEST_F(EntityJsonTest, AStringMemberIsReadAsTheJsonTextItHolds) {
    struct Case {
        Json data;
        int expected;  // the Health read, 0 for none, -1 for an error
    };
    // Json built from a C string is a JSON string holding that text, while Json::parse yields the
    // object itself. The first two rows therefore give the same component by two forms. A string
    // that is empty, blank or "null" means no component, but a real JSON null is an error, as is a
    // string whose text holds an array, another string or a cut-off object.
    const Case cases[] = {
        {Json::parse(R"({"value": 7})"), 7},
        {Json(R"({"value": 7})"), 7},
        {Json(R"(  {"value": 8}  )"), 8},
        {Json(""), 0},
        {Json("null"), 0},
        {Json("   "), 0},
        {Json(nullptr), -1},
        {Json(7), -1},
        {Json(true), -1},
        {Json::array(), -1},
        {Json("[1]"), -1},
        {Json("\"text\""), -1},
        {Json("{\"value\": "), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.dump());
        // The expected number doubles as a marker. That works because the Health values the rows
        // do read are 7 and 8, leaving 0 and -1 free.
        if (c.expected < 0) {
            EXPECT_THROW(EntityExtensions::DeserializeComponent(config, CL::Health, c.data),
                         EntityConversionException);
            continue;
        }
        PooledComponent component = EntityExtensions::DeserializeComponent(config, CL::Health, c.data);
        if (c.expected == 0) {
            // No component is reported by an empty handle and not by an exception, so a caller has
            // to test the handle before using it.
            EXPECT_FALSE(component);
        } else {
            ASSERT_TRUE(component);
            EXPECT_EQ(static_cast<HealthComponent&>(*component).value, c.expected);
        }
    }
}

// Reads `input` as the component `name` of a new entity and writes that entity back: the
// component's JSON as it is stored.
template <class TContext>
std::string Reread(TContext& context, const std::string& name, const std::string& input) {
    Json dict = Json::object();
    dict[name] = Json::parse(input);
    // If the value does not fit, the exception leaves from here and Destroy() below is not
    // reached. The rows that expect an error therefore depend on DeserializeEntity leaving no
    // entity of its own.
    auto* entity = EntityExtensions::DeserializeEntity(context, dict);
    // Indexing the built object by name would insert a null for a missing member, so a component
    // that was not written shows up as "null" in the result. The text is taken before the entity
    // is destroyed.
    const std::string written = EntityExtensions::ToDict(*entity)[name].dump();
    entity->Destroy();
    return written;
}

// The rows just past the top of a long arrive in different storage. The JSON library holds
// 9223372036854775808 (2^63) as an unsigned integer, while 18446744073709551616 (2^64) no longer
// fits 64 bits and becomes a double, like 9.3e18. Each of these forms needs its own range check
// before the value is narrowed.
TEST_F(EntityJsonTest, NumbersMustFitTheirFields) {
    struct Case {
        // Picks the context to read into. The contexts are of different types and Reread is a
        // template, so the choice is a branch in the loop and not a reference in the row.
        bool inPlayer;
        const char* name;
        const char* input;
        const char* written;  // null: the read raises
    };
    // Limits are tested on both sides: 2147483647 is read and 2147483648 refused. A whole number
    // written as 3.0 counts as an int, 3.5 does not, and nothing is rounded or clamped; 1e39 is
    // refused instead of becoming an infinite float. Kinds are not converted either: "3", true and
    // null are no int, and 1 is no bool. Null is accepted for a text or a list, where it means
    // empty. A map key has to be an integer in full, so " 1" with its leading space fails.
    const Case cases[] = {
        // int
        {false, "Health", R"({"value": 2147483647})", R"({"value":2147483647})"},
        {false, "Health", R"({"value": -2147483648})", R"({"value":-2147483648})"},
        {false, "Health", R"({"value": 2147483648})", nullptr},
        {false, "Health", R"({"value": -2147483649})", nullptr},
        {false, "Health", R"({"value": 3.0})", R"({"value":3})"},
        {false, "Health", R"({"value": 3.5})", nullptr},
        {false, "Health", R"({"value": 1e300})", nullptr},
        {false, "Health", R"({"value": "3"})", nullptr},
        {false, "Health", R"({"value": null})", nullptr},
        {false, "Health", R"({"value": true})", nullptr},
        {false, "GridPosition", R"({"value": {"x": 10000000000, "y": 0}})", nullptr},
        {false, "GridPosition", R"({"value": {"y": -7}})", R"({"value":{"x":0,"y":-7}})"},
        // long
        {true, "Score", R"({"value": 9223372036854775807})", R"({"value":9223372036854775807})"},
        {true, "Score", R"({"value": -9223372036854775808})", R"({"value":-9223372036854775808})"},
        {true, "Score", R"({"value": 9223372036854775808})", nullptr},
        {true, "Score", R"({"value": 18446744073709551616})", nullptr},
        {true, "Score", R"({"value": 9.3e18})", nullptr},
        // float and double
        {false, "AdsConfig", R"({"minInterstitialInterval": 30})",
         R"({"isInterstitialEnabled":false,"minInterstitialInterval":30.0})"},
        {false, "AdsConfig", R"({"minInterstitialInterval": 3.4028235e38})",
         R"({"isInterstitialEnabled":false,"minInterstitialInterval":3.4028235e+38})"},
        {false, "AdsConfig", R"({"minInterstitialInterval": 1e39})", nullptr},
        {false, "AdsConfig", R"({"minInterstitialInterval": -1e39})", nullptr},
        {false, "AdsConfig", R"({"isInterstitialEnabled": 1})", nullptr},
        {true, "Timer", R"({"value": 1e300})", R"({"value":1e+300})"},
        {true, "Timer", R"({"value": "1"})", nullptr},
        // keys of integer-keyed maps
        {false, "PieceWeights", R"({"colors": [{"-1": 4}]})",
         R"({"pieces":[],"colors":[{"-1":4}],"weights":[]})"},
        {false, "PieceWeights", R"({"colors": [{"x": 4}]})", nullptr},
        {false, "PieceWeights", R"({"colors": [{"2147483648": 4}]})", nullptr},
        {false, "PieceWeights", R"({"colors": [{" 1": 4}]})", nullptr},
        // texts, lists and records
        {true, "Theme", R"({"current": null, "purchasedThemes": null})",
         R"({"current":"","purchasedThemes":[]})"},
        {true, "Theme", R"({"purchasedThemes": ["a", 1]})", nullptr},
        {true, "Theme", R"({"purchasedThemes": "a"})", nullptr},
        {true, "PieceConfig", R"({"blocks": [null]})", nullptr},
        {true, "PieceConfig", R"({"size": [1, 2]})", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.input);
        if (!c.written) {
            if (c.inPlayer) {
                EXPECT_THROW(Reread(player, c.name, c.input), EntityConversionException);
            } else {
                EXPECT_THROW(Reread(config, c.name, c.input), EntityConversionException);
            }
        } else {
            EXPECT_EQ(c.inPlayer ? Reread(player, c.name, c.input) : Reread(config, c.name, c.input),
                      c.written);
        }
    }
}

// The place is built from the outside in: component name, field after a dot, list position from
// zero in brackets, map key after a dot. The bad value is the second weights entry under key "0",
// hence weights[1].0.
TEST_F(EntityJsonTest, TheErrorNamesThePlaceInTheJson) {
    const Json dict = Json::parse(R"({"PieceWeights": {"pieces": [], "weights": [{"0": 1}, {"0": "x"}]}})");
    try {
        EntityExtensions::DeserializeEntity(config, dict);
        // FAIL() leaves the test function by a return and not by an exception, so it does not end
        // up in the handler below.
        FAIL() << "no error";
    } catch (const EntityConversionException& e) {
        EXPECT_EQ(e.where(), "PieceWeights.weights[1].0");
        EXPECT_EQ(std::string(e.what()),
                  "PieceWeights.weights[1].0: expected a 32-bit float, found a string");
    }
    // Reading a group puts the element's position in front of the same path. Element 0 is valid
    // and 1.5 is no whole number, so the place begins with [1].
    const Json list = Json::parse(R"([{"Score": {"value": 1}}, {"Score": {"value": 1.5}}])");
    try {
        EntityExtensions::DeserializeGroup(player, list);
        FAIL() << "no error";
    } catch (const EntityConversionException& e) {
        EXPECT_EQ(e.where(), "[1].Score.value");
    }
}

TEST_F(EntityJsonTest, FloatsAreWrittenInTheirShortestFormAndReadBackExactly) {
    struct Case {
        float value;
        const char* text;
    };
    // The digits are the fewest that name the float, not those of its widened double: 0.15f
    // widened would print as 0.15000000596046448. A whole value keeps ".0" to stay a
    // floating-point number in the text, and the smallest denormal, about 1.4e-45, needs just the
    // one digit of 1e-45.
    const Case cases[] = {
        {0.15f, "0.15"},
        {1.1f, "1.1"},
        {30.0f, "30.0"},
        {-4.95f, "-4.95"},
        {123456.79f, "123456.79"},
        {FLT_MAX, "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {-0.0f, "-0.0"},
    };
    for (const Case& c : cases) {
        ConfigEntity* e = config.CreateEntity();
        e->AddAdsConfig(true, c.value);
        const std::string text = EntityExtensions::ToDict(*e).dump();
        EXPECT_EQ(text,
                  std::string(R"({"AdsConfig":{"isInterstitialEnabled":true,"minInterstitialInterval":)") +
                      c.text + "}}");
        ConfigEntity* back = EntityExtensions::DeserializeEntity(config, Json::parse(text));
        const float read = back->adsConfig().minInterstitialInterval;
        // Compares the bytes because == treats -0.0f and 0.0f as equal and would miss a lost sign.
        EXPECT_EQ(std::memcmp(&read, &c.value, sizeof read), 0) << c.text;
    }
}

TEST_F(EntityJsonTest, TheSessionRecordStartsFromItsOwnDefaults) {
    // A missing sessionData and an explicit null both leave the pointer null. A record is made
    // once the member is an object, even if that object fills in a single field.
    PlayerEntity* absent = EntityExtensions::DeserializeEntity(player, Json::parse(R"({"SavedLevel": {}})"));
    EXPECT_EQ(absent->savedLevel().sessionData, nullptr);
    PlayerEntity* none =
        EntityExtensions::DeserializeEntity(player, Json::parse(R"({"SavedLevel": {"sessionData": null}})"));
    EXPECT_EQ(none->savedLevel().sessionData, nullptr);

    PlayerEntity* partial = EntityExtensions::DeserializeEntity(
        player, Json::parse(R"({"SavedLevel": {"sessionData": {"gameIndex": 2, "unknown": [1]}}})"));
    const std::shared_ptr<GameSessionData>& s = partial->savedLevel().sessionData;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameIndex, 2);
    // Fields the object leaves out keep the values a new GameSessionData starts with, and for
    // these two texts those are not empty. Changing these defaults changes how partial saves are
    // read.
    EXPECT_EQ(s->startType, "newg");
    EXPECT_EQ(s->endType, "lose");
    EXPECT_EQ(s->score, 0);
}

// --- entities ---------------------------------------------------------------------------------------

TEST_F(EntityJsonTest, DeserializeEntitySkipsUnknownNamesAndAddsInMemberOrder) {
    std::vector<std::string> added;
    for (const Ecs::Matcher* matcher : {&PlayerMatcher::Score(), &PlayerMatcher::Theme()}) {
        // The handlers are attached before the read, since they have to be in place when the
        // components are added.
        player.GetGroup(*matcher).group().OnEntityAdded.Add(
            [&added](Ecs::Group&, Ecs::Entity& e, int i, Ecs::IComponent*) {
                // Records the component count at the moment of the event. "Score 1" followed by
                // "Theme 2" shows that the components go on one after another, each with its own
                // event, and that the unknown names in between add nothing.
                added.push_back(e.contextInfo().componentNames[i] + " " + std::to_string(e.componentCount()));
            });
    }
    const Json dict = Json::parse(
        R"({"Score": {"value": 12}, "Unknown": {"value": 1}, "score": {}, "Theme": {"current": "DarkTheme"}})");
    PlayerEntity* e = EntityExtensions::DeserializeEntity(player, dict);
    EXPECT_EQ(player.count(), 1);
    EXPECT_EQ(e->componentCount(), 2);
    EXPECT_EQ(e->score().value, 12);
    EXPECT_EQ(e->theme().current, "DarkTheme");
    EXPECT_TRUE(e->theme().purchasedThemes.empty());
    // Each addition is an ordinary one: groups see the entity fill, Score first.
    EXPECT_EQ(added, (std::vector<std::string>{"Score 1", "Theme 2"}));
}

TEST_F(EntityJsonTest, ABadMemberLeavesNoEntityBehind) {
    // An entity that exists beforehand, so that the checks below can tell "nothing was added" from
    // "the context was emptied".
    PlayerEntity* before = player.CreateEntity();
    // Creation indexes are handed out as entities are made. An unchanged value after the failure
    // means that no entity was made at all, not that one was made and then destroyed, so the
    // components have to be converted before the entity is created.
    const int creationIndex = player.creationIndex();
    // The later check expects one more free component than now. That happens when the Score is
    // newly built for the read and then put into the pool; one taken from the pool and returned
    // would leave the count as it was.
    const std::size_t freeScores = player.GetComponentPool(PL::Score).Count();

    // The faulty member stands last on purpose of the check: Score and PlayerData have been read
    // by the time Theme fails, so there is something to undo.
    const Json dict = Json::parse(R"({"Score": {"value": 5}, "PlayerData": {}, "Theme": {"current": 5}})");
    try {
        EntityExtensions::DeserializeEntity(player, dict);
        FAIL() << "no error";
    } catch (const EntityConversionException& e) {
        EXPECT_EQ(e.where(), "Theme.current");
    }
    EXPECT_EQ(player.count(), 1);
    EXPECT_EQ(player.creationIndex(), creationIndex);
    EXPECT_EQ(player.GetGroup(PlayerMatcher::Score()).count(), 0);
    EXPECT_FALSE(player.isPlayerData());
    EXPECT_EQ(before->componentCount(), 0);
    // The Score read before the failure went back to its pool.
    EXPECT_EQ(player.GetComponentPool(PL::Score).Count(), freeScores + 1);

    EXPECT_THROW(EntityExtensions::DeserializeEntity(player, Json::array()), EntityConversionException);
    // The text "null" stands for "no component" inside an entity, but for a whole entity it is an
    // error.
    EXPECT_THROW(EntityExtensions::DeserializeEntity(player, Json("null")), EntityConversionException);
    EXPECT_EQ(player.count(), 1);
}

TEST_F(EntityJsonTest, ComponentsWithoutAJsonFormAreNeitherWrittenNorRead) {
    GameEntity* e = contexts.game().CreateEntity();
    e->AddPosition({1.5f, -2.0f, 0.0f});
    e->AddView(nullptr);
    e->AddParentGrid(e);
    // View and ParentGrid are on the entity but are left out without an error. Reading is
    // stricter: asking for View by index raises, even with an empty object.
    EXPECT_EQ(EntityExtensions::ToDict(*e).dump(), R"({"Position":{"value":{"x":1.5,"y":-2.0,"z":0.0}}})");

    EXPECT_THROW(
        EntityExtensions::DeserializeComponent(contexts.game(), GameComponentsLookup::View, Json::object()),
        EntityConversionException);
    EXPECT_THROW(EntityExtensions::DeserializeComponent(config, CL::Config, Json::object()),
                 EntityConversionException);
    EXPECT_THROW(EntityExtensions::DeserializeComponent(config, CL::TotalComponents, Json::object()),
                 EntityConversionException);
    // -1 is what GetComponentIndex returns for an unknown name, so a caller that forgets to test
    // it gets an exception.
    EXPECT_THROW(EntityExtensions::DeserializeComponent(config, -1, Json::object()),
                 EntityConversionException);
}

TEST_F(EntityJsonTest, ToDictTakesEveryComponentOrExactlyTheListedClasses) {
    ThemeProbe probe;
    PlayerEntity* e = player.CreateEntity();
    // The components are added as PlayerData, Timer, Theme but come out as PlayerData, Theme,
    // Timer, so the written order does not follow the order of adding.
    e->isPlayerData(true);
    e->AddTimer(0.5);
    e->AddTheme("LightTheme", {"LightTheme"});
    e->AddThemeListener(&probe);

    // Listener lists hold live objects, not data: they are never written.
    EXPECT_EQ(
        EntityExtensions::ToDict(*e).dump(),
        R"({"PlayerData":{},"Theme":{"current":"LightTheme","purchasedThemes":["LightTheme"]},"Timer":{"value":0.5}})");
    // A listed class the entity does not have, here Score, is passed over without an error or a
    // null member.
    EXPECT_EQ(EntityExtensions::ToDict(*e, {TypeOf<TimerComponent>(), TypeOf<ScoreComponent>()}).dump(),
              R"({"Timer":{"value":0.5}})");
    // TimeComponent is a different class from TimerComponent. Classes are matched by type, so the
    // near-equal name selects nothing, and the result is an empty object, not null.
    EXPECT_EQ(EntityExtensions::ToDict(*e, {TypeOf<TimeComponent>()}).dump(), "{}");
    EXPECT_EQ(EntityExtensions::ToDict(*e, kSavedLevelClasses).dump(), "{}");
}

TEST_F(EntityJsonTest, ToListGoesByCreationIndexAndDeserializeGroupKeepsTheOrder) {
    std::vector<PlayerEntity*> made;
    for (int i = 0; i < 8; ++i) {
        made.push_back(player.CreateEntity());
    }
    // The group holds them in the order they gained the component: 7, 3, 5.
    const auto group = player.GetGroup(PlayerMatcher::Score());
    for (int i : {7, 3, 5}) {
        made[i]->AddScore(i);
    }
    // Makes sure the group really is out of creation order. If it already held 3, 5, 7, the check
    // on the list below would pass without any sorting.
    ASSERT_EQ(group.At(0), made[7]);
    const Json list = EntityExtensions::ToList(group, kSavedLevelClasses);
    EXPECT_EQ(list.dump(), R"([{"Score":{"value":3}},{"Score":{"value":5}},{"Score":{"value":7}}])");

    // A second set of contexts starts counting at 0, so the three entities read get indexes 0, 1,
    // 2. The original indexes 3, 5, 7 are not stored; just their relative order survives.
    Contexts loaded;
    const std::vector<PlayerEntity*> read =
        EntityExtensions::DeserializeGroup(loaded.player(), Json::parse(list.dump()));
    ASSERT_EQ(read.size(), 3u);
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i]->creationIndex(), static_cast<int>(i));
    }
    EXPECT_EQ(EntityExtensions::ToList(loaded.player().GetGroup(PlayerMatcher::Score())).dump(), list.dump());

    EXPECT_EQ(EntityExtensions::ToList(player.GetGroup(PlayerMatcher::SavedLevel())).dump(), "[]");
    EXPECT_TRUE(EntityExtensions::DeserializeGroup(loaded.player(), Json::array()).empty());
}

TEST_F(EntityJsonTest, AGroupElementThatFailsKeepsTheEntitiesBeforeIt) {
    // Element 1 is a string holding an entity's JSON text, which is accepted just like an object.
    // Element 2 is a plain number and raises, so element 3 is not reached and two entities remain.
    // A group read is therefore not undone as a whole, unlike the read of a single entity.
    const Json list = Json::parse(
        R"([{"Score": {"value": 1}}, "{\"Score\": {\"value\": 2}}", 5, {"Score": {"value": 4}}])");
    EXPECT_THROW(EntityExtensions::DeserializeGroup(player, list), EntityConversionException);
    EXPECT_EQ(player.count(), 2);
    EXPECT_EQ(player.GetGroup(PlayerMatcher::Score()).count(), 2);

    EXPECT_THROW(EntityExtensions::DeserializeGroup(player, Json::parse(R"(["null"])")),
                 EntityConversionException);
    EXPECT_THROW(EntityExtensions::DeserializeGroup(player, Json::object()), EntityConversionException);
    // Elements may be given as text, but the list itself may not: a string holding "[]" is
    // refused.
    EXPECT_THROW(EntityExtensions::DeserializeGroup(player, Json("[]")), EntityConversionException);
    EXPECT_EQ(player.count(), 2);
}

// --- the saved game ---------------------------------------------------------------------------------

class SavedGameJsonTest : public EntityJsonTest {
protected:
    PlayerEntity* MakeProfile(PlayerContext& context, bool withTimer) {
        PlayerEntity* e = context.CreateEntity();
        e->isPlayerData(true);
        // "zeta" goes in before "alpha", so a map that sorted its keys would change the written
        // text and be noticed.
        e->AddLevelScores(LevelScoreMap{{"zeta", 1234}, {"alpha", -5}});
        e->AddPlayedLevels(PlayedLevelMap{});
        e->AddTheme("LightTheme", {"LightTheme", "DarkTheme"});
        if (withTimer) {
            e->AddTimer(2.5);
        }
        e->AddThemeListener(&probe);
        return e;
    }

    PlayerEntity* MakeSavedLevel() {
        auto session = std::make_shared<GameSessionData>();
        // The integer fields all get different values, so two fields swapped in writing or reading
        // would show up. endType and isGameEnded are left alone so that the defaults pass through
        // as well.
        session->gameIndex = 3;
        session->startType = "resumegame";
        session->levelId = "default";
        session->duration = 12.3f;
        session->movesCount = 17;
        session->blocksPlaced = 40;
        session->blocksDestroyed = 21;
        session->blocksDestroyedWithRV = 6;
        session->lastRVMoveCount = 9;
        // Larger than a 32-bit integer can hold (2147483647), so a score that passed through an
        // int on the way would come back changed.
        session->score = 4567890123;
        session->isHighscore = true;
        session->groupsDestroyed = 5;
        PlayerEntity* e = player.CreateEntity();
        e->AddPieceConfig({{"normal_block", IntVector2(0, 1), 2}, {"normal_block", IntVector2(9, 9), 0}},
                          IntVector2(10, 10));
        e->AddPredefinedTray({PieceBlock{"corner", {1, 1, 3}, 2}, std::nullopt, PieceBlock{"valid", {}, -1}});
        e->AddSavedLevel(session);
        e->AddScore(session->score);
        return e;
    }

    // Kept in the fixture because entities receive its address. A local in MakeProfile would be
    // gone while the returned entity still pointed to it.
    ThemeProbe probe;
};

TEST_F(SavedGameJsonTest, TheProfileRoundTripsMemberByMember) {
    constexpr char kWithTimer[] =
        R"({"LevelScores":{"values":{"zeta":1234,"alpha":-5}},"PlayedLevels":{"dict":{}},"PlayerData":{},)"
        R"("Theme":{"current":"LightTheme","purchasedThemes":["LightTheme","DarkTheme"]},"Timer":{"value":2.5}})";
    constexpr char kWithoutTimer[] =
        R"({"LevelScores":{"values":{"zeta":1234,"alpha":-5}},"PlayedLevels":{"dict":{}},"PlayerData":{},)"
        R"("Theme":{"current":"LightTheme","purchasedThemes":["LightTheme","DarkTheme"]}})";
    struct Case {
        bool withTimer;
        const char* text;
    };
    for (const Case& c : {Case{true, kWithTimer}, Case{false, kWithoutTimer}}) {
        // Separate contexts for saving and loading, new for each case: what is read can come only
        // from the text, and the second profile does not meet the first one.
        Contexts saved;
        Contexts loaded;
        PlayerEntity* original = MakeProfile(saved.player(), c.withTimer);
        const std::string text = EntityExtensions::ToDict(*original, kProfileClasses).dump();
        EXPECT_EQ(text, c.text);

        PlayerEntity* back = EntityExtensions::DeserializeEntity(loaded.player(), Json::parse(text));
        EXPECT_EQ(EntityExtensions::ToDict(*back, kProfileClasses).dump(), text);
        // The flag is written as an empty object, yet reading it has to register the entity, so
        // that playerDataEntity() finds it in the loaded context.
        EXPECT_EQ(back, loaded.player().playerDataEntity());
        EXPECT_EQ(back->levelScores().values, original->levelScores().values);
        EXPECT_EQ(back->levelScores().values.keys(), (std::vector<std::string>{"zeta", "alpha"}));
        EXPECT_TRUE(back->playedLevels().dict.empty());
        EXPECT_EQ(back->theme().purchasedThemes, original->theme().purchasedThemes);
        EXPECT_EQ(back->hasTimer(), c.withTimer);
        // MakeProfile did attach a listener, but it is not in the text. Code that loads a profile
        // has to attach its listeners again.
        EXPECT_FALSE(back->hasThemeListener());
    }
}

TEST_F(SavedGameJsonTest, ASavedLevelRoundTripsMemberByMember) {
    constexpr char kExpected[] =
        R"({"PieceConfig":{"blocks":[{"type":"normal_block","position":{"x":0,"y":1},"color":2},)"
        R"({"type":"normal_block","position":{"x":9,"y":9},"color":0}],"size":{"x":10,"y":10}},)"
        R"("PredefinedTray":{"pieces":[{"id":"corner","colors":[1,1,3],"rotation":2},null,)"
        R"({"id":"valid","colors":[],"rotation":-1}]},)"
        R"("SavedLevel":{"sessionData":{"gameIndex":3,"startType":"resumegame","endType":"lose",)"
        R"("levelId":"default","duration":12.3,"movesCount":17,"blocksPlaced":40,"blocksDestroyed":21,)"
        R"("blocksDestroyedWithRV":6,"lastRVMoveCount":9,"score":4567890123,"isGameEnded":false,)"
        R"("isHighscore":true,"groupsDestroyed":5}},)"
        R"("Score":{"value":4567890123}})";
    PlayerEntity* original = MakeSavedLevel();
    const Json list =
        EntityExtensions::ToList(player.GetGroup(PlayerMatcher::SavedLevel()), kSavedLevelClasses);
    ASSERT_EQ(list.size(), 1u);
    const std::string text = list[0].dump();
    EXPECT_EQ(text, kExpected);

    Contexts loaded;
    const std::vector<PlayerEntity*> back =
        EntityExtensions::DeserializeGroup(loaded.player(), Json::parse(list.dump()));
    ASSERT_EQ(back.size(), 1u);
    // Writing what was read must give the same text again. This alone would not show a field that
    // is lost in the same way on both trips, hence the field-by-field comparison that follows.
    EXPECT_EQ(EntityExtensions::ToDict(*back[0], kSavedLevelClasses).dump(), text);

    const GameSessionData& a = *original->savedLevel().sessionData;
    const GameSessionData& b = *back[0]->savedLevel().sessionData;
    // The loaded level has its own record. If both components shared one, the comparisons below
    // would compare it with itself and prove nothing.
    EXPECT_NE(&a, &b);
    EXPECT_EQ(b.gameIndex, a.gameIndex);
    EXPECT_EQ(b.startType, a.startType);
    EXPECT_EQ(b.endType, a.endType);
    EXPECT_EQ(b.levelId, a.levelId);
    EXPECT_EQ(b.duration, a.duration);
    EXPECT_EQ(b.movesCount, a.movesCount);
    EXPECT_EQ(b.blocksPlaced, a.blocksPlaced);
    EXPECT_EQ(b.blocksDestroyed, a.blocksDestroyed);
    EXPECT_EQ(b.blocksDestroyedWithRV, a.blocksDestroyedWithRV);
    EXPECT_EQ(b.lastRVMoveCount, a.lastRVMoveCount);
    EXPECT_EQ(b.score, a.score);
    EXPECT_EQ(b.isGameEnded, a.isGameEnded);
    EXPECT_EQ(b.isHighscore, a.isHighscore);
    EXPECT_EQ(b.groupsDestroyed, a.groupsDestroyed);
    const auto& blocks = back[0]->pieceConfig().blocks;
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1].position, IntVector2(9, 9));
    EXPECT_FALSE(back[0]->predefinedTray().pieces[1].has_value());
    EXPECT_EQ(back[0]->predefinedTray().pieces[0]->colors, (std::vector<int>{1, 1, 3}));
}

// --- writing straight to text ----------------------------------------------------------------------

// The text writer gives exactly what dumping ToDict's value gives: member order, number forms,
// escapes and the classes taken.
TEST_F(SavedGameJsonTest, TheTextWriterWritesWhatDumpWrites) {
    struct Written {
        std::string what;
        std::string text;
        std::string dumped;
    };
    std::vector<Written> cases;
    // The entity parameter is generic because player, config and game entities are of different
    // types. The classes parameter has a named type because a braced {} could not be deduced for
    // auto.
    auto write = [&cases](std::string what, const auto& entity,
                          const EntityExtensions::ComponentTypes& classes) {
        cases.push_back({std::move(what), EntityExtensions::ToDictText(entity, classes),
                         EntityExtensions::ToDict(entity, classes).dump()});
    };
    write("profile", *MakeProfile(player, true), kProfileClasses);
    PlayerEntity* level = MakeSavedLevel();
    write("saved level", *level, kSavedLevelClasses);
    write("saved level, every class", *level, {});

    PlayerEntity* texts = player.CreateEntity();
    // Mixes what JSON treats differently: quotes, backslashes and control characters below 0x20
    // need escapes, while the slash, 0x7F and characters of several bytes are dumped as they are.
    texts->AddTheme("caf\u00e9 \U0001F600 \"q\" \\ / \b\f\n\r\t \x01\x1f\x7f", {"", "\u20ac", "a\"b"});
    // The smallest 64-bit integer has no positive counterpart, so a writer that negated it before
    // printing digits would overflow. The quote and line break sit in a key because keys need the
    // same escaping as values.
    texts->AddLevelScores(LevelScoreMap{{"k\"ey\n", -1}, {"", std::numeric_limits<std::int64_t>::min()}});
    texts->AddScore(std::numeric_limits<std::int64_t>::max());
    write("texts", *texts, {});

    // Covers signed zero, plain and exponent forms and the smallest denormal. JSON has no NaN or
    // infinity; the library dumps both as null, so the text writer has to do the same.
    for (const double value :
         {0.0, -0.0, 1e-5, 1e-4, 0.1, 1e15, 1e16, 1e300, 5e-324, 123456789.125,
          std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()}) {
        PlayerEntity* timer = player.CreateEntity();
        timer->AddTimer(value);
        write("double " + std::to_string(value), *timer, {});
    }
    for (const float value : {0.15f, 30.0f, FLT_MAX, std::numeric_limits<float>::denorm_min(), -0.0f, 1e-5f,
                              std::numeric_limits<float>::infinity()}) {
        ConfigEntity* ads = config.CreateEntity();
        ads->AddAdsConfig(true, value);
        write("float " + std::to_string(value), *ads, {});
    }
    ConfigEntity* weights = config.CreateEntity();
    // The inner maps have integer keys, negative ones included, which become JSON strings in the
    // order of insertion: "3" comes before "-2". An empty pool still has to be written as an empty
    // object to keep its place in the list.
    weights->AddPieceWeights({"single", "corner"}, {ColorPool{{3, 1}, {-2, 2}}, ColorPool{}},
                             {WeightByScore{{0, 1.0f}, {500, 0.25f}}, WeightByScore{{-7, 0.5f}}});
    weights->AddPredefinedTray({std::nullopt, PieceBlock{"valid", {}, -1}});
    weights->AddTutorialConfig({});
    weights->isBreakable(true);
    write("config", *weights, {});

    GameEntity* block = contexts.game().CreateEntity();
    block->AddPosition({1.5f, -2.0f, 0.0f});
    block->AddParentGrid(block);
    block->AddPositionListener(Ecs::ListenerList<IPositionListener>{});
    write("game, with components that have no JSON form", *block, {});
    write("no listed class", *block, kSavedLevelClasses);

    for (const Written& c : cases) {
        EXPECT_EQ(c.text, c.dumped) << c.what;
    }

    // Groups: by creation index, as ToList.
    const auto group = player.GetGroup(PlayerMatcher::Score());
    // The saved level and the texts entity both carry a Score, so the group holds two. With fewer,
    // the separator and the order between elements would go untested.
    ASSERT_GT(group.count(), 1);
    EXPECT_EQ(EntityExtensions::ToListText(group, kSavedLevelClasses),
              EntityExtensions::ToList(group, kSavedLevelClasses).dump());
    EXPECT_EQ(EntityExtensions::ToListText(player.GetGroup(PlayerMatcher::ChangeThemeCommand())), "[]");
}

// Text that is not UTF-8 has no JSON form: dump() raises the library's error, the text writer the
// conversion error naming the field or key.
TEST_F(EntityJsonTest, TheTextWriterRefusesTextThatIsNotUtf8) {
    struct Case {
        std::string current;
        LevelScoreMap scores;
        const char* where;
    };
    // 0xC3 announces a second byte, but 0x28 cannot be one; ED A0 80 would encode a surrogate,
    // which UTF-8 does not allow; F0 9F 98 is a four-byte character cut after three. The second
    // row has a valid Theme, so the error has to come from the map key, whose raw bytes then
    // appear in the place.
    const Case cases[] = {
        {"\xC3\x28", {}, "Theme.current"},
        {"ok", {{"\xED\xA0\x80", 1}}, "LevelScores.values.\xED\xA0\x80"},
        {"\xF0\x9F\x98", {}, "Theme.current"},
    };
    for (const Case& c : cases) {
        PlayerEntity* e = player.CreateEntity();
        e->AddTheme(c.current, {"LightTheme"});
        e->AddLevelScores(c.scores);
        EXPECT_THROW((void)EntityExtensions::ToDict(*e).dump(), nlohmann::ordered_json::type_error);
        try {
            (void)EntityExtensions::ToDictText(*e);
            // ADD_FAILURE() records the failure and goes on, where FAIL() would return and skip
            // the remaining rows.
            ADD_FAILURE() << "no error for " << c.where;
        } catch (const EntityConversionException& error) {
            EXPECT_EQ(error.where(), c.where);
        }
    }
}

}  // namespace

// --- reading straight from text ---------------------------------------------------------------------

namespace {

// What reading an entity gave: its JSON written back, or where the read failed.
template <class Read>
std::string Outcome(Read&& read) {
    // New contexts for each call, so the entity count in the result is this read's alone: 1 after
    // a success, and after an error whatever the read left behind.
    Contexts contexts;
    try {
        PlayerEntity* e = read(contexts.player());
        return EntityExtensions::ToDict(*e).dump() + " (" + std::to_string(contexts.player().count()) + ")";
    } catch (const EntityConversionException& e) {
        // Compares the place but not the message, so the two readers may word an error
        // differently. Just conversion errors are turned into text here; a syntax error from
        // Json::parse would escape, so the texts passed in have to be valid JSON.
        return "error at '" + e.where() + "', " + std::to_string(contexts.player().count()) + " entities";
    }
}

TEST(EntityTextTest, ReadingTheTextGivesWhatReadingTheParsedValueGives) {
    // Nested 5000 levels deep inside a member that is skipped. A reader that called itself for
    // each bracket would need as many stack frames.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    // Repeated names are the demanding rows. The parsed value holds one member per name, with the
    // last value at the first one's place, so "b", "a", "b" gives b as 3 and then a as 2, and a
    // Score followed by an empty-string Score gives no Score. The direct reader sees the text in
    // sequence and still has to arrive at the same result. A number too small for a double, such
    // as 1e-400, becomes zero and is no error.
    const std::string cases[] = {
        R"({"Score": {"value": 12}, "Unknown": {"deep": [[1, {"a": [true, null, -2.5e3]}], "x"]}, "Theme": {"current": "DarkTheme"}})",
        R"(  {"PlayerData": {}, "Score": "{\"value\": 3}", "Timer": " null "}  )",
        R"({"Score": {"value": 1}, "Theme": {}, "Score": {"value": 2}})",
        R"({"Score": {"value": 1}, "Score": ""})",
        R"({"Theme": {"current": "caf\u00e9 \ud83d\ude00 \"q\" \\ \/ \b\f\n\r\t", "purchasedThemes": ["\u0000"]}})",
        "{\"Theme\": {\"current\": \"\xE2\x82\xAC\"}}",
        // Characters of several bytes between escapes, in a value read and in one skipped.
        "{\"Unknown\": [\"\xC3\xA9\\n\xE2\x82\xAC\\u00e9\xF0\x9F\x98\x80\"], \"Theme\": {\"current\": "
        "\"\xC3\xA9\\t\xE2\x82\xAC\\\"\"}}",
        R"({"Timer": {"value": 1e-400}, "Score": {"value": -0}})",
        R"({"Timer": {"value": -0.0}})",
        R"({"Timer": {"value": 123456789012345678901234567890}})",
        R"({"LevelScores": {"values": {"b": 1, "a": 2, "b": 3}}})",
        R"({"PieceConfig": {"blocks": [{"type": "a", "position": {"x": 1, "y": 2, "z": 3}, "color": 4}], "size": {"x": 2}}})",
        R"({"SavedLevel": {"sessionData": {"duration": 1E2, "levelId": null, "isGameEnded": true}}})",
        R"({"PredefinedTray": {"pieces": [null, {"colors": [1, 2], "id": "x"}, null]}})",
        R"("{\"Score\": {\"value\": 4}}")",
        R"({})",
        R"({"Unknown": )" + deep + "}",
        // Conversion errors.
        R"({"Score": {"value": 1.5}})",
        R"({"Score": 5})",
        R"({"Score": {"value": 9223372036854775808}})",
        R"({"SavedLevel": {"sessionData": {"score": 12345678901234567890}}})",
        R"({"Theme": {"current": "a"}, "PieceConfig": {"blocks": [{"position": {"x": "1"}}]}})",
        R"({"Score": "{\"value\": 1} trailing"})",
        R"({"Score": "[]"})",
        R"([])",
        R"("null")",
        R"(7)",
    };
    for (const std::string& text : cases) {
        // Cut to 200 characters because the deeply nested text alone has more than 10000.
        SCOPED_TRACE(text.substr(0, 200));
        const std::string parsed = Outcome(
            [&](PlayerContext& p) { return EntityExtensions::DeserializeEntity(p, Json::parse(text)); });
        const std::string direct =
            Outcome([&](PlayerContext& p) { return EntityExtensions::DeserializeEntityFromText(p, text); });
        EXPECT_EQ(direct, parsed);
    }
}

TEST(EntityTextTest, TextThatIsNotJsonRaisesAndMakesNothing) {
    // Several faults sit under "Unknown", a member that is otherwise skipped: its grammar and its
    // UTF-8 have to be checked all the same. 1e400 follows the number grammar but is beyond a
    // double, and the library refuses that too. A surrogate escape needs its partner in the right
    // order, and C0 80 is an overlong form of the zero character.
    const std::string cases[] = {
        "",
        "   ",
        "{",
        R"({"Score": {"value": 1},})",
        R"({"Score": {"value": 01}})",
        R"({"Score": {"value": 1.}})",
        R"({"Score": {"value": .5}})",
        R"({"Score": {"value": +1}})",
        R"({"Score": {"value": 1e400}})",
        R"({"Timer": {"value": -1.8e308}})",
        R"({"Theme": {"current": "\x"}})",
        R"({"Theme": {"current": "\u12G4"}})",
        R"({"Theme": {"current": "\ud800"}})",
        R"({"Theme": {"current": "\udc00\ud800"}})",
        "{\"Theme\": {\"current\": \"\xC3\x28\"}}",
        "{\"Theme\": {\"current\": \"\xC0\x80\"}}",
        // A character cut short by an escape, or continued after one; in skipped values and names too.
        "{\"Theme\": {\"current\": \"\xC3\\n\"}}",
        "{\"Theme\": {\"current\": \"\\n\xA9\"}}",
        "{\"Unknown\": \"ok\\t\xE2\x82\"}",
        "{\"Unknown\": {\"\xC3\x28\": 1}}",
        "{\"\xFF\": 1}",
        "{\"Theme\": {\"current\": \"a\nb\"}}",
        R"({"Theme": {"current": "open})",
        R"({"Score": {"value": 1}} x)",
        R"({"Score": {"value": 1}} {})",
        R"({"Unknown": [1, 2,]})",
        R"({"Unknown": [1 2]})",
        R"({"Unknown": {"a": 1,}})",
        R"({"Unknown": tru})",
        R"({"Unknown": nul})",
        R"({'a': 1})",
        R"({"a" 1})",
        R"({"a": 1 "b": 2})",
        R"([)",
        "[[[[[[[[[[",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        // The JSON library refuses the same texts.
        EXPECT_FALSE(Json::accept(text));
        Contexts contexts;
        EXPECT_THROW(EntityExtensions::DeserializeEntityFromText(contexts.player(), text),
                     EntityConversionException);
        // The malformed text follows a valid first element. With a syntax error even that {} must
        // not become an entity, whereas a conversion error keeps the elements before it; so the
        // syntax of the whole text has to be settled before the first entity is made.
        EXPECT_THROW(EntityExtensions::DeserializeGroupFromText(contexts.player(), "[{}, " + text + "]"),
                     EntityConversionException);
        EXPECT_EQ(contexts.player().count(), 0);
        // A count of zero could also follow from making an entity and destroying it. The untouched
        // creation index rules that out.
        EXPECT_EQ(contexts.player().creationIndex(), 0);
    }
}

TEST(EntityTextTest, AGroupReadFromTextKeepsTheEntitiesBeforeABadElement) {
    Contexts contexts;
    PlayerContext& player = contexts.player();
    // The three accepted element forms: an object, a string holding an object's text, and an empty
    // object, which still yields an entity, one without components.
    const std::vector<PlayerEntity*> read = EntityExtensions::DeserializeGroupFromText(
        player, R"([{"Score": {"value": 1}}, "{\"Score\": {\"value\": 2}}", {}])");
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[1]->score().value, 2);
    EXPECT_EQ(read[2]->componentCount(), 0);

    try {
        EntityExtensions::DeserializeGroupFromText(
            player, R"([{"Score": {"value": 3}}, {"Score": {"value": "4"}}, {}])");
        FAIL() << "no error";
    } catch (const EntityConversionException& e) {
        EXPECT_EQ(e.where(), "[1].Score.value");
    }
    // Three entities from the first read plus element 0 of the second. Element 1 fails because "4"
    // is a string, so the {} after it is not reached.
    EXPECT_EQ(player.count(), 4);
    EXPECT_THROW(EntityExtensions::DeserializeGroupFromText(player, R"({"Score": {"value": 3}})"),
                 EntityConversionException);
    EXPECT_EQ(player.count(), 4);
}

}  // namespace
