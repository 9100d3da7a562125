/*
 * Checks the pictures that fly across the screen and the labels that count towards a number. The
 * flight tests begin with the curve's geometry, then launch pooled objects between named places or
 * given positions, step frames, and look at the pool when the arrival callback runs. The counting
 * tests write a start number into a label, set one or two targets and step frames until the count
 * must be over. Everything moves only while frames are stepped, so a state can be checked right
 * after a call and before any motion.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "engine/UI/Label.h"
#include "game/view/AnimatedText.h"
#include "game/view/FlightPath.h"
#include "game/view/FloatingImage.h"
#include "game/view/ObjectPool.h"
#include "tests/game/view/ViewTestSupport.h"

namespace {

using Engine::GameObject;
using Engine::Vector2;
using Engine::Vector3;

TEST(FlightPathTest, TheControlPointLiesOneUnitToTheSideOfTheMiddle) {
    // The way (4, 2) has length sqrt(20), so (-2, 4) * s is a vector of length 1 at right angles
    // to it. Added to the middle (2, 1) it gives about (1.55, 1.89) for directions -1 and 0;
    // subtracted, about (2.45, 0.11) for direction 1.
    const float s = 1.0f / std::sqrt(20.0f);
    struct Case {
        int direction;
        Vector3 control;
    };
    for (const Case& c : {Case{-1, {2 - 2 * s, 1 + 4 * s, 0}}, Case{0, {2 - 2 * s, 1 + 4 * s, 0}},
                          Case{1, {2 + 2 * s, 1 - 4 * s, 0}}}) {
        SCOPED_TRACE(c.direction);
        const Engine::BezierPath path = FlightPath::CreateBezierPath({0, 0}, {4, 2}, c.direction);
        ASSERT_TRUE(path.valid());
        ASSERT_EQ(path.points().size(), 4u);
        EXPECT_EQ(path.points()[0], (Vector3{0, 0, 0}));
        EXPECT_EQ(path.points()[3], (Vector3{4, 2, 0}));
        // The curve is cubic with both inner points on the same control point, so each must match.
        for (int i : {1, 2}) {
            EXPECT_NEAR(path.points()[i].x, c.control.x, 1e-5f);
            EXPECT_NEAR(path.points()[i].y, c.control.y, 1e-5f);
            EXPECT_EQ(path.points()[i].z, 0.0f);
        }
    }
    // Two equal points: the control point is the point itself.
    const Engine::BezierPath still = FlightPath::CreateBezierPath({3, 3}, {3, 3}, 1);
    // A way of length 0 has no side to bend to, and dividing by its length would give values that
    // are not numbers.
    EXPECT_EQ(still.points()[1], (Vector3{3, 3, 0}));
}

class FloatingImageTest : public ViewTest::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        Engine::Templates::Register("Prefabs/Coin", [](GameObject&) {});
        home = Engine::Scene::CreateObject("Main");
        // Must come before the first flight, as the pool puts its copies under this parent and the
        // tests look for them there.
        ObjectPool::GetInstance().Init(home->transform());
        start = Engine::Scene::CreateObject("start");
        // The depths of 5 and 1 are there to show that a place is reduced to x and y.
        start->transform()->position({-3, 4, 5});
        end = Engine::Scene::CreateObject("end");
        end->transform()->position({6, -2, 1});
        // The key "start" is listed twice on purpose, the second time with the other object, to
        // show which entry wins.
        image = Engine::Scene::CreateObject("FloatingImage")
                    ->AddComponent<FloatingImage>(std::vector<FloatingImage::FlyingTarget>{
                        {"start", start}, {"end", end}, {"start", end}});
    }

    GameObject* home = nullptr;
    GameObject* start = nullptr;
    GameObject* end = nullptr;
    FloatingImage* image = nullptr;
};

TEST_F(FloatingImageTest, PlacesAreFoundByKeyAndAnUnknownKeyFails) {
    EXPECT_EQ(FloatingImage::Instance(), image);
    EXPECT_EQ(image->GetPosition("start"), (Vector2{-3, 4})) << "of a repeated key the first place stays";
    EXPECT_TRUE(Log().Contains(Engine::LogType::Error, "\"start\""));
    EXPECT_EQ(image->GetPosition("end"), (Vector2{6, -2}));
    EXPECT_THROW((void)image->GetPosition("nowhere"), std::out_of_range);
    EXPECT_THROW(image->FlyObject("Prefabs/Coin", "nowhere", "end", 1, 1, 0.5f, 0, 0), std::out_of_range);
}

TEST_F(FloatingImageTest, AFlightEndsBackInThePoolBeforeItsArrivalIsCalled) {
    Engine::Random::InitState(7);
    struct Arrival {
        bool called = false;
        bool inPool = false;
        bool active = true;
        Vector3 position;
    };
    Arrival arrival;
    // The callback captures this variable by reference, so it may be filled in after the launch,
    // as long as that happens before the first frame that could end the flight.
    GameObject* coin = nullptr;
    image->FlyObject("Prefabs/Coin", "start", "end", 0.5f, 0.25f, 0.5f, 0.1f, 0.0f, [&] {
        arrival.called = true;
        const auto free = ObjectPool::GetInstance().FindPool("Prefabs/Coin")->freeObjects();
        arrival.inPool = free.size() == 1 && free[0] == coin;
        arrival.active = coin->activeSelf();
        arrival.position = coin->transform()->position();
    });
    const auto* pool = ObjectPool::GetInstance().FindPool("Prefabs/Coin");
    ASSERT_NE(pool, nullptr);
    EXPECT_TRUE(pool->freeObjects().empty());
    // The image object has no children of its own, so the one found is the picture just launched.
    for (Engine::Transform* child : image->transform()->children()) {
        coin = child->gameObject();
    }
    ASSERT_NE(coin, nullptr) << "the picture flies under the flying-image object";
    EXPECT_TRUE(coin->activeSelf());
    // The start place is (-3, 4, 5), and the picture begins at depth 0.
    EXPECT_EQ(coin->transform()->position(), (Vector3{-3, 4, 0}));
    EXPECT_EQ(coin->transform()->localScale(), (Vector3{0.5f, 0.5f, 0}));

    Frames(20);  // 0.1 s delay, then about a third of the flight
    EXPECT_FALSE(arrival.called);
    EXPECT_GT(coin->transform()->localScale().x, 0.5f);
    // By the time the callback runs the picture must already be free, inactive and back at the
    // origin, so a callback may ask the pool for the same key at once.
    Frames(22);  // the flight ends: the move completes, the return runs in the next frame
    EXPECT_TRUE(arrival.called);
    EXPECT_TRUE(arrival.inPool);
    EXPECT_FALSE(arrival.active);
    EXPECT_EQ(arrival.position, Vector3::zero());
    EXPECT_EQ(coin->transform()->parent(), home->transform());
}

TEST_F(FloatingImageTest, AFlightFromAWorldPositionAndOneOfAPictureThatCannotBeMade) {
    bool arrived = false;
    image->FlyObject("Prefabs/Coin", Vector3{1, 1, 9}, "end", 1, 1, 0.2f, 0, 0.1f, [&] { arrived = true; });
    // The flight takes 0.2 s and the end delay 0.1 s, so the arrival is due 0.3 s after the
    // launch. The first 13 frames fall inside the delay and the next 8 go past it.
    Frames(13);
    EXPECT_FALSE(arrived) << "it waits its end delay";
    Frames(8);
    EXPECT_TRUE(arrived);

    // No template has this name, so there is nothing to fly. The callback fails the test if it is
    // called for a picture that never existed.
    image->FlyObject("Prefabs/Nothing", Vector2{0, 0}, Vector2{1, 1}, 1, 1, 0.2f, 0, 0, [] { FAIL(); });
    Frames(30);
    EXPECT_TRUE(Log().Contains(Engine::LogType::Error, "Prefabs/Nothing"));
}

class AnimatedTextTest : public ViewTest::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        GameObject* go = Engine::Scene::CreateObject("score");
        label = go->AddComponent<Engine::Label>();
        label->text("10");
        counter = go->AddComponent<AnimatedText>();
        // Gives the new component one frame before a test sets its first target.
        Frames(1);
    }

    Engine::Label* label = nullptr;
    AnimatedText* counter = nullptr;
};

TEST_F(AnimatedTextTest, ACountEndsAtItsValue) {
    counter->SetInt(20);
    EXPECT_EQ(counter->targetValue(), 20);
    std::vector<int> seen;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        // The label is read after each frame, so one step backwards on the way from 10 to 20 would
        // break the sorted order. A text that is not a number would make stoi throw.
        seen.push_back(std::stoi(label->text()));
    }
    EXPECT_EQ(label->text(), "20");
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "it counts up without stepping back";
    counter->SetInt(-3);
    Frames(40);
    EXPECT_EQ(label->text(), "-3");
}

// Two counts that overlap: whichever started first and however far apart, the label ends at the
// later call's value and, once the later count has reached it, never passes it again.
TEST_F(AnimatedTextTest, OverlappingCountsNeverLeaveTheLabelBeyondTheLatestTarget) {
    struct Case {
        int first;
        int second;
        int framesBetween;
    };
    // The pairs cover a later target behind the earlier one (100 then 50, early and late in the
    // first count), a change of direction (0 then 60, -40 then 30) and a later target further on
    // the same way (50 then 100).
    const Case cases[] = {{100, 50, 5}, {100, 50, 20}, {0, 60, 10}, {50, 100, 10}, {-40, 30, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
        label->text("10");
        counter->SetInt(c.first);
        Frames(c.framesBetween);
        counter->SetInt(c.second);
        // Long enough for both counts to run out, so an older count that still wrote to the label
        // would show here.
        Frames(60);
        EXPECT_EQ(label->text(), std::to_string(c.second));
    }
}

TEST_F(AnimatedTextTest, ALabelWithoutANumberStaysAsItIs) {
    // The whole text must be a number that fits: "12abc" only begins with one, and "99999999999"
    // is larger than a 32-bit int can hold.
    for (const char* text : {"ten", "", "12abc", "99999999999"}) {
        SCOPED_TRACE(text);
        label->text(text);
        // Emptied for each text, so the count below shows exactly one error per refused call and
        // not a sum.
        Log().Clear();
        counter->SetInt(5);
        Frames(40);
        EXPECT_EQ(label->text(), text);
        EXPECT_EQ(Log().Count(Engine::LogType::Error), 1u);
    }
    // Blanks around a number are accepted, unlike other characters, so this label counts from 7 to
    // 8.
    label->text(" 7 ");
    counter->SetInt(8);
    Frames(40);
    EXPECT_EQ(label->text(), "8");
}

}  // namespace
