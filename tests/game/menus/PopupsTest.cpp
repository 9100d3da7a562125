// The game's popups over the booted game: their layouts, each button's steps in order, the
// rewarded colour removal, the theme tints.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math/Color.h"
#include "engine/Sprite.h"
#include "engine/UI/Canvas.h"
#include "game/menus/ClearColorRewardedPopup.h"
#include "game/menus/ContinuePopup.h"
#include "game/menus/FailedPopup.h"
#include "game/menus/GenericDialog.h"
#include "game/menus/GenericPopup.h"
#include "game/menus/RateUsPopup.h"
#include "game/menus/TutorialMenu.h"
#include "game/menus/UIUtils.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Game/GameMatcher.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Ui/UiContext.h"
#include "game/model/Ui/UiMatcher.h"
#include "game/rules/EntityService.h"
#include "game/rules/PlayerUtils.h"
#include "game/rules/Services/GameServices.h"
#include "game/rules/Services/ThemeData.h"
#include "game/rules/Services/ThemeDataService.h"
#include "tests/game/menus/PopupTestSupport.h"

namespace {

using namespace Corvane::MenuSystem;
using PopupTest::PopupSceneTest;
using PopupTest::Timeline;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The popups run against the real contexts and services of the booted game, while their requests
// to Main land in FakeMain. A "main Restart" in the timeline is thus a noted request, and the
// level itself goes on unchanged.
class PopupsTest : public PopupSceneTest {
protected:
    GameContext& gameContext() { return game.contexts().game(); }

    // The default level running, with a board and a session.
    void StartLevel() {
        // The level is started through the harness's main because the fixture's FakeMain does not
        // start one. Both conditions are awaited: the tests set the score on the session entity
        // and put blocks on the board entity.
        game.main().Play("default");
        ASSERT_TRUE(game.StepUntil(
            [this] { return gameContext().hasGameSession() && gameContext().boardEntity(); }, 30));
        game.Step(2);
    }
    // count blocks of the colour on free cells of row y, from x = 2 on.
    void AddBlocks(int color, int count, int y) {
        // AddBlocks(1, 3, 6) fills (2, 6), (3, 6) and (4, 6) with colour 1. The cells must be
        // free, so a second call in the same test uses another row.
        for (int i = 0; i < count; ++i) {
            ASSERT_NE(EntityService::singleton().CreateBlock(gameContext().boardEntity(), "normal_block",
                                                             IntVector2(2 + i, y), color),
                      nullptr);
        }
    }
    std::shared_ptr<const ThemeData> Theme() { return GameServices::ThemeData()->GetCurrentThemeData(); }
    // Counts the pending commands that ask for a colour to be removed. The index is written for
    // each command found, so with several the last one wins, and with none the caller's value
    // stays as it was.
    int RemoveCommands(int* colorIndex = nullptr) {
        int n = 0;
        for (GameEntity* e : gameContext().GetEntities(GameMatcher::RemoveBlocksByColorCommand())) {
            ++n;
            if (colorIndex) {
                *colorIndex = e->removeBlocksByColorCommand().colorIndex;
            }
        }
        return n;
    }
};

// Walks all seven popups through the same cycle on one scene. Each pass ends with the popup
// closed, which the next pass relies on when it expects a single open popup.
TEST_F(PopupsTest, EveryPopupIsLaidOutUnderItsOwnCanvasAndAppearsAndClosesByName) {
    for (const char* name : {"FailedPopup", "RateUsPopup", "ClearColorRewardedPopup", "GenericDialog",
                             "GenericPopup", "ContinuePopup", "TutorialMenu"}) {
        SCOPED_TRACE(name);
        Menu* popup = nullptr;
        for (Menu* menu : manager->GetAll()) {
            // The menu is looked up by its class name, the same string that Present and Close
            // receive further down.
            if (menu->ClassName() == name) {
                popup = menu;
            }
        }
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->IsPopup());
        EXPECT_NE(popup->gameObject()->GetComponent<Engine::Canvas>(), nullptr);
        // The fixture deactivates the menus once the manager has collected them, so a popup must
        // still be inactive before its first Present.
        EXPECT_FALSE(popup->gameObject()->activeSelf());
        // Without this check a popup that has no controllers would pass the loops below with
        // nothing tested.
        ASSERT_FALSE(popup->transitionControllers().empty());
        for (const auto& controller : popup->transitionControllers()) {
            EXPECT_GT(controller->In.duration, 0.0f);
            EXPECT_GT(controller->Out.duration, 0.0f);
        }

        manager->Present(name, false);
        game.Step(kTransitionFrames);
        EXPECT_TRUE(popup->gameObject()->activeSelf());
        EXPECT_THAT(OpenPopups(), ElementsAre(name));
        for (const auto& controller : popup->transitionControllers()) {
            // The appear must end fully opaque and open to input; a popup stuck in its transition
            // would look present but ignore taps.
            EXPECT_FLOAT_EQ(controller->canvasGroup()->alpha(), 1.0f);
            EXPECT_TRUE(controller->canvasGroup()->interactable());
        }
        manager->Close(name);
        game.Step(kTransitionFrames);
        EXPECT_FALSE(popup->gameObject()->activeSelf());
        EXPECT_TRUE(OpenPopups().empty());
        // Popups are kept apart from full screens: opening and closing one leaves the current menu
        // in place.
        EXPECT_EQ(manager->currentMenu()->ClassName(), "InGameMenu");
    }
    // The log was cleared at the end of the set-up, so this covers the warnings and errors of all
    // seven passes.
    EXPECT_THAT(Problems(), ::testing::IsEmpty());
}

