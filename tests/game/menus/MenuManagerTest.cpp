/*
 * Runs a menu manager through presents and closes with transitions of known length, and compares
 * the exact order of the hooks the menus record with the current menu, the popup list and the
 * active objects. The fixture adds four menus first and the manager last, because the manager
 * collects its menus and their controllers when it is added. One frame then runs its Start. The
 * tests share the hooks list, which TakeHooks returns and empties, so an expectation covers just
 * what happened since the last take. Some tests tear the scene down and build menus of their own.
 */
#include "game/menus/MenuSystem/MenuManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/UI/CanvasGroup.h"
#include "tests/game/menus/MenuTestSupport.h"

namespace {

using namespace MenuTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Hooks = std::vector<std::string>;

// Two full screens and two popups, each with one fading element of 0.25 s (two frames).
class MenuManagerTest : public MenuSceneTest {
protected:
    // The order matters: elements added after AddManager would not be among the controllers it
    // collects. The one frame runs the manager's Start, and TakeHooks then drops the
    // InitBeforeEnable entries so that tests begin with an empty list.
    void SetUp() override {
        MenuSceneTest::SetUp();
        a = AddMenu<ScreenA>(false);
        AddElement(a, TransitionType::Fade, 0.25f);
        b = AddMenu<ScreenB>(false);
        AddElement(b, TransitionType::Fade, 0.25f);
        p = AddMenu<PopupP>(true);
        AddElement(p, TransitionType::Fade, 0.25f);
        q = AddMenu<PopupQ>(true);
        AddElement(q, TransitionType::Fade, 0.25f);
        AddManager();
        Frames(1);
        TakeHooks();
    }

    // A current screen A, fully shown.
    void ShowA() {
        manager->Present<ScreenA>(false);
        Frames(2);
        TakeHooks();
    }

    // In opening order with the topmost popup last, as GetPresentingPopup confirms for p and q.
    std::vector<Menu*> Popups() const { return manager->popups(); }

