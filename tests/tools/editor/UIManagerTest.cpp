/*
 * Checks how the manager finds menus by their type and keeps at most one page active while
 * overlays come and go on their own. The fixture builds a small tree, two pages under "Pages" and
 * an overlay beside it, and puts the manager on the root. The test menus write each OnShow and
 * OnHide to a shared journal, so the tests can compare the order of calls as well as the final
 * state. Log lines are captured to count the errors.
 */
#include "tools/editor/UIManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Scene.h"
#include "tests/support/TestSupport.h"

namespace {

using Corvane::Tessara::LevelEditor::Menu;
using Corvane::Tessara::LevelEditor::UIManager;

// A global pointer, since AddComponent makes the menus without arguments and they cannot be handed
// the fixture's list. It is set only between SetUp and TearDown.
std::vector<std::string>* journal = nullptr;

// Menus that write what the manager asks of them.
template <int N>
class TestMenu : public Menu {
public:
    void OnShow() override { journal->push_back("show " + std::to_string(N)); }
    void OnHide() override { journal->push_back("hide " + std::to_string(N)); }
};
using PageOne = TestMenu<1>;
using PageTwo = TestMenu<2>;
using Overlay = TestMenu<3>;
// Never added to an object, so no manager can have an entry for its type.
class Unregistered : public Menu {};

class UIManagerTest : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        SingletonTest::SetUp();
        // Set before any menu exists, as OnShow and OnHide write through the pointer without a
        // null check.
        journal = &calls;
        capture.emplace();
        player.emplace();
        Engine::GameObject* root = Engine::Scene::CreateObject("UI");
        Engine::GameObject* pages = Engine::Scene::CreateObject("Pages");
        pages->transform()->SetParent(root->transform());
        one = Child(pages, "One")->AddComponent<PageOne>();
        two = Child(pages, "Two")->AddComponent<PageTwo>();
        overlay = Child(root, "Overlay")->AddComponent<Overlay>();
        overlay->isOverlay = true;
        // Switched off before the manager arrives, so finding them proves that the search includes
        // inactive objects. The casts give the list a single element type.
        for (Menu* menu : {static_cast<Menu*>(one), static_cast<Menu*>(two), static_cast<Menu*>(overlay)}) {
            menu->gameObject()->SetActive(false);
        }
        // Added last, with the menus already in place below it; the tests query it at once,
        // without stepping a frame.
        manager = root->AddComponent<UIManager>();
    }
    // Undoes SetUp in reverse: the player goes first, while the journal and the log capture are
    // still there for whatever its menus do or log on the way out.
    void TearDown() override {
        player.reset();
        capture.reset();
        journal = nullptr;
        SingletonTest::TearDown();
    }

    static Engine::GameObject* Child(Engine::GameObject* parent, const char* name) {
        Engine::GameObject* o = Engine::Scene::CreateObject(name);
        o->transform()->SetParent(parent->transform());
        return o;
    }

    std::vector<std::string> calls;
    // Optional, so that SetUp and TearDown decide when the capture and the player begin and end,
    // rather than the order of the members.
    std::optional<Engine::ScopedLogCapture> capture;
    std::optional<Engine::Player> player;
    PageOne* one = nullptr;
    PageTwo* two = nullptr;
    Overlay* overlay = nullptr;
    UIManager* manager = nullptr;
};

// The pages are grandchildren of the manager's object and the overlay a direct child, so the
// search has to go deeper than one level.
TEST_F(UIManagerTest, TheManagerFindsEveryMenuBelowItInactiveOnesToo) {
    for (Menu* menu : {static_cast<Menu*>(one), static_cast<Menu*>(two), static_cast<Menu*>(overlay)}) {
        EXPECT_EQ(menu->manager(), manager) << menu->name();
    }
    EXPECT_EQ(manager->GetMenu(typeid(PageTwo)), two);
    EXPECT_EQ(manager->activeMenu(), nullptr);
    EXPECT_FALSE(manager->IsMenuActive<PageOne>());
}

