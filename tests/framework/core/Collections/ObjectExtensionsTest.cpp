/*
 * Checks two ways of reading typed values out of Base::Value. ConvertTo takes one value and throws
 * when it is absent or of another type, while As walks a list and drops such elements without an
 * error.
 */
#include "framework/core/Collections/ObjectExtensions.h"

#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Value.h"

namespace {

using Corvane::Framework::Core::Collections::ObjectExtensions;

TEST(ObjectExtensionsTest, ConvertToReturnsTheValueOfItsOwnType) {
    EXPECT_EQ(ObjectExtensions::ConvertTo<int>(Base::Value(12)), 12);
    EXPECT_EQ(ObjectExtensions::ConvertTo<std::string>(Base::Value(std::string("s"))), "s");
    EXPECT_EQ(ObjectExtensions::ConvertTo<std::string>(Base::Value("literal")), "literal");
}

TEST(ObjectExtensionsTest, ConvertToRefusesAbsentAndForeignValues) {
    // The try block is there to compare the message text, which EXPECT_THROW does not look at.
    try {
        ObjectExtensions::ConvertTo<int>(Base::Value());
        FAIL() << "no error for an absent value";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Can't convert!");
    }
    EXPECT_THROW(ObjectExtensions::ConvertTo<int>(Base::Value(std::string("12"))), std::bad_any_cast);
    // The stored type must match exactly: an int is not widened to long long, nor a float to
    // double, and the text "12" is not parsed.
    EXPECT_THROW(ObjectExtensions::ConvertTo<long long>(Base::Value(12)), std::bad_any_cast);
    EXPECT_THROW(ObjectExtensions::ConvertTo<double>(Base::Value(1.5f)), std::bad_any_cast);
}

TEST(ObjectExtensionsTest, AsKeepsTheConvertibleElementsInOrder) {
    const struct {
        std::vector<Base::Value> values;
        std::vector<int> expected;
    } cases[] = {
        {{1, std::string("two"), 3}, {1, 3}},
        {{Base::Value(), 2, Base::Value(), 4}, {2, 4}},
        {{std::string("a"), 1.0, Base::Value()}, {}},
        {{}, {}},
        {{5, 6, 7}, {5, 6, 7}},
    };
    // The double 1.0 is dropped rather than turned into 1, so the third case gives an empty list.
    for (const auto& c : cases) {
        EXPECT_EQ(ObjectExtensions::As<int>(c.values), c.expected);
    }
}

}  // namespace
