#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ecs/Listeners.h"
#include "ecs/ReactiveSystem.h"
#include "tests/ecs/TestContext.h"

namespace EcsTest {
namespace {

class Probe : public IProbeListener {
public:
    Probe(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    std::function<void()> onCall;
    void OnProbe(int value) override {
        log_.push_back(name_ + ":" + std::to_string(value));
        if (onCall) {
            onCall();
        }
    }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

// Delivers the Position of each changed entity to the listeners on that entity, walking the list
// in place as the generated event systems do.
class ProbeEventSystem : public Ecs::ReactiveSystem<TestEntity> {
public:
    explicit ProbeEventSystem(TestContext& context)
        : ReactiveSystem(context.CreateCollector(Ecs::AllOf({Index::Position}))) {}

protected:
    bool Filter(TestEntity& e) override { return e.hasPosition() && e.HasComponent(Index::ProbeListener); }
    void Execute(const std::vector<TestEntity*>& entities) override {
        for (TestEntity* e : entities) {
            const PositionComponent& position = e->position();
            Ecs::ForEachListener(e->Get<ProbeListenerComponent>(Index::ProbeListener).value,
                                 [&](IProbeListener* l) { l->OnProbe(position.x); });
        }
    }
};

TEST(ListenersTest, ListenersMayChangeTheListTheyAreCalledFrom) {
    TestContext context(Index::Total, 0, TestContextInfo());
    ProbeEventSystem system(context);
    Ecs::IExecuteSystem& run = system;
    std::vector<std::string> log;
    Probe first(log, "first"), second(log, "second"), third(log, "third"), late(log, "late");

    TestEntity* e = context.CreateEntity();
    e->AddProbeListener(&first);
    e->AddProbeListener(&second);
    e->AddProbeListener(&third);

    // The first listener adds many listeners (the list's storage moves), each add replacing the
    // listener component; the second takes itself out; the third removes the component altogether.
    first.onCall = [&] {
        for (int i = 0; i < 100; ++i) {
            e->AddProbeListener(&late);
        }
        first.onCall = nullptr;
    };
    second.onCall = [&] {
        auto& list = *e->Get<ProbeListenerComponent>(Index::ProbeListener).value;
        list.erase(std::find(list.begin(), list.end(), &second));
    };
    third.onCall = [&] { e->RemoveComponent(Index::ProbeListener); };

    e->AddPosition(4, 0);
    run.Execute();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "first:4");
    EXPECT_EQ(log[1], "second:4");
    // Taking out "second" moved "third" into its place, so the walk goes on with the listeners added
    // by "first"; every call reads a listener that is still in the list.
    EXPECT_EQ(log.size(), 2u + 100u);
    EXPECT_TRUE(e->HasComponent(Index::ProbeListener))
        << "third was skipped, so nothing removed the component";

    log.clear();
    e->ReplacePosition(5, 0);
    run.Execute();
    EXPECT_EQ(log.front(), "first:5");
    EXPECT_EQ(log[1], "third:5");
    EXPECT_FALSE(e->HasComponent(Index::ProbeListener)) << "third removed the component mid-walk";
    EXPECT_EQ(log.size(), 2u + 100u) << "the walk finished over the list it held";
}

TEST(ListenersTest, AListenerAddedTwiceIsCalledTwice) {
    TestContext context(Index::Total, 0, TestContextInfo());
    ProbeEventSystem system(context);
    std::vector<std::string> log;
    Probe p(log, "p");
    TestEntity* e = context.CreateEntity();
    e->AddProbeListener(&p);
    auto* list = e->Get<ProbeListenerComponent>(Index::ProbeListener).value.get();
    e->AddProbeListener(&p);
    EXPECT_EQ(e->Get<ProbeListenerComponent>(Index::ProbeListener).value.get(), list)
        << "the list object survives the replacement";
    e->AddPosition(1, 0);
    static_cast<Ecs::IExecuteSystem&>(system).Execute();
    EXPECT_EQ(log, (std::vector<std::string>{"p:1", "p:1"}));
}

}  // namespace
}  // namespace EcsTest
