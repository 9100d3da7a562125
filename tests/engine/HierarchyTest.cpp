/*
 * Checks how the object tree drives behaviours: callbacks and coroutines as objects turn active or
 * inactive, sibling order, refused parents, searches by type, tag and name, instance ids, and what
 * outlives a scene load. The static Scene calls create objects in the current player, which is the
 * fixture's unless a test declares another in an inner scope. Recorders append their callbacks to
 * one shared list of lines, so a comparison covers both which callbacks ran and their order across
 * objects. Where destruction or a load matters, the test steps frames before it looks at what is
 * left.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Coroutine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using Engine::GameObject;
using Engine::LogType;
using Engine::Scene;
using EngineTest::PlayerTest;
using EngineTest::Recorder;
using Lines = std::vector<std::string>;

using HierarchyTest = PlayerTest;

// A new child goes to the end of the parent's list, so the order of Child calls is the sibling
// order the tests start from. The parent must not be null, as its transform is read unchecked.
GameObject* Child(const std::string& name, GameObject* parent) {
    GameObject* o = Scene::CreateObject(name);
    o->transform()->SetParent(parent->transform(), false);
    return o;
}

// Keeps order and duplicates. The name is that of the object carrying the recorder, not the label
// given to the recorder, so two recorders on "b" give "b" twice.
std::vector<std::string> Names(const std::vector<Recorder*>& list) {
    std::vector<std::string> out;
    for (auto* r : list) {
        out.push_back(r->name());
    }
    return out;
}

// Each case starts from a root "p" with a child "c", both carrying a recorder, and applies its steps
// (between frames); the log is what the callbacks said, frames included.
TEST_F(HierarchyTest, LifecycleFollowsActivityInTheHierarchy) {
    struct Scene2 {
        GameObject* p;
        GameObject* c;
        Recorder* rp;
        Recorder* rc;
    };
    struct Case {
        const char* name;
        std::function<void(Scene2&, Lines&)> steps;  // runs after the set-up, the log cleared
        Lines expected;
    };
    // Steps the case's own player, the current one.
    auto frame = [](Lines&) { Engine::Player::Current().Step(0.25f); };
    const Case cases[] = {
        {"created inactive: nothing until the first activation, then Awake, OnEnable, Start",
         [&](Scene2& s, Lines& log) {
             // A frame while p is still inactive must add nothing; a callback here would land in
             // front of the expected p.Awake.
             frame(log);
             // Awake and OnEnable run object by object, p before c. Start waits for the following
             // frame, where both Starts come before either Update.
             s.p->SetActive(true);
             frame(log);
         },
         {"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable", "p.Start", "c.Start", "p.Update", "c.Update"}},
        {"deactivating runs OnDisable below; activating again OnEnable, never Awake twice",
         [&](Scene2& s, Lines& log) {
             s.p->SetActive(true);
             frame(log);
             log.clear();
             s.p->SetActive(false);
             // The inactive objects get no Update in this frame, so the expected list goes
             // straight from OnDisable to OnEnable.
             frame(log);
             s.p->SetActive(true);
             // Start is missing from the expected list because it already ran in the first frame
             // and does not repeat after reactivation.
             frame(log);
         },
         {"p.OnDisable", "c.OnDisable", "p.OnEnable", "c.OnEnable", "p.Update", "c.Update"}},
        {"an inactive child stays asleep when its parent activates",
         [&](Scene2& s, Lines& log) {
             // Clears the child's own flag while the parent is inactive too, so activating p later
             // wakes p alone.
             s.c->SetActive(false);
             s.p->SetActive(true);
             frame(log);
             // No frame follows, and yet c.Awake and c.OnEnable are expected: both run inside
             // SetActive itself, while c.Start would need another frame.
             s.c->SetActive(true);
         },
         {"p.Awake", "p.OnEnable", "p.Start", "p.Update", "c.Awake", "c.OnEnable"}},
        {"a behaviour enabled while inactive gets its OnEnable on activation; one disabled only Awake",
         [&](Scene2& s, Lines& log) {
             // Switching these flags on inactive objects logs nothing. Only the final state
             // counts: p ends enabled and gets the full sequence, c stays disabled and gets Awake
             // without OnEnable, Start or Update.
             s.rc->enabled(false);
             s.rp->enabled(false);
             s.rp->enabled(true);
             s.p->SetActive(true);
             frame(log);
         },
         {"p.Awake", "p.OnEnable", "c.Awake", "p.Start", "p.Update"}},
        {"moving under an inactive parent deactivates, back to the root activates",
         [&](Scene2& s, Lines& log) {
             s.p->SetActive(true);
             frame(log);
             log.clear();
             // This object carries no recorder, so the log holds only what happens to c.
             GameObject* off = Scene::CreateObject("off");
             off->SetActive(false);
             // Activity follows the new parent within the call: c goes inactive under "off"
             // although its own flag stays set, and that flag makes it active again once it is a
             // root. No frame is needed for either callback.
             s.c->transform()->SetParent(off->transform());
             s.c->transform()->SetParent(nullptr);
         },
         {"c.OnDisable", "c.OnEnable"}},
        {"an object that never became active goes without OnDisable or OnDestroy",
         [&](Scene2& s, Lines& log) {
             // The objects are still inactive from the set-up, so neither recorder has had its
             // Awake, and destroying them must leave the log empty.
             Scene::Destroy(s.p);
             frame(log);
         },
         {}},
        {"destroying a parent takes its children: each gets OnDisable and OnDestroy",
         [&](Scene2& s, Lines& log) {
             s.p->SetActive(true);
             // No frame has run since the activation, so Start never happened. OnDisable and
             // OnDestroy are still due, because Awake and OnEnable did run.
             log.clear();
             Scene::Destroy(s.p);
             frame(log);
         },
         {"p.OnDisable", "p.OnDestroy", "c.OnDisable", "c.OnDestroy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new player for each case becomes the current one, so objects left by one case cannot
        // add lines to the next.
        Engine::Player inner;
        Lines log;
        Scene2 s;
        s.p = Scene::CreateObject("p");
        // Must come before the recorders are added: on an active object they would wake during the
        // set-up. The checks below confirm that the log is still empty and that c is inactive
        // through its parent only, its own flag being set.
        s.p->SetActive(false);
        s.rp = s.p->AddComponent<Recorder>(log, "p");
        s.c = Child("c", s.p);
        s.rc = s.c->AddComponent<Recorder>(log, "c");
        EXPECT_TRUE(log.empty());
        EXPECT_FALSE(s.c->activeInHierarchy());
        EXPECT_TRUE(s.c->activeSelf());
        c.steps(s, log);
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(HierarchyTest, DeactivationEndsCoroutinesAndRefusesNewOnes) {
    struct Ticker : Engine::Behaviour {
        int ticks = 0;
        // Never finishes by itself, so any end to the counting comes from outside. Each resume
        // adds exactly one tick.
        Engine::Coroutine Count() {
            for (;;) {
                ++ticks;
                co_await Engine::NextFrame{};
            }
        }
    };
    auto* t = Scene::Create<Ticker>("ticker");
    EXPECT_TRUE(t->StartCoroutine(t->Count()));
    Frames(2);
    // The start accounts for one tick, as the body runs up to its first wait, and the two frames
    // for one each: 1 + 2 = 3.
    EXPECT_EQ(t->ticks, 3);
    t->gameObject()->SetActive(false);
    EXPECT_EQ(player.RunningCoroutines(), 0u);
    // The refused routine does not even run its first part: ticks is still 3 at the end, although
    // Count was called a second time.
    EXPECT_FALSE(t->StartCoroutine(t->Count()));
    EXPECT_TRUE(Log().Contains(LogType::Warning, "'ticker' is inactive"));
    t->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(t->ticks, 3);  // the routine does not come back with the object
}

TEST_F(HierarchyTest, ChildrenKeepSiblingOrder) {
    GameObject* root = Scene::CreateObject("root");
    GameObject* a = Child("a", root);
    GameObject* b = Child("b", root);
    GameObject* c = Child("c", root);
    // Reads the children anew at each call, so one lambda serves before and after every move.
    auto order = [&] {
        std::string s;
        for (auto* t : root->transform()->children()) {
            s += t->gameObject()->name();
        }
        return s;
    };
    EXPECT_EQ(order(), "abc");
    EXPECT_EQ(c->transform()->GetSiblingIndex(), 2);
    c->transform()->SetAsFirstSibling();
    EXPECT_EQ(order(), "cab");
    c->transform()->SetAsLastSibling();
    // Putting c last turned "cab" back into "abc"; an index past the end then moves a to the last
    // place, which gives "bca".
    a->transform()->SetSiblingIndex(99);  // clamped
    EXPECT_EQ(order(), "bca");
    EXPECT_EQ(root->transform()->GetChild(0), b->transform());
    // Three children have the indexes 0 to 2, so 3 is the first one out of range and yields null.
    EXPECT_EQ(root->transform()->GetChild(3), nullptr);
    EXPECT_EQ(a->transform()->root(), root->transform());
    EXPECT_TRUE(a->transform()->IsChildOf(root->transform()));
    EXPECT_FALSE(root->transform()->IsChildOf(a->transform()));

    // Roots have sibling order too; a root moved under another object leaves the root list.
    GameObject* other = Scene::CreateObject("other");
    // Index 0 belongs to root, created earlier. The objects a, b and c are not counted, since they
    // are children.
    EXPECT_EQ(other->transform()->GetSiblingIndex(), 1);
    other->transform()->SetAsFirstSibling();
    auto roots = Scene::GetRootGameObjects();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0], other);
    // A null parent turns b into a root at the end of the root list, and the remaining children
    // close up without changing their order: "bca" becomes "ca".
    b->transform()->SetParent(nullptr);
    EXPECT_EQ(Scene::GetRootGameObjects().back(), b);
    EXPECT_EQ(order(), "ca");
}

TEST_F(HierarchyTest, RefusesParentsThatWouldBreakTheTree) {
    GameObject* root = Scene::CreateObject("root");
    GameObject* child = Child("child", root);
    // Either call would close a loop, the first through the child and the second directly. Both
    // are refused with one error each, hence the count of 2, and root stays a root.
    root->transform()->SetParent(child->transform());
    root->transform()->SetParent(root->transform());
    EXPECT_EQ(root->transform()->parent(), nullptr);
    EXPECT_EQ(Log().Count(LogType::Error), 2u);

    Engine::Player* outer = &player;
    GameObject* foreign = nullptr;
    {
        // The inner player is current in this block, so "foreign" belongs to it while root belongs
        // to the fixture's player. A link between them would join objects of different lifetimes.
        Engine::Player inner;
        foreign = Scene::CreateObject("foreign");
        foreign->transform()->SetParent(root->transform());
        EXPECT_EQ(foreign->transform()->parent(), nullptr);
        EXPECT_TRUE(Log().Contains(LogType::Error, "another player"));
    }
    (void)outer;

    // A parent already being destroyed (from its own OnDestroy) takes no new children: they would
    // outlive it.
    struct Adopter : Engine::Behaviour {
        GameObject* orphan = nullptr;
        // Runs while this object is being taken down, which is the moment under test. The orphan
        // has to be set before the destruction starts.
        void OnDestroy() override { orphan->transform()->SetParent(transform()); }
    };
    auto* adopter = Scene::Create<Adopter>("adopter");
    GameObject* orphan = Scene::CreateObject("orphan");
    adopter->orphan = orphan;
    // A Ref compares equal to null once its object is destroyed, so it can tell whether the orphan
    // went down with the adopter; a raw pointer could not.
    Engine::Ref<GameObject> orphanRef(orphan);
    Scene::Destroy(adopter->gameObject());
    Frames(2);
    EXPECT_NE(orphanRef, nullptr);
    EXPECT_EQ(orphan->transform()->parent(), nullptr);
    EXPECT_TRUE(Log().Contains(LogType::Error, "being destroyed"));
}

TEST_F(HierarchyTest, SubtreeSearchIsInHierarchyOrderAndCanIncludeInactive) {
    Lines log;
    GameObject* root = Scene::CreateObject("root");
    root->AddComponent<Recorder>(log, "root");
    GameObject* a = Child("a", root);
    GameObject* a1 = Child("a1", a);
    GameObject* b = Child("b", root);
    // Recorders are added in an order unlike that of the tree, a1 before a. The expected lists
    // therefore come from the walk, each parent before its children and siblings in their order,
    // and not from the age of the components.
    a1->AddComponent<Recorder>(log, "a1");
    b->AddComponent<Recorder>(log, "b");
    a->AddComponent<Recorder>(log, "a");
    b->AddComponent<Recorder>(log, "b2");
    a->transform()->SetAsLastSibling();  // b now comes before a
    // Takes a1 out of the active tree as well, although its own flag stays set; the searches below
    // leave out both unless told to include inactive objects.
    a->SetActive(false);

    EXPECT_EQ(Names(root->GetComponentsInChildren<Recorder>(true)), (Lines{"root", "b", "b", "a", "a1"}));
    EXPECT_EQ(Names(root->GetComponentsInChildren<Recorder>()), (Lines{"root", "b", "b"}));
    // The search begins with the object itself. Both a and a1 are inactive, so nothing is found
    // without the flag.
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(true)->name(), "a");
    // The upward search also begins with the object itself, so a1's own recorder wins over the one
    // on a.
    EXPECT_EQ(a1->GetComponentInParent<Recorder>(true)->name(), "a1");
    // GetComponents stays on the one object and ignores its activity: a's recorder is found though
    // a is inactive, and a1's is not counted.
    EXPECT_EQ(a->GetComponents<Recorder>().size(), 1u);
    EXPECT_EQ(b->GetComponents<Recorder>().size(), 2u);

    // Objects of the scene by type: active ones unless asked otherwise; disabled behaviours count.
    struct Marker : Engine::Behaviour {};
    auto* hidden = a1->AddComponent<Marker>();
    EXPECT_EQ(Scene::FindObjectOfType<Marker>(), nullptr);
    EXPECT_EQ(Scene::FindObjectOfType<Marker>(true), hidden);
    auto* shown = b->AddComponent<Marker>();
    shown->enabled(false);
    // The older marker on a1 is passed over because its object is inactive, while the disabled one
    // on the active b is found.
    EXPECT_EQ(Scene::FindObjectOfType<Marker>(), shown);
}

TEST_F(HierarchyTest, TagsFindActiveObjects) {
    GameObject* canvas = Scene::CreateObject("Canvas");
    EXPECT_EQ(canvas->tag(), "Untagged");
    canvas->tag("MainCanvas");
    GameObject* spare = Scene::CreateObject("Spare");
    spare->tag("MainCanvas");
    // Both objects carry the tag here, and the single search gives the one created first.
    EXPECT_EQ(Scene::FindWithTag("MainCanvas"), canvas);
    EXPECT_EQ(Scene::FindGameObjectsWithTag("MainCanvas").size(), 2u);
    canvas->SetActive(false);
    EXPECT_EQ(Scene::FindWithTag("MainCanvas"), spare);
    // The destroyed object drops out of tag searches at once, with no frame in between. As canvas
    // is inactive, no match is left.
    Scene::Destroy(spare);
    EXPECT_EQ(Scene::FindWithTag("MainCanvas"), nullptr);
    // Asking an object about its own tag works whether it is active or not, unlike the searches.
    EXPECT_TRUE(canvas->CompareTag("MainCanvas"));
    // Both objects were given another tag, so nothing carries the default one any more.
    EXPECT_EQ(Scene::FindWithTag("Untagged"), nullptr);
}

TEST_F(HierarchyTest, IdentityIsUniqueAndGrowsWithCreation) {
    GameObject* a = Scene::CreateObject("a");
    GameObject* b = Scene::CreateObject("b");
    // An object takes its id before its transform does, and both come before the next object's: a,
    // then a's transform, then b.
    EXPECT_LT(a->GetInstanceID(), a->transform()->GetInstanceID());
    EXPECT_LT(a->transform()->GetInstanceID(), b->GetInstanceID());
    EXPECT_NE(a->GetInstanceID(), b->GetInstanceID());
}

TEST_F(HierarchyTest, SceneLoadsKeepPersistentAndDontSaveRootsWithTheirChildren) {
    Lines log;
    GameObject* kept = Scene::CreateObject("kept");
    // Refs are used for everything checked after the load, since they turn null when their object
    // is destroyed.
    Engine::Ref<GameObject> keptChild(Child("keptChild", kept));
    Scene::DontDestroyOnLoad(kept);
    GameObject* hidden = Scene::CreateObject("hidden");
    hidden->hideFlags(Engine::HideFlags::HideAndDontSave);
    Engine::Ref<GameObject> hiddenRef(hidden);
    GameObject* gone = Scene::CreateObject("gone");
    Engine::Ref<GameObject> goneChild(Child("goneChild", gone));
    Engine::Ref<GameObject> goneRef(gone);

    // Only roots can be marked.
    Scene::DontDestroyOnLoad(goneChild.Get());
    // The refused mark changes nothing, so this child later goes down together with its parent.
    EXPECT_FALSE(goneChild->persistent());
    EXPECT_TRUE(Log().Contains(LogType::Warning, "root objects only"));

    Scene::LoadScene("next");
    Frames(1);
    EXPECT_NE(keptChild, nullptr);
    EXPECT_NE(hiddenRef, nullptr);
    EXPECT_EQ(goneRef, nullptr);
    EXPECT_EQ(goneChild, nullptr);
    // What remains is kept, keptChild and hidden. Components such as transforms are not part of
    // the count.
    EXPECT_EQ(player.ObjectCount(), 3u);
}

TEST_F(HierarchyTest, FindSkipsObjectsBelowAnObjectBeingDestroyed) {
    GameObject* root = Scene::CreateObject("root");
    Child("leaf", root);
    ASSERT_NE(Scene::Find("leaf"), nullptr);
    // Only the root is named here. The search right after must already miss the leaf, before any
    // frame has carried out the destruction of the subtree.
    Scene::Destroy(root);
    EXPECT_EQ(Scene::Find("leaf"), nullptr);
    Frames(1);
    EXPECT_EQ(player.ObjectCount(), 0u);
}

}  // namespace
