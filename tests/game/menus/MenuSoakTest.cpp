// A seeded soak of the menu system: presents and closes at random, with transitions of random
// lengths overlapping, while the manager's state is checked every frame and, whenever the requests
// pause long enough for every transition to end, against what is on screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/UI/CanvasGroup.h"
#include "tests/game/menus/MenuTestSupport.h"

namespace {

using namespace MenuTest;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kFrames = 4000;
#else
constexpr int kFrames = 20000;
#endif
constexpr float kFrameSeconds = 1.0f / 60.0f;

class MenuSoakTest : public MenuSceneTest {};

TEST_F(MenuSoakTest, RandomPresentsAndClosesKeepTheManagersStateTrue) {
    std::mt19937 random(20261228u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const auto element = [&](Menu* menu) {
        // Any mix of flags, none included, up to 0.3 s.
        const auto type = static_cast<TransitionType>(static_cast<int>(random() % 8));
        TransitionController* c = AddElement(menu, type, unit(random) * 0.3f);
        c->In.slideTarget = static_cast<Corvane::MenuSystem::SlideTarget>(random() % 4);
        c->Out.slideTarget = static_cast<Corvane::MenuSystem::SlideTarget>(random() % 4);
        c->In.easing = static_cast<Engine::Ease>(random() % 31);
        c->Out.easing = static_cast<Engine::Ease>(random() % 31);
    };
    std::vector<Menu*> all;
    std::vector<Menu*> fulls;
    std::vector<Menu*> popups;
    const auto add = [&](Menu* menu) {
        for (int i = 0; i < 3; ++i) {
            element(menu);
        }
        all.push_back(menu);
        (menu->IsPopup() ? popups : fulls).push_back(menu);
    };
    add(AddMenu<ScreenA>(false));
    add(AddMenu<ScreenB>(false));
    add(AddMenu<PopupP>(true));
    add(AddMenu<PopupQ>(true));
    AddManager();
    Frames(1, kFrameSeconds);
    manager->Present<ScreenA>(false);

    int settled = 0;
    int quietFrames = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        // Every 400 frames the requests pause for 30 frames, longer than any transition.
        const bool quiet = frame % 400 >= 370;
        if (!quiet && unit(random) < 0.15f) {
            const float pick = unit(random);
            if (pick < 0.3f) {
                manager->Present(fulls[random() % fulls.size()]->ClassName(), unit(random) < 0.5f);
            } else if (pick < 0.7f) {
                manager->Present(popups[random() % popups.size()]->ClassName(), false);
            } else {
                manager->Close(popups[random() % popups.size()]->ClassName());
            }
        }
        Frames(1, kFrameSeconds);

        // One current full menu at all times; the list holds each open popup once.
        Menu* current = manager->currentMenu();
        ASSERT_NE(current, nullptr);
        ASSERT_FALSE(current->IsPopup());
        std::vector<Menu*> listed = manager->popups();
        for (Menu* popup : listed) {
            ASSERT_NE(popup, nullptr);
            ASSERT_TRUE(popup->IsPopup());
            ASSERT_TRUE(popup->gameObject()->activeSelf()) << popup->ClassName() << " listed but hidden";
            ASSERT_EQ(std::count(listed.begin(), listed.end(), popup), 1);
        }

        quietFrames = quiet ? quietFrames + 1 : 0;
        if (quietFrames == 30) {
            // Everything has settled: exactly the current menu and the listed popups are shown,
            // fully, and only they take input.
            ++settled;
            for (Menu* menu : all) {
                const bool open = menu == current || std::count(listed.begin(), listed.end(), menu) == 1;
                ASSERT_EQ(menu->gameObject()->activeSelf(), open)
                    << menu->ClassName() << " at frame " << frame;
                if (!open) {
                    continue;
                }
                ASSERT_TRUE(menu->transitionControllerCheckList().empty()) << menu->ClassName();
                for (const auto& controller : menu->transitionControllers()) {
                    ASSERT_TRUE(controller->canvasGroup()->interactable()) << menu->ClassName();
                    ASSERT_FLOAT_EQ(controller->canvasGroup()->alpha(), 1.0f) << menu->ClassName();
                    ASSERT_EQ(controller->transform()->localScale(), Engine::Vector3::one())
                        << menu->ClassName();
                    ASSERT_EQ(controller->rectTransform()->anchoredPosition(), controller->currentPosition())
                        << menu->ClassName();
                }
            }
        }
    }
    EXPECT_GE(settled, kFrames / 400 - 1);
    EXPECT_FALSE(Log().Contains(Engine::LogType::Error, ""));
    EXPECT_FALSE(Log().Contains(Engine::LogType::Exception, ""));
}

}  // namespace
