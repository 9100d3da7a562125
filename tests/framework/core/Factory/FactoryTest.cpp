/*
 * Exercises a keyed factory base and its singleton variant through small local doubles.
 * ItemFactory adds nothing of its own, so the first tests judge the base class's storage directly.
 * For SingletonFactory, Named supplies instances that carry their own key, and ListInitializer
 * hands them over when Init runs. In both factories the flag given to Init decides what a repeated
 * key does: true keeps the first value, false the last.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/Factory/AbstractFactory.h"
#include "framework/core/Factory/SingletonFactory.h"

namespace {

using namespace Corvane::Framework::Core::Factory;

struct Item {
    int id;
};

class ItemFactory : public AbstractFactory<std::string, Item> {};

std::shared_ptr<Item> MakeItem(int id) {
    return std::make_shared<Item>(Item{id});
}

TEST(AbstractFactoryTest, NothingIsStoredOrFoundBeforeInit) {
    ItemFactory factory;
    EXPECT_FALSE(factory.IsInitialized());
    // Before Init, Add, Remove, Get and Contains pass quietly, while Count throws.
    factory.Add("a", MakeItem(1));
    factory.Remove("a");
    EXPECT_EQ(factory.Get("a"), nullptr);
    EXPECT_FALSE(factory.Contains("a"));
    EXPECT_THROW(factory.Count(), std::logic_error);

    factory.Init(false);
    EXPECT_TRUE(factory.IsInitialized());
    EXPECT_EQ(factory.Count(), 0);  // the early Add was dropped
}

TEST(AbstractFactoryTest, OverridingPreventedKeepsTheFirstValueOtherwiseTheLast) {
    for (bool prevent : {true, false}) {
        ItemFactory factory;
        factory.Init(prevent);
        factory.Add("k", MakeItem(1));
        factory.Add("k", MakeItem(2));
        EXPECT_EQ(factory.Count(), 1);
        EXPECT_EQ(factory.Get("k")->id, prevent ? 1 : 2) << prevent;
    }
}

TEST(AbstractFactoryTest, InitStartsOverAndDestroyChangesNothing) {
    ItemFactory factory;
    factory.Init(false);
    factory.Add("a", MakeItem(1));
    factory.Add("b", MakeItem(2));
    factory.Remove("a");
    EXPECT_FALSE(factory.Contains("a"));
    EXPECT_TRUE(factory.Contains("b"));
    // Destroy reports success, yet "b" stays stored and the factory stays initialized; the later
    // Init is what empties it.
    EXPECT_TRUE(factory.Destroy());
    EXPECT_EQ(factory.Count(), 1);
    EXPECT_TRUE(factory.IsInitialized());

    factory.Init(true);
    EXPECT_EQ(factory.Count(), 0);
    EXPECT_EQ(factory.Get("b"), nullptr);
}

class Named : public ISingletonInstance {
public:
    Named(std::string key, int tag) : key_(std::move(key)), tag_(tag) {}
    std::string GetSingletonKey() const override { return key_; }
    int tag() const { return tag_; }

private:
    std::string key_;
    int tag_;
};

class ListInitializer : public IFactoryInitializer<ISingletonInstance> {
public:
    void Init() override {}
    // Returns a copy, so a second Init sees the same list again.
    std::vector<std::shared_ptr<ISingletonInstance>> GetAllData() override { return data; }
    std::vector<std::shared_ptr<ISingletonInstance>> data;
};

// The cast is unchecked and null is not tested: the instance must exist and be a Named.
int TagOf(const std::shared_ptr<ISingletonInstance>& instance) {
    return static_cast<const Named&>(*instance).tag();
}

TEST(SingletonFactoryTest, AddsTheInitializersInstancesUnderTheirKeys) {
    auto initializer = std::make_shared<ListInitializer>();
    initializer->data = {std::make_shared<Named>("audio", 1), std::make_shared<Named>("ads", 2),
                         std::make_shared<Named>("audio", 3)};
    SingletonFactory factory(initializer);

    factory.Init(true);
    EXPECT_EQ(factory.Count(), 2);
    EXPECT_EQ(TagOf(factory.Get("audio")), 1);  // first wins
    EXPECT_EQ(TagOf(factory.Get("ads")), 2);

    // The same three instances are loaded again, so the count stays 2 and "audio" moves from tag 1
    // to tag 3.
    factory.Init(false);
    EXPECT_EQ(factory.Count(), 2);
    EXPECT_EQ(TagOf(factory.Get("audio")), 3);  // last wins
}

}  // namespace
