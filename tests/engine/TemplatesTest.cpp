/*
 * Checks that objects built from registered templates stay asleep until they are complete. A
 * factory fills in a root object; Instantiate, by path or on a loaded template, runs it and then
 * wakes the copy from the root downwards. Recorder lines show the order of waking, and
 * ChildCounter shows how much of the copy existed by then. An unknown path or a throwing factory
 * gives null, writes to the log and leaves no objects in the player.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using Engine::GameObject;
using Engine::LogType;
using Engine::Scene;
using Engine::Templates;
using EngineTest::PlayerTest;
using EngineTest::Recorder;
using Lines = std::vector<std::string>;

using TemplatesTest = PlayerTest;

// Counts the children it sees when it wakes: a copy must be complete by then.
struct ChildCounter : Engine::Behaviour {
    // Stays at -1 if Awake never runs, which cannot be mistaken for a copy without children.
    int seen = -1;
    void Awake() override { seen = transform()->childCount(); }
};

TEST_F(TemplatesTest, CopiesWakeOnlyWhenCompleteInHierarchyOrder) {
    Lines log;
    Templates::Register("Prefabs/Piece", [&log](GameObject& root) {
        // Remembered per run: the factory runs again for the second copy, when the log already
        // holds the first copy's lines.
        const std::size_t before = log.size();
        root.AddComponent<Recorder>(log, "root");
        root.AddComponent<ChildCounter>();
        root.transform()->localScale({0.6f, 0.6f, 0.6f});
        for (const char* name : {"blockA", "blockB"}) {
            GameObject* block = Scene::CreateObject(name);
            block->AddComponent<Recorder>(log, name);  // added before it is placed: still waits
            block->transform()->SetParent(root.transform(), false);
        }
        GameObject* blocker = Scene::CreateObject("blocker");
        blocker->transform()->SetParent(root.transform(), false);
        blocker->AddComponent<Recorder>(log, "blocker");
        blocker->SetActive(false);      // the template keeps it hidden
        EXPECT_EQ(log.size(), before);  // nothing woke while the copy was being built
    });

    GameObject* parent = Scene::CreateObject("Tray");
    parent->transform()->localPosition({0, -7, 0});
    GameObject* copy = Templates::Instantiate("Prefabs/Piece", parent->transform());
    ASSERT_NE(copy, nullptr);
    // The copy is named after the last part of the template's path.
    EXPECT_EQ(copy->name(), "Piece");
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_EQ(copy->transform()->position().y, -7.0f);  // its local placement counts from the parent
    // Two blocks and the blocker: an inactive child counts as a child.
    EXPECT_EQ(copy->GetComponent<ChildCounter>()->seen, 3);
    // A parent wakes before its children, and siblings in the order they were attached. The
    // blocker has no lines because it is inactive.
    EXPECT_EQ(log, (Lines{"root.Awake", "root.OnEnable", "blockA.Awake", "blockA.OnEnable", "blockB.Awake",
                          "blockB.OnEnable"}));

    // Each copy is new.
    GameObject* second = Templates::Load("Prefabs/Piece")->Instantiate();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, copy);
    // Without a parent argument the copy stands at the top of the hierarchy.
    EXPECT_EQ(second->transform()->parent(), nullptr);
    EXPECT_EQ(second->transform()->localScale().x, 0.6f);
}

TEST_F(TemplatesTest, UnknownPathGivesNullAndAnErrorLine) {
    EXPECT_EQ(Templates::Load("Prefabs/Missing"), nullptr);
    EXPECT_EQ(Templates::Instantiate("Prefabs/Missing"), nullptr);
    // Load and Instantiate each report the unknown path once.
    EXPECT_EQ(Log().Count(LogType::Error), 2u);
    EXPECT_TRUE(Log().Contains(LogType::Error, "'Prefabs/Missing'"));
    EXPECT_EQ(player.ObjectCount(), 0u);

    Templates::Register("Prefabs/A", [](GameObject&) {});
    EXPECT_TRUE(Templates::Contains("Prefabs/A"));
    // The result tells whether there was something to remove, so a second call returns false.
    EXPECT_TRUE(Templates::Unregister("Prefabs/A"));
    EXPECT_FALSE(Templates::Unregister("Prefabs/A"));
    EXPECT_EQ(Templates::Load("Prefabs/A"), nullptr);
}

TEST_F(TemplatesTest, AThrowingFactoryIsLoggedAndLeavesNothingAwake) {
    Lines log;
    // Throws when the root already has a behaviour and a child, so a half-built copy has to be
    // discarded.
    Templates::Register("Prefabs/Broken", [&log](GameObject& root) {
        root.AddComponent<Recorder>(log, "root");
        GameObject* child = Scene::CreateObject("child");
        child->transform()->SetParent(root.transform(), false);
        throw std::runtime_error("no sprite for the block");
    });
    EXPECT_EQ(Templates::Instantiate("Prefabs/Broken"), nullptr);
    // The exception's own text and the template's path arrive as separate entries.
    EXPECT_TRUE(Log().Contains(LogType::Exception, "no sprite for the block"));
    EXPECT_TRUE(Log().Contains(LogType::Error, "template 'Prefabs/Broken'"));
    // Gives anything left of the copy a frame in which it could wake or be destroyed, before the
    // list and the object count are checked.
    Frames(1);
    EXPECT_TRUE(log.empty());  // never woke, so no OnDestroy either
    EXPECT_EQ(player.ObjectCount(), 0u);

    // A later copy of a working template is unaffected.
    Templates::Register("Prefabs/Fine", [](GameObject&) {});
    EXPECT_NE(Templates::Instantiate("Prefabs/Fine"), nullptr);
}

}  // namespace
