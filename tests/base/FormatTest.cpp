/*
 * Checks Base::Format by exact output, with arguments held in a vector of Values and with
 * arguments passed directly, then how exceptions and type names are written and which order an
 * OrderedMap keeps. A change in rounding, padding or spelling therefore fails a test.
 */
#include "base/Format.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/OrderedMap.h"
#include "base/TypeName.h"

namespace {

struct Case {
    const char* pattern;
    std::vector<Base::Value> args;
    const char* expected;
};

TEST(FormatTest, CompositePatterns) {
    const Base::DateTime t{2024, 3, 9, 17, 5, 2, 45};
    // 1.005 under F2 gives 1.00, not 1.01, since the nearest double lies just below 1.005. A
    // positive width pads on the left and a negative one on the right.
    const Case cases[] = {
        {"{0} and {1}", {"a", 2}, "a and 2"},
        {"{1}{0}{1}", {"x", "y"}, "yxy"},
        {"{{0}} {0}", {7}, "{0} 7"},
        {"{0:yyyy-MM-dd HH:mm:ss}", {t}, "2024-03-09 17:05:02"},
        {"{0:D3}|{1:X}|{2:F2}", {7, 255, 1.005}, "007|FF|1.00"},
        {"[{0,4}][{0,-4}]", {"ab"}, "[  ab][ab  ]"},
        {"{0} {1}", {true, false}, "True False"},
        {"{0}", {0.15f}, "0.15"},
        {"{0}", {1e20}, "1E+20"},
        {"{0}", {0.00001}, "1E-05"},
        {"{0}", {123456789.0}, "123456789"},
        // Gn rounds to n significant digits and drops trailing zeros; scientific from 10^n on.
        {"{0:G7}|{1:G7}|{2:G7}", {12.5f, 1.00000012f, 0.1f}, "12.5|1|0.1"},
        {"{0:G7}|{1:G7}|{2:G7}", {1234567.8f, 12345678.0f, 0.0001f}, "1234568|1.234568E+07|0.0001"},
        {"{0:g3}|{1:G2}|{2:G0}", {0.000012345, -0.0, 0.15f}, "1.23e-05|-0|0.15"},
        // Malformed or missing placeholders stay as written.
        {"{2} {x} {0", {"a"}, "{2} {x} {0"},
        {"{0,abc}", {"a"}, "{0,abc}"},
        {"lone } brace {", {}, "lone } brace {"},
        {"{0}", {nullptr}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base::Format(c.pattern, c.args), c.expected) << c.pattern;
    }
}

struct Labelled {
    std::string ToString() const { return "label"; }
};
// With no ToString to call, an argument of this type is written as its short type name, "Unnamed".
struct Unnamed {};

// Arguments handed straight to Format write what the same arguments held in Values write.
TEST(FormatTest, BorrowedArgumentsWriteWhatValuesWrite) {
    const char* noText = nullptr;
    char buffer[] = "buf";
    const std::string owned = "owned";
    const std::runtime_error error("bad");
    const std::exception_ptr thrown = std::make_exception_ptr(std::logic_error("worse"));
    const Base::DateTime t{2024, 3, 9, 17, 5, 2, 45};
    // In {10:HH:mm} only the first colon ends the index; the second belongs to the format, giving
    // 17:05.
    const char* pattern =
        "{0}|{1}|{2}|{3}|{4}|{5}|{6}|{7}|{8}|{9}|{10:HH:mm}|{11}|{12}|{13}|{14:F2}|{15,6}|{16}";
    // Must keep the order of the direct arguments below, as both calls share the pattern's
    // indices.
    const std::vector<Base::Value> values = {
        "lit",   noText,     buffer,    owned, std::string_view("view"), error, thrown,
        nullptr, Labelled{}, Unnamed{}, t,     Base::Value(3),           'c',   -5,
        2.25,    true,       0.1f};
    const std::string borrowed =
        Base::Format(pattern, "lit", noText, buffer, owned, std::string_view("view"), error, thrown, nullptr,
                     Labelled{}, Unnamed{}, t, Base::Value(3), 'c', -5, 2.25, true, 0.1f);
    EXPECT_EQ(borrowed, Base::Format(pattern, values));
    // Comparing the two paths alone would also pass if both went wrong alike, so the text itself
    // is pinned.
    EXPECT_EQ(
        borrowed,
        "lit||buf|owned|view|std.runtime_error: bad|std.logic_error: worse||label|Unnamed|17:05|3|c|-5|2.25|"
        "  True|0.1");
}

TEST(FormatTest, ExceptionArgumentIsItsDescription) {
    std::runtime_error e("boom");
    Base::Value v(e);
    ASSERT_TRUE(v.IsException());
    EXPECT_EQ(v.Get<Base::ExceptionInfo>().type, "std.runtime_error");
    EXPECT_EQ(v.ToString(), "std.runtime_error: boom");
}

namespace Sample::Inner {
// The unnamed namespace around Sample leaves no trace in the expected dotted name.
struct Widget {};
}  // namespace Sample::Inner

TEST(TypeNameTest, DottedNames) {
    EXPECT_EQ(Base::TypeName<Sample::Inner::Widget>(), "Sample.Inner.Widget");
    EXPECT_EQ(Base::ShortTypeName<Sample::Inner::Widget>(), "Widget");
}

TEST(OrderedMapTest, KeepsInsertionOrderThroughErase) {
    Base::OrderedMap<std::string, int> m;
    m["b"] = 1;
    m["a"] = 2;
    m["c"] = 3;
    // Erasing the middle key leaves the others in order, reassigning "b" keeps its first place,
    // and "d" goes to the end: b, c, d.
    m.erase("a");
    m.insert_or_assign("b", 9);
    m["d"] = 4;
    std::vector<std::string> keys = m.keys();
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(m.at("b"), 9);
    EXPECT_EQ(*m.get("d"), 4);
    EXPECT_EQ(m.get("a"), nullptr);
}

}  // namespace
