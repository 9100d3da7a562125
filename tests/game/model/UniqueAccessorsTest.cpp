/*
 * Pins the rules for components meant to have one holder per context, as seen through the
 * context-level accessors. Set creates a holder and throws if there is one, Replace writes to the
 * present holder or creates one, and Remove destroys the whole holder entity. Writing a flag
 * creates or destroys a holder according to its value. Entities can also be given such components
 * directly; the context accessors find those holders too, and throw when there are two. One table
 * drives the error texts, while the other tests share a fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ecs/EcsException.h"
#include "game/model/Animation/AnimationContext.h"
#include "game/model/Config/ConfigContext.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Input/InputContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Ui/UiContext.h"

namespace {

class UniqueAccessorsTest : public ::testing::Test {
protected:
    // Must stay above the two references: members are initialised in declaration order, and both
    // are taken from it. GoogleTest builds a new fixture for each test, so no entities carry over.
    Contexts contexts;
    GameContext& game = contexts.game();
    PlayerContext& player = contexts.player();
};

// One row of the table: a call that succeeds on fresh contexts and must fail when repeated, with
// the exact error it then gives. The label only names the row in failure output.
struct SetTwiceCase {
    const char* unique;
    std::function<void(Contexts&)> set;
    // A plain function pointer is enough because the lambdas in the table capture nothing; it
    // picks the context whose entity counts are watched.
    Ecs::Context& (*context)(Contexts&);
    std::string message;
    std::string hint;
};

// Setting a unique that a holder already has fails with the framework's error and changes nothing.
TEST(UniqueSetErrorTest, MessagesAndHints) {
    // The message names the component type, which is not always the accessor name plus a suffix:
    // nine rows end in Component, while DamageBlocksCommand appears unchanged. The hint uses the
    // accessor name with a small first letter.
    const std::vector<SetTwiceCase> cases{
        {"GameSession", [](Contexts& c) { c.game().SetGameSession(std::make_shared<GameSessionData>()); },
         [](Contexts& c) -> Ecs::Context& { return c.game(); },
         "Could not set GameSession!\nGame already has an entity with GameSessionComponent!",
         "You should check if the context already has a gameSessionEntity before setting it or use "
         "context.ReplaceGameSession()."},
        {"Camera", [](Contexts& c) { c.game().SetCamera(TransformRef{}); },
         [](Contexts& c) -> Ecs::Context& { return c.game(); },
         "Could not set Camera!\nGame already has an entity with CameraComponent!",
         "You should check if the context already has a cameraEntity before setting it or use "
         "context.ReplaceCamera()."},
        {"DamageBlocksCommand", [](Contexts& c) { c.game().SetDamageBlocksCommand({}); },
         [](Contexts& c) -> Ecs::Context& { return c.game(); },
         "Could not set DamageBlocksCommand!\nGame already has an entity with DamageBlocksCommand!",
         "You should check if the context already has a damageBlocksCommandEntity before setting it or use "
         "context.ReplaceDamageBlocksCommand()."},
        {"ExecuteTimer", [](Contexts& c) { c.game().SetExecuteTimer(1.0f); },
         [](Contexts& c) -> Ecs::Context& { return c.game(); },
         "Could not set ExecuteTimer!\nGame already has an entity with ExecuteTimerComponent!",
         "You should check if the context already has a executeTimerEntity before setting it or use "
         "context.ReplaceExecuteTimer()."},
        {"Theme", [](Contexts& c) { c.player().SetTheme("LightTheme", {"LightTheme"}); },
         [](Contexts& c) -> Ecs::Context& { return c.player(); },
         "Could not set Theme!\nPlayer already has an entity with ThemeComponent!",
         "You should check if the context already has a themeEntity before setting it or use "
         "context.ReplaceTheme()."},
        {"LevelScores", [](Contexts& c) { c.player().SetLevelScores({}); },
         [](Contexts& c) -> Ecs::Context& { return c.player(); },
         "Could not set LevelScores!\nPlayer already has an entity with LevelScoresComponent!",
         "You should check if the context already has a levelScoresEntity before setting it or use "
         "context.ReplaceLevelScores()."},
        {"PlayedLevels", [](Contexts& c) { c.player().SetPlayedLevels({}); },
         [](Contexts& c) -> Ecs::Context& { return c.player(); },
         "Could not set PlayedLevels!\nPlayer already has an entity with PlayedLevelsComponent!",
         "You should check if the context already has a playedLevelsEntity before setting it or use "
         "context.ReplacePlayedLevels()."},
        {"AnimationQueue", [](Contexts& c) { c.animation().SetAnimationQueue({}); },
         [](Contexts& c) -> Ecs::Context& { return c.animation(); },
         "Could not set AnimationQueue!\nAnimation already has an entity with AnimationQueueComponent!",
         "You should check if the context already has a animationQueueEntity before setting it or use "
         "context.ReplaceAnimationQueue()."},
        {"ScoreConfig", [](Contexts& c) { c.config().SetScoreConfig(1, 0, 0, 0, 0); },
         [](Contexts& c) -> Ecs::Context& { return c.config(); },
         "Could not set ScoreConfig!\nConfig already has an entity with ScoreConfigComponent!",
         "You should check if the context already has a scoreConfigEntity before setting it or use "
         "context.ReplaceScoreConfig()."},
        {"InfoText", [](Contexts& c) { c.ui().SetInfoText("text"); },
         [](Contexts& c) -> Ecs::Context& { return c.ui(); },
         "Could not set InfoText!\nUi already has an entity with InfoTextComponent!",
         "You should check if the context already has a infoTextEntity before setting it or use "
         "context.ReplaceInfoText()."},
    };
    for (const SetTwiceCase& c : cases) {
        SCOPED_TRACE(c.unique);
        // New contexts for each row, so the first set finds no holder left by an earlier row.
        Contexts contexts;
        c.set(contexts);
        Ecs::Context& context = c.context(contexts);
        // Both numbers are taken after the successful set, so they describe the state that the
        // failing one must leave alone.
        const int count = context.count();
        const int next = context.creationIndex();
        try {
            c.set(contexts);
            // Reached only if the second set returned. It records a failure without throwing, so
            // the checks below and the remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const Ecs::EcsException& e) {
            EXPECT_EQ(e.message(), c.message);
            EXPECT_EQ(e.hint(), c.hint);
            EXPECT_EQ(std::string(e.what()), c.message + "\n" + c.hint);
        }
        EXPECT_EQ(context.count(), count);
        // The count alone would miss an entity that was created and destroyed again before the
        // error; the creation index would have moved on.
        EXPECT_EQ(context.creationIndex(), next) << "an entity was made";
    }
}

// Follows one unique through its life. The sessions are shared pointers, so the comparisons ask
// whether the very same object is stored, not whether two sessions have equal contents; both are
// default-made and could not be told apart by value.
TEST_F(UniqueAccessorsTest, SetReplaceAndRemoveAValueUnique) {
    EXPECT_EQ(game.gameSessionEntity(), nullptr);
    EXPECT_FALSE(game.hasGameSession());

    // Replace without a holder sets.
    auto first = std::make_shared<GameSessionData>();
    game.ReplaceGameSession(first);
    GameEntity* holder = game.gameSessionEntity();
    // An assertion that ends the test, because the next line dereferences the pointer.
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->componentCount(), 1);
    EXPECT_EQ(game.gameSession().data, first);

    // Set with a holder fails and keeps the present session.
    EXPECT_THROW(game.SetGameSession(std::make_shared<GameSessionData>()), Ecs::EcsException);
    EXPECT_EQ(game.gameSession().data, first);

    // Replace with a holder replaces on the same entity.
    auto second = std::make_shared<GameSessionData>();
    game.ReplaceGameSession(second);
    EXPECT_EQ(game.gameSessionEntity(), holder);
    EXPECT_EQ(game.gameSession().data, second);

    game.RemoveGameSession();
    EXPECT_FALSE(game.hasGameSession());
    // The pointer kept from before now reports a disabled entity: removal ended the entity itself,
    // not just its component.
    EXPECT_FALSE(holder->isEnabled());
}

TEST_F(UniqueAccessorsTest, SetReturnsTheNewHolder) {
    // The returned pointer is the holder that the context finds, so a caller can go on adding
    // components without a second lookup.
    GameEntity* e = game.SetLoadLevelCommand("default");
    EXPECT_EQ(e, game.loadLevelCommandEntity());
    EXPECT_EQ(e->loadLevelCommand().levelId, "default");
    EXPECT_EQ(game.loadLevelCommand().levelId, "default");
}

// Remove destroys the whole holder, with whatever else it carries.
TEST_F(UniqueAccessorsTest, RemoveDestroysTheHolderWithItsOtherComponents) {
    GameEntity* command = game.CreateEntity();
    GameEntity* block = game.CreateEntity();
    // The block is only listed in the command's data. It stays enabled at the end, so destroying a
    // holder does not spread to the entities it refers to.
    command->AddPlaceBlocksCommand({block});
    command->AddExecuteTimer(0.15f);
    command->isExecute(true);
    game.RemovePlaceBlocksCommand();
    EXPECT_FALSE(command->isEnabled());
    // The timer and the execute flag were never removed by name; they leave their groups because
    // their entity is gone.
    EXPECT_EQ(game.GetGroup(GameMatcher::ExecuteTimer()).count(), 0);
    EXPECT_FALSE(game.isExecute());
    EXPECT_TRUE(block->isEnabled());
}

// Remove tolerates a missing holder, while reading the component throws, so callers that are
// unsure must ask with the has accessor first.
TEST_F(UniqueAccessorsTest, WithoutAHolderRemoveDoesNothingAndTheComponentFails) {
    // An unrelated entity makes the count 1, so a Remove that destroyed the wrong entity would
    // show up below.
    game.CreateEntity()->AddPosition({});
    const int count = game.count();
    game.RemoveGameSession();
    game.RemoveControlPlacePieceCommand();
    player.RemoveTheme();
    EXPECT_EQ(game.count(), count);

    try {
        game.gameSession();
        ADD_FAILURE() << "no error";
    } catch (const Ecs::EcsException& e) {
        // The text names both the context and the component type, as the Set errors do.
        EXPECT_EQ(e.message(), "Could not get GameSession!\nGame has no entity with GameSessionComponent!");
    }
    EXPECT_THROW(player.theme(), Ecs::EcsException);
    EXPECT_THROW(contexts.config().scoreConfig(), Ecs::EcsException);
}

// A context-level flag write works on entities: true makes a holder if there is none, false
// destroys it.
TEST_F(UniqueAccessorsTest, FlagUniqueWrites) {
    game.isBoard(false);  // no holder: nothing
    EXPECT_EQ(game.count(), 0);

    game.isBoard(true);
    // The second write finds the holder made by the first, so the count stays at 1.
    game.isBoard(true);
    EXPECT_EQ(game.count(), 1);
    GameEntity* board = game.boardEntity();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->isBoard());
    EXPECT_TRUE(game.isBoard());

    // Given extra data so that the write of false below is seen to take the whole entity, not only
    // its flag.
    board->AddGridSize({8, 8});
    board->AddId("board");
    game.isBoard(false);
    EXPECT_FALSE(board->isEnabled());
    EXPECT_EQ(game.count(), 0);
    EXPECT_EQ(game.boardEntity(), nullptr);

    // A holder made by the entity accessor counts too.
    GameEntity* tray = game.CreateEntity();
    tray->isPieceTray(true);
    EXPECT_EQ(game.pieceTrayEntity(), tray);
    game.isPieceTray(true);
    EXPECT_EQ(game.count(), 1);
}

// Nothing at entity level keeps a unique unique; the context-level accessors then fail.
TEST_F(UniqueAccessorsTest, SeveralHoldersMakeTheContextLevelAccessorsFail) {
    GameEntity* a = game.CreateEntity();
    GameEntity* b = game.CreateEntity();
    a->AddExecuteTimer(0.1f);
    b->AddExecuteTimer(0.2f);
    a->isExecute(true);
    b->isExecute(true);
    // The group itself accepts two holders and counts them; only the accessors that expect a
    // single one object.
    EXPECT_EQ(game.GetGroup(GameMatcher::ExecuteTimer()).count(), 2);
    EXPECT_THROW(game.executeTimerEntity(), Ecs::GroupSingleEntityException);
    // Even asking whether a holder exists throws, as does reading the flag, so neither can be used
    // to detect duplicates. The group count can.
    EXPECT_THROW(game.hasExecuteTimer(), Ecs::GroupSingleEntityException);
    EXPECT_THROW(game.SetExecuteTimer(1.0f), Ecs::GroupSingleEntityException);
    EXPECT_THROW(game.isExecute(), Ecs::GroupSingleEntityException);
}

// Several uniques may share one entity. Each accessor then leads to the same holder, so removing
// any one of them through the context costs the others as well.
TEST_F(UniqueAccessorsTest, PlayerEntityCarriesSeveralUniques) {
    PlayerEntity* profile = player.CreateEntity();
    profile->isPlayerData(true);
    profile->AddLevelScores({{"default", 120}});
    profile->AddPlayedLevels({});
    profile->AddTheme("LightTheme", {"LightTheme", "DarkTheme"});
    EXPECT_EQ(player.playerDataEntity(), profile);
    EXPECT_EQ(player.themeEntity(), profile);
    EXPECT_EQ(player.levelScores().values.at("default"), 120);

    player.isPlayerData(true);  // a holder exists: nothing
    EXPECT_EQ(player.count(), 1);

    // Replaces the value in place: the holder is still the profile, and its score for the level
    // goes from 120 to 300.
    player.ReplaceLevelScores({{"default", 300}});
    EXPECT_EQ(player.levelScoresEntity(), profile);
    EXPECT_EQ(player.levelScores().values.at("default"), 300);

    // Asks only for the scores to go, yet the player data flag, the theme and the played levels
    // vanish with the profile.
    player.RemoveLevelScores();
    EXPECT_FALSE(profile->isEnabled());
    EXPECT_FALSE(player.isPlayerData());
    EXPECT_FALSE(player.hasTheme());
    EXPECT_FALSE(player.hasPlayedLevels());

    // Replace without a holder makes an entity with that component alone.
    player.ReplaceTheme("DarkTheme", {"DarkTheme"});
    ASSERT_TRUE(player.hasTheme());
    EXPECT_EQ(player.themeEntity()->componentCount(), 1);
}

TEST_F(UniqueAccessorsTest, PlayerDataFlagWrittenFalseDestroysTheProfile) {
    PlayerEntity* profile = player.CreateEntity();
    profile->isPlayerData(true);
    profile->AddTheme("LightTheme", {});
    // Clearing the flag through the context takes the theme along, since both sit on the one
    // entity; the count drops from 1 to 0.
    player.isPlayerData(false);
    EXPECT_FALSE(profile->isEnabled());
    EXPECT_EQ(player.count(), 0);
}

// Two entities may each carry an info text as long as it is read through its own holder. The
// context-level lookup throws, because it cannot choose between them.
TEST_F(UniqueAccessorsTest, UiPopupAndDialogEachHoldAnInfoText) {
    UiContext& ui = contexts.ui();
    // Creates the popup entity, which is then fetched through its own accessor to receive its
    // text.
    ui.isGenericPopup(true);
    UiEntity* popup = ui.genericPopupEntity();
    popup->AddInfoText("popup body");
    UiEntity* dialog = ui.CreateEntity();
    dialog->isGenericDialog(true);
    dialog->AddInfoText("Video failed to load. Try again later.");

    EXPECT_EQ(ui.genericPopupEntity()->infoText().value, "popup body");
    EXPECT_EQ(ui.genericDialogEntity()->infoText().value, "Video failed to load. Try again later.");
    EXPECT_THROW(ui.infoTextEntity(), Ecs::GroupSingleEntityException);

    // Writing a flag with the state it has changes nothing, on the entity or the context.
    ui.isGenericDialog(true);
    dialog->isGenericDialog(true);
    popup->isCloseButton(false);
    ui.isCloseButton(false);
    EXPECT_EQ(ui.count(), 2);
    // The flag and the info text make 2; the repeated writes of true added nothing.
    EXPECT_EQ(dialog->componentCount(), 2);
}

// Covers uniques whose data is a container, which is filled through the accessor after an empty
// one has been set.
TEST_F(UniqueAccessorsTest, ConfigAndAnimationUniques) {
    ConfigContext& config = contexts.config();
    EXPECT_EQ(config.configEntity(), nullptr);
    EXPECT_FALSE(config.hasConfig());
    ConfigEntity* registry = config.SetConfig({});
    ConfigEntity* board = config.CreateEntity();
    board->AddId("board");
    // Inserts straight into the stored component. The accessor gives access to the held data, not
    // a copy, or the lookup two lines on would find nothing.
    config.config().entities.insert("board", board);
    EXPECT_EQ(config.configEntity(), registry);
    EXPECT_EQ(*config.config().entities.get("board"), board);

    config.SetLifeConfig(5, 600, 10);
    // The cooldown is the second argument, so swapping the order of these plain numbers would be
    // caught here.
    EXPECT_EQ(config.lifeConfig().cooldown, 600);

    AnimationContext& animation = contexts.animation();
    AnimationEntity* queue = animation.SetAnimationQueue({});
    // Indexing creates the list named default on first use, and the new entity goes into it.
    // Writing through the holder is seen by the context-level read below, whose lookup throws
    // instead of creating a missing list.
    queue->animationQueue().queues["default"].push_back(animation.CreateEntity());
    EXPECT_EQ(animation.animationQueue().queues.at("default").size(), 1u);
}

}  // namespace
