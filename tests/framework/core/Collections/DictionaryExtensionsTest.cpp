/*
 * Checks a lookup with a fallback on several map types. The fallback is returned for a missing key
 * and also for a stored value that counts as absent, which depends on the value type: a null
 * Base::Value, the number 0, an unset optional or a null pointer.
 */
#include "framework/core/Collections/DictionaryExtensions.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "base/OrderedMap.h"
#include "base/Value.h"

namespace {

using Corvane::Framework::Core::Collections::DictionaryExtensions;

TEST(DictionaryExtensionsTest, GetFallsBackForMissingKeysAndAbsentValues) {
    const std::map<std::string, Base::Value> values{
        {"name", std::string("ann")}, {"age", 31}, {"none", Base::Value()}};
    EXPECT_EQ(DictionaryExtensions::Get(values, "name", Base::Value("x")).Get<std::string>(), "ann");
    EXPECT_EQ(DictionaryExtensions::Get(values, "age", Base::Value()).Get<int>(), 31);
    EXPECT_EQ(DictionaryExtensions::Get(values, "none", Base::Value("fallback")).Get<std::string>(),
              "fallback");
    EXPECT_EQ(DictionaryExtensions::Get(values, "missing", Base::Value("fallback")).Get<std::string>(),
              "fallback");
    // With a null fallback the result is null too, so the caller cannot tell a missing key from a
    // stored null.
    EXPECT_TRUE(DictionaryExtensions::Get(values, "missing", Base::Value()).IsNull());
}

TEST(DictionaryExtensionsTest, EmptyValueDependsOnTheValueType) {
    const std::unordered_map<std::string, int> numbers{{"zero", 0}, {"five", 5}};
    // The key exists, yet its stored 0 gives the fallback -1, just as the missing key "six" does.
    // Callers for whom zero is a real value must not rely on this lookup to return it.
    EXPECT_EQ(DictionaryExtensions::Get(numbers, "zero", -1), -1);
    EXPECT_EQ(DictionaryExtensions::Get(numbers, "five", -1), 5);
    EXPECT_EQ(DictionaryExtensions::Get(numbers, "six", -1), -1);

    // An empty text is a stored value, not an absent one.
    const std::map<std::string, std::string> texts{{"blank", ""}, {"word", "w"}};
    EXPECT_EQ(DictionaryExtensions::Get(texts, "blank", "fallback"), "");
    EXPECT_EQ(DictionaryExtensions::Get(texts, "word", "fallback"), "w");
    EXPECT_EQ(DictionaryExtensions::Get(texts, "other", "fallback"), "fallback");

    const Base::OrderedMap<std::string, std::optional<double>> optionals{{"set", 2.5},
                                                                         {"unset", std::nullopt}};
    EXPECT_EQ(DictionaryExtensions::Get(optionals, "set", 9.0), std::optional<double>(2.5));
    // A plain double serves as the fallback for a map of optionals, and an unset entry is treated
    // like a missing key.
    EXPECT_EQ(DictionaryExtensions::Get(optionals, "unset", 9.0), std::optional<double>(9.0));

    auto shared = std::make_shared<int>(3);
    auto fallback = std::make_shared<int>(4);
    const std::map<std::string, std::shared_ptr<int>> pointers{{"some", shared}, {"null", nullptr}};
    // shared_ptr equality compares addresses, so this proves that the stored object itself comes
    // back, not another one holding an equal number.
    EXPECT_EQ(DictionaryExtensions::Get(pointers, "some", fallback), shared);
    EXPECT_EQ(DictionaryExtensions::Get(pointers, "null", fallback), fallback);
}

}  // namespace
