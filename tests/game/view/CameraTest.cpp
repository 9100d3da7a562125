/*
 * Drives the camera systems and the event systems by hand, one frame at a time, and checks what
 * reaches the engine camera. A test changes components on a camera entity in the shared contexts,
 * calls RunFrame, then reads the engine camera or the animation entities that a camera target was
 * turned into. The animations themselves are not played here, so a test that needs a zoom step
 * calls the update callback itself. The last fixture boots the whole game instead and checks that
 * its start wires the same pieces together.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "game/data/GameData.h"
#include "game/model/Animation/AnimationContext.h"
#include "game/model/Contexts.h"
#include "game/model/Events/GameEventSystems.h"
#include "game/model/Events/PlayerEventSystems.h"
#include "game/model/Feature.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/rules/Systems/SystemTree.h"
#include "game/view/CameraController.h"
#include "game/view/CameraSizeSystem.h"
#include "game/view/CameraSystems.h"
#include "game/view/CameraTargetSystem.h"
#include "game/view/ObjectPool.h"
#include "tests/game/support/GameHarness.h"
#include "tests/game/view/ViewTestSupport.h"

namespace {

using Engine::Vector3;

class CameraTest : public ViewTest::ViewFixture {
protected:
    // The base SetUp runs first, before anything touches the scene or the contexts. The entity is
    // created bare, so each test decides which components exist and in what order they arrive.
    void SetUp() override {
        ViewFixture::SetUp();
        Engine::Resources::SetFolder(GameData::ResourceFolder());
        cameraObject = Engine::Scene::CreateObject("Main Camera");
        cameraObject->tag(Engine::Camera::kMainCameraTag);
        camera = cameraObject->AddComponent<Engine::Camera>();
        camera->backgroundColor(kSceneColour);
        entity = contexts().game().CreateEntity();
        camSystems = std::make_unique<CameraSystems>(contexts());
        events = std::make_unique<Feature>("events");
        events->Add(std::make_unique<GameEventSystems>(contexts()));
        events->Add(std::make_unique<PlayerEventSystems>(contexts()));
    }
    void TearDown() override {
        // The systems hold groups of the shared contexts: they go first.
        camSystems.reset();
        events.reset();
        ViewFixture::TearDown();
    }

    static Contexts& contexts() { return Contexts::sharedInstance(); }
    // The camera systems, then the event systems, as a frame runs them.
    void RunFrame() {
        // The event systems run last, so listeners can hear in the same frame about what the
        // camera systems changed.
        camSystems->Execute();
        events->Execute();
    }

    // Differs from the theme colour checked below, so an untouched background can be told from a
    // painted one.
    static constexpr Engine::Color kSceneColour{0.1f, 0.2f, 0.3f, 1.0f};
    // The scene owns the object and its camera, and the contexts own the entity; these are plain
    // observers.
    Engine::GameObject* cameraObject = nullptr;
    Engine::Camera* camera = nullptr;
    GameEntity* entity = nullptr;
    std::unique_ptr<CameraSystems> camSystems;
    std::unique_ptr<Feature> events;
};

TEST_F(CameraTest, TheSystemsRunTargetBeforeSize) {
    CameraSystems systems(contexts());
    // ElementsAre checks the order as well as the names, so swapping the two systems or adding a
    // third fails here.
    EXPECT_THAT(SystemTree::Paths(systems),
                testing::ElementsAre("CameraSystems", "CameraSystems/CameraTargetSystem",
                                     "CameraSystems/CameraSizeSystem"));
}

TEST_F(CameraTest, TheSizeIsTheLargerOfTheWidenedAndThePlainProduct) {
    struct Case {
        float size, zoom, multiplier, expected;
    };
    // The result is max(size * zoom * multiplier, size * zoom). With 10, 1 and 1.2 that is max(12,
    // 10) = 12; with 0.8 it is max(8, 10) = 10, so a multiplier below 1 never shrinks the view.
    const Case cases[] = {
        {10, 1, 1.2f, 12}, {10, 1, 0.8f, 10}, {10, 0.5f, 1.2f, 6}, {10, 2, 1, 20}, {10.3f, 1, 1, 10.3f},
    };
    entity->AddCamera(TransformRef(cameraObject->transform()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.multiplier);
        EXPECT_FLOAT_EQ(CameraSizeSystem::OrthographicSize(c.size, c.zoom, c.multiplier), c.expected);
        // The entity starts without the component, so the first case adds it and the later ones
        // replace it. Both ways must lead to a resize.
        if (entity->hasOrthographic()) {
            entity->ReplaceOrthographic(c.size, c.zoom, c.multiplier);
        } else {
            entity->AddOrthographic(c.size, c.zoom, c.multiplier);
        }
        RunFrame();
        EXPECT_FLOAT_EQ(camera->orthographicSize(), c.expected);
    }
    // The same values again still re-apply the size.
    camera->orthographicSize(3.0f);
    // These are the values of the last case. The camera was moved to 3 behind the system's back,
    // so 10.3 can only return if the replacement itself counts as a change, equal values or not.
    entity->ReplaceOrthographic(10.3f, 1, 1);
    RunFrame();
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 10.3f);
    // Without a new value nothing is applied.
    camera->orthographicSize(3.0f);
    RunFrame();
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 3.0f);
}

TEST_F(CameraTest, AnOrthographicWithoutCameraOrTheCameraAloneChangeNothing) {
    // The size and the camera sit on two different entities here, so neither has both. The engine
    // camera must keep its starting size of 5, and the 20 must not leak over. Once the camera's
    // own entity gets a size, 7 is applied.
    GameEntity* other = contexts().game().CreateEntity();
    other->AddOrthographic(20, 1, 1);
    entity->AddCamera(TransformRef(cameraObject->transform()));
    RunFrame();
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 5.0f);
    entity->AddOrthographic(7, 1, 1);
    RunFrame();
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 7.0f);
}

TEST_F(CameraTest, ATargetBecomesAZoomAMoveAndACheckpoint) {
    entity->AddCamera(TransformRef(cameraObject->transform()));
    entity->AddPosition({0, 0, -10});
    entity->AddOrthographic(10, 2, 1);
    entity->AddCameraTarget({3, 4}, 2.5f);
    // Taken before the frame, because the target system creates a further game entity while it
    // runs.
    const int gameEntities = contexts().game().count();
    RunFrame();

    // The target is used up in the frame that handles it; left in place it could start the same
    // glide again.
    EXPECT_FALSE(entity->hasCameraTarget());
    EXPECT_EQ(contexts().game().count(), gameEntities + 1) << "the checkpoint's throw-away entity";
    std::vector<AnimationEntity*> made;
    for (AnimationEntity* a : contexts().animation().GetEntities()) {
        made.push_back(a);
    }
    // The order in which the context lists its entities is not relied on. Sorting by creation
    // index gives the order in which they were made: zoom, move, checkpoint.
    std::sort(made.begin(), made.end(),
              [](AnimationEntity* a, AnimationEntity* b) { return a->creationIndex() < b->creationIndex(); });
    ASSERT_EQ(made.size(), 3u);

    AnimationEntity* zoom = made[0];
    ASSERT_TRUE(zoom->hasValueAnimation());
    EXPECT_EQ(zoom->animation().entity.Get(), entity);
    // The way from (0, 0) to (3, 4) is 5 units long, and 5 / 2.5 gives 2 seconds. Zoom and move
    // share this duration, so they end together.
    EXPECT_FLOAT_EQ(zoom->animation().duration, 2.0f) << "5 units at 2.5 a second";
    EXPECT_FLOAT_EQ(zoom->animation().currDuration, 0.0f);
    EXPECT_FALSE(zoom->animation().destroyOnComplete);
    EXPECT_FALSE(zoom->animation().onComplete);
    EXPECT_EQ(zoom->animation().branch, "default");
    EXPECT_FALSE(zoom->isSingleAnimation());
    EXPECT_FALSE(zoom->hasAnimationDelay());
    EXPECT_FLOAT_EQ(zoom->valueAnimation().from, 2.0f);
    EXPECT_FLOAT_EQ(zoom->valueAnimation().to, 1.0f);
    EXPECT_EQ(zoom->valueAnimation().easeType, Easing::Functions::QuadraticEaseIn);
    // Stands in for one step of the animation: the callback writes the zoom into the entity and
    // leaves the size at 10. The next frame then applies 10 * 1.5 = 15.
    zoom->valueAnimation().onUpdate(1.5f);
    EXPECT_FLOAT_EQ(entity->orthographic().zoom, 1.5f);
    EXPECT_FLOAT_EQ(entity->orthographic().size, 10.0f);
    RunFrame();
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 15.0f) << "each zoom step resizes the camera";

    AnimationEntity* move = made[1];
    ASSERT_TRUE(move->hasTransformAnimation());
    EXPECT_TRUE(move->isMoveAnimation());
    EXPECT_FALSE(move->isSingleAnimation());
    EXPECT_EQ(move->animation().entity.Get(), entity);
    EXPECT_FLOAT_EQ(move->animation().duration, 2.0f);
    EXPECT_EQ(move->transformAnimation().start, (Vector3{0, 0, -10}));
    // The target has only x and y, so the camera's own depth of -10 must be carried over.
    EXPECT_EQ(move->transformAnimation().target, (Vector3{3, 4, -10}));
    EXPECT_EQ(move->transformAnimation().easeType, Easing::Functions::QuadraticEaseInOut);

    AnimationEntity* checkpoint = made[2];
    EXPECT_TRUE(checkpoint->isSingleAnimation());
    EXPECT_TRUE(checkpoint->animation().destroyOnComplete);
    EXPECT_FLOAT_EQ(checkpoint->animation().duration, 0.0f);
    // The checkpoint hangs on its own throw-away entity, so completing it with destroyOnComplete
    // does not take the camera entity along.
    ASSERT_NE(checkpoint->animation().entity.Get(), nullptr);
    EXPECT_NE(checkpoint->animation().entity.Get(), entity);
    EXPECT_FALSE(checkpoint->hasValueAnimation() || checkpoint->hasTransformAnimation());
}

TEST_F(CameraTest, AGlideWithNoWayToGoOrNoSpeedTakesNoTime) {
    struct Case {
        const char* what;
        Engine::Vector2 target;
        float speed;
    };
    for (const Case& c :
         {Case{"already there", {0, 0}, 3}, Case{"speed 0", {5, 0}, 0}, Case{"negative speed", {5, 0}, -1}}) {
        SCOPED_TRACE(c.what);
        // Removes the animations of the case before, so the loop below sees only those of this
        // one.
        contexts().animation().DestroyAllEntities();
        if (!entity->hasCamera()) {
            entity->AddCamera(TransformRef(cameraObject->transform()));
            entity->AddPosition({0, 0, -10});
            entity->AddOrthographic(10, 1, 1);
        }
        entity->ReplaceCameraTarget(c.target, c.speed);
        RunFrame();
        // A plain distance / speed would give 5 / 0, which is infinite, or 5 / -1 = -5 seconds.
        // Both must come out as 0, as must a distance of 0.
        for (AnimationEntity* a : contexts().animation().GetEntities()) {
            EXPECT_FLOAT_EQ(a->animation().duration, 0.0f);
        }
    }
    EXPECT_FLOAT_EQ(CameraTargetSystem::Duration(10, 4), 2.5f);
}

TEST_F(CameraTest, TheControllerFollowsThePositionAndPaintsTheThemesBackground) {
    auto* controller = cameraObject->AddComponent<CameraController>();
    // The controller is bound while the entity has neither camera nor position. It learns of both
    // later through events, so no order of setup is forced on the caller.
    controller->Init(*entity);
    EXPECT_EQ(camera->backgroundColor(), kSceneColour) << "no theme yet: the scene's colour stays";
    entity->AddCamera(TransformRef(cameraObject->transform()));
    entity->AddPosition({1, 2, -10});
    RunFrame();
    EXPECT_EQ(cameraObject->transform()->position(), (Vector3{1, 2, -10}));
    entity->ReplacePosition({-4, 0, -10});
    RunFrame();
    EXPECT_EQ(cameraObject->transform()->position(), (Vector3{-4, 0, -10}));

    contexts().player().SetTheme("DarkTheme", std::vector<std::string>{"LightTheme", "DarkTheme"});
    RunFrame();
    EXPECT_EQ(Engine::Color32(camera->backgroundColor()), (Engine::Color32{0x17, 0x18, 0x1C, 0xFF}));
    contexts().player().ReplaceTheme("LightTheme", std::vector<std::string>{"LightTheme"});
    RunFrame();
    EXPECT_NE(Engine::Color32(camera->backgroundColor()), (Engine::Color32{0x17, 0x18, 0x1C, 0xFF}));
    EXPECT_EQ(Log().Count(Engine::LogType::Error), 0u);

    // A camera that goes leaves the lists it joined: later changes reach nobody.
    Engine::Scene::Destroy(cameraObject);
    // Destruction takes effect with the frame, so one must pass before the changes that nobody
    // should hear.
    Frames(1);
    entity->ReplacePosition({9, 9, -10});
    contexts().player().ReplaceTheme("DarkTheme", std::vector<std::string>{});
    RunFrame();

    // A camera that outlives the data model goes quietly too.
    Engine::GameObject* second = Engine::Scene::CreateObject("Second Camera");
    second->AddComponent<Engine::Camera>();
    second->AddComponent<CameraController>()->Init(*contexts().game().CreateEntity());
    // The systems hold groups of the contexts and must be released before the contexts are
    // dropped. TearDown resets both pointers again, which does nothing on empty ones.
    camSystems.reset();
    events.reset();
    Contexts::sharedInstance(nullptr);
    // The controller is destroyed when the contexts it registered with are already gone, so its
    // cleanup must not reach for them.
    Engine::Scene::Destroy(second);
    Frames(1);
}

using CameraStartTest = GameTestSupport::GameTest;

TEST_F(CameraStartTest, TheGameStartPutsTheControllerOnTheMainCameraAndThePoolUnderMain) {
    ASSERT_TRUE(game.BootAndStart());
    Engine::Camera* camera = game.scene().camera;
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(camera->gameObject()->GetComponent<CameraController>(), nullptr);
    EXPECT_EQ(ObjectPool::GetInstance().parent(), game.main().transform());

    GameEntity* entity = game.contexts().game().cameraEntity();
    ASSERT_NE(entity, nullptr);
    // The position is set on the entity the game itself made, and one step of the full game must
    // carry it to the engine camera.
    entity->ReplacePosition({2, 3, -10});
    game.Step(1);
    EXPECT_EQ(camera->transform()->position(), (Vector3{2, 3, -10}));
}

}  // namespace