TEST_F(PopupsTest, TheGameOverPopupShowsTheScoreCountsAGameAndRetriesOrLeaves) {
    StartLevel();
    struct Case {
        const char* button;
        Timeline steps;
    };
    // The order is part of the check. On retry the popup closes, revealing the screen below,
    // before the restart is requested. On close the end of the game is requested first, and then
    // the in-game screen gives way to the main menu.
    const std::vector<Case> cases = {
        {"retry",
         {"haptic", "SendUIEvent retry FailedPopup", "sound play", "InGameMenu.OnBeforeReveal",
          "main Restart"}},
        {"close",
         {"haptic", "sound ui_tap", "SendUIEvent close FailedPopup", "main EndGame",
          "InGameMenu.OnBeforeReveal", "InGameMenu.OnBeforeDisappear", "MainMenu.OnBeforeAppear"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The score is set before the popup is shown, because the label is expected to hold it
        // once the popup has appeared.
        gameContext().gameSessionEntity()->ReplaceScore(1234);
        // Showing the popup is what counts the game, so the old number has to be read before Show.
        const int played = PlayerUtils::GamesPlayed();
        FailedPopup* popup = Show<FailedPopup>();
        EXPECT_EQ(popup->scoreText->text(), "1234");
        EXPECT_EQ(PlayerUtils::GamesPlayed(), played + 1);
        // Drops the hooks noted while the popup appeared, leaving just the steps of the press for
        // the comparison.
        Take();
        Press(std::string(c.button) == "retry" ? popup->retryButton.Get() : popup->closeButton.Get());
        // No frame has run since the press, so all of these steps happen inside the button's
        // callback.
        EXPECT_THAT(Take(), ElementsAreArray(c.steps));
        game.Step(kTransitionFrames);
        EXPECT_FALSE(Active(popup));
        EXPECT_TRUE(OpenPopups().empty());
        // The close case ends on the main menu. Going back to the in-game screen gives any
        // following case the same start, so the order of the cases is free.
        if (manager->currentMenu()->ClassName() != "InGameMenu") {
            manager->Present("InGameMenu", false);
            game.Step(kTransitionFrames);
        }
    }
}

TEST_F(PopupsTest, RateUsOpensTheStoreLinkOfTheSettingsOnlyWhenApproved) {
    // The expected step is built from the link, so an empty one would let the approve case pass
    // without proving that an address was opened.
    const std::string link = RateUsPopup::StoreLink();
    ASSERT_FALSE(link.empty());
    struct Case {
        const char* button;
        Timeline steps;
    };
    // All three buttons send the same event. Approving plays another sound, after the event rather
    // than before it, and is the one choice that opens the link.
    const std::vector<Case> cases = {
        {"approve",
         {"haptic", "SendUIEvent rate_us_popup RateUsPopup", "sound play", "open " + link,
          "InGameMenu.OnBeforeReveal"}},
        {"decline",
         {"haptic", "sound ui_tap", "SendUIEvent rate_us_popup RateUsPopup", "InGameMenu.OnBeforeReveal"}},
        {"close",
         {"haptic", "sound ui_tap", "SendUIEvent rate_us_popup RateUsPopup", "InGameMenu.OnBeforeReveal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        RateUsPopup* popup = Show<RateUsPopup>();
        // Colours are compared as 8-bit channels, which keeps tiny float differences from failing
        // the test.
        EXPECT_EQ(Engine::Color32(popup->backgroundImage->color()),
                  Engine::Color32(Theme()->popupBackgroundColor));
        Take();
        const std::string button = c.button;
        Press(button == "approve"   ? popup->approveButton.Get()
              : button == "decline" ? popup->declineButton.Get()
                                    : popup->closeButton.Get());
        // ElementsAreArray demands the exact sequence, so an extra "open" step on decline or close
        // would fail here.
        EXPECT_THAT(Take(), ElementsAreArray(c.steps));
        game.Step(kTransitionFrames);
        EXPECT_FALSE(Active(popup));
    }
}

// Each channel is clamped to 0 to 1, multiplied by 255 and cut to a whole number. So 0.5 gives
// 127.5 and then 7F, 0.999 gives 254.7 and then FE, 1.5 becomes FF and -0.2 becomes 00. Rounding
// would turn the first two into 80 and FF. Alpha supplies the last two digits.
TEST_F(PopupsTest, ColorToHexOfTheQuestionTakesClampedTruncatedChannels) {
    struct Case {
        Engine::Color color;
        const char* hex;
    };
    for (const Case& c :
         {Case{{1.0f, 0.5f, 0.0f, 1.0f}, "FF7F00FF"}, Case{{0.0f, 0.0f, 0.0f, 0.0f}, "00000000"},
          Case{{1.5f, -0.2f, 0.999f, 0.5f}, "FF00FE7F"}, Case{{0.2f, 0.4f, 0.6f, 0.8f}, "336699CC"}}) {
        SCOPED_TRACE(c.hex);
        // Description is called on the class with hand-made colour data, so no popup has to be
        // shown and no level started.
        EXPECT_EQ(ClearColorRewardedPopup::Description(ColorData{c.color, "Orange"}),
                  std::string("Watch a short video to remove all blocks of the color <color=#") + c.hex +
                      "><u>Orange</u></color> from the board?");
    }
}

TEST_F(PopupsTest, TheBoosterOfferNamesAndTintsTheColourWithTheMostBlocksAndTheTheme) {
    StartLevel();
    // Three blocks of colour 1 are meant to give it the lead on the board. The step that follows
    // lets the game take them in before the popup looks for the leading colour.
    AddBlocks(1, 3, 6);
    game.Step();
    ClearColorRewardedPopup* popup = Show<ClearColorRewardedPopup>();
    const auto theme = Theme();
    const ColorData& blue = theme->pieceColors[1];
    EXPECT_EQ(popup->descriptionText->text(), ClearColorRewardedPopup::Description(blue));
    // The line above compares the label with the output of the same function. This one checks
    // independently that the colour's name is really in the text.
    EXPECT_NE(popup->descriptionText->text().find("<u>" + blue.colorText + "</u>"), std::string::npos);
    // An empty list would make the loop below pass without checking a tint.
    ASSERT_FALSE(popup->blocks.empty());
    for (const auto& block : popup->blocks) {
        EXPECT_EQ(Engine::Color32(block->color()), Engine::Color32(blue.color));
    }
    EXPECT_EQ(Engine::Color32(popup->tileImage->color()), Engine::Color32(theme->tileColor));
    // The popup has two backgrounds: backgroundImage2 takes the theme colour as it is, and
    // backgroundImage takes it with 0.3 less alpha.
    Engine::Color lighter = theme->popupBackgroundColor;
    lighter.a -= 0.3f;
    EXPECT_EQ(Engine::Color32(popup->backgroundImage2->color()),
              Engine::Color32(theme->popupBackgroundColor));
    EXPECT_EQ(Engine::Color32(popup->backgroundImage->color()), Engine::Color32(lighter));
    // The initial state.
    EXPECT_FALSE(Active(popup->rewardedLoadingImage.Get()));
    // Together with the hidden spinner this is the state that each new offer has to start from:
    // text and close button shown, and the button ready to be pressed.
    EXPECT_TRUE(Active(popup->rewardedText.Get()));
    EXPECT_TRUE(Active(popup->closeButton.Get()));
    EXPECT_TRUE(popup->rewardedButton->interactable());
}

// Plays the part of the ad service by hand. ScriptedAdManager stores the callbacks of the request,
// and the test calls them one at a time to look at the popup between the stages.
TEST_F(PopupsTest, ARewardedVideoRemovesTheColourWithTheMostBlocksWhenTheRewardArrives) {
    StartLevel();
    AddBlocks(1, 3, 6);
    game.Step();
    // A recognisable move count, so that its copy into lastRVMoveCount can be checked after the
    // reward.
    gameContext().gameSession().data->movesCount = 4;
    ClearColorRewardedPopup* popup = Show<ClearColorRewardedPopup>();
    Take();

    Press(popup->rewardedButton.Get());
    // The video is requested before the tap's haptic, sound and event. The 8 is the time limit
    // passed with the request, cut to a whole number by the fake.
    EXPECT_THAT(Take(), ElementsAre("ads rewarded 8", "haptic", "sound ui_tap",
                                    "SendRewardedEvent destroy_block confirm"));
    // Waiting for the video.
    EXPECT_TRUE(Active(popup->rewardedLoadingImage.Get()));
    EXPECT_FALSE(Active(popup->rewardedText.Get()));
    // While the video loads the player can neither leave nor press again. The button stays
    // visible, but its text gives way to the spinner.
    EXPECT_FALSE(Active(popup->closeButton.Get()));
    EXPECT_TRUE(Active(popup->rewardedButton.Get()));
    EXPECT_FALSE(popup->rewardedButton->interactable());

    // The start of the video ends the waiting state: the spinner goes, and both buttons can be
    // used again.
    ads->onVideoStart();
    EXPECT_FALSE(Active(popup->rewardedLoadingImage.Get()));
    EXPECT_TRUE(Active(popup->closeButton.Get()));
    EXPECT_TRUE(popup->rewardedButton->interactable());

    // Five blocks of colour 3 now outnumber the three of colour 1 that the popup counted when it
    // appeared. The reward must therefore count afresh instead of reusing the colour it showed.
    AddBlocks(3, 5, 7);  // yellow has the most blocks by now
    ads->onSuccess();
    // The popup starts to close before the success event is sent.
    EXPECT_THAT(Take(), ElementsAre("InGameMenu.OnBeforeReveal", "SendRewardedEvent destroy_block success"));
    // The helper leaves the variable alone when it finds no command, so -1 could not be mistaken
    // for a colour.
    int color = -1;
    // Checked before the next step, while the command entity is still waiting for the game to
    // handle it.
    EXPECT_EQ(RemoveCommands(&color), 1);
    EXPECT_EQ(color, 3);
    EXPECT_EQ(gameContext().gameSession().data->lastRVMoveCount, 4);
    // The reward button is hidden at once, although the popup itself still needs its transition to
    // disappear.
    EXPECT_FALSE(Active(popup->rewardedButton.Get()));
    EXPECT_TRUE(Active(popup->closeButton.Get()));
    game.Step(kTransitionFrames);
    EXPECT_FALSE(Active(popup));
    EXPECT_TRUE(OpenPopups().empty());

    // The next offer starts from the initial state again.
    Show<ClearColorRewardedPopup>();
    // The same popup object is shown again, so the button hidden by the reward must be restored
    // when the popup appears.
    EXPECT_TRUE(Active(popup->rewardedButton.Get()));
    EXPECT_TRUE(popup->rewardedButton->interactable());
}

TEST_F(PopupsTest, AFailedVideoShowsTheDialogOverTheOfferAndLeavesItReadyEachTime) {
    StartLevel();
    // The failure callback now runs inside the request, before the press handler has gone through
    // its remaining steps.
    ads->failAtOnce = true;
    ClearColorRewardedPopup* popup = Show<ClearColorRewardedPopup>();
    GenericDialog* dialog = Popup<GenericDialog>();
    // The second attempt shows that the first left nothing behind that blocks the button, the
    // dialog or its entity.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        Take();
        // Clearing the log for each attempt ties the "Failed" line checked below to this press.
        game.log().Clear();
        Press(popup->rewardedButton.Get());
        const Timeline steps = Take();
        // Since the failure comes from within the request, its dialog and event are noted before
        // the haptic, the sound and the confirm event of the same tap.
        EXPECT_THAT(steps, ElementsAre("ads rewarded 8", "main Present GenericDialog",
                                       "SendRewardedEvent destroy_block fail_to_fill", "haptic",
                                       "sound ui_tap", "SendRewardedEvent destroy_block confirm"))
            << ::testing::PrintToString(steps);
        EXPECT_TRUE(game.log().Contains(Engine::LogType::Log, "Failed"));
        // Ready for another try.
        EXPECT_FALSE(Active(popup->rewardedLoadingImage.Get()));
        // The handler goes on after the failure has reset the popup, and those later steps must
        // not put it back into the waiting state.
        EXPECT_TRUE(Active(popup->rewardedText.Get()));
        EXPECT_TRUE(Active(popup->closeButton.Get()));
        EXPECT_TRUE(popup->rewardedButton->interactable());
        game.Step(kTransitionFrames);
        EXPECT_TRUE(Active(dialog));
        EXPECT_EQ(dialog->text->text(), "Video failed to load. Try again later.");
        // The dialog is stacked on the offer, which stays open beneath it.
        EXPECT_THAT(OpenPopups(), ElementsAre("ClearColorRewardedPopup", "GenericDialog"));
        // Showing the dialog again must not pile up entities, so the count is still 1 on the
        // second attempt.
        EXPECT_EQ(game.contexts().ui().GetEntities(UiMatcher::GenericDialog()).size(), 1u);
        EXPECT_EQ(RemoveCommands(), 0);

        // A tap anywhere on the dialog closes it, silently.
        Take();
        // The button sits on the background object of the dialog, which makes the whole background
        // the place to tap.
        Press(dialog->background->GetComponent<Engine::Button>());
        game.Step(kTransitionFrames);
        EXPECT_FALSE(Active(dialog));
        EXPECT_THAT(OpenPopups(), ElementsAre("ClearColorRewardedPopup"));
        // Silent means no sound, haptic or event. There is no reveal hook either, because the
        // offer still covers the in-game screen.
        EXPECT_TRUE(Take().empty());
    }
}

TEST_F(PopupsTest, TheOffersCloseButtonClosesItAndCancelsTheFunnel) {
    StartLevel();
    ClearColorRewardedPopup* popup = Show<ClearColorRewardedPopup>();
    Take();
    Press(popup->closeButton.Get());
    // This button closes the popup first and gives its feedback afterwards, unlike the close
    // button of FailedPopup, where the haptic and the sound come first.
    EXPECT_THAT(Take(), ElementsAre("InGameMenu.OnBeforeReveal", "haptic", "sound ui_tap",
                                    "SendRewardedEvent destroy_block cancel"));
    game.Step(kTransitionFrames);
    EXPECT_FALSE(Active(popup));
    EXPECT_EQ(RemoveCommands(), 0);
}

TEST_F(PopupsTest, TheSpinnerTurnsNinetyDegreesPerSecondOfScaledTimeWhileShown) {
    StartLevel();
    // The video must stay pending: a failure at once would hide the spinner again before it could
    // turn.
    ads->failAtOnce = false;
    ClearColorRewardedPopup* popup = Show<ClearColorRewardedPopup>();
    Engine::Transform* spinner = popup->rewardedLoadingImage->transform();
    // The angle is taken while the spinner is hidden, to show that thirty frames leave it
    // unchanged.
    const float hidden = spinner->localEulerAngles().z;
    game.Step(30);
    EXPECT_FLOAT_EQ(spinner->localEulerAngles().z, hidden);  // hidden: it stays

    Press(popup->rewardedButton.Get());
    game.Step();  // the first frame of the shown spinner
    const float start = spinner->localEulerAngles().z;
    // Halving the time scale tells scaled from unscaled time: sixty frames turn the spinner by 45
    // degrees instead of 90.
    Engine::Time::timeScale(0.5f);
    game.Step(60);  // half a second of scaled time
    // The time scale is global, so it is put back before anything else depends on it.
    Engine::Time::timeScale(1.0f);
    // Adding 360 before the remainder handles a turn past the full circle: from 350 to 35 the
    // difference is -315, which becomes 45. A turn in the other direction would give 315 and fail.
    EXPECT_NEAR(std::fmod(spinner->localEulerAngles().z - start + 360.0f, 360.0f), 45.0f, 0.5f);
}

// The popups are opened on top of one another and stay open while the theme changes, so the new
// colours must come from the theme event and not from a fresh appearance.
TEST_F(PopupsTest, ThePopupsBackgroundsFollowTheThemeEvents) {
    FailedPopup* failed = Show<FailedPopup>();
    RateUsPopup* rateUs = Show<RateUsPopup>();
    ClearColorRewardedPopup* offer = Show<ClearColorRewardedPopup>();
    UIUtils::ShowCustomDialog("Hello");
    game.Step(kTransitionFrames);
    GenericDialog* dialog = Popup<GenericDialog>();

    const std::string next = PlayerUtils::GetNextTheme();
    // The change is requested as a command entity, and the two steps give the game time to handle
    // it and tell the popups.
    game.contexts().player().CreateEntity()->AddChangeThemeCommand(next);
    game.Step(2);
    // If the theme had not changed, the comparisons below would say nothing about the popups'
    // reaction.
    ASSERT_EQ(game.contexts().player().theme().current, next);
    const auto theme = GameServices::ThemeData()->GetThemeDataWithId(next);
    const Engine::Color32 expected(theme->popupBackgroundColor);
    Engine::Color lighter = theme->popupBackgroundColor;
    lighter.a -= 0.3f;
    EXPECT_EQ(Engine::Color32(failed->backgroundImage->color()), expected);
    EXPECT_EQ(Engine::Color32(rateUs->backgroundImage->color()), expected);
    EXPECT_EQ(Engine::Color32(offer->backgroundImage2->color()), expected);
    EXPECT_EQ(Engine::Color32(offer->backgroundImage->color()), Engine::Color32(lighter));
    EXPECT_EQ(Engine::Color32(dialog->background->GetComponent<Engine::Image>()->color()), expected);
}

// Shows one popup object three times with different content. Each round checks that text, picture,
// callback and visible parts come from the latest call and not from the one before.
TEST_F(PopupsTest, TheGenericPopupShowsWhatItsEntityHoldsAndItsActionDoesNotCloseIt) {
    int actions = 0;
    // The circle is 64 pixels wide, and the image is expected to take on that size when it gets
    // the sprite.
    const auto sprite = Engine::Sprite::Circle("Picture", 64);
    UIUtils::ShowCustomPopup(
        "Title", "Body", sprite, "Go", [&actions] { ++actions; }, true);
    game.Step(kTransitionFrames);
    GenericPopup* popup = Popup<GenericPopup>();
    ASSERT_TRUE(Active(popup));
    EXPECT_EQ(popup->title->text(), "Title");
    EXPECT_EQ(popup->text->text(), "Body");
    EXPECT_EQ(popup->buttonText->text(), "Go");
    EXPECT_TRUE(Active(popup->button.Get()));
    EXPECT_TRUE(Active(popup->image.Get()));
    EXPECT_EQ(popup->image->sprite(), sprite);
    EXPECT_EQ(popup->image->rectTransform()->sizeDelta(), Engine::Vector2(64.0f, 64.0f));
    EXPECT_TRUE(Active(popup->closeButton.Get()));

    Take();
    Press(popup->button.Get());
    EXPECT_EQ(actions, 1);
    // The popup itself adds no sound, haptic, event or closing to the action, so a caller who
    // wants any of them has to provide it in the callback.
    EXPECT_TRUE(Take().empty());
    game.Step(kTransitionFrames);
    EXPECT_TRUE(Active(popup));

    // Shown again: the new callback is the button's only listener.
    int others = 0;
    UIUtils::ShowCustomPopup(
        "Again", "More", nullptr, "Go", [&others] { ++others; }, false);
    game.Step(kTransitionFrames);
    // Were the listeners added up, this press would run the first callback as well, and actions
    // would reach 2.
    EXPECT_EQ(popup->button->onClick().listenerCount(), 1u);
    Press(popup->button.Get());
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(others, 1);
    // The null sprite hides the picture and the final false hides the close button, both of which
    // were visible in the first round.
    EXPECT_FALSE(Active(popup->image.Get()));
    EXPECT_FALSE(Active(popup->closeButton.Get()));

    // Nothing to do and nothing to show.
    UIUtils::ShowCustomPopup("Plain", "Text", nullptr, "", nullptr, true);
    game.Step(kTransitionFrames);
    EXPECT_FALSE(Active(popup->button.Get()));
    Take();
    Press(popup->closeButton.Get());
    // The third call passed true again, so the close button is back after the second round had
    // hidden it.
    EXPECT_THAT(Take(),
                ElementsAre("sound ui_tap", "SendUIEvent close GenericPopup", "InGameMenu.OnBeforeReveal"));
    game.Step(kTransitionFrames);
    EXPECT_FALSE(Active(popup));
}

TEST_F(PopupsTest, TheContinuePopupShowsTheScoreAndLeadsToTheGameOverPopup) {
    StartLevel();
    // Both popups are expected to show this score: ContinuePopup at once, and FailedPopup after it
    // has taken over.
    gameContext().gameSessionEntity()->ReplaceScore(77);
    ContinuePopup* popup = Show<ContinuePopup>();
    EXPECT_EQ(popup->score->text(), "77");
    Take();
    Press(popup->closeButton.Get());
    // One press closes this popup and opens the next. The in-game screen is therefore revealed and
    // covered again within the same callback, in that order.
    EXPECT_THAT(Take(), ElementsAre("sound ui_tap", "SendUIEvent close ContinuePopup",
                                    "InGameMenu.OnBeforeReveal", "InGameMenu.OnBeforeOverlay"));
    game.Step(kTransitionFrames);
    EXPECT_FALSE(Active(popup));
    EXPECT_THAT(OpenPopups(), ElementsAre("FailedPopup"));
    // The second popup reads the score from the session when it appears, so the session has to
    // outlive the first popup.
    EXPECT_EQ(Popup<FailedPopup>()->scoreText->text(), "77");
}

TEST_F(PopupsTest, TheTutorialBookPagesForwardAndBackAndClosesAfterTheLastPage) {
    TutorialMenu* book = Show<TutorialMenu>();
    // The table below counts on pages 0 to 2, and the page number is used as an index into this
    // list.
    ASSERT_EQ(book->tutorials.size(), 3u);
    struct Step {
        const char* press;  // "next", "previous" or "" (as it appears)
        int page;
        bool previousShown;
        bool nextShown;
    };
    // The walk touches both ends. Previous on page 0 stays there, and page 2 is reached twice,
    // from both of its visits to page 1. The arrow that leads nowhere is hidden at each end.
    const std::vector<Step> steps = {
        {"", 0, false, true},     {"previous", 0, false, true}, {"next", 1, true, true},
        {"next", 2, true, false}, {"previous", 1, true, true},  {"next", 2, true, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.press) + " to page " + std::to_string(s.page));
        if (std::string(s.press) == "next") {
            Press(book->next.Get());
        } else if (std::string(s.press) == "previous") {
            // Press invokes the callback directly, so it also works on the hidden arrow of page 0
            // and tests the lower limit of the page number.
            Press(book->previous.Get());
        }
        EXPECT_EQ(book->tutorialStep, s.page);
        // The page number alone could be right with a stale picture, so the sprite is compared as
        // well.
        EXPECT_EQ(book->tutorialImage->sprite(), book->tutorials[static_cast<std::size_t>(s.page)]);
        EXPECT_EQ(Active(book->previous.Get()), s.previousShown);
        EXPECT_EQ(Active(book->next.Get()), s.nextShown);
    }
    // The arrow is hidden on page 2, but its callback still closes the book when invoked.
    Press(book->next.Get());  // on the last page
    game.Step(kTransitionFrames);
    EXPECT_FALSE(Active(book));
    EXPECT_TRUE(OpenPopups().empty());

    Show<TutorialMenu>();
    // The book was closed on page 2, so starting at 0 shows that appearing resets the page.
    EXPECT_EQ(book->tutorialStep, 0);
    Press(book->close.Get());
    game.Step(kTransitionFrames);
    EXPECT_FALSE(Active(book));
}

TEST_F(PopupsTest, APopupClosedWhileAppearingRunsItsHooksOnce) {
    StartLevel();
    const int played = PlayerUtils::GamesPlayed();
    Take();
    manager->Present<FailedPopup>(false);
    // Three frames are far fewer than the 24 allowed for a transition, so Close interrupts the
    // fade.
    game.Step(3);  // still fading in
    manager->Close<FailedPopup>();
    // This is long enough for both the interrupted appear and the disappear to run out, so a late
    // hook from either would be in the timeline by now.
    game.Step(3 * kTransitionFrames);
    FailedPopup* popup = Popup<FailedPopup>();
    EXPECT_FALSE(Active(popup));
    EXPECT_TRUE(OpenPopups().empty());
    // The game is counted when the popup starts to appear, not when the appear ends, and closing
    // early neither removes nor repeats the count.
    EXPECT_EQ(PlayerUtils::GamesPlayed(), played + 1);
    // The appear that was replaced never completes; the disappear completes once.
    EXPECT_THAT(Take(), ElementsAre("InGameMenu.OnBeforeOverlay", "InGameMenu.OnBeforeReveal",
                                    "InGameMenu.OnAfterReveal"));
    EXPECT_THAT(Problems(), ::testing::IsEmpty());
}

// The other tests invoke the callbacks directly. This one sends a touch through the input path, so
// it fails if the button is misplaced or covered.
TEST_F(PopupsTest, AButtonOfTheLayoutIsReachedByATapOnItsPlace) {
    FailedPopup* popup = Show<FailedPopup>();
    const auto corners = popup->retryButton->GetComponent<Engine::RectTransform>()->GetWorldCorners();
    // The centre is the mean of two opposite corners: for x from 400 to 680 it is 540.
    const Engine::Vector2 centre((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
    Take();
    game.touch().Down(centre).Up();
    // The touch is handled as frames run, so the steps are needed before the timeline is read.
    game.Step(4);
    // Contains is enough here, as the exact order of the retry steps has its own test.
    EXPECT_THAT(Take(), ::testing::Contains("main Restart"));
}

// Without the ad pacing the video fails on the next frame, and the dialog says so.
class PopupsWithoutAdsTest : public PopupsTest {
protected:
    // SetUp asks this before the game boots and then leaves the AdManager slot null. The call
    // comes from SetUp and not from a constructor, so the override is in force.
    bool WithAdService() const override { return false; }
};

TEST_F(PopupsWithoutAdsTest, TheOfferFailsAndShowsTheDialog) {
    StartLevel();
    // Guards the premise: with a service registered the test would go through another path.
    ASSERT_FALSE(GameServices::Has<AdManager>());
    ClearColorRewardedPopup* popup = Show<ClearColorRewardedPopup>();
    Take();
    Press(popup->rewardedButton.Get());
    // No request is noted, and the failure has not come yet. The tap's own steps are therefore
    // complete before it, the reverse of the order seen when the service fails at once.
    EXPECT_THAT(Take(), ElementsAre("haptic", "sound ui_tap", "SendRewardedEvent destroy_block confirm"));
    // For the rest of this frame the popup is in its waiting state, without a close button.
    EXPECT_FALSE(Active(popup->closeButton.Get()));
    // A single frame delivers the failure, which sends the same dialog request and event as a
    // failing service.
    game.Step();
    EXPECT_THAT(Take(),
                ElementsAre("main Present GenericDialog", "SendRewardedEvent destroy_block fail_to_fill"));
    game.Step(kTransitionFrames);
    EXPECT_EQ(Popup<GenericDialog>()->text->text(), "Video failed to load. Try again later.");
    EXPECT_THAT(OpenPopups(), ElementsAre("ClearColorRewardedPopup", "GenericDialog"));
    EXPECT_TRUE(Active(popup->closeButton.Get()));
    // The offer can be tried again or closed, so a game without ads does not trap the player in
    // the popup.
    EXPECT_TRUE(popup->rewardedButton->interactable());
    EXPECT_EQ(RemoveCommands(), 0);
}

}  // namespace