TEST_F(UIManagerTest, APageReplacesTheActivePageAndOverlaysStay) {
    manager->Show<Overlay>();
    manager->Show<PageOne>();
    EXPECT_EQ(manager->activeMenu(), one);
    manager->Show<PageTwo>();
    // The overlay has no page to hide, the first page leaves the overlay alone, and the second
    // hides the first before its own OnShow.
    EXPECT_EQ(calls, (std::vector<std::string>{"show 3", "show 1", "hide 1", "show 2"}));
    EXPECT_EQ(manager->activeMenu(), two);
    EXPECT_TRUE(manager->IsMenuActive<Overlay>());
    EXPECT_FALSE(manager->IsMenuActive<PageOne>());
    EXPECT_TRUE(manager->IsMenuActive<PageTwo>());

    // An overlay shown hides the page, and never becomes the active menu.
    calls.clear();
    // The overlay is still shown here, yet no "hide 3" comes before "show 3": the hide-first rule
    // for a page shown twice does not apply to it.
    manager->Show<Overlay>();
    EXPECT_EQ(calls, (std::vector<std::string>{"hide 2", "show 3"}));
    EXPECT_EQ(manager->activeMenu(), nullptr);
    manager->Hide<Overlay>();
    EXPECT_FALSE(manager->IsMenuActive<Overlay>());
}

TEST_F(UIManagerTest, ShowingThePageShownHidesItFirst) {
    manager->Show<PageOne>();
    calls.clear();
    manager->Show<PageOne>();
    // The page gets a full hide and show, so a menu that binds handlers in OnShow and drops them
    // in OnHide does not bind them twice.
    EXPECT_EQ(calls, (std::vector<std::string>{"hide 1", "show 1"}));
    EXPECT_TRUE(manager->IsMenuActive<PageOne>());
    EXPECT_EQ(manager->activeMenu(), one);
    manager->Hide<PageOne>();
    EXPECT_EQ(manager->activeMenu(), nullptr);
}

TEST_F(UIManagerTest, IsMenuActiveFollowsTheHierarchy) {
    manager->Show<PageOne>();
    // Only the parent is switched off; the page keeps its own active flag. The answer therefore
    // depends on the whole chain of parents, and it turns true again without another Show.
    one->transform()->parent()->gameObject()->SetActive(false);
    EXPECT_FALSE(manager->IsMenuActive<PageOne>());
    one->transform()->parent()->gameObject()->SetActive(true);
    EXPECT_TRUE(manager->IsMenuActive<PageOne>());
}

// Show, Hide and IsMenuActive throw for an unknown type, while GetMenu returns null, which makes
// it the call for asking whether a menu exists.
TEST_F(UIManagerTest, ATypeWithoutAMenuIsAnError) {
    EXPECT_THROW(manager->Show<Unregistered>(), std::out_of_range);
    EXPECT_THROW(manager->Hide<Unregistered>(), std::out_of_range);
    EXPECT_THROW((void)manager->IsMenuActive<Unregistered>(), std::out_of_range);
    EXPECT_EQ(manager->GetMenu(typeid(Unregistered)), nullptr);
}

TEST_F(UIManagerTest, ASecondMenuOfATypeIsLeftOutWithAnError) {
    Engine::GameObject* root = Engine::Scene::CreateObject("Other UI");
    auto* first = Child(root, "A")->AddComponent<PageOne>();
    auto* second = Child(root, "B")->AddComponent<PageOne>();
    auto* other = root->AddComponent<UIManager>();
    // The first child wins. The second menu gets no manager, and the clash is logged once instead
    // of thrown.
    EXPECT_EQ(other->GetMenu(typeid(PageOne)), first);
    EXPECT_EQ(second->manager(), nullptr);
    EXPECT_EQ(capture->Sink().Count(Engine::LogType::Error), 1u);
}

}  // namespace
