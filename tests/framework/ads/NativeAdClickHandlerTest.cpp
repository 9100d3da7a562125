#include "framework/ads/NativeAdClickHandler.h"

#include <gtest/gtest.h>

#include "engine/Input/TouchInjector.h"
#include "engine/Scene.h"
#include "engine/UI/Button.h"
#include "engine/UI/EventSystem.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/UiTestSupport.h"

namespace {

using NativeAdClickHandlerTest = EngineTest::PlayerTest;

// A native ad's area on a clickable card takes the press itself, so the card is not clicked
// through it; a tap on the card beside it still clicks the card.
TEST_F(NativeAdClickHandlerTest, APressOnTheAdAreaGoesNoFurther) {
    Engine::Scene::Create<Engine::EventSystem>("EventSystem");
    Engine::Canvas* canvas = EngineTest::MakeCanvas("Canvas");
    Engine::Image* card = EngineTest::MakeImage("Card", canvas->transform(), {600, 600});
    auto* button = card->gameObject()->AddComponent<Engine::Button>();
    int clicks = 0;
    button->onClick().AddListener([&clicks] { ++clicks; });
    Engine::Image* ad = EngineTest::MakeImage("NativeAd", card->transform(), {200, 200});
    ad->gameObject()->AddComponent<NativeAdClickHandler>();

    const auto tap = [this](Engine::Vector2 point) {
        Engine::TouchInjector touch;
        touch.Down(point).Up();
        while (!touch.done()) {
            Frames(1, 0.02f);
        }
        Frames(1, 0.02f);
    };
    tap({500, 1000});
    EXPECT_EQ(clicks, 0);
    tap({500 + 250, 1000});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Log().Count(Engine::LogType::Error), 0u);
}

}  // namespace
