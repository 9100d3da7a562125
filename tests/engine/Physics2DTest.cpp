/*
 * Checks which box colliders a point query returns and in what order. Cases build their objects
 * through Make in a player of their own and compare the names of the hits, topmost first: sorting
 * order decides, and among equals the newer object wins. A second table puts a box under a moved,
 * scaled and turned parent to see that the shape follows. The last test moves and destroys a box
 * between queries, which must not return outdated hits.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Physics/BoxCollider2D.h"
#include "engine/Physics/Physics2D.h"
#include "engine/Rendering/SortingGroup.h"
#include "engine/Rendering/SpriteRenderer.h"
#include "engine/Scene.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using Engine::BoxCollider2D;
using Engine::GameObject;
using Engine::Physics2D;
using Engine::Scene;
using Engine::Vector2;
using Engine::Vector3;
using EngineTest::PlayerTest;
using Names = std::vector<std::string>;

using Physics2DTest = PlayerTest;

// An object with a box collider, and optionally a sprite renderer and a sorting group of the given
// orders, at the local position under the parent.
BoxCollider2D* Make(const char* name, Vector3 position, Vector2 size = Vector2::one(),
                    std::optional<int> rendererOrder = std::nullopt,
                    std::optional<int> groupOrder = std::nullopt, GameObject* parent = nullptr) {
    GameObject* o = Scene::CreateObject(name);
    // The parent is set before the position, so the position is read relative to that parent.
    if (parent) {
        o->transform()->SetParent(parent->transform(), false);
    }
    o->transform()->localPosition(position);
    // The group and the renderer are added only when an order is given, which lets a case tell a
    // missing renderer from one of order 0.
    if (groupOrder) {
        o->AddComponent<Engine::SortingGroup>()->sortingOrder(*groupOrder);
    }
    if (rendererOrder) {
        o->AddComponent<Engine::SpriteRenderer>()->sortingOrder(*rendererOrder);
    }
    auto* c = o->AddComponent<BoxCollider2D>();
    c->size(size);
    return c;
}

Names HitsAt(Vector2 p) {
    Names out;
    for (auto* c : Physics2D::OverlapPointAll(p)) {
        out.push_back(c->name());
    }
    return out;
}

TEST_F(Physics2DTest, HitsComeTopmostFirst) {
    struct Case {
        const char* name;
        std::function<void()> build;
        Vector2 point;
        Names expected;
    };
    const Case cases[] = {
        {"by sorting order",
         [] {
             // Created neither in rising nor in falling order, so age alone cannot produce the
             // expected list.
             Make("two", {}, {1, 1}, 2);
             Make("five", {}, {1, 1}, 5);
             Make("one", {}, {1, 1}, 1);
         },
         {0, 0},
         {"five", "two", "one"}},
        {"equal orders: the newest first; no renderer counts as order 0",
         [] {
             Make("old", {}, {1, 1}, 0);
             // Its age lies between the two renderers of order 0. It lands in the middle only if a
             // missing renderer ties with them.
             Make("bare", {});
             Make("new", {}, {1, 1}, 0);
         },
         {0, 0},
         {"new", "bare", "old"}},
        {"a sorting group covers a higher order outside it",
         [] {
             Make("tile", {}, {1, 1}, 0);
             // The renderer's -10 does not count against objects outside the group. The group's 1
             // does, and places the piece between 0 and 2.
             Make("piece", {}, {1, 1}, -10, 1);
             Make("above", {}, {1, 1}, 2);
         },
         {0, 0},
         {"above", "piece", "tile"}},
        {"a collider under a group's object sorts with the group",
         [] {
             GameObject* piece = Scene::CreateObject("group");
             piece->AddComponent<Engine::SortingGroup>()->sortingOrder(3);
             // By its own order 0 the block would lie below "ungrouped" with 2; the group on its
             // parent lifts it to 3.
             Make("block", {}, {1, 1}, 0, std::nullopt, piece);
             Make("ungrouped", {}, {1, 1}, 2);
         },
         {0, 0},
         {"block", "ungrouped"}},
        {"disabled colliders and inactive objects are not hit",
         [] {
             Make("hit", {});
             Make("disabled", {})->enabled(false);
             Make("inactive", {})->gameObject()->SetActive(false);
             GameObject* off = Scene::CreateObject("off");
             off->SetActive(false);
             // Its own flag is set and its collider enabled; only the inactive parent keeps it
             // from being hit.
             Make("under inactive", {}, {1, 1}, std::nullopt, std::nullopt, off);
         },
         {0, 0},
         {"hit"}},
        {"a disabled group or renderer no longer sorts",
         [] {
             // Without its group this falls from 9 to its renderer's 0, and the next one, without
             // its renderer, from 5 to 0. The tie goes to the newer "rendered", and both lie below
             // "plain" with 1.
             Make("grouped", {}, {1, 1}, 0, 9)->GetComponent<Engine::SortingGroup>()->enabled(false);
             Make("rendered", {}, {1, 1}, 5)->GetComponent<Engine::SpriteRenderer>()->enabled(false);
             Make("plain", {}, {1, 1}, 1);
         },
         {0, 0},
         {"plain", "rendered", "grouped"}},
        {"the order of enabling does not matter",
         [] {
             BoxCollider2D* first = Make("first", {});
             Make("second", {});
             // Switching the collider off and on does not renew its age, so "second" remains the
             // newer one and stays on top.
             first->enabled(false);
             first->enabled(true);
         },
         {0, 0},
         {"second", "first"}},
        {"edges are inside, beyond them is not",
         [] {
             // Centre (1, 1) and size (2, 4) span x from 0 to 2 and y from -1 to 3, so the point
             // (2, 3) is exactly a corner.
             Make("box", {1, 1, 0}, {2, 4});
         },
         {2, 3},
         {"box"}},
        {"outside",
         [] {
             // The same box ends at x = 2, so 2.01 misses it by a hair while y is well inside.
             Make("box", {1, 1, 0}, {2, 4});
         },
         {2.01f, 1},
         {}},
        {"an offset moves the shape",
         [] {
             // The object stays at the origin, but its shape now spans x from 2.5 to 3.5 and so
             // contains 3.4.
             Make("box", {})->offset({3, 0});
         },
         {3.4f, 0},
         {"box"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Many cases put their boxes at the origin, so sharing a player would mix the hits of one
        // case into the next.
        Engine::Player inner;
        c.build();
        EXPECT_EQ(HitsAt(c.point), c.expected);
        // The single query must agree with the full one: the same front hit, or null where the
        // list is empty.
        Engine::Collider2D* top = Physics2D::OverlapPoint(c.point);
        EXPECT_EQ(top ? top->name() : "", c.expected.empty() ? "" : c.expected.front());
    }
}

TEST_F(Physics2DTest, ShapesFollowScaledAndTurnedParents) {
    struct Case {
        const char* name;
        Vector3 parentScale;
        float parentAngle;
        Vector2 point;
        bool hit;
    };
    // A unit box at local (1, 0) under a parent at (10, 0).
    const Case cases[] = {
        {"plain: inside", {1, 1, 1}, 0, {11.4f, 0.4f}, true},
        {"plain: outside", {1, 1, 1}, 0, {11.6f, 0}, false},
        {"scaled 2: the box grows and moves out", {2, 2, 1}, 0, {12.9f, 0.9f}, true},
        {"scaled 2: beyond the grown box", {2, 2, 1}, 0, {13.1f, 0}, false},
        {"scaled 0.6 (a tray piece)", {0.6f, 0.6f, 1}, 0, {10.85f, 0.25f}, true},
        {"scaled 0.6: where the unscaled box would be", {0.6f, 0.6f, 1}, 0, {11.4f, 0}, false},
        {"turned 90: the box is above the parent", {1, 1, 1}, 90, {10.0f, 1.4f}, true},
        {"turned 90: nothing to the right any more", {1, 1, 1}, 90, {11, 0}, false},
        {"uneven scale then turned", {3, 1, 1}, 90, {10.4f, 4.4f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Player inner;
        GameObject* parent = Scene::CreateObject("parent");
        parent->transform()->localPosition({10, 0, 0});
        parent->transform()->localScale(c.parentScale);
        // The scale applies before the turn. With scale 3 along x and 90 degrees, the box centre
        // goes from (1, 0) to (3, 0) and then to (0, 3) from the parent, and the box stands 1 wide
        // and 3 high. It spans x from 9.5 to 10.5 and y from 1.5 to 4.5, which contains (10.4,
        // 4.4).
        parent->transform()->localEulerAngles({0, 0, c.parentAngle});
        // The parent's scale acts on both the distance and the size. At scale 2 the centre is 10 +
        // 2 = 12 and the half width 1, so 12.9 hits and 13.1 misses; at 0.6 the box spans 10.3 to
        // 10.9.
        Make("box", {1, 0, 0}, {1, 1}, std::nullopt, std::nullopt, parent);
        EXPECT_EQ(HitsAt(c.point).size(), c.hit ? 1u : 0u);
    }
}

TEST_F(Physics2DTest, QueriesSeeMovesAndDestructionAtOnce) {
    BoxCollider2D* box = Make("box", {});
    std::vector<Engine::Collider2D*> hits;
    EXPECT_EQ(Physics2D::OverlapPointAll({5, 0}, hits), 0u);
    // No frame runs between the move and the next query, so the query itself has to take the new
    // position into account.
    box->transform()->position({5, 0, 0});
    EXPECT_EQ(Physics2D::OverlapPointAll({5, 0}, hits), 1u);
    Scene::Destroy(box->gameObject());
    Frames(1);
    EXPECT_EQ(Physics2D::OverlapPointAll({5, 0}, hits), 0u);
    // The list passed in is replaced and not added to: the hit from the query before is gone.
    EXPECT_TRUE(hits.empty());
}

}  // namespace
