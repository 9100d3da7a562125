/*
 * Pins, for each context, which component class sits at which index, and checks that names, type
 * objects and index constants agree. Most tests hand the full list of names to ExpectLookup, which
 * compares it with the lookup and derives each expected class name from the lookup name. The later
 * tests look at single indexes, at the sharing of type objects between contexts, at flags and at
 * the field visitor. The lists are ordered by class name, ignoring case and with the "Component"
 * suffix taking part, so a new component shifts the index of every one after it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/TypeName.h"
#include "game/model/Animation/AnimationComponentsLookup.h"
#include "game/model/Config/ConfigComponentsLookup.h"
#include "game/model/Config/ConfigListeners.h"
#include "game/model/Game/GameComponentsLookup.h"
#include "game/model/Input/InputComponentsLookup.h"
#include "game/model/Player/PlayerComponentsLookup.h"
#include "game/model/Ui/UiComponentsLookup.h"

namespace {

// The class a lookup name stands for: the name with "Component", except for commands.
std::string ClassOf(const std::string& name) {
    // "Angle" stands for AngleComponent, while "ChangeScoreCommand" is the class name itself. The
    // test is on the end of the name, so "CheckBoardCommandListener" still gets the suffix and
    // becomes CheckBoardCommandListenerComponent.
    return name.ends_with("Command") ? name : name + "Component";
}

// Checks a lookup's names, count and classes against the names by index, and that every
// index constant points at its own name.
template <class Lookup>
void ExpectLookup(const std::vector<std::string>& expected) {
    EXPECT_EQ(Lookup::componentNames(), expected);
    EXPECT_EQ(Lookup::TotalComponents, static_cast<int>(expected.size()));
    // Stops here on a wrong size, because the loop below indexes the types by the length of the
    // expected list and would run past the end of a shorter one.
    ASSERT_EQ(Lookup::componentTypes().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Has to be fatal as well: the next line follows this pointer.
        ASSERT_NE(Lookup::componentTypes()[i], nullptr) << i;
        EXPECT_EQ(Base::TypeNameOf(*Lookup::componentTypes()[i]->type), ClassOf(expected[i]))
            << "index " << i;
    }
    // A set drops duplicates, so a name listed twice makes it smaller than the list. This guards
    // the expected list itself, which the comparison above would accept if the lookup held the
    // same repetition.
    EXPECT_EQ(std::set<std::string>(expected.begin(), expected.end()).size(), expected.size())
        << "names repeat";
}

// The longest list, with indexes 0 to 77. BlockColor comes before Block because the full class
// names are compared: after "BlockCo", the l of BlockColorComponent sorts before the m of
// BlockComponent. Health, Score, Selected and Visual are also held by another context, and their
// listeners carry the context's name, as in GameHealthListener; they therefore sort under G and
// not beside their component.
TEST(ComponentsLookupTest, GameNamesByIndex) {
    ExpectLookup<GameComponentsLookup>({"Angle",
                                        "AngleListener",
                                        "AnimatingEntity",
                                        "BePlaced",
                                        "BlockColor",
                                        "Block",
                                        "Board",
                                        "Breakable",
                                        "Camera",
                                        "CameraTarget",
                                        "ChangeScoreCommand",
                                        "CheckBoardCommand",
                                        "CheckBoardCommandListener",
                                        "Collide",
                                        "CollideListener",
                                        "CollideRemovedListener",
                                        "ControlPlacePieceCommand",
                                        "ControlPlacePieceCommandListener",
                                        "CreateNewPiecesCommand",
                                        "CreateNewPiecesCommandListener",
                                        "DamageBlocksCommand",
                                        "DamageBlocksCommandListener",
                                        "DamagedPosition",
                                        "DeactivatedTurn",
                                        "Destroyed",
                                        "DestroyedListener",
                                        "Drag",
                                        "Execute",
                                        "ExecuteListener",
                                        "ExecuteTimer",
                                        "ExecuteTimerListener",
                                        "GameHealthListener",
                                        "GameScoreListener",
                                        "GameSelectedListener",
                                        "GameSelectedRemovedListener",
                                        "GameSession",
                                        "GameVisualListener",
                                        "Grid",
                                        "GridPosition",
                                        "GridSize",
                                        "Health",
                                        "Id",
                                        "LoadLevelCommand",
                                        "Mecanim",
                                        "MecanimListener",
                                        "Orthographic",
                                        "ParentGrid",
                                        "ParentGridListener",
                                        "ParentGridRemovedListener",
                                        "Piece",
                                        "PieceRotation",
                                        "PieceTray",
                                        "PlaceBlocksCommand",
                                        "PlaceBlocksCommandListener",
                                        "PlacePieceCommand",
                                        "PlacePieceCommandListener",
                                        "Position",
                                        "PositionListener",
                                        "PredefinedTray",
                                        "Prefab",
                                        "RemoveBlockCommand",
                                        "RemoveBlocksByColorCommand",
                                        "RemovedFromGrid",
                                        "RemovedFromGridListener",
                                        "Scale",
                                        "ScaleListener",
                                        "Scorable",
                                        "Score",
                                        "Selected",
                                        "Tile",
                                        "TutorialEnabled",
                                        "VideoTutorial",
                                        "VideoTutorialListener",
                                        "View",
                                        "ViewParent",
                                        "ViewParentListener",
                                        "ViewParentRemovedListener",
                                        "Visual"});
}

// SavedLevel stands before SaveLevelCommand because case is ignored: after "Save", d sorts before
// l. Compared with case, the capital L would come first and the two would change places. Time
// precedes Timer through the suffix, the c of TimeComponent against the r of TimerComponent.
TEST(ComponentsLookupTest, PlayerNamesByIndex) {
    ExpectLookup<PlayerComponentsLookup>({"ChangeThemeCommand",
                                          "Id",
                                          "LevelScores",
                                          "LevelScoresListener",
                                          "PieceConfig",
                                          "PlayedLevels",
                                          "PlayedLevelsListener",
                                          "PlayerData",
                                          "PlayerScoreListener",
                                          "PlayerSelectedListener",
                                          "PlayerSelectedRemovedListener",
                                          "PredefinedTray",
                                          "PurchaseThemeCommand",
                                          "SavedLevel",
                                          "SaveLevelCommand",
                                          "Score",
                                          "Selected",
                                          "Theme",
                                          "ThemeListener",
                                          "TileConfig",
                                          "Time",
                                          "Timer"});
}

// Several names here, such as Breakable, GridPosition, Health and Visual, are also in the game
// list, but at other indexes. The plain Config entry is a component like the rest and comes before
// ConfigHealthListener, as the c of its suffix sorts before h.
TEST(ComponentsLookupTest, ConfigNamesByIndex) {
    ExpectLookup<ConfigComponentsLookup>({"AdsConfig",
                                          "Breakable",
                                          "ColliderConfig",
                                          "Config",
                                          "ConfigHealthListener",
                                          "ConfigVisualListener",
                                          "GridConfig",
                                          "GridPosition",
                                          "Health",
                                          "Id",
                                          "Info",
                                          "LifeConfig",
                                          "PieceConfig",
                                          "PieceWeights",
                                          "PredefinedTray",
                                          "Prefab",
                                          "ScoreConfig",
                                          "TileConfig",
                                          "TutorialConfig",
                                          "Visual"});
}

// The smallest lookup: four components and no listeners.
TEST(ComponentsLookupTest, InputNamesByIndex) {
    ExpectLookup<InputComponentsLookup>({"InputDown", "InputDrag", "InputPinch", "InputUp"});
}

// Animating and Animation share their first seven letters and are decided by the eighth, n before
// o. Animation then comes before AnimationDelay and AnimationQueue, since its suffix starts with
// c.
TEST(ComponentsLookupTest, AnimationNamesByIndex) {
    ExpectLookup<AnimationComponentsLookup>({"AlphaAnimation", "Animating", "Animation", "AnimationDelay",
                                             "AnimationQueue", "MecanimAnimation", "MoveAnimation",
                                             "RotateAnimation", "ScaleAnimation", "SingleAnimation",
                                             "TransformAnimation", "ValueAnimation"});
}

// A listener directly follows its component here, as the c of "Component" sorts before the l of
// "Listener". GenericDialog and SelectedItem have none, so the list is not made up of pairs
// throughout.
TEST(ComponentsLookupTest, UiNamesByIndex) {
    ExpectLookup<UiComponentsLookup>({"ButtonAction", "ButtonActionListener", "ButtonText",
                                      "ButtonTextListener", "CloseButton", "CloseButtonListener",
                                      "GenericDialog", "GenericPopup", "GenericPopupListener", "InfoImage",
                                      "InfoImageListener", "InfoText", "InfoTextListener", "SelectedItem",
                                      "TitleText", "TitleTextListener"});
}

// The places where the suffix or the case decides the order, and a class with an index in
// every context that holds it.
TEST(ComponentsLookupTest, IndexConstantsWhereTheRuleDecides) {
    // Checked while compiling, which also proves that the constants can be used in constant
    // expressions. A wrong value stops the build of this test and does not show up as a failed
    // run.
    static_assert(GameComponentsLookup::BlockColor == 4 && GameComponentsLookup::Block == 5);
    static_assert(PlayerComponentsLookup::SavedLevel == 13 && PlayerComponentsLookup::SaveLevelCommand == 14);
    static_assert(AnimationComponentsLookup::Animating == 1 && AnimationComponentsLookup::Animation == 2);
    static_assert(AnimationComponentsLookup::AnimationDelay == 3 &&
                  AnimationComponentsLookup::AnimationQueue == 4);
    // An index means something only together with its own lookup: Score is 67 in the game context
    // and 15 in the player context. Passing one context's constant to another would pick a
    // different component, or none: the player list ends long before 67.
    static_assert(GameComponentsLookup::Score == 67 && PlayerComponentsLookup::Score == 15);
    static_assert(GameComponentsLookup::Id == 41 && ConfigComponentsLookup::Id == 9 &&
                  PlayerComponentsLookup::Id == 1);
    static_assert(GameComponentsLookup::Position == 56 && GameComponentsLookup::PositionListener == 57);
    static_assert(GameComponentsLookup::Visual == 77 && ConfigComponentsLookup::Visual == 19);

    // Asks the type object for its class directly, which ties the index to the real C++ type and
    // not only to its name.
    EXPECT_TRUE(GameComponentsLookup::componentTypes()[10]->Is<ChangeScoreCommand>());
    EXPECT_TRUE(GameComponentsLookup::componentTypes()[4]->Is<BlockColorComponent>());
    // One class, one type object, in every context that holds it.
    EXPECT_EQ(GameComponentsLookup::componentTypes()[GameComponentsLookup::Score],
              PlayerComponentsLookup::componentTypes()[PlayerComponentsLookup::Score]);
    // The same for a flag: Selected has index 68 in the game and 16 for the player, yet both lead
    // to one shared instance.
    EXPECT_EQ(GameComponentsLookup::componentTypes()[GameComponentsLookup::Selected]->flagInstance,
              PlayerComponentsLookup::componentTypes()[PlayerComponentsLookup::Selected]->flagInstance);
}

// Collects the names of all flag classes by going through the indexes upwards, so the expected
// list is in index order too. Commands fall on both sides: CheckBoardCommand has no data and is a
// flag, while ChangeScoreCommand is missing here because it is not. Giving one of these classes
// its first field takes it off the list, and this test has to change with it.
TEST(ComponentsLookupTest, FlagsAreTheClassesWithoutFields) {
    std::vector<std::string> flags;
    for (int i = 0; i < GameComponentsLookup::TotalComponents; ++i) {
        // The total is an int, in line with the index constants, while the vectors are indexed by
        // size_t; hence the casts.
        if (GameComponentsLookup::componentTypes()[static_cast<std::size_t>(i)]->isFlag()) {
            flags.push_back(GameComponentsLookup::componentNames()[static_cast<std::size_t>(i)]);
        }
    }
    EXPECT_EQ(flags, (std::vector<std::string>{"Block", "Board", "Breakable", "CheckBoardCommand", "Collide",
                                               "CreateNewPiecesCommand", "DeactivatedTurn", "Destroyed",
                                               "Drag", "Execute", "PieceTray", "RemovedFromGrid", "Scorable",
                                               "Selected", "Tile", "TutorialEnabled"}));
}

// What the entity conversion reaches through the lookup: the class at an index, its fields by
// name in declared order, and an empty component from the pool.
TEST(ComponentsLookupTest, ConversionHooksReachClassAndFields) {
    std::string visited;
    // Turns an index known only at run time into a class: the visitor is called with a
    // type_identity, an empty tag that carries the class without creating a component. The lambda
    // then makes its own component and walks its fields. The result is true when the index belongs
    // to a class.
    EXPECT_TRUE(ConfigComponentsLookup::VisitComponentClass(
        ConfigComponentsLookup::ScoreConfig, [&]<class C>(std::type_identity<C>) {
            C component;
            // Each name is followed by a semicolon, so one string pins the number of fields, their
            // spelling and their order together.
            ForEachField(component, [&](auto name, auto&) { visited += std::string(name) + ";"; });
        }));
    // The names are those of the fields letter for letter. Renaming or reordering a field of this
    // class changes what the visitor hands out and shows here.
    EXPECT_EQ(visited,
              "blockScoreValue;clearLineMuiltiplier;multipleLineMultiplier;scoreToGold;starsPerLevel;");
    // TotalComponents is one past the last valid index, and -1 lies below the first. Both must
    // return false without calling the visitor, whose FAIL would otherwise end the matter.
    EXPECT_FALSE(ConfigComponentsLookup::VisitComponentClass(ConfigComponentsLookup::TotalComponents,
                                                             [](auto) { FAIL(); }));
    EXPECT_FALSE(ConfigComponentsLookup::VisitComponentClass(-1, [](auto) { FAIL(); }));

    // A class without fields is a valid case for ForEachField: the visitor is simply not called,
    // so the count stays 0.
    int flagFields = 0;
    PlayerDataComponent flag;
    ForEachField(flag, [&](auto, auto&) { ++flagFields; });
    EXPECT_EQ(flagFields, 0);
}

}  // namespace