    // The menus live in the fixture's scene. A test that calls the base TearDown and SetUp again
    // must not use these four afterwards, since they belong to the scene that was torn down.
    ScreenA* a = nullptr;
    ScreenB* b = nullptr;
    PopupP* p = nullptr;
    PopupQ* q = nullptr;
};

TEST_F(MenuManagerTest, StartUpInitialisesEveryMenuInHierarchyOrderThenCallsInitBeforeEnable) {
    // A fresh manager over menus of which one element is inactive: its controller is not collected.
    MenuSceneTest::TearDown();
    // Calls the base SetUp and not the fixture's own, so the new scene starts without the four
    // standard menus and ElementsAre can name the whole menu list.
    MenuSceneTest::SetUp();
    ScreenA* first = AddMenu<ScreenA>(false);
    AddElement(first, TransitionType::Fade, 0.25f);
    PopupP* second = AddMenu<PopupP>(true);
    AddElement(second, TransitionType::Fade, 0.25f);
    // Switched off before AddManager, because the collecting happens there: of the two elements
    // one is left, hence the size of 1 below.
    AddElement(second, TransitionType::Fade, 0.25f)->gameObject()->SetActive(false);
    AddManager();
    EXPECT_THAT(hooks, IsEmpty());  // InitBeforeEnable waits for the manager's Start
    ASSERT_THAT(manager->menus(), ElementsAre(first, second));
    EXPECT_EQ(first->menuManager(), manager);
    EXPECT_EQ(first->transitionControllers().size(), 1u);
    EXPECT_EQ(second->transitionControllers().size(), 1u);
    // Menus are hidden as soon as the manager is added, before its Start has run.
    EXPECT_FALSE(first->gameObject()->activeSelf());

    Frames(1);
    EXPECT_THAT(TakeHooks(), ElementsAre("ScreenA.InitBeforeEnable", "PopupP.InitBeforeEnable"));
    // Further frames must neither repeat InitBeforeEnable nor show a menu unasked.
    Frames(3);
    EXPECT_THAT(hooks, IsEmpty());
    EXPECT_EQ(manager->currentMenu(), nullptr);
    EXPECT_THAT(Popups(), IsEmpty());
}

TEST_F(MenuManagerTest, FirstFullMenuAppearsAndCompletesWhenItsTransitionsHave) {
    manager->Present<ScreenA>(false);
    EXPECT_EQ(manager->currentMenu(), a);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_THAT(TakeHooks(), ElementsAre("ScreenA.OnBeforeAppear"));
    Engine::CanvasGroup* group = a->transitionControllers()[0]->canvasGroup();
    // The present itself sets the start of the fade, so the menu is active but fully transparent
    // until the first frame passes.
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    Frames(1);
    // One frame of 0.125 s out of 0.25 s gives an alpha of 0.5; the second frame brings 1.0 and
    // completes the menu.
    EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
    EXPECT_THAT(hooks, IsEmpty());
    Frames(1);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_TRUE(group->interactable());
    EXPECT_THAT(TakeHooks(), ElementsAre("ScreenA.OnAfterAppear"));

    // Presenting the current menu again does nothing, not even a transition.
    manager->Present<ScreenA>(false);
    // An appear that started again would have put the alpha back to 0, as the first present did.
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    Frames(3);
    EXPECT_THAT(hooks, IsEmpty());
}

TEST_F(MenuManagerTest, FullMenusSwapTogetherOrOneAfterTheOther) {
    ShowA();
    // With false both transitions run side by side; with true, as further down, the new menu
    // starts only after the old one has completed.
    manager->Present<ScreenB>(false);
    EXPECT_EQ(manager->currentMenu(), b);
    EXPECT_THAT(TakeHooks(), ElementsAre("ScreenA.OnBeforeDisappear", "ScreenB.OnBeforeAppear"));
    // The outgoing menu stops taking input at once, while it is still fading.
    EXPECT_FALSE(a->transitionControllers()[0]->canvasGroup()->interactable());
    Frames(2);
    EXPECT_THAT(TakeHooks(), ElementsAre("ScreenA.OnAfterDisappear", "ScreenB.OnAfterAppear"));
    EXPECT_FALSE(a->gameObject()->activeSelf());

    // Waiting: A is current at once but appears only once B has gone.
    manager->Present<ScreenA>(true);
    EXPECT_EQ(manager->currentMenu(), a);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_THAT(TakeHooks(), ElementsAre("ScreenB.OnBeforeDisappear"));
    Frames(2);
    // B's completion and A's start fall in the same frame, so A needs two more frames of its own
    // to finish.
    EXPECT_THAT(TakeHooks(), ElementsAre("ScreenB.OnAfterDisappear", "ScreenA.OnBeforeAppear"));
    EXPECT_TRUE(a->gameObject()->activeSelf());
    Frames(2);
    EXPECT_THAT(TakeHooks(), ElementsAre("ScreenA.OnAfterAppear"));
}

// B waits for A, then A waits for B: A's disappear ends first, but B is no longer current, so
// only A appears, once B has gone.
TEST_F(MenuManagerTest, AWaitingMenuThatIsNoLongerCurrentStaysHidden) {
    ShowA();
    // One frame instead of two, so that A's disappear ends in the first frame and B's in the
    // second. With equal lengths the test could not tell which completion made A appear.
    a->transitionControllers()[0]->Out.duration = 0.125f;
    manager->Present<ScreenB>(true);
    manager->Present<ScreenA>(true);
    EXPECT_EQ(manager->currentMenu(), a);
    Frames(2);
    // B has no OnBeforeAppear here: it was current only between the two presents, yet its
    // disappear runs like that of a shown menu, and A waits for it.
    EXPECT_THAT(TakeHooks(), ElementsAre("ScreenA.OnBeforeDisappear", "ScreenB.OnBeforeDisappear",
                                         "ScreenA.OnAfterDisappear", "ScreenB.OnAfterDisappear",
                                         "ScreenA.OnBeforeAppear"));
    Frames(2);
    EXPECT_THAT(TakeHooks(), ElementsAre("ScreenA.OnAfterAppear"));
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_FALSE(b->gameObject()->activeSelf());
}

TEST_F(MenuManagerTest, PopupsOverlayAndRevealTheMenuBelowThem) {
    ShowA();
    manager->Present<PopupP>(false);
    // A popup does not replace the current menu; it is kept in the separate list.
    EXPECT_EQ(manager->currentMenu(), a);
    EXPECT_THAT(Popups(), ElementsAre(p));
    // PopupQ was added after PopupP, so PopupP can be the last child only because the present
    // moved it there.
    EXPECT_EQ(p->transform()->GetSiblingIndex(), root->transform()->childCount() - 1);
    EXPECT_THAT(TakeHooks(), ElementsAre("ScreenA.OnBeforeOverlay", "PopupP.OnBeforeAppear"));
    Frames(2);
    // The overlay hooks enclose the popup's own: the menu below hears OnBeforeOverlay first and
    // OnAfterOverlay last, once the popup has fully appeared.
    EXPECT_THAT(TakeHooks(), ElementsAre("PopupP.OnAfterAppear", "ScreenA.OnAfterOverlay"));

    // A second popup overlays the first; closing it reveals the first.
    manager->Present<PopupQ>(false);
    Frames(2);
    EXPECT_THAT(TakeHooks(), ElementsAre("PopupP.OnBeforeOverlay", "PopupQ.OnBeforeAppear",
                                         "PopupQ.OnAfterAppear", "PopupP.OnAfterOverlay"));
    EXPECT_THAT(Popups(), ElementsAre(p, q));
    EXPECT_EQ(manager->GetPresentingPopup(), q);

    manager->Close<PopupQ>();
    // The popup leaves the list when Close is called, two frames before its fade ends and its
    // object is switched off.
    EXPECT_THAT(Popups(), ElementsAre(p));
    Frames(2);
    EXPECT_THAT(TakeHooks(), ElementsAre("PopupP.OnBeforeReveal", "PopupQ.OnBeforeDisappear",
                                         "PopupQ.OnAfterDisappear", "PopupP.OnAfterReveal"));
    EXPECT_FALSE(q->gameObject()->activeSelf());

    // A full menu leaves the open popup open and listed.
    manager->Present<ScreenB>(false);
    EXPECT_THAT(Popups(), ElementsAre(p));
    Frames(2);
    TakeHooks();
    manager->Close<PopupP>();
    Frames(2);
    // The reveal goes to the menu that is current at closing time, B, and not to A, over which the
    // popup had opened.
    EXPECT_THAT(TakeHooks(), ElementsAre("ScreenB.OnBeforeReveal", "PopupP.OnBeforeDisappear",
                                         "PopupP.OnAfterDisappear", "ScreenB.OnAfterReveal"));
    EXPECT_THAT(Popups(), IsEmpty());
}

TEST_F(MenuManagerTest, PresentingAnOpenPopupAgainMovesItToTheTopAndOverlaysTheTopmost) {
    ShowA();
    manager->Present<PopupP>(false);
    manager->Present<PopupQ>(false);
    Frames(2);
    TakeHooks();
    manager->Present<PopupP>(false);
    // The list goes from p, q to q, p without a second entry for p. The overlay hooks go to q,
    // which was on top before the move.
    EXPECT_THAT(Popups(), ElementsAre(q, p));
    Frames(2);
    EXPECT_THAT(TakeHooks(), ElementsAre("PopupQ.OnBeforeOverlay", "PopupP.OnBeforeAppear",
                                         "PopupP.OnAfterAppear", "PopupQ.OnAfterOverlay"));
    // Topmost already: it overlays itself.
    manager->Present<PopupP>(false);
    Frames(2);
    EXPECT_THAT(TakeHooks(), ElementsAre("PopupP.OnBeforeOverlay", "PopupP.OnBeforeAppear",
                                         "PopupP.OnAfterAppear", "PopupP.OnAfterOverlay"));
    EXPECT_THAT(Popups(), ElementsAre(q, p));
}

TEST_F(MenuManagerTest, ClosingIgnoresFullMenusAndStillRunsForAPopupThatIsNotOpen) {
    ShowA();
    manager->Close<ScreenA>();
    Frames(2);
    // Closing a full menu records no hook at all; only popups can be closed this way.
    EXPECT_THAT(hooks, IsEmpty());
    EXPECT_TRUE(a->gameObject()->activeSelf());

    // Not open: its disappear and the reveal of the current menu run all the same.
    manager->Close<PopupP>();
    Frames(2);
    // A is revealed although nothing covered it, so hooks for reveal can come without an overlay
    // before them.
    EXPECT_THAT(TakeHooks(), ElementsAre("ScreenA.OnBeforeReveal", "PopupP.OnBeforeDisappear",
                                         "PopupP.OnAfterDisappear", "ScreenA.OnAfterReveal"));
    EXPECT_THAT(Popups(), IsEmpty());
}

TEST_F(MenuManagerTest, APopupWithoutCurrentMenuAppearsUnlisted) {
    // Without a current menu there is nothing to overlay, so only the popup's own two hooks are
    // recorded.
    manager->Present<PopupP>(false);
    Frames(2);
    EXPECT_THAT(TakeHooks(), ElementsAre("PopupP.OnBeforeAppear", "PopupP.OnAfterAppear"));
    EXPECT_THAT(Popups(), IsEmpty());
    EXPECT_EQ(manager->currentMenu(), nullptr);
}

TEST_F(MenuManagerTest, APopupClosedWhileAppearingCompletesOnlyItsDisappearAndOnlyOnce) {
    ShowA();
    manager->Present<PopupP>(false);
    Frames(1);  // half way in
    manager->Close<PopupP>();
    Engine::CanvasGroup* group = p->transitionControllers()[0]->canvasGroup();
    // Two frames would finish the disappear; the others leave room for the abandoned fade-in to
    // end. If that still counted, the group would become interactable again or a second completion
    // would show up in the hooks.
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        EXPECT_FALSE(group->interactable()) << "frame " << i;
    }
    // The interrupted appear never completes: PopupP.OnAfterAppear and ScreenA.OnAfterOverlay are
    // both absent.
    EXPECT_THAT(TakeHooks(),
                ElementsAre("ScreenA.OnBeforeOverlay", "PopupP.OnBeforeAppear", "ScreenA.OnBeforeReveal",
                            "PopupP.OnBeforeDisappear", "PopupP.OnAfterDisappear", "ScreenA.OnAfterReveal"));
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_THAT(Popups(), IsEmpty());
    EXPECT_TRUE(p->transitionControllerCheckList().empty());
}

