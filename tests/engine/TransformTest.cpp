/*
 * Checks that transforms combine position, rotation and scale correctly through chains of parents.
 * Most tests build a small hierarchy from local values, read world values and compare them with
 * results worked out by hand; others change a parent or move an object to another one and read
 * again. Reads before a change matter, since they fill cached values that the change must then
 * make stale. The last test covers the quaternion and Euler conversions beneath all this, without
 * a hierarchy.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Math/Quaternion.h"
#include "engine/Scene.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using Engine::Quaternion;
using Engine::Scene;
using Engine::Transform;
using Engine::Vector3;
using EngineTest::PlayerTest;

using TransformTest = PlayerTest;

// Compares each axis within 1e-4, since rotations leave rounding errors. The trace names the
// compared value, because a failure is reported at a line in here and not at the caller's.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Local values of one link in a chain. The defaults place it at the identity, so a case lists only
// what differs; the angle is in degrees about z.
struct Local {
    Vector3 position;
    float angleZ = 0.0f;
    Vector3 scale = Vector3::one();
};

// A chain of transforms, outermost first; the last one is the returned leaf.
Transform* Chain(const std::vector<Local>& chain) {
    // The first link gets a null parent and becomes a root. An empty chain would return null.
    Transform* parent = nullptr;
    for (const Local& l : chain) {
        Transform* t = Scene::CreateObject("t")->transform();
        // The false keeps local values as they are. The local values are then set directly, so
        // nothing is converted from world space while the chain is built.
        t->SetParent(parent, false);
        t->localPosition(l.position);
        t->localEulerAngles({0.0f, 0.0f, l.angleZ});
        t->localScale(l.scale);
        parent = t;
    }
    return parent;
}

// Each case gives the leaf's world values and one point mapped both ways. At each level a local
// point is scaled first, then rotated, then moved. For the scaled parent: 1 + 2 * 1 = 3 and 2 + 2
// * 1 = 4 give the child's position. For the rotated one: (1, 0) is stretched to (2, 0) and then
// turned to (0, 2); the other order would leave it at (0, 1).
TEST_F(TransformTest, WorldValuesGoThroughEveryParentIncludingScale) {
    struct Case {
        const char* name;
        std::vector<Local> chain;
        Vector3 position;
        Vector3 lossyScale;
        float angleZ;
        Vector3 pointLocal;  // a point in the leaf's space ...
        Vector3 pointWorld;  // ... and where it lies in the world
    };
    // In the three-level case the tray's world scale is (0.5 * 2, 0.5 * 3) = (1, 1.5) at (1, 0).
    // The piece lies at (1 + 1, 1.5) with scale (0.6, 0.9), and its point (1, 1) at (2.6, 2.4).
    const Case cases[] = {
        {"root", {{{1, 2, 3}}}, {1, 2, 3}, {1, 1, 1}, 0, {1, 0, 0}, {2, 2, 3}},
        {"scaled parent stretches the child's offset and size",
         {{{1, 2, 0}, 0, {2, 2, 1}}, {{1, 1, 0}}},
         {3, 4, 0},
         {2, 2, 1},
         0,
         {0.5f, 0.5f, 0},
         {4, 5, 0}},
        {"scales multiply down the chain (a piece at 0.6 in a tray under a 0.5 board)",
         {{{0, 0, 0}, 0, {0.5f, 0.5f, 1}}, {{2, 0, 0}, 0, {2, 3, 1}}, {{1, 1, 0}, 0, {0.6f, 0.6f, 1}}},
         {2, 1.5f, 0},
         {0.6f, 0.9f, 1},
         0,
         {1, 1, 0},
         {2.6f, 2.4f, 0}},
        {"a rotated, unevenly scaled parent",
         {{{0, 0, 0}, 90, {2, 1, 1}}, {{1, 0, 0}}},
         {0, 2, 0},
         {2, 1, 1},
         90,
         {0, 1, 0},
         {-1, 2, 0}},
        {"a parent flattened to zero keeps the child on its axis",
         {{{5, 5, 0}, 0, {0, 1, 1}}, {{3, 2, 0}}},
         {5, 7, 0},
         {0, 1, 1},
         0,
         {1, 1, 0},
         {5, 8, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* leaf = Chain(c.chain);
        ExpectNear(leaf->position(), c.position, "position");
        ExpectNear(leaf->lossyScale(), c.lossyScale, "lossyScale");
        EXPECT_NEAR(leaf->eulerAngles().z, c.angleZ, 1e-3f);
        ExpectNear(leaf->TransformPoint(c.pointLocal), c.pointWorld, "TransformPoint");
        const Vector3 back = leaf->InverseTransformPoint(c.pointWorld);
        // With a scale of 0 on x, different local points share one world point, so the original
        // cannot be recovered. On y the way back still works: 8 - 5 = 3 in the parent, less the
        // child's 2, gives 1.
        if (c.lossyScale.x != 0.0f) {
            ExpectNear(back, c.pointLocal, "InverseTransformPoint");
        } else {
            // The flattened axis maps to 0 in the parent's space (the child's x is then 0 - 3), never
            // to an infinity.
            ExpectNear(back, {-3, 1, 0}, "InverseTransformPoint (flattened)");
        }
        // Setting the world position puts it there whatever the parents.
        leaf->position({7, -3, 0});
        // Under the flattened parent every local x lands on world x 5, so 7 cannot be reached and
        // the result is not compared.
        if (c.lossyScale.x != 0.0f) {
            ExpectNear(leaf->position(), {7, -3, 0}, "position after set");
        }
    }
}

TEST_F(TransformTest, ChangesAboveReachEveryDescendant) {
    // Chain returns only the leaf, so the lower two objects are made by hand to keep a pointer to
    // each level.
    Transform* top = Chain({{{0, 0, 0}}});
    Transform* middle = Scene::CreateObject("middle")->transform();
    middle->SetParent(top, false);
    middle->localPosition({1, 0, 0});
    Transform* leaf = Scene::CreateObject("leaf")->transform();
    leaf->SetParent(middle, false);
    leaf->localPosition({1, 0, 0});
    ExpectNear(leaf->position(), {2, 0, 0}, "before");  // caches every level

    // Scales the child offsets: (1 + 1) * 3 = 6. The inverse is read as well, because it must be
    // renewed along with the forward values.
    top->localScale({3, 3, 3});
    ExpectNear(leaf->position(), {6, 0, 0}, "after scaling the top");
    ExpectNear(leaf->InverseTransformPoint({6, 0, 0}), {0, 0, 0}, "inverse after scaling");
    top->localPosition({0, 1, 0});
    ExpectNear(middle->position(), {3, 1, 0}, "middle after moving the top");
    ExpectNear(leaf->position(), {6, 1, 0}, "leaf after moving the top");
    // Turning the middle leaves its own position at (3, 1). The leaf's offset (1, 0) becomes (0,
    // 1), times the top's scale of 3, which gives (3, 1 + 3).
    middle->localEulerAngles({0, 0, 90});
    ExpectNear(leaf->position(), {3, 4, 0}, "leaf after turning the middle");
}

// Moves an object from a scaled parent to a turned one, once for each value of the flag, then on
// to an identity parent and to the root.
TEST_F(TransformTest, ReparentingKeepsWorldOrLocalValues) {
    Transform* scaled = Chain({{{10, 0, 0}, 0, {2, 2, 1}}});
    Transform* turned = Chain({{{0, 10, 0}, 90, {1, 1, 1}}});
    for (bool keepWorld : {true, false}) {
        SCOPED_TRACE(keepWorld ? "keeping world" : "keeping local");
        Transform* t = Scene::CreateObject("moved")->transform();
        t->SetParent(scaled, false);
        // World position 10 + 2 * 1 = 12 and 2 * 1 = 2; world scale 0.5 * 2 = 1.
        t->localPosition({1, 1, 0});
        t->localScale({0.5f, 0.5f, 1});
        const Vector3 world = t->position();
        const Vector3 worldScale = t->lossyScale();
        ExpectNear(world, {12, 2, 0}, "start");

        t->SetParent(turned, keepWorld);
        if (keepWorld) {
            ExpectNear(t->position(), world, "world position");
            ExpectNear(t->lossyScale(), worldScale, "world scale");
            EXPECT_NEAR(t->eulerAngles().z, 0.0f, 1e-3f);
            // Relative to the new parent the object lies at (12, 2) - (0, 10) = (12, -8). Undoing
            // the 90 degree turn maps (x, y) to (y, -x), which gives (-8, -12).
            ExpectNear(t->localPosition(), {-8, -12, 0}, "new local position");
        } else {
            ExpectNear(t->localPosition(), {1, 1, 0}, "local position");
            ExpectNear(t->localScale(), {0.5f, 0.5f, 1}, "local scale");
            // The unchanged local (1, 1) turned by 90 degrees is (-1, 1), plus the parent's (0,
            // 10).
            ExpectNear(t->position(), {-1, 11, 0}, "moved with the new parent");
        }
        // To a parent at the identity, then to the root, keeping world values: the local values
        // are the world ones.
        const Vector3 before = t->position();
        const Vector3 beforeScale = t->lossyScale();
        const float beforeAngle = t->eulerAngles().z;
        Transform* plain = Scene::CreateObject("plain")->transform();
        t->SetParent(plain, true);
        ExpectNear(t->localPosition(), before, "local position under a plain parent");
        ExpectNear(t->localScale(), beforeScale, "local scale under a plain parent");
        EXPECT_NEAR(t->localEulerAngles().z, beforeAngle, 1e-3f);
        t->SetParent(nullptr, true);
        ExpectNear(t->localPosition(), before, "root local position");
        EXPECT_EQ(t->parent(), nullptr);
    }
}

// Between parents that place at the identity the world values are the local ones: a move keeping
// them leaves the local values exactly as they were, and behaviours still hear a world-keeping move.
TEST_F(TransformTest, MovesBetweenIdentityParentsKeepLocalValuesExactly) {
    // Records the flag of each parent change it is told about. It is added before the first move,
    // so all four moves of the object must show up.
    struct Listener final : Engine::Behaviour {
        std::vector<bool> heard;
        void OnTransformParentChanged(bool worldPositionStays) override {
            heard.push_back(worldPositionStays);
        }
    };
    Transform* a = Scene::CreateObject("a")->transform();
    Transform* b = Scene::CreateObject("b")->transform();
    Transform* c = Scene::CreateObject("c")->transform();
    c->localPosition({1, 0, 0});
    Engine::GameObject* moved = Scene::CreateObject("moved");
    auto* listener = moved->AddComponent<Listener>();
    Transform* t = moved->transform();
    t->SetParent(a, true);
    t->localPosition({4, 5, 0});
    // An angle beyond a full turn is telling: read back from a rotation it would come out as 40,
    // so 400 survives only if the move leaves the stored angles alone.
    t->localEulerAngles({0, 0, 400});
    t->localScale({2, 3, 1});
    t->SetParent(b, true);
    EXPECT_EQ(t->localPosition(), Vector3(4, 5, 0));
    EXPECT_EQ(t->localEulerAngles(), Vector3(0, 0, 400));  // as set, not decomposed again
    EXPECT_EQ(t->localScale(), Vector3(2, 3, 1));
    t->SetParent(nullptr, true);
    EXPECT_EQ(t->localPosition(), Vector3(4, 5, 0));
    // This parent sits at x = 1, so keeping the world position needs a new local x of 4 - 1 = 3.
    t->SetParent(c, true);  // a parent off the origin: converted
    ExpectNear(t->localPosition(), {3, 5, 0}, "under the moved parent");
    ExpectNear(t->position(), {4, 5, 0}, "world position");
    EXPECT_EQ(listener->heard, (std::vector<bool>{true, true, true, true}));
    // Leaving from the middle of a sibling list keeps the others in order.
    std::vector<Transform*> kids;
    for (int i = 0; i < 5; ++i) {
        kids.push_back(Scene::CreateObject("k" + std::to_string(i))->transform());
        kids.back()->SetParent(a, false);
    }
    // Takes one child from the middle, the first one, and then destroys another, so each removal
    // shifts the rest. k1 and k4 must remain in that order.
    kids[2]->SetParent(b, false);
    kids[0]->SetParent(b, false);
    Scene::Destroy(kids[3]->gameObject());
    // The destroyed child leaves the list only once a frame has run.
    Frames(1);
    // Asserted, because the lookups by index below need two children. The count also shows that
    // the object moved earlier is no longer under this parent.
    ASSERT_EQ(a->childCount(), 2);
    EXPECT_EQ(a->GetChild(0), kids[1]);
    EXPECT_EQ(a->GetChild(1), kids[4]);
}

// Local angles that were set come back unchanged, even negative ones; angles worked out from a
// rotation lie in [0, 360).
TEST_F(TransformTest, EulerAnglesReadBackAsSetOrDecomposed) {
    // One link with all defaults: a root at the identity.
    Transform* t = Chain({{}});
    t->localEulerAngles({0, 0, -90});
    ExpectNear(t->localEulerAngles(), {0, 0, -90}, "as set");
    ExpectNear(t->eulerAngles(), {0, 0, 270}, "world angles in [0, 360)");
    t->localRotation(Quaternion::Euler(10, 20, 30));
    ExpectNear(t->localEulerAngles(), {10, 20, 30}, "decomposed");

    Transform* parent = Chain({{{0, 0, 0}, 30}});
    Transform* child = Scene::CreateObject("child")->transform();
    child->SetParent(parent, false);
    child->localEulerAngles({0, 0, 60});
    EXPECT_NEAR(child->eulerAngles().z, 90.0f, 1e-3f);
    // Setting the world angle to 0 under a parent at 30 needs a local angle of -30, which reads
    // back as 330.
    child->eulerAngles({0, 0, 0});  // what the pool does to a returned object
    EXPECT_NEAR(child->localEulerAngles().z, 330.0f, 1e-3f);
    ExpectNear(child->TransformPoint({1, 0, 0}), {1, 0, 0}, "world axes after resetting the world angles");
}

// Euler angles are not compared directly, since different triples can describe the same rotation.
// The rotations built from them are compared instead.
TEST_F(TransformTest, QuaternionEulerRoundTrips) {
    const Vector3 cases[] = {{0, 0, 0}, {0, 0, 45}, {30, 0, 0}, {0, 250, 0}, {10, 20, 30}, {80, 100, 350}};
    for (Vector3 e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        const Quaternion q = Quaternion::Euler(e);
        const Quaternion back = Quaternion::Euler(q.eulerAngles());
        // The same rotation (q and -q are the same one).
        const float dot = q.x * back.x + q.y * back.y + q.z * back.z + q.w * back.w;
        // For unit quaternions the dot product is 1 or -1 when they stand for the same rotation,
        // hence the absolute value.
        EXPECT_NEAR(std::abs(dot), 1.0f, 1e-5f);
        const Vector3 v{1, 2, 3};
        ExpectNear(q * v, back * v, "rotated vector");
    }
    // z first, then x, then y.
    const Quaternion q = Quaternion::Euler(90, 90, 0);
    ExpectNear(q * Vector3{0, 0, 1}, {0, -1, 0}, "order of the axes");
}

}  // namespace
