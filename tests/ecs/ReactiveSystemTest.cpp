/*
 * Tests the run of a reactive system: its collector records changed entities, the filter picks
 * among them at the run, and the execute step receives those left. PositionSystem logs the x
 * values of each run and offers two hooks through which a test can make either stage throw. The
 * tests drive it through the IExecuteSystem interface, whose Execute without arguments starts a
 * run. They check what is served and in what order, and that no entity stays held after a run,
 * whether it succeeds or fails.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ecs/ReactiveSystem.h"
#include "tests/ecs/TestContext.h"

namespace EcsTest {
namespace {

// Serves entities that still have Position; records what each run was given.
class PositionSystem : public Ecs::ReactiveSystem<TestEntity> {
public:
    explicit PositionSystem(TestContext& context, Ecs::GroupEvent event = Ecs::GroupEvent::Added)
        : ReactiveSystem(context.CreateCollector(Ecs::AllOf({Index::Position}), event)) {}

    std::vector<std::vector<int>> runs;  // x of each served entity, per run
    std::function<void(const std::vector<TestEntity*>&)> onExecute;
    std::function<void(TestEntity&)> onFilter;

protected:
    bool Filter(TestEntity& entity) override {
        // The hook comes before the verdict, so a test can throw while entities are still being
        // filtered.
        if (onFilter) {
            onFilter(entity);
        }
        return entity.hasPosition();
    }
    void Execute(const std::vector<TestEntity*>& entities) override {
        std::vector<int> xs;
        for (TestEntity* e : entities) {
            // The system itself holds each entity during the step, so an entity destroyed by the
            // step is not recycled while it is still in the list.
            EXPECT_TRUE(e->IsRetainedBy(this));
            xs.push_back(e->position().x);
        }
        // The run is logged before the hook is called, so a step that throws still leaves its
        // entry in runs.
        runs.push_back(xs);
        if (onExecute) {
            onExecute(entities);
        }
    }
};

class ReactiveSystemTest : public EcsFixture {};

TEST_F(ReactiveSystemTest, ServesRecordedEntitiesOncePerRunWithTheirStateAtTheRun) {
    PositionSystem system(context);
    Ecs::IExecuteSystem& run = system;
    TestEntity* a = context.CreateEntity();
    TestEntity* b = context.CreateEntity();
    TestEntity* c = context.CreateEntity();

    run.Execute();
    EXPECT_TRUE(system.runs.empty()) << "nothing recorded: the step is not called";

    // Entities are served in the order of their first record, each once per run. Entity b is
    // recorded before a and then changed twice, so the run sees {3, 1}, with b's latest value.
    b->AddPosition(1, 0);
    a->AddPosition(1, 0);
    b->ReplacePosition(2, 0);
    b->ReplacePosition(3, 0);
    c->AddPosition(1, 0);
    c->RemovePosition();  // recorded, then rejected by the filter
    run.Execute();
    EXPECT_EQ(system.runs, (std::vector<std::vector<int>>{{3, 1}}));
    EXPECT_EQ(b->retainCount(), 2) << "released after the step: context and group";

    c->AddPosition(5, 0);
    c->position().x = 6;  // written in place: not a change, but the run sees the state
    run.Execute();
    // The first of these runs used up the record of c, so the second finds nothing and adds no
    // entry.
    run.Execute();
    EXPECT_EQ(system.runs, (std::vector<std::vector<int>>{{3, 1}, {6}}));
}

TEST_F(ReactiveSystemTest, FailingStepReleasesItsEntitiesAndTheNextRunStartsAfresh) {
    struct Case {
        const char* name;
        bool failInFilter;
    };
    for (const Case& c : {Case{"execute step", false}, Case{"filter", true}}) {
        TestContext ctx(Index::Total, 0, TestContextInfo());
        PositionSystem system(ctx, Ecs::GroupEvent::AddedOrRemoved);
        Ecs::IExecuteSystem& run = system;
        // Captured by reference, so clearing it later disarms the hook without replacing it.
        bool fail = true;
        auto thrower = [&] {
            if (fail) {
                throw std::runtime_error("listener failed");
            }
        };
        if (c.failInFilter) {
            system.onFilter = [&](TestEntity&) { thrower(); };
        } else {
            system.onExecute = [&](const std::vector<TestEntity*>&) { thrower(); };
        }
        // One entity still has Position and reaches the execute step, which the "execute step"
        // case needs in order to throw. The destroyed one has lost Position and is turned down by
        // the filter.
        TestEntity* kept = ctx.CreateEntity();
        kept->AddPosition(1, 0);
        kept->AddName("kept");
        TestEntity* doomed = ctx.CreateEntity();
        doomed->AddPosition(2, 0);
        doomed->Destroy();  // recorded on removal, held by the collector

        EXPECT_THROW(run.Execute(), std::runtime_error) << c.name;
        // The collector is emptied even though the run failed; otherwise the next run would serve
        // the same entities again.
        EXPECT_EQ(system.collector().count(), 0) << c.name;
        EXPECT_EQ(kept->retainCount(), 2) << c.name << ": nothing is held for the failed run";
        // A destroyed entity counts as retained while someone still holds it. Zero here and one
        // reusable entity show that the failed run let go of it.
        EXPECT_EQ(ctx.retainedEntitiesCount(), 0) << c.name;
        EXPECT_EQ(ctx.reusableEntitiesCount(), 1) << c.name << ": the destroyed entity was recycled";

        // The failed run's entities are not served again; later changes are.
        fail = false;
        // In the "execute step" case the failed run was logged before it threw, so the log must be
        // emptied before it can show that nothing more is served.
        system.runs.clear();
        run.Execute();
        EXPECT_TRUE(system.runs.empty()) << c.name;
        // Replacing raises a removal and an addition, and this collector listens to both, yet the
        // entity is served once with x 7.
        kept->ReplacePosition(7, 0);
        run.Execute();
        EXPECT_EQ(system.runs, (std::vector<std::vector<int>>{{7}})) << c.name;
    }
}

}  // namespace
}  // namespace EcsTest