TEST_F(MenuManagerTest, AFullMenuLeftWhileAppearingDisappearsOnce) {
    ShowA();
    manager->Present<ScreenB>(false);
    Frames(1);
    // Both transitions are half way and now turn round. ScreenA.OnAfterDisappear and
    // ScreenB.OnAfterAppear must therefore never arrive, or A would be hidden while it is current.
    manager->Present<ScreenA>(false);
    Frames(4);
    EXPECT_THAT(TakeHooks(), ElementsAre("ScreenA.OnBeforeDisappear", "ScreenB.OnBeforeAppear",
                                         "ScreenB.OnBeforeDisappear", "ScreenA.OnBeforeAppear",
                                         "ScreenB.OnAfterDisappear", "ScreenA.OnAfterAppear"));
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(a->transitionControllers()[0]->canvasGroup()->alpha(), 1.0f);
}

TEST_F(MenuManagerTest, MenusAreFoundByTypeAndByName) {
    EXPECT_EQ(manager->Get<PopupQ>(), q);
    EXPECT_EQ(manager->Get<RecordingMenu>(), a);  // the first that derives from it
    EXPECT_THROW(manager->Get<NeverPlaced>(), Corvane::MenuSystem::MenuNotFoundError);
    // Asking by type throws for a menu that was not there when the manager collected, while an
    // unknown name further down is only logged.
    EXPECT_THROW(manager->Present<NeverPlaced>(false), Corvane::MenuSystem::MenuNotFoundError);
    EXPECT_EQ(manager->GetAll().size(), 4u);

    manager->Present("ScreenB", false);
    EXPECT_EQ(manager->currentMenu(), b);
    manager->Present("PopupQ", false);
    // The popup is listed because ScreenB became current just before; without a current menu it
    // would appear unlisted.
    EXPECT_THAT(Popups(), ElementsAre(q));
    manager->Close("PopupQ");
    EXPECT_THAT(Popups(), IsEmpty());
    Frames(2);
    TakeHooks();

    // A name without a menu is logged and changes nothing.
    manager->Present("SettingsMenu", false);
    manager->Close("SettingsMenu");
    Frames(2);
    EXPECT_THAT(hooks, IsEmpty());
    EXPECT_EQ(manager->currentMenu(), b);
    EXPECT_TRUE(Log().Contains(Engine::LogType::Log, "SettingsMenu"));
}

