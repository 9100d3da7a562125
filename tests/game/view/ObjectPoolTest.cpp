/*
 * Checks the pool that hands out copies of templates by key and takes them back. Most tests
 * register or request a key, compare the pool's free list with the number of copies the template's
 * factory has made, and return objects to see where they land. The pool is a single shared
 * instance, and Init drops the pools it holds, so each test starts from an empty set under a fresh
 * parent. Two long runs at the end check that no copy is lost, doubled or leaked over many cycles.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "game/view/ObjectPool.h"
#include "game/view/PooledObjectMonoExtension.h"
#include "tests/game/view/ViewTestSupport.h"

namespace {

using Engine::GameObject;
using Engine::LogType;
using Engine::Scene;
using Engine::Templates;
using Engine::Vector3;

// Every copy of the template "Prefabs/Counted" is placed away from the origin, rotated and scaled
// by its factory, and counted.
class ObjectPoolTest : public ViewTest::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // The factory's position, rotation and scale are all off their neutral values, so a test
        // can see which of them the pool overwrites. The counter tells a copy newly made from one
        // that was reused.
        Templates::Register("Prefabs/Counted", [this](GameObject& root) {
            ++made;
            root.transform()->localPosition({4, 5, 6});
            root.transform()->localEulerAngles({0, 0, 30});
            root.transform()->localScale({2, 2, 2});
        });
        // Throws in the middle of making a copy, when the object already exists, to exercise the
        // cleanup of a half-made one.
        Templates::Register("Prefabs/Broken",
                            [](GameObject&) { throw std::runtime_error("broken factory"); });
        home = Scene::CreateObject("Main");
        pool().Init(home->transform());
    }

    static ObjectPool& pool() { return ObjectPool::GetInstance(); }
    // Returns a copy of the list, so a test can keep it while the pool changes. An unknown key
    // gives an empty list too; use FindPool to tell the two apart.
    std::vector<GameObject*> Free(const std::string& key) const {
        const ObjectPool::PooledObject* p = pool().FindPool(key);
        return p ? p->freeObjects() : std::vector<GameObject*>{};
    }

    int made = 0;
    GameObject* home = nullptr;
};

TEST_F(ObjectPoolTest, APoolGrowsByOneCopyPerRequestOnlyWhileItIsEmpty) {
    GameObject* first = pool().GetObject("Prefabs/Counted");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(made, 1) << "the first request registers the key with one copy and hands it out";
    // The single copy is already handed out, so the next request finds the pool empty and has to
    // make another.
    EXPECT_TRUE(Free("Prefabs/Counted").empty());

    GameObject* second = pool().GetObject("Prefabs/Counted");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(made, 2);

    pool().ReturnObject(first);
    EXPECT_EQ(pool().GetObject("Prefabs/Counted"), first)
        << "a returned copy is reused before a new one is made";
    EXPECT_EQ(made, 2);

    const ObjectPool::PooledObject* p = pool().FindPool("Prefabs/Counted");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->key(), "Prefabs/Counted");
    EXPECT_EQ(p->prefabPath(), "Prefabs/Counted");
    EXPECT_TRUE(p->extendWhenExhaust());
    // Two copies exist by now, yet this stays at the 1 the pool was registered with; growth does
    // not change it.
    EXPECT_EQ(p->poolSize(), 1);
    EXPECT_EQ(p->OBJECT_POOL__DEFAUL_INITIAL_POOL_SIZE, 5);
    EXPECT_EQ(p->OBJECT_POOL__DEFAUL_EXTEND_SIZE, 1);
}

TEST_F(ObjectPoolTest, ReturnedCopiesComeBackLastInFirstOut) {
    GameObject* a = pool().GetObject("Prefabs/Counted");
    GameObject* b = pool().GetObject("Prefabs/Counted");
    // Returned in the order a, b, so b lies on top and is handed out first.
    pool().ReturnObject(a);
    pool().ReturnObject(b);
    EXPECT_EQ(pool().GetObject("Prefabs/Counted"), b);
    EXPECT_EQ(pool().GetObject("Prefabs/Counted"), a);
}

TEST_F(ObjectPoolTest, CopiesAreMadeAtTheOriginInactiveUnderTheParentWithTheirKey) {
    // The key differs from the template's path, so the copies must carry "tile" and not
    // "Prefabs/Counted".
    pool().RegisterObject("Prefabs/Counted", "tile", 3);
    const std::vector<GameObject*> copies = Free("tile");
    ASSERT_EQ(copies.size(), 3u);
    for (GameObject* go : copies) {
        EXPECT_FALSE(go->activeSelf());
        EXPECT_EQ(go->transform()->parent(), home->transform());
        // The factory placed the copy at (4, 5, 6) and turned it by 30 degrees. The pool overrides
        // both but leaves the scale.
        EXPECT_EQ(go->transform()->position(), Vector3::zero());
        EXPECT_NEAR(go->transform()->eulerAngles().z, 0.0f, 1e-3f);
        EXPECT_EQ(go->transform()->localScale(), (Vector3{2, 2, 2})) << "the template's scale stays";
        auto* extension = go->GetComponent<PooledObjectMonoExtension>();
        ASSERT_NE(extension, nullptr);
        EXPECT_EQ(extension->GetKey(), "tile");
    }
    // A copy handed out is still inactive and under the pool's parent: the caller places it.
    GameObject* out = pool().GetObject("tile");
    EXPECT_FALSE(out->activeSelf());
    EXPECT_EQ(out->transform()->parent(), home->transform());
}

TEST_F(ObjectPoolTest, AReturnedCopyIsResetUnderThePoolsParent) {
    // A parent that is scaled and rotated itself would distort the object if the reset were done
    // before the move back to the pool's parent, or measured in the wrong space.
    GameObject* board = Scene::CreateObject("board");
    board->transform()->localScale({3, 3, 3});
    board->transform()->localEulerAngles({0, 0, 90});
    GameObject* go = pool().GetObject("Prefabs/Counted");
    go->transform()->SetParent(board->transform(), false);
    go->SetActive(true);
    go->transform()->localPosition({1, 2, 0});
    go->transform()->localScale({0.5f, 0.5f, 0.5f});
    go->transform()->localEulerAngles({0, 0, 45});

    pool().ReturnObject(go);

    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(go->transform()->parent(), home->transform());
    EXPECT_EQ(go->transform()->position(), Vector3::zero());
    // Returning sets the scale to 1 and not to the template's 2. A reused copy can therefore
    // differ in scale from a new one, and a caller that cares must set it.
    EXPECT_EQ(go->transform()->localScale(), Vector3::one());
    const Vector3 angles = go->transform()->eulerAngles();
    for (float a : {angles.x, angles.y, angles.z}) {
        // An angle of 0 can come back as a value just under 360, such as 359.9995, so both ends of
        // the circle count as zero.
        EXPECT_TRUE(a < 1e-3f || a > 360.0f - 1e-3f) << a;
    }
    EXPECT_THAT(Free("Prefabs/Counted"), testing::ElementsAre(go));
}

TEST_F(ObjectPoolTest, RegisteringZeroCopiesMakesFiveAndAnExistingKeyIsKept) {
    // A size of 0 means the default of 5, not an empty pool.
    pool().RegisterObject("Prefabs/Counted", "block", 0);
    EXPECT_EQ(made, 5);
    EXPECT_EQ(Free("block").size(), 5u);
    // The key is taken, so this call must do nothing at all. Had it tried the other template, its
    // factory would have thrown and the path below would have changed.
    pool().RegisterObject("Prefabs/Broken", "block", 2);
    EXPECT_EQ(made, 5);
    EXPECT_EQ(pool().FindPool("block")->prefabPath(), "Prefabs/Counted");
    EXPECT_EQ(Free("block").size(), 5u);
}

TEST_F(ObjectPoolTest, OnlyObjectsThatCarryAKeyAreTakenBackWithoutOne) {
    GameObject* stranger = Scene::CreateObject("stranger");
    stranger->transform()->localPosition({7, 7, 0});
    // Without a key on the object or in the call there is no pool to choose, so the object must
    // stay exactly as it was and no pool may appear. A null pointer is ignored in the same way.
    pool().ReturnObject(stranger);
    EXPECT_TRUE(stranger->activeSelf());
    EXPECT_EQ(stranger->transform()->parent(), nullptr);
    EXPECT_EQ(stranger->transform()->position(), (Vector3{7, 7, 0}));
    pool().ReturnObject(nullptr);
    EXPECT_EQ(pool().poolCount(), 0);

    // With a key, any object goes to that pool.
    pool().ReturnObject(stranger, "Prefabs/Counted");
    EXPECT_FALSE(stranger->activeSelf());
    EXPECT_THAT(Free("Prefabs/Counted"), testing::ElementsAre(stranger));
}

TEST_F(ObjectPoolTest, AnObjectOfAPoolDroppedByInitGoesToANewEmptyPoolWithAWarning) {
    GameObject* go = pool().GetObject("Prefabs/Counted");
    GameObject* newHome = Scene::CreateObject("Main2");
    // The object is still in the test's hands when its pool is dropped, but it keeps the key it
    // was given.
    pool().Init(newHome->transform());
    EXPECT_EQ(pool().FindPool("Prefabs/Counted"), nullptr);

    pool().ReturnObject(go);

    EXPECT_TRUE(Log().Contains(LogType::Warning, "Prefabs/Counted"));
    EXPECT_EQ(Log().Count(LogType::Error), 0u);
    EXPECT_EQ(go->transform()->parent(), newHome->transform());
    EXPECT_THAT(Free("Prefabs/Counted"), testing::ElementsAre(go));
    // The returned object is handed out again and nothing new is made, so the replacement pool
    // started without copies.
    EXPECT_EQ(pool().GetObject("Prefabs/Counted"), go);
    EXPECT_EQ(made, 1);
    // The new pool makes copies of the template of the key when it runs empty.
    EXPECT_NE(pool().GetObject("Prefabs/Counted"), nullptr);
    EXPECT_EQ(made, 2);
}

// An object given back once is given back again after the pools changed: it must land in the
// pool its key has now, never in the one it went to before.
TEST_F(ObjectPoolTest, AnObjectGivenBackAgainGoesToThePoolItsKeyHasNow) {
    struct Case {
        const char* name;
        // Runs while the object is out of the pool, between its first return and its second.
        std::function<void(GameObject*)> change;
        const char* key;  // where the object must end up
    };
    const std::vector<Case> cases{
        {"the pools set up again", [this](GameObject*) { pool().Init(home->transform()); },
         "Prefabs/Counted"},
        {"the key dropped and registered again",
         [this](GameObject*) {
             pool().UnregisterObject("Prefabs/Counted");
             pool().RegisterObject("Prefabs/Counted", "Prefabs/Counted", 1);
         },
         "Prefabs/Counted"},
        {"the object's key changed",
         [](GameObject* go) { go->GetComponent<PooledObjectMonoExtension>()->SetKey("other"); }, "other"},
    };
    pool().RegisterObject("Prefabs/Counted", "other", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = pool().GetObject("Prefabs/Counted");
        pool().ReturnObject(go);
        // One full round first, so that anything the pool or the object remembers from a return is
        // in place before the change.
        ASSERT_EQ(pool().GetObject("Prefabs/Counted"), go);
        c.change(go);

        pool().ReturnObject(go);

        ASSERT_NE(pool().FindPool(c.key), nullptr);
        for (const std::string key : {"Prefabs/Counted", "other"}) {
            // The first case drops "other" as well, so that pool may be missing, and then there is
            // nothing to count in it.
            if (const ObjectPool::PooledObject* p = pool().FindPool(key)) {
                // Exactly one entry in the right pool and none in the other also rules out an
                // object that is listed twice.
                EXPECT_EQ(std::ranges::count(p->freeObjects(), go), key == c.key ? 1 : 0) << key;
            }
        }
        // Puts back what the cases changed: the object's key first, then a fresh set of pools with
        // "other" registered again, so the next case starts like the first.
        go->GetComponent<PooledObjectMonoExtension>()->SetKey("Prefabs/Counted");
        pool().Init(home->transform());
        pool().RegisterObject("Prefabs/Counted", "other", 1);
    }
}

TEST_F(ObjectPoolTest, ATemplateThatCannotBeCopiedGivesNothingAndALoggedError) {
    struct Case {
        const char* key;
        const char* error;
    };
    for (const Case& c :
         {Case{"Prefabs/Missing", "Prefabs/Missing"}, Case{"Prefabs/Broken", "broken factory"}}) {
        SCOPED_TRACE(c.key);
        Log().Clear();
        EXPECT_EQ(pool().GetObject(c.key), nullptr);
        // The failed first request may leave an empty pool behind under the key, so this one can
        // take another path through the code.
        EXPECT_EQ(pool().GetObject(c.key), nullptr)
            << "a second request on the empty pool fails the same way";
        // A missing template and a throwing factory may be logged under different types, so either
        // is accepted as long as the text fits.
        EXPECT_TRUE(Log().Contains(LogType::Error, c.error) || Log().Contains(LogType::Exception, c.error));
        EXPECT_TRUE(Free(c.key).empty());
    }
    // Destruction waits for the end of the frame, so one has to pass before the half-made object
    // can be looked for.
    Frames(1);
    EXPECT_EQ(player.Find("Broken"), nullptr) << "the broken copy is destroyed at the end of the frame";
}

TEST_F(ObjectPoolTest, AFreeCopyDestroyedElsewhereIsNotHandedOut) {
    pool().RegisterObject("Prefabs/Counted", "k", 2);
    std::vector<GameObject*> copies = Free("k");
    // The last copy in the list is the one a request would take first, so the pool must notice
    // that it is dead and go on to the one below.
    Scene::Destroy(copies.back());
    Frames(1);
    EXPECT_EQ(pool().GetObject("k"), copies.front());
    GameObject* fresh = pool().GetObject("k");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->alive());
    // Two copies were registered and one was lost. The second request therefore finds nothing free
    // and makes the third.
    EXPECT_EQ(made, 3);
}

TEST_F(ObjectPoolTest, UnregisteringForgetsThePoolButLeavesItsObjects) {
    pool().RegisterObject("Prefabs/Counted", "k", 2);
    const std::vector<GameObject*> copies = Free("k");
    pool().UnregisterObject("k");
    // A key that is not known is simply ignored.
    pool().UnregisterObject("never registered");
    EXPECT_EQ(pool().FindPool("k"), nullptr);
    Frames(1);
    // The objects are still alive under the parent but belong to no pool any more, so whoever
    // unregisters a key has to deal with them.
    for (GameObject* go : copies) {
        EXPECT_TRUE(go->alive());
        EXPECT_EQ(go->transform()->parent(), home->transform());
    }
}

// Seeded get and return cycles over a few keys, with Init between them: every copy ever made is
// in exactly one place (a current pool, the hands of the test, or a pool that Init dropped), and no
// pool holds more copies than were ever out at once for its key plus its first one.
TEST_F(ObjectPoolTest, SeededGetAndReturnCyclesNeitherLoseNorDuplicateObjects) {
    const std::vector<std::string> keys{"Prefabs/Counted", "tile", "block", "piece"};
    for (const std::string& key : keys) {
        if (key != "Prefabs/Counted") {
            Templates::Register(key, [this](GameObject&) { ++made; });
        }
    }
    // A fixed seed makes a failure come back with the same sequence.
    std::mt19937 random(20261228);
    std::map<std::string, std::vector<GameObject*>> held;
    std::map<std::string, std::size_t> maxOut;
    std::size_t orphaned = 0;
    constexpr int kCycles = 100000;
    for (int i = 0; i < kCycles; ++i) {
        const std::string& key = keys[random() % keys.size()];
        // Refers into a std::map, where adding other keys does not move existing entries, so it
        // stays valid for the whole step.
        auto& mine = held[key];
        const unsigned roll = random() % 1000;
        // One step in a thousand sets the pools up again, about 100 times in the whole run.
        if (roll == 0) {
            for (const std::string& k : keys) {
                // Must be counted before Init, which forgets the free copies. Those still held are
                // not orphaned: they go to the new pools when they are returned.
                orphaned += Free(k).size();
            }
            pool().Init(home->transform());
            maxOut.clear();
        } else if (roll < 520 || mine.empty()) {
            GameObject* go = pool().GetObject(key);
            ASSERT_NE(go, nullptr);
            mine.push_back(go);
            maxOut[key] = std::max(maxOut[key], mine.size());
        } else {
            const std::size_t at = random() % mine.size();
            GameObject* go = mine[at];
            mine.erase(mine.begin() + static_cast<std::ptrdiff_t>(at));
            // Half of the returns rely on the key the object carries and half pass it in. Both
            // must reach the same pool.
            if (random() % 2 == 0) {
                pool().ReturnObject(go);
            } else {
                pool().ReturnObject(go, key);
            }
        }
    }
    std::set<GameObject*> seen;
    std::size_t inPools = 0;
    std::size_t inHand = 0;
    for (const std::string& key : keys) {
        const std::vector<GameObject*> free = Free(key);
        EXPECT_LE(free.size(), maxOut[key] + 1) << key;
        inPools += free.size();
        for (GameObject* go : free) {
            // The set covers all keys together, so a copy that is free under two keys is caught as
            // well as one listed twice under one.
            EXPECT_TRUE(seen.insert(go).second) << "a copy is free twice";
            EXPECT_FALSE(go->activeSelf());
        }
        for (GameObject* go : held[key]) {
            EXPECT_TRUE(seen.insert(go).second) << "a copy held is also free";
        }
        inHand += held[key].size();
    }
    // Every copy made is free in a current pool, held by the test or was orphaned by an Init. A
    // smaller sum means a lost copy, a larger one a doubled copy.
    EXPECT_EQ(inPools + inHand + orphaned, static_cast<std::size_t>(made));
    // This test never moves a copy elsewhere, and Init leaves the objects of dropped pools where
    // they are, so orphans count here too.
    EXPECT_EQ(home->transform()->childCount(), made) << "every copy made is still under the pool's parent";
    EXPECT_EQ(Log().Count(LogType::Error), 0u);
}

// A full board's worth of views (100 tiles, 100 blocks, the board, the tray and three pieces) taken
// from the pool, placed, and given back when the game is destroyed, a thousand times: after the
// first game the scene's object count does not move.
TEST_F(ObjectPoolTest, AFullBoardBuiltAndDestroyedAThousandTimesKeepsTheSceneFlat) {
    struct Kind {
        const char* key;
        int count;
    };
    const Kind kinds[] = {
        {"Prefabs/Tile", 100}, {"Prefabs/Block", 100}, {"Prefabs/GameElement", 2}, {"Prefabs/Piece", 3}};
    for (const Kind& k : kinds) {
        Templates::Register(k.key, [](GameObject& root) {
            // Each view gets a child, so the object count also shows a child that is lost or made
            // again, not just a stray root.
            Scene::CreateObject("child")->transform()->SetParent(root.transform());
        });
    }
    GameObject* container = Scene::CreateObject("GameContainer");
    std::vector<GameObject*> views;
    std::size_t afterFirst = 0;
    for (int game = 0; game < 1000; ++game) {
        for (const Kind& k : kinds) {
            for (int i = 0; i < k.count; ++i) {
                GameObject* go = pool().GetObject(k.key);
                ASSERT_NE(go, nullptr);
                go->transform()->SetParent(container->transform(), false);
                // Ten views to a row: number 37 goes to x = 7, y = 3.
                go->transform()->localPosition({static_cast<float>(i % 10), static_cast<float>(i / 10), 0});
                go->SetActive(true);
                views.push_back(go);
            }
        }
        for (GameObject* go : views) {
            pool().ReturnObject(go);
        }
        views.clear();
        // Lets anything marked for destruction go before the objects are counted.
        Frames(1);
        // The first game fills the pools, with 205 views and as many children. From then on each
        // request must be met from the free lists, so the count may not move.
        if (game == 0) {
            afterFirst = player.ObjectCount();
        }
        ASSERT_EQ(player.ObjectCount(), afterFirst) << "game " << game;
    }
    EXPECT_EQ(container->transform()->childCount(), 0);
    // No more than were out at once: a pool grows by a single copy, and only when a request finds
    // it empty.
    EXPECT_EQ(Free("Prefabs/Tile").size(), 100u);
}

}  // namespace
