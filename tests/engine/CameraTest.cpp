/*
 * Pins down the orthographic camera's conversion between pixels and world units, the choice of the
 * main camera, and the limits on camera and screen settings. The conversions depend on both the
 * camera and the current Screen size, so the size is set before converting. Invalid settings are
 * refused with a warning and the old value stays.
 */
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using Engine::Camera;
using Engine::LogType;
using Engine::Scene;
using Engine::Screen;
using Engine::Vector3;
using EngineTest::PlayerTest;

using CameraTest = PlayerTest;

Camera* MainCamera(Vector3 position, float size) {
    Camera* camera = Scene::Create<Camera>("Main Camera");
    camera->gameObject()->tag(Camera::kMainCameraTag);
    camera->transform()->position(position);
    camera->orthographicSize(size);
    return camera;
}

TEST_F(CameraTest, ConvertsBetweenScreenAndWorld) {
    struct Case {
        int width, height;
        Vector3 camera;
        float size;
        Vector3 screen;
        Vector3 world;
    };
    // World x is camera x plus the distance from the screen's centre in pixels over pixels per
    // unit: in the fourth case 2 + (636 - 540) / 96 = 3. World z is camera z plus screen z, so a
    // screen z of 10 from a camera at -10 lands on 0.
    const Case cases[] = {
        // Pixels per unit = height / (2 size): 1920 / 20 = 96.
        {1080, 1920, {0, 0, -10}, 10, {540, 960, 0}, {0, 0, -10}},
        {1080, 1920, {0, 0, -10}, 10, {1080, 0, 0}, {5.625f, -10, -10}},
        {1080, 1920, {0, 0, -10}, 10, {0, 1920, 10}, {-5.625f, 10, 0}},
        {1080, 1920, {2, -3, -10}, 10, {636, 960, 0}, {3, -3, -10}},
        // The game's base size 10.3 on a landscape screen: 1080 / 20.6 pixels per unit.
        {1920, 1080, {0, 0, -10}, 10.3f, {1920, 1080, 10}, {18.3111f, 10.3f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " size " << c.size << " at "
                                        << c.screen.x << "," << c.screen.y);
        Screen::SetSize(c.width, c.height);
        Camera* camera = MainCamera(c.camera, c.size);
        const Vector3 world = camera->ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(world.x, c.world.x, 1e-3f);
        EXPECT_NEAR(world.y, c.world.y, 1e-3f);
        EXPECT_NEAR(world.z, c.world.z, 1e-3f);
        // The reverse conversion starts from the table's world point, not from the result above,
        // so an error in one direction cannot hide an equal one in the other.
        const Vector3 screen = camera->WorldToScreenPoint(c.world);
        EXPECT_NEAR(screen.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(screen.y, c.screen.y, 1e-2f);
        EXPECT_NEAR(screen.z, c.screen.z, 1e-3f);
        EXPECT_FLOAT_EQ(camera->aspect(), static_cast<float>(c.width) / c.height);
        // Destruction takes effect when a frame is stepped, so the step clears this camera away
        // before the next case makes its own.
        Scene::Destroy(camera->gameObject());
        Frames(1);
    }
}

TEST_F(CameraTest, MainIsTheEarliestLiveTaggedCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* untagged = Scene::Create<Camera>("Other");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MainCamera({}, 5);
    Camera* second = MainCamera({}, 5);
    EXPECT_EQ(Camera::main(), first);
    first->enabled(false);
    EXPECT_EQ(Camera::main(), second);
    first->enabled(true);  // enabled again later: still the earliest made
    EXPECT_EQ(Camera::main(), first);
    first->gameObject()->SetActive(false);
    second->gameObject()->tag("Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
    (void)untagged;
}

TEST_F(CameraTest, RefusesSizesThatBreakTheProjection) {
    Camera* camera = MainCamera({}, 4);
    camera->orthographicSize(0.0f);
    camera->orthographicSize(-1.0f);
    EXPECT_EQ(camera->orthographicSize(), 4.0f);
    // One warning for each refused size. The size stays at 4, so the view is 8 units high and 1920
    // / 8 = 240 pixels make a unit.
    EXPECT_EQ(Log().Count(LogType::Warning), 2u);
    EXPECT_FLOAT_EQ(camera->pixelsPerUnit(), 1920.0f / 8.0f);
}

TEST_F(CameraTest, ScreenDefaultsAndSafeArea) {
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    EXPECT_GT(Screen::dpi(), 0.0f);
    EXPECT_EQ(Screen::safeArea(), Engine::Rect(0, 0, 1080, 1920));
    Screen::SetSafeArea({0, 80, 1080, 1760});
    EXPECT_EQ(Screen::safeArea().yMax(), 1840.0f);
    Screen::SetSize(1200, 2600);  // a new size starts with the whole screen safe
    EXPECT_EQ(Screen::safeArea(), Engine::Rect(0, 0, 1200, 2600));
    Screen::SetSize(0, 100);
    Screen::SetDpi(-3);
    EXPECT_EQ(Screen::width(), 1200);
    // One zero dimension refuses the whole call, and the negative dpi adds the second warning.
    EXPECT_EQ(Log().Count(LogType::Warning), 2u);
    Screen::SetDpi(480);
    EXPECT_EQ(Screen::dpi(), 480.0f);
}

}  // namespace
