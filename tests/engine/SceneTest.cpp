/*
 * Checks the order in which a player calls its behaviours, and when objects come and go. Recorder
 * behaviours append a line such as "r.Update" to a shared list for each callback, and the tests
 * compare that list after stepping frames. Creation wakes a behaviour at once, Start waits for a
 * frame, and destruction and scene changes take effect at a frame's end. Ref handles stay valid
 * until that moment and then compare equal to null. Thrower adds a failure in one chosen callback,
 * to show that the others still run.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using Engine::LogType;
using Engine::Scene;
using EngineTest::PlayerTest;
using EngineTest::Recorder;
using Lines = std::vector<std::string>;

using SceneTest = PlayerTest;

TEST_F(SceneTest, LifecycleRunsInOrder) {
    Lines log;
    auto* r = Scene::Create<Recorder>("r", log, "r");
    Engine::Ref<Recorder> ref(r);
    EXPECT_EQ(log, (Lines{"r.Awake", "r.OnEnable"}));

    // Start comes once, right before the first Update; the second frame adds only an Update.
    Frames(2);
    EXPECT_EQ(log, (Lines{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.Update"}));

    log.clear();
    // The frame spent switched off adds no Update, and switching on again calls OnEnable but not
    // Start, which has already run.
    r->enabled(false);
    Frames(1);
    r->enabled(true);
    Frames(1);
    EXPECT_EQ(log, (Lines{"r.OnDisable", "r.OnEnable", "r.Update"}));

    log.clear();
    Scene::Destroy(r->gameObject());
    EXPECT_TRUE(log.empty());  // between frames: at the end of the next one
    ASSERT_NE(ref, nullptr);
    Frames(1);
    EXPECT_EQ(log, (Lines{"r.OnDisable", "r.OnDestroy"}));
    EXPECT_EQ(ref, nullptr);
    EXPECT_FALSE(Engine::Exists(ref));
    EXPECT_EQ(player.ObjectCount(), 0u);
}

TEST_F(SceneTest, StartWaitsForALaterFrameAndForBeingEnabled) {
    Lines log;
    // Creates its child in the middle of a frame, and only in the first, so that the log holds a
    // single child.
    struct Spawner : Engine::Behaviour {
        Lines* log;
        explicit Spawner(Lines* l) : log(l) {}
        void Update() override {
            if (Engine::Time::frameCount() == 1) {
                Scene::Create<Recorder>("child", *log, "child");
            }
        }
    };
    Scene::Create<Spawner>("spawner", &log);
    auto* off = Scene::Create<Recorder>("off", log, "off");
    // Switched off before a frame could run, so its Start is still due. Clearing the log then
    // drops the lines from its creation.
    off->enabled(false);
    log.clear();

    Frames(1);  // the child is made in frame 1: it starts in frame 2
    EXPECT_EQ(log, (Lines{"child.Awake", "child.OnEnable"}));
    log.clear();
    Frames(1);
    EXPECT_EQ(log, (Lines{"child.Start", "child.Update"}));

    log.clear();
    off->enabled(true);
    Frames(1);
    // Start was held back for two frames and comes with the first enabled one. "off" precedes
    // "child" because it was created earlier.
    EXPECT_EQ(log, (Lines{"off.OnEnable", "off.Start", "off.Update", "child.Update"}));
}

TEST_F(SceneTest, DestroyInAFrameTakesEffectAtItsEnd) {
    Lines log;
    struct Killer : Engine::Behaviour {
        Engine::GameObject* victim = nullptr;
        bool stillThere = false;
        void Update() override {
            // Frame 1 passes untouched, so that the victim's Start is over before the log is
            // cleared.
            if (Engine::Time::frameCount() != 2) {
                return;
            }
            Scene::Destroy(victim);
            // Between the mark and the frame's end the object still exists for a Ref, but Find no
            // longer returns it.
            stillThere =
                Engine::Ref<Engine::GameObject>(victim) != nullptr && Scene::Find("victim") == nullptr;
        }
    };
    // The killer must be created before the victim: updates follow creation order, and the
    // victim's Update could otherwise run before it is marked.
    auto* killer = Scene::Create<Killer>("killer");
    auto* victim = Scene::Create<Recorder>("victim", log, "victim");
    killer->victim = victim->gameObject();
    Frames(1);
    log.clear();

    Frames(1);
    // Marked in the killer's Update: no more Update for the victim, OnDestroy at the end of the frame.
    EXPECT_TRUE(killer->stillThere);
    EXPECT_EQ(log, (Lines{"victim.OnDisable", "victim.OnDestroy"}));
}

TEST_F(SceneTest, ObjectsCarrySeveralBehaviours) {
    Lines log;
    auto* go = Scene::CreateObject("Game");
    auto* first = go->AddComponent<Recorder>(log, "first");
    auto* second = go->AddComponent<Recorder>(log, "second");
    EXPECT_EQ(first->gameObject(), go);
    EXPECT_EQ(second->name(), "Game");
    EXPECT_EQ(Scene::Find("Game"), go);
    // With two behaviours of the type on one object, the first one added is returned.
    EXPECT_EQ(Scene::Find<Recorder>("Game"), first);
    EXPECT_EQ(Scene::Find("nothing"), nullptr);
    EXPECT_EQ(Scene::Find<Recorder>("nothing"), nullptr);

    // Destroying one behaviour leaves the object and the other behaviour.
    Scene::Destroy(first);
    // Lookups skip a behaviour as soon as it is marked, although its OnDestroy has yet to run.
    EXPECT_EQ(go->GetComponent<Recorder>(), second);
    log.clear();
    Frames(1);
    // The marked behaviour gets neither Start nor Update, yet it is still disabled and destroyed
    // at the end of the frame, because it had been woken.
    EXPECT_EQ(log, (Lines{"second.Start", "second.Update", "first.OnDisable", "first.OnDestroy"}));
    EXPECT_EQ(Scene::Find("Game"), go);
}

TEST_F(SceneTest, LoadSceneKeepsOnlyPersistentObjects) {
    Lines log;
    auto* keep = Scene::Create<Recorder>("keep", log, "keep");
    Scene::DontDestroyOnLoad(keep);
    Engine::Ref<Recorder> gone(Scene::Create<Recorder>("gone", log, "gone"));
    std::vector<std::string> changes;
    Scene::activeSceneChanged().Add(
        [&](const std::string& from, const std::string& to) { changes.push_back(from + "->" + to); });
    Frames(2);
    // A default step lasts 0.25 s, so two frames make 0.5.
    EXPECT_FLOAT_EQ(Engine::Time::timeSinceLevelLoad(), 0.5f);

    log.clear();
    // The load is carried out at the end of the next frame, which is why "gone" still gets one
    // Update.
    Scene::LoadScene("Level");
    Frames(1);
    EXPECT_EQ(log, (Lines{"keep.Update", "gone.Update", "gone.OnDisable", "gone.OnDestroy"}));
    EXPECT_EQ(gone, nullptr);
    EXPECT_EQ(Scene::activeSceneName(), "Level");
    EXPECT_EQ(changes, (std::vector<std::string>{"->Level"}));
    // The level clock restarts when the scene changes, at the end of the frame, while the overall
    // time runs on: 3 * 0.25 = 0.75.
    EXPECT_FLOAT_EQ(Engine::Time::timeSinceLevelLoad(), 0.0f);
    EXPECT_FLOAT_EQ(Engine::Time::time(), 0.75f);

    log.clear();
    Frames(1);
    EXPECT_EQ(log, (Lines{"keep.Update"}));
    EXPECT_FLOAT_EQ(Engine::Time::timeSinceLevelLoad(), 0.25f);
}

TEST_F(SceneTest, ReferencesTurnNullWhenTheirPlayerGoes) {
    Engine::Ref<Engine::GameObject> object;
    Engine::Ref<Recorder> behaviour;
    // Declared outside the block so that the list is still there to be read once the inner player
    // is gone.
    Lines log;
    {
        // While this player lives, Scene creates objects in it and not in the fixture's player.
        Engine::Player inner;
        behaviour = Scene::Create<Recorder>("r", log, "r");
        object = behaviour->gameObject();
        ASSERT_NE(object, nullptr);
    }
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(behaviour, nullptr);
    EXPECT_EQ(log, (Lines{"r.Awake", "r.OnEnable"}));  // a player going away calls nothing more
}

// Throws from one named callback; records every other one.
class Thrower : public Recorder {
public:
    // Every line of a Thrower carries the label "bad", which the test uses to separate it from its
    // healthy neighbour.
    Thrower(Lines& log, std::string failing) : Recorder(log, "bad"), failing_(std::move(failing)) {}

protected:
    void Awake() override {
        Maybe("Awake", [this] { Recorder::Awake(); });
    }
    void OnEnable() override {
        Maybe("OnEnable", [this] { Recorder::OnEnable(); });
    }
    void Start() override {
        Maybe("Start", [this] { Recorder::Start(); });
    }
    void Update() override {
        Maybe("Update", [this] { Recorder::Update(); });
    }
    void OnApplicationPause(bool p) override {
        Maybe("OnApplicationPause", [&] { Recorder::OnApplicationPause(p); });
    }
    void OnApplicationQuit() override {
        Maybe("OnApplicationQuit", [this] { Recorder::OnApplicationQuit(); });
    }
    void OnDisable() override {
        Maybe("OnDisable", [this] { Recorder::OnDisable(); });
    }
    void OnDestroy() override {
        Maybe("OnDestroy", [this] { Recorder::OnDestroy(); });
    }

private:
    // Throws before recording, so the failing callback leaves no line in the list; any other name
    // goes on to Recorder's own version.
    template <class F>
    void Maybe(const char* name, F&& record) {
        if (failing_ == name) {
            throw std::runtime_error(std::string("failed in ") + name);
        }
        record();
    }
    std::string failing_;
};

TEST_F(SceneTest, AThrowingCallbackIsLoggedAndEverythingElseGoesOn) {
    // What a behaviour goes through in two steps, a pause and a quit. Quitting also disables and
    // destroys it.
    const Lines lifecycle{"Awake",       "OnEnable",          "Start",     "Update",   "Update",
                          "Pause(true)", "OnApplicationQuit", "OnDisable", "OnDestroy"};
    // The callback's name and the line Recorder writes for it. They differ only for the pause,
    // whose line includes the argument.
    const std::pair<const char*, const char*> cases[] = {
        {"Awake", "Awake"},
        {"OnEnable", "OnEnable"},
        {"Start", "Start"},
        {"Update", "Update"},
        {"OnApplicationPause", "Pause(true)"},
        {"OnApplicationQuit", "OnApplicationQuit"},
        {"OnDisable", "OnDisable"},
        {"OnDestroy", "OnDestroy"},
    };
    for (auto [failing, recorded] : cases) {
        SCOPED_TRACE(failing);
        // A fresh player for each row, because the previous one has quit.
        Engine::Player p;
        Log().Clear();
        Lines log;
        Scene::Create<Thrower>("thrower", log, failing);
        Scene::Create<Recorder>("good", log, "good");
        p.Step(0.25f);
        p.Step(0.25f);
        p.Pause(true);
        p.Quit();

        Lines expectedGood;
        Lines expectedBad;
        // Drops each line of the failing callback: with "Update" both updates go and 7 of the 9
        // lines remain, otherwise 8. A throwing Awake thus does not keep OnEnable or Start from
        // being called.
        for (auto& c : lifecycle) {
            expectedGood.push_back("good." + c);
            if (c != recorded) {
                expectedBad.push_back("bad." + c);
            }
        }
        Lines good;
        Lines bad;
        // Split by label, since each behaviour's own order matters here and not how the two
        // interleave.
        for (auto& line : log) {
            (line.rfind("good.", 0) == 0 ? good : bad).push_back(line);
        }
        EXPECT_EQ(good, expectedGood);
        EXPECT_EQ(bad, expectedBad);
        // A failure leaves two log entries: an error that names the callback, the class and the
        // object, and the exception with its message.
        const std::string where = std::string("Exception in ") + failing + " of Thrower on 'thrower'";
        EXPECT_TRUE(Log().Contains(LogType::Error, where)) << where;
        EXPECT_TRUE(Log().Contains(LogType::Exception, std::string("failed in ") + failing));
    }
}

TEST_F(SceneTest, TransformAndCheckedCastsFollowTheirObject) {
    Lines log;
    auto* r = Scene::Create<Recorder>("r", log, "r");
    Engine::GameObject* go = r->gameObject();
    Engine::Ref<Engine::Transform> transform = go->transform();
    Engine::Ref<Engine::Behaviour> asBehaviour = r;
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->gameObject(), go);
    EXPECT_EQ(asBehaviour.As<Recorder>(), r);
    EXPECT_EQ(asBehaviour.As<Thrower>(), nullptr);  // the wrong class gives none, never a bad cast
    // Destroying the object ends its transform and its behaviours too, so the handles to them turn
    // null after the step.
    Scene::Destroy(go);
    player.Step(0.1f);
    EXPECT_EQ(transform, nullptr);
    EXPECT_EQ(asBehaviour.As<Recorder>(), nullptr);
}

}  // namespace
