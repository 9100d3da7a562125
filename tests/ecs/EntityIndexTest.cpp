/*
 * Tests an index that files the entities of a group under a key computed from one component, here
 * the color number. The index follows the group's events, retains what it files, and belongs to
 * the context once added. Each test registers it through one helper and reads it back by name
 * through another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ecs/EcsException.h"
#include "ecs/EntityIndex.h"
#include "tests/ecs/TestContext.h"

namespace EcsTest {
namespace {

using ColorIndex = Ecs::EntityIndex<int>;

class EntityIndexTest : public EcsFixture {
protected:
    ColorIndex& AddColorIndex() {
        auto index = std::make_unique<ColorIndex>(
            "Color", context.GetGroup(Single(Index::Color)).group(), Index::Color,
            [](const Ecs::IComponent& c) { return static_cast<const ColorComponent&>(c).index; });
        // Moving the unique_ptr hands over ownership but leaves the object in place, so this
        // reference stays usable while the context keeps the index.
        ColorIndex& ref = *index;
        context.AddEntityIndex(std::move(index));
        return ref;
    }

    std::vector<int> WithColor(int color) {
        auto& index = static_cast<ColorIndex&>(context.GetEntityIndex("Color"));
        std::vector<int> v = CreationIndices(index.GetEntities(color).ToVector());
        // Sorted so that the checks do not depend on the order in which entities were filed under
        // a key.
        std::sort(v.begin(), v.end());
        return v;
    }
};

TEST_F(EntityIndexTest, FilesEntitiesByKeyAndMovesThemOnReplace) {
    TestEntity* early = context.CreateEntity();
    early->AddColor(2);
    ColorIndex& index = AddColorIndex();
    EXPECT_EQ(WithColor(2), (std::vector<int>{0})) << "members of the group before the index are filed";
    EXPECT_TRUE(early->IsRetainedBy(&index));

    TestEntity* a = context.CreateEntity();
    a->AddColor(2);
    TestEntity* b = context.CreateEntity();
    b->AddColor(5);
    EXPECT_EQ(WithColor(2), (std::vector<int>{0, 1}));

    a->ReplaceColor(5);
    EXPECT_EQ(WithColor(2), (std::vector<int>{0}));
    // Here a has creation index 1 and b has 2; a moved over from key 2.
    EXPECT_EQ(WithColor(5), (std::vector<int>{1, 2}));

    b->Destroy();
    EXPECT_EQ(WithColor(5), (std::vector<int>{1}));
    a->RemoveComponent(Index::Color);
    EXPECT_EQ(WithColor(5), (std::vector<int>{}));
    EXPECT_FALSE(a->IsRetainedBy(&index));
    EXPECT_TRUE(WithColor(42).empty()) << "a key nobody has";
}

TEST_F(EntityIndexTest, AnEntityLeavesTheKeyItWasFiledUnderEvenAfterAnInPlaceWrite) {
    AddColorIndex();
    TestEntity* e = context.CreateEntity();
    e->AddColor(2);
    e->color().index = 7;  // in place: the index does not hear of it
    EXPECT_EQ(WithColor(2), (std::vector<int>{0}));
    // Removal must go by the remembered key 2. Computing it from the component would give 7 and
    // leave a stale entry under 2.
    e->Destroy();
    EXPECT_TRUE(WithColor(2).empty());
    EXPECT_TRUE(WithColor(7).empty());
    // The object became reusable, so the index released its hold too.
    EXPECT_EQ(context.reusableEntitiesCount(), 1);
}

TEST_F(EntityIndexTest, ListStaysUnchangedWhileItsEntitiesChangeKey) {
    AddColorIndex();
    for (int i = 0; i < 4; ++i) {
        context.CreateEntity()->AddColor(1);
    }
    auto& index = static_cast<ColorIndex&>(context.GetEntityIndex("Color"));
    int moved = 0;
    for (Ecs::Entity* e : index.GetEntities(1)) {
        // Each replacement takes an entity out of the list for key 1 while the loop walks it. The
        // list already handed out must not shrink, or entities would be skipped.
        static_cast<TestEntity*>(e)->ReplaceColor(3);
        ++moved;
    }
    EXPECT_EQ(moved, 4);
    EXPECT_EQ(WithColor(3).size(), 4u);
}

TEST_F(EntityIndexTest, NamesAreUniquePerContextAndTheGroupMustRequireTheKey) {
    AddColorIndex();
    EXPECT_THROW(AddColorIndex(), Ecs::EntityIndexException);
    EXPECT_THROW(context.GetEntityIndex("Missing"), Ecs::EntityIndexException);
    // Members of a group that asks only for Name may lack Color, and the key could not be computed
    // for them.
    EXPECT_THROW(ColorIndex("Bad", context.GetGroup(Single(Index::Name)).group(), Index::Color,
                            [](const Ecs::IComponent&) { return 0; }),
                 Ecs::EntityIndexException);
}

}  // namespace
}  // namespace EcsTest