TEST_F(MenuManagerTest, ADestroyedMenuIsMissingAndPresentingItDoesNothing) {
    ShowA();
    Engine::Scene::Destroy(b->gameObject());
    Engine::Scene::Destroy(p->gameObject());
    Frames(1);
    // Presenting a destroyed menu by type is silent, unlike a type that was never placed, and
    // leaves A current. Get, at the end of the test, throws for it all the same.
    manager->Present<ScreenB>(false);
    manager->Present("PopupP", false);
    manager->Close<PopupP>();
    Frames(2);
    EXPECT_THAT(hooks, IsEmpty());
    EXPECT_EQ(manager->currentMenu(), a);
    EXPECT_THAT(Popups(), IsEmpty());
    EXPECT_THROW(manager->Get<ScreenB>(), Corvane::MenuSystem::MenuNotFoundError);
}

TEST_F(MenuManagerTest, CloseAllStartsEveryDisappearAndKeepsTheList) {
    ShowA();
    manager->Present<PopupP>(false);
    manager->Present<PopupQ>(false);
    Frames(2);
    TakeHooks();
    manager->CloseAll();
    Frames(2);
    // CloseAll differs from Close in two ways: the menu below gets no reveal hooks, and the popups
    // stay listed although they have disappeared.
    EXPECT_THAT(TakeHooks(), ElementsAre("PopupP.OnBeforeDisappear", "PopupQ.OnBeforeDisappear",
                                         "PopupP.OnAfterDisappear", "PopupQ.OnAfterDisappear"));
    EXPECT_THAT(Popups(), ElementsAre(p, q));
}

