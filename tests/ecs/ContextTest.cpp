/*
 * Tests the context as the owner of entities, groups and component pools: creating, destroying and
 * resetting entities, looking them up by matcher, and refusing inconsistent descriptions. A
 * destroyed entity moves to the reusable list once nobody retains it, and its components return to
 * their pools. Later creations draw on both, so many checks compare addresses and counts before
 * and after such a round trip.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "ecs/EcsException.h"
#include "ecs/EntityRef.h"
#include "tests/ecs/TestContext.h"

namespace EcsTest {
namespace {

class ContextTest : public EcsFixture {};

TEST_F(ContextTest, ResetDestroysEveryEntityAndStartsTheCountAgain) {
    Ecs::Group& positions = context.GetGroup(Single(Index::Position));
    for (int i = 0; i < 3; ++i) {
        context.CreateEntity()->AddPosition(i, 0);
    }
    // The address of a local variable serves as the owner. This hold makes the entity outlast the
    // reset as a retained object instead of a reusable one.
    TestEntity* held = context.CreateEntity();
    int owner = 0;
    held->Retain(&owner);

    context.Reset();
    EXPECT_EQ(context.count(), 0);
    EXPECT_EQ(positions.count(), 0);
    // A reset restarts numbering, unlike destroying single entities, after which the numbers go
    // on.
    EXPECT_EQ(context.creationIndex(), 0);
    EXPECT_FALSE(held->isEnabled());
    EXPECT_EQ(context.retainedEntitiesCount(), 1);
    // Of the four entities, the three nobody retained are ready for reuse.
    EXPECT_EQ(context.reusableEntitiesCount(), 3);
    EXPECT_EQ(context.CreateEntity()->creationIndex(), 0);

    held->Release(&owner);
    EXPECT_EQ(context.retainedEntitiesCount(), 0);
    TestEntity* reused = context.CreateEntity();
    // Second creation since the reset, hence index 1, whichever object it was given.
    EXPECT_EQ(reused->creationIndex(), 1);
    EXPECT_EQ(context.GetEntities().size(), 2u);
}

TEST_F(ContextTest, EntitiesOfAMatcherComeFromItsGroup) {
    TestEntity* a = context.CreateEntity();
    a->AddPosition(1, 1);
    a->AddName("a");
    context.CreateEntity()->AddPosition(2, 2);
    auto both = context.GetEntities(Ecs::AllOf({Index::Position, Index::Name}));
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0], a);
    EXPECT_EQ(both[0]->name().value, "a");
    EXPECT_TRUE(context.HasEntity(*a));
    TestContext other(Index::Total, 0, TestContextInfo());
    // Membership belongs to one context, even where both are built from the same description.
    EXPECT_FALSE(other.HasEntity(*a));
}

TEST_F(ContextTest, ManyEntitiesKeepTheirObjectsComponentsAndCreationIndices) {
    // Enough entities to fill more than one piece of the context's storage and many pieces of
    // each component pool.
    constexpr int kCount = 40000;
    std::vector<TestEntity*> made;
    std::vector<Ecs::EntityRef<TestEntity>> refs;
    for (int i = 0; i < kCount; ++i) {
        TestEntity* e = context.CreateEntity();
        e->AddPosition(i, -i);
        if (i % 3 == 0) {
            e->AddName("n" + std::to_string(i));
        }
        made.push_back(e);
        refs.emplace_back(e);
    }
    // The group is requested after all entities exist, so it has to pick up those that already
    // match.
    Ecs::Group& named = context.GetGroup(Single(Index::Name));
    // Rounds up, because index 0 is named too: 0, 3, ..., 39999 are 13334 entities, and 40002 / 3
    // = 13334.
    EXPECT_EQ(named.count(), (kCount + 2) / 3);
    EXPECT_EQ(context.GetEntities().size(), static_cast<std::size_t>(kCount));
    // A set drops duplicates, so its size equals kCount only if no two live entities share a slot.
    std::set<std::uint32_t> slots;
    for (int i = 0; i < kCount; ++i) {
        TestEntity* e = made[static_cast<std::size_t>(i)];
        ASSERT_EQ(e->position().x, i);
        ASSERT_EQ(e->position().y, -i);
        ASSERT_EQ(e->hasName(), i % 3 == 0);
        if (e->hasName()) {
            ASSERT_EQ(e->name().value, "n" + std::to_string(i));
        }
        ASSERT_EQ(e->creationIndex(), i);
        slots.insert(e->slot());
    }
    EXPECT_EQ(slots.size(), static_cast<std::size_t>(kCount));

    // Destroy every other one: their components go back, the objects wait, the references fail.
    for (int i = 0; i < kCount; i += 2) {
        made[static_cast<std::size_t>(i)]->Destroy();
    }
    EXPECT_EQ(context.count(), kCount / 2);
    // The pool counts objects waiting for use, so it holds one Position for each of the 20000
    // destroyed entities.
    EXPECT_EQ(context.GetComponentPool(Index::Position).Count(), static_cast<std::size_t>(kCount / 2));
    for (int i = 0; i < kCount; ++i) {
        // Even indices were destroyed, so exactly their references must give null.
        ASSERT_EQ(refs[static_cast<std::size_t>(i)].Get() == nullptr, i % 2 == 0) << i;
        ASSERT_EQ(made[static_cast<std::size_t>(i)]->creationIndex(), i) << "readable after destruction";
    }

    // New entities take the destroyed objects, last destroyed first, and the pooled components.
    for (int i = 0; i < kCount / 2; ++i) {
        TestEntity* e = context.CreateEntity();
        // The evens were destroyed in rising order and come back in falling order: i = 0 gives
        // made[39998], i = 1 gives made[39996], and i = 19999 gives made[0].
        ASSERT_EQ(e, made[static_cast<std::size_t>(kCount - 2 - 2 * i)]);
        // Numbering goes on from 40000 instead of repeating the number the object had before.
        ASSERT_EQ(e->creationIndex(), kCount + i);
        ASSERT_EQ(e->componentCount(), 0);
        e->AddPosition(7, 7);
    }
    // The 20000 additions above used up exactly the 20000 pooled objects.
    EXPECT_EQ(context.GetComponentPool(Index::Position).Count(), 0u);
    for (int i = 1; i < kCount; i += 2) {
        ASSERT_EQ(made[static_cast<std::size_t>(i)]->position().x, i) << "the live ones are untouched";
        ASSERT_EQ(refs[static_cast<std::size_t>(i)].Get(), made[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < kCount; i += 2) {
        // These objects are alive again under new creation indices, so a reference that compared
        // the address alone would wrongly succeed here.
        ASSERT_EQ(refs[static_cast<std::size_t>(i)].Get(), nullptr)
            << "a recycled object is not the old entity";
    }
}

TEST_F(ContextTest, ComponentClassesOfAnyShapeLiveInTheirPools) {
    // A component whose IComponent part does not start the object, one aligned beyond its size,
    // and one that owns memory.
    struct Tagged {
        Ecs::IComponent marker;  // takes the place an IComponent base would have
        std::uint64_t tag = 0;
    };
    // Two distinct subobjects of one type cannot share an address. With the marker at the start of
    // Tagged, the IComponent base of Offset has to lie further in, so converting between the two
    // pointer types changes the address.
    struct Offset : Tagged, Ecs::IComponent {
        int value = 0;
    };
    struct alignas(32) Wide : Ecs::IComponent {
        char value = 0;
    };
    struct Owning : Ecs::IComponent {
        std::vector<int> values;
    };
    using Shaped = Ecs::ContextOf<Ecs::Entity>;
    Shaped shaped(3, 0,
                  Ecs::ContextInfo{"Shaped",
                                   {"Offset", "Wide", "Owning"},
                                   {&Ecs::ComponentType::Of<Offset>(), &Ecs::ComponentType::Of<Wide>(),
                                    &Ecs::ComponentType::Of<Owning>()}});
    const Offset probe;
    // Confirms the premise of the test: if both addresses were equal, the Offset case would prove
    // nothing about pointer adjustment.
    ASSERT_NE(static_cast<const void*>(static_cast<const Ecs::IComponent*>(&probe)),
              static_cast<const void*>(&probe));
    std::vector<Ecs::Entity*> entities;
    for (int i = 0; i < 100; ++i) {
        Ecs::Entity* e = shaped.CreateEntity();
        auto* o = e->CreateComponent<Offset>(0);
        // Shifted past 32 bits so that a truncated or overwritten tag shows up: i = 1 stores
        // 1099511627776. The largest value, 99 << 40, still fits in 64 bits.
        o->tag = static_cast<std::uint64_t>(i) << 40;
        o->value = i;
        e->AddComponent(0, o);
        auto* w = e->CreateComponent<Wide>(1);
        w->value = static_cast<char>(i);
        e->AddComponent(1, w);
        auto* v = e->CreateComponent<Owning>(2);
        // Entity i gets a vector of i elements, so entity 0 covers the empty one.
        v->values.assign(static_cast<std::size_t>(i), i);
        e->AddComponent(2, v);
        entities.push_back(e);
    }
    for (int i = 0; i < 100; ++i) {
        Ecs::Entity* e = entities[static_cast<std::size_t>(i)];
        EXPECT_EQ(e->Get<Offset>(0).value, i);
        EXPECT_EQ(e->Get<Offset>(0).tag, static_cast<std::uint64_t>(i) << 40);
        // The address must be a multiple of 32, as alignas demands, for each pooled object and not
        // just the first of a block.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&e->Get<Wide>(1)) % 32, 0u);
        EXPECT_EQ(e->Get<Wide>(1).value, static_cast<char>(i));
        EXPECT_EQ(e->Get<Owning>(2).values.size(), static_cast<std::size_t>(i));
    }
    // A replaced object goes back with its values and comes out again first.
    Ecs::Entity* e = entities[5];
    auto* next = e->CreateComponent<Offset>(0);
    next->value = 50;
    // Taken before the replacement, while the entity still holds the old object. Its address is
    // needed to recognize it when the pool hands it out again.
    Offset* before = &e->Get<Offset>(0);
    e->ReplaceComponent(0, next);
    EXPECT_EQ(e->CreateComponent<Offset>(0), before);
    EXPECT_EQ(before->value, 5);
    // The object was taken out above but never attached to an entity, so the test itself has to
    // return it.
    e->GetComponentPool(0).Push(before);
}

TEST_F(ContextTest, InfoMustNameAndTypeEveryComponent) {
    Ecs::ContextInfo info = TestContextInfo();
    // Asks for one component more than the description covers.
    EXPECT_THROW(TestContext(Index::Total + 1, 0, info), Ecs::ContextInfoException);
    info.componentTypes[3] = nullptr;
    EXPECT_THROW(TestContext(Index::Total, 0, info), Ecs::ContextInfoException);
    // Both lists below have exactly this length, 65536, so it is the number of components itself
    // that is refused, not a mismatch.
    constexpr int kTooMany = 0x10000;
    Ecs::ContextInfo huge{
        "Huge", std::vector<std::string>(kTooMany, "Flag"),
        std::vector<const Ecs::ComponentType*>(kTooMany, &Ecs::ComponentType::Of<BlockComponent>())};
    EXPECT_THROW(TestContext(kTooMany, 0, huge), Ecs::ContextInfoException);
    EXPECT_EQ(context.ToString(), "Test");
    EXPECT_EQ(context.totalComponents(), Index::Total);
}

}  // namespace
}  // namespace EcsTest
