/*
 * Checks how ListController hands out rows, takes them back into its pool and uses them again. A
 * test template numbers the rows it builds, so a name in a result tells whether a row is new or
 * reused and in which order it travelled. The tests follow rows from creation through return and
 * reuse, looking at the rows in use, the pooled rows and the order of the children.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math/Vector3.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "tests/engine/EngineTestSupport.h"
#include "tools/editor/ListController.h"

namespace {

using Engine::GameObject;

class ListControllerTest : public EngineTest::PlayerTest {
protected:
    // The template has to be registered before it is loaded, and the list needs it before it can
    // make rows.
    void SetUp() override {
        PlayerTest::SetUp();
        Engine::Templates::Register("Test/Row", [this](GameObject& root) {
            // The counter rises just when a row is really built, so a reused row keeps its old
            // name.
            root.name("Row " + std::to_string(++made));
            // A scale other than one, like the list's position away from the origin below, makes
            // the resets visible: rows must end up at scale one and local position zero.
            root.transform()->localScale(Engine::Vector3(3.0f, 3.0f, 3.0f));
        });
        GameObject* o = Engine::Scene::CreateObject("List");
        o->transform()->position(Engine::Vector3(5.0f, 5.0f, 0.0f));
        list = o->AddComponent<ListController>();
        list->rowTemplate(Engine::Templates::Load("Test/Row"));
    }
    static std::vector<std::string> Names(const std::vector<GameObject*>& rows) {
        std::vector<std::string> out;
        for (GameObject* row : rows) {
            out.push_back(row->name());
        }
        return out;
    }

    ListController* list = nullptr;
    int made = 0;
};

TEST_F(ListControllerTest, NewRowsStandUnderTheListAtScaleOneInOrder) {
    std::vector<std::string> created;
    list->CreateList(3, [&](int index, GameObject& row) {
        // The row is already active when the callback gets it.
        EXPECT_TRUE(row.activeSelf());
        created.push_back(std::to_string(index) + ":" + row.name());
    });
    EXPECT_EQ(created, (std::vector<std::string>{"0:Row 1", "1:Row 2", "2:Row 3"}));
    for (GameObject* row : list->GetElements()) {
        EXPECT_EQ(row->transform()->parent(), list->transform());
        EXPECT_EQ(row->transform()->localScale(), Engine::Vector3::one());
        EXPECT_EQ(row->transform()->localPosition(), Engine::Vector3());
    }
}

// A list of 5 rows, then one of 3: the 5 go back to the pool in order (the callback for each),
// and the first 3 of them come back in pool order with the indices 0, 1, 2.
TEST_F(ListControllerTest, RowsAreReturnedAndReusedOldestFirst) {
    list->CreateList(5, [](int, GameObject&) {});
    std::vector<std::string> pooled;
    std::vector<std::string> created;
    list->CreateList(
        3, [&](int index, GameObject& row) { created.push_back(std::to_string(index) + ":" + row.name()); },
        [&](GameObject& row) {
            // A returned row is switched off before its callback runs.
            EXPECT_FALSE(row.activeSelf());
            pooled.push_back(row.name());
        });
    EXPECT_EQ(pooled, (std::vector<std::string>{"Row 1", "Row 2", "Row 3", "Row 4", "Row 5"}));
    EXPECT_EQ(created, (std::vector<std::string>{"0:Row 1", "1:Row 2", "2:Row 3"}));
    EXPECT_EQ(made, 5) << "no new row while one is free";
    EXPECT_EQ(Names(list->GetElements()), (std::vector<std::string>{"Row 1", "Row 2", "Row 3"}));
    EXPECT_EQ(Names(list->pooledListElements()), (std::vector<std::string>{"Row 4", "Row 5"}));
    // The rows in use come first among the siblings, the free ones after them.
    std::vector<std::string> siblings;
    for (Engine::Transform* child : list->transform()->children()) {
        siblings.push_back(child->gameObject()->name());
    }
    // Reused rows move to the end of the children: taking 1, 2 and 3 out of 1 to 5 leaves 4 and 5
    // in front.
    EXPECT_EQ(siblings, (std::vector<std::string>{"Row 4", "Row 5", "Row 1", "Row 2", "Row 3"}));

    list->ClearList();
    EXPECT_TRUE(list->GetElements().empty());
    // Cleared rows join the pool behind the free ones, so 4 and 5 are the next to be handed out.
    EXPECT_EQ(Names(list->pooledListElements()),
              (std::vector<std::string>{"Row 4", "Row 5", "Row 1", "Row 2", "Row 3"}));
    // Seven rows use up the five pooled ones first and then build two, Row 6 and Row 7.
    list->CreateList(7, [](int, GameObject&) {});
    EXPECT_EQ(made, 7);
    EXPECT_EQ(Names(list->GetElements()),
              (std::vector<std::string>{"Row 4", "Row 5", "Row 1", "Row 2", "Row 3", "Row 6", "Row 7"}));
}

// A row handed back on its own is no longer in use, and is handed out only once.
TEST_F(ListControllerTest, ARowReturnedOnItsOwnLeavesTheRowsInUse) {
    list->CreateList(2, [](int, GameObject&) {});
    GameObject* first = list->GetElements()[0];
    list->ReturnElement(*first);
    // The second return must change nothing; a row pooled twice could be given to two users.
    list->ReturnElement(*first);
    EXPECT_EQ(Names(list->GetElements()), (std::vector<std::string>{"Row 2"}));
    EXPECT_EQ(Names(list->pooledListElements()), (std::vector<std::string>{"Row 1"}));
    // The first call takes Row 1 from the pool; the second finds it empty and builds Row 3.
    list->AddElement([](GameObject&) {});
    list->AddElement([](GameObject&) {});
    EXPECT_EQ(Names(list->GetElements()), (std::vector<std::string>{"Row 2", "Row 1", "Row 3"}));
}

TEST_F(ListControllerTest, WithoutARowTemplateNothingIsListed) {
    // Without a template the request is dropped: no callback runs and no row is listed.
    list->rowTemplate(nullptr);
    int calls = 0;
    list->CreateList(2, [&](int, GameObject&) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(list->GetElements().empty());
}

}  // namespace
