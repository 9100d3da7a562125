/*
 * Tests the container that runs many systems as one. It passes each kind of step to the members
 * that implement it, in the order they were added, and a container placed inside another acts at
 * its own position. The same nesting carries the calls that clear, deactivate and activate
 * reactive systems. The small systems here report through a log or a counter owned by the test and
 * held by reference, so these must outlive the systems.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ecs/ReactiveSystem.h"
#include "ecs/Systems.h"
#include "tests/ecs/TestContext.h"

namespace EcsTest {
namespace {

using Log = std::vector<std::string>;

class StepSystem : public Ecs::IInitializeSystem,
                   public Ecs::IExecuteSystem,
                   public Ecs::ICleanupSystem,
                   public Ecs::ITearDownSystem {
public:
    StepSystem(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    void Initialize() override { log_.push_back("init " + name_); }
    void Execute() override { log_.push_back("exec " + name_); }
    void Cleanup() override { log_.push_back("clean " + name_); }
    void TearDown() override { log_.push_back("down " + name_); }

private:
    Log& log_;
    std::string name_;
};

// Implements one interface only, so it shows that a container skips a member in the steps it does
// not take part in.
class ExecuteOnly : public Ecs::IExecuteSystem {
public:
    ExecuteOnly(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    void Execute() override { log_.push_back("exec " + name_); }

private:
    Log& log_;
    std::string name_;
};

class CountingReactive : public Ecs::ReactiveSystem<TestEntity> {
public:
    explicit CountingReactive(TestContext& context, int& served)
        : ReactiveSystem(context.CreateCollector(Ecs::AllOf({Index::Name}))), served_(served) {}

protected:
    // Every recorded entity is accepted, so the counter grows by exactly what the collector
    // recorded.
    bool Filter(TestEntity&) override { return true; }
    void Execute(const std::vector<TestEntity*>& entities) override {
        served_ += static_cast<int>(entities.size());
    }

private:
    int& served_;
};

TEST(SystemsTest, StepsRunTheirMembersInAddOrderThroughNestedContainers) {
    Log log;
    Ecs::Systems root;
    auto nested = std::make_unique<Ecs::Systems>();
    // The container takes ownership of each system, and Add returns the container so that calls
    // can be chained. The nested one is filled first, because its pointer is empty after the move
    // into root.
    nested->Add(std::make_unique<StepSystem>(log, "b")).Add(std::make_unique<ExecuteOnly>(log, "c"));
    root.Add(std::make_unique<StepSystem>(log, "a"))
        .Add(std::move(nested))
        .Add(std::make_unique<StepSystem>(log, "d"));

    root.Initialize();
    root.Execute();
    root.Cleanup();
    root.TearDown();
    // The nested members b and c run between a and d, where their container was added. The name c
    // appears under "exec" alone.
    EXPECT_EQ(log, (Log{"init a", "init b", "init d", "exec a", "exec b", "exec c", "exec d", "clean a",
                        "clean b", "clean d", "down a", "down b", "down d"}));
}

TEST(SystemsTest, ClearingReactiveSystemsReachesNestedOnes) {
    TestContext context(Index::Total, 0, TestContextInfo());
    int served = 0;
    {
        Ecs::Systems root;
        auto nested = std::make_unique<Ecs::Systems>();
        // Both systems add to the same counter, one from the nested container and one from the
        // root, so a call that stopped at the root would give a different total.
        nested->Add(std::make_unique<CountingReactive>(context, served));
        root.Add(std::make_unique<CountingReactive>(context, served)).Add(std::move(nested));

        // The collectors listen from construction on, so this change is recorded by both systems
        // and the clear below has something to drop.
        context.CreateEntity()->AddName("before");
        root.ClearReactiveSystems();
        root.Execute();
        EXPECT_EQ(served, 0) << "changes before the clear are never served";

        context.CreateEntity()->AddName("after");
        root.Execute();
        EXPECT_EQ(served, 2) << "one per reactive system";

        root.DeactivateReactiveSystems();
        // Nothing is recorded while the systems are off, and the change is not caught up later:
        // the final count is 4, from "after" and "on again" served twice each, not 6.
        context.CreateEntity()->AddName("while off");
        root.Execute();
        EXPECT_EQ(served, 2);
        root.ActivateReactiveSystems();
        context.CreateEntity()->AddName("on again");
        root.Execute();
        EXPECT_EQ(served, 4);
    }
}

}  // namespace
}  // namespace EcsTest