// A menu completes with its slowest element: one without flags reports a frame after the start,
// a fade once it has run; elements on objects inactive at start-up take no part.
TEST_F(MenuManagerTest, AMenuCompletesWhenItsLastElementHas) {
    MenuSceneTest::TearDown();
    MenuSceneTest::SetUp();
    ScreenA* mixed = AddMenu<ScreenA>(false);
    // No flags at all: the 1.0 s is ignored and the element reports after one frame.
    AddElement(mixed, static_cast<TransitionType>(0), 1.0f);
    // The slowest element that takes part: 0.375 s is three frames, which decides when the menu
    // completes.
    AddElement(mixed, TransitionType::Slide | TransitionType::Scale, 0.375f);
    TransitionController* left = AddElement(mixed, TransitionType::Fade, 5.0f);
    // If it were collected, its 5 s would hold the menu back for 40 frames.
    left->gameObject()->SetActive(false);
    PopupP* plain = AddMenu<PopupP>(true);
    AddElement(plain, static_cast<TransitionType>(0), 1.0f);
    AddManager();
    Frames(1);
    TakeHooks();

    manager->Present<ScreenA>(false);
    Frames(2);
    EXPECT_THAT(TakeHooks(), ElementsAre("ScreenA.OnBeforeAppear"));
    // After two frames one of the two collected elements has reported and the other has not, so
    // OnAfterAppear is still held back.
    EXPECT_EQ(mixed->transitionControllerCheckList().size(), 1u);
    Frames(1);
    EXPECT_THAT(TakeHooks(), ElementsAre("ScreenA.OnAfterAppear"));

    manager->Present<PopupP>(false);
    EXPECT_THAT(TakeHooks(), ElementsAre("ScreenA.OnBeforeOverlay", "PopupP.OnBeforeAppear"));
    Frames(1);
    // The popup has just the element without flags, so a single frame completes both its appear
    // and the overlay of the screen.
    EXPECT_THAT(TakeHooks(), ElementsAre("PopupP.OnAfterAppear", "ScreenA.OnAfterOverlay"));
    manager->Close<PopupP>();
    Frames(1);
    EXPECT_THAT(TakeHooks(), ElementsAre("ScreenA.OnBeforeReveal", "PopupP.OnBeforeDisappear",
                                         "PopupP.OnAfterDisappear", "ScreenA.OnAfterReveal"));
}

// Menus without transition controllers never complete a transition; a full menu waiting for one
// never appears.
TEST_F(MenuManagerTest, AMenuWithoutControllersNeverCompletes) {
    MenuSceneTest::TearDown();
    MenuSceneTest::SetUp();
    // Gets no element, so there is no controller whose end could report a completion.
    Bare* bare = AddMenu<Bare>(false);
    ScreenB* next = AddMenu<ScreenB>(false);
    AddElement(next, TransitionType::Fade, 0.25f);
    AddManager();
    Frames(1);
    TakeHooks();
    manager->Present<Bare>(false);
    Frames(4);
    EXPECT_THAT(TakeHooks(), ElementsAre("Bare.OnBeforeAppear"));
    manager->Present<ScreenB>(true);
    Frames(4);
    EXPECT_THAT(TakeHooks(), ElementsAre("Bare.OnBeforeDisappear"));
    // Without a completion nothing switches the old menu off, and the waiting one stays hidden
    // although it is already the current menu.
    EXPECT_TRUE(bare->gameObject()->activeSelf());
    EXPECT_FALSE(next->gameObject()->activeSelf());
    EXPECT_EQ(manager->currentMenu(), next);
}

}  // namespace
