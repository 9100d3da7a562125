/*
 * Checks that a Feature, itself usable as a member of another, passes each phase on to its members
 * in the order they were added. Steps write to one shared log, which shows a phase finishing for
 * a, b and c before the next begins.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/model/Feature.h"

namespace {

class Step : public Ecs::IInitializeSystem, public Ecs::IExecuteSystem, public Ecs::ICleanupSystem {
public:
    Step(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void Initialize() override { log_.push_back("init " + name_); }
    void Execute() override { log_.push_back("exec " + name_); }
    void Cleanup() override { log_.push_back("clean " + name_); }

private:
    // A reference, so the log must outlive the Step; the test declares it before the features for
    // that reason.
    std::vector<std::string>& log_;
    std::string name_;
};

TEST(FeatureTest, RunsItsMembersInAddOrderWhateverItIsCalled) {
    std::vector<std::string> log;
    Feature root;
    auto inner = std::make_unique<Feature>("Inner");
    inner->Add(std::make_unique<Step>(log, "b"));
    root.Add(std::make_unique<Step>(log, "a")).Add(std::move(inner)).Add(std::make_unique<Step>(log, "c"));
    root.Initialize();
    root.Execute();
    root.Cleanup();
    EXPECT_EQ(log, (std::vector<std::string>{"init a", "init b", "init c", "exec a", "exec b", "exec c",
                                             "clean a", "clean b", "clean c"}));
}

}  // namespace
