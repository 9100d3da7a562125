/*
 * Covers the keyed container and the Context singleton, which holds values by context name and
 * key. The container is tested on local objects, while the Context tests work on the one shared
 * instance. ContextBuilder writes into that same instance, so its chains are checked by reading
 * back through the store. Most expectations concern what happens to a value already present, and
 * what a lookup answers when the context or key is missing or empty.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/Reset.h"
#include "framework/core/Collections/KeyValueContainer.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Context/ContextBuilder.h"
#include "framework/core/Exceptions/ZVException.h"
#include "tests/support/TestSupport.h"

namespace {

using Corvane::Framework::Core::Collections::KeyValueContainer;
using Corvane::Framework::Core::Context::Context;
using Corvane::Framework::Core::Context::ContextBuilder;
using Corvane::Framework::Core::Exceptions::ZVException;

class ContextTest : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        SingletonTest::SetUp();
        // Taken after the base class has done its own set-up. The pointer belongs to the instance
        // of that moment, so a test that destroys or resets the singleton has to call GetInstance
        // again.
        store = &Context::GetInstance();
    }
    Context* store = nullptr;
};

TEST(KeyValueContainerTest, PutKeepsOrReplaces) {
    KeyValueContainer<std::string, int> container("name");
    EXPECT_EQ(container.ContainerKey(), "name");
    // The third argument decides about a key already present: false keeps the old value, true
    // replaces it. The put of 2 is therefore dropped and the put of 3 wins.
    container.Put("a", 1, false);
    container.Put("a", 2, false);
    EXPECT_EQ(container.Get("a"), 1);
    container.Put("a", 3, true);
    EXPECT_EQ(container.Get("a"), 3);
    container.Put("b", 4, false);
    EXPECT_EQ(container.Count(), 2);
    // A missing key reads as 0 for an int container, just like a stored 0; Contains tells the two
    // apart.
    EXPECT_EQ(container.Get("missing"), 0);
    EXPECT_FALSE(container.Contains("missing"));
    container.Remove("a");
    // Removing an absent key changes nothing, so "b" alone is left in the count.
    container.Remove("missing");
    EXPECT_FALSE(container.Contains("a"));
    EXPECT_EQ(container.Count(), 1);
    container.Clear();
    EXPECT_EQ(container.Count(), 0);
    container.ContainerKey("renamed");
    EXPECT_EQ(container.ContainerKey(), "renamed");
}

// A null pointer and an empty optional both count as null keys. Put drops them even when told to
// replace, and lookups answer as for an absent key instead of failing.
TEST(KeyValueContainerTest, NullKeysAreIgnored) {
    KeyValueContainer<const char*, Base::Value> byPointer;
    byPointer.Put(nullptr, 1, true);
    EXPECT_EQ(byPointer.Count(), 0);
    EXPECT_FALSE(byPointer.Contains(nullptr));
    EXPECT_TRUE(byPointer.Get(nullptr).IsNull());

    KeyValueContainer<std::optional<std::string>, int> byOptional;
    byOptional.Put(std::nullopt, 1, true);
    byOptional.Put(std::string("k"), 2, true);
    EXPECT_EQ(byOptional.Count(), 1);
    EXPECT_FALSE(byOptional.Contains(std::nullopt));
    EXPECT_EQ(byOptional.Get(std::nullopt), 0);
}

TEST_F(ContextTest, PutDataKeepsTheFirstValueUnlessUpdating) {
    store->CreateContext("Svc", false);
    EXPECT_TRUE(store->PutData("Svc", "key", "first", false));
    // True means that the context took the call, not that the value changed: "second" is reported
    // as success and "first" is still read.
    EXPECT_TRUE(store->PutData("Svc", "key", "second", false));
    EXPECT_EQ(store->GetData("Svc", "key").ToString(), "first");
    EXPECT_TRUE(store->PutData("Svc", "key", "third", true));
    EXPECT_EQ(store->GetData("Svc", "key").ToString(), "third");
}

TEST_F(ContextTest, MissingContextsAndEmptyKeys) {
    store->CreateContext("Svc", false);
    ASSERT_TRUE(store->PutData("Svc", "key", 5, false));
    struct Case {
        const char* context;
        const char* key;
    };
    // An unknown context, an empty context name, an empty key, and both empty. The put fails even
    // with updating switched on. RemoveData has no result to compare, so the call shows that it
    // does not throw.
    for (const Case& c : std::vector<Case>{{"Never", "key"}, {"", "key"}, {"Svc", ""}, {"", ""}}) {
        SCOPED_TRACE(std::string(c.context) + "/" + c.key);
        EXPECT_FALSE(store->PutData(c.context, c.key, 1, true));
        EXPECT_TRUE(store->GetData(c.context, c.key).IsNull());
        EXPECT_FALSE(store->ContainsData(c.context, c.key));
        store->RemoveData(c.context, c.key);
    }
    // The refused put must not have created the context on its way, and the removals with an empty
    // name or key must have left the real entry alone.
    EXPECT_FALSE(store->HasContext("Never"));
    EXPECT_EQ(store->GetData("Svc", "key").ToNumber<int>(), 5);
    EXPECT_TRUE(store->GetData("Svc", "absent").IsNull());
}

// A read must have no side effect: asking an unknown context for an empty key answers null and
// leaves no empty context behind.
TEST_F(ContextTest, GetDataWithEmptyKeyDoesNotCreateOrTouchContexts) {
    EXPECT_TRUE(store->GetData("Lazy", "").IsNull());
    EXPECT_FALSE(store->HasContext("Lazy"));
}

// The flag matters when the context exists: false leaves its data in place, true puts an empty
// context under the same name.
TEST_F(ContextTest, CreateContextKeepsOrOverrides) {
    store->CreateContext("Svc", false);
    ASSERT_TRUE(store->PutData("Svc", "key", true, false));
    store->CreateContext("Svc", false);
    EXPECT_TRUE(store->ContainsData("Svc", "key"));
    store->CreateContext("Svc", true);
    EXPECT_TRUE(store->HasContext("Svc"));
    EXPECT_FALSE(store->ContainsData("Svc", "key"));
}

TEST_F(ContextTest, EmptyContextNameIsRejected) {
    // Caught by hand because the error code and the full message are compared; ADD_FAILURE covers
    // the case that nothing is thrown.
    try {
        store->CreateContext("", true);
        ADD_FAILURE() << "no exception";
    } catch (const ZVException& e) {
        EXPECT_EQ(e.ErrorCode(), 60400007);
        EXPECT_STREQ(e.what(),
                     "[60400007] Cannot validate parameters passed. Details: contextKey is null or empty "
                     "[source:Corvane.Framework.Core.Context.Context]");
    }
    // The builder refuses the name as soon as the context is begun, before any data is put.
    EXPECT_THROW(ContextBuilder::Create().BeginContext(""), ZVException);
    EXPECT_FALSE(store->HasContext(""));
}

TEST_F(ContextTest, RemoveData) {
    store->CreateContext("Svc", false);
    ASSERT_TRUE(store->PutData("Svc", "a", 1, false));
    ASSERT_TRUE(store->PutData("Svc", "b", 2, false));
    store->RemoveData("Svc", "a");
    EXPECT_FALSE(store->ContainsData("Svc", "a"));
    EXPECT_TRUE(store->ContainsData("Svc", "b"));
}

TEST_F(ContextTest, BuilderChainsContexts) {
    std::vector<Base::Value> list = {1, "two"};
    // PutData and RemoveData act on the context begun last, and EndContext returns to the builder
    // for the next one. The second "appid" is put without updating, so the first value stays.
    ContextBuilder::Create()
        .BeginContext("ctx/common")
        .PutData("appid", "com.example.game", false)
        .PutData("appid", "ignored", false)
        .PutData("rate", 0.5, false)
        .EndContext()
        .BeginContext("AudioService")
        .PutData("list", list, false)
        .PutData("gone", 1, false)
        .RemoveData("gone")
        .EndContext();
    EXPECT_EQ(store->GetData("ctx/common", "appid").ToString(), "com.example.game");
    EXPECT_EQ(store->GetData("ctx/common", "rate").ToNumber<double>(), 0.5);
    // Ends the test on a null pointer, which the next line would otherwise dereference.
    ASSERT_NE(store->GetData("AudioService", "list").TryGet<std::vector<Base::Value>>(), nullptr);
    EXPECT_EQ(store->GetData("AudioService", "list").TryGet<std::vector<Base::Value>>()->size(), 2u);
    EXPECT_FALSE(store->ContainsData("AudioService", "gone"));

    // Beginning an existing context keeps its data.
    ContextBuilder::Create().BeginContext("ctx/common").PutData("extra", 1, false);
    EXPECT_TRUE(store->ContainsData("ctx/common", "appid"));
}

TEST_F(ContextTest, DestroyAndResetStartEmpty) {
    store->CreateContext("Svc", false);
    Context::Destroy();
    EXPECT_FALSE(Context::GetInstance().HasContext("Svc"));
    // Created again so that the reset has something to forget; Destroy has already emptied the
    // store.
    Context::GetInstance().CreateContext("Svc", false);
    Base::ResetAllSingletons();
    EXPECT_FALSE(Context::GetInstance().HasContext("Svc"));
}

}  // namespace
