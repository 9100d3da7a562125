/*
 * Checks that an attribute value is looked up by type among the tuple a class returns from its
 * static Attributes method. The types below declare tuples with duplicates, derived kinds and
 * inherited entries. The tests then pass a selector to GetAttributeValue and compare what it makes
 * of the first match, or the empty value when nothing matches.
 */
#include "framework/core/Infra/AttributeExtensions.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

using Corvane::Framework::Core::Infra::AttributeExtensions;

struct Table {
    std::string name;
};
struct ArchiveTable : Table {};
struct Version {
    int number = 0;
};
struct Unused {};

class User {
public:
    // Two Table entries make order matter: "users" stands before "shadow", so a lookup of Table
    // must yield "users".
    static auto Attributes() { return std::make_tuple(Version{3}, Table{"users"}, Table{"shadow"}); }
};
class Admin : public User {};
class Guest : public User {
public:
    static auto Attributes() {
        // Own attributes go ahead of the inherited ones, so a Table lookup meets "guests" before
        // "users", while Version is still found further back.
        return std::tuple_cat(std::make_tuple(ArchiveTable{{"guests"}}), User::Attributes());
    }
};
class Plain {};

std::string TableName(const Table& t) {
    return t.name;
}

TEST(AttributeExtensionsTest, SelectsFromTheFirstMatchingAttribute) {
    EXPECT_EQ((AttributeExtensions::GetAttributeValue<Table, std::string, User>(TableName)), "users");
    EXPECT_EQ((AttributeExtensions::GetAttributeValue<Version, int, User>(
                  [](const Version& v) { return v.number; })),
              3);
    // A derived attribute kind counts as the kind it derives from.
    EXPECT_EQ((AttributeExtensions::GetAttributeValue<Table, std::string, Guest>(TableName)), "guests");
}

TEST(AttributeExtensionsTest, InheritsTheBaseClassAttributes) {
    EXPECT_EQ((AttributeExtensions::GetAttributeValue<Table, std::string, Admin>(TableName)), "users");
    EXPECT_EQ((AttributeExtensions::GetAttributeValue<Version, int, Guest>(
                  [](const Version& v) { return v.number; })),
              3);
}

TEST(AttributeExtensionsTest, MissingAttributeGivesTheEmptyValue) {
    int calls = 0;
    auto count = [&calls](const auto&) {
        ++calls;
        return 1;
    };
    // Had the selector run, the result would be 1, so 0 and an unchanged counter together show
    // that it was skipped.
    EXPECT_EQ((AttributeExtensions::GetAttributeValue<Unused, int, User>(count)), 0);
    EXPECT_EQ((AttributeExtensions::GetAttributeValue<Table, int, Plain>(count)), 0);
    // Matching goes one way: an ArchiveTable counts as a Table, but User's plain Table entries
    // don't satisfy a request for ArchiveTable.
    EXPECT_EQ((AttributeExtensions::GetAttributeValue<ArchiveTable, std::string, User>(TableName)), "");
    EXPECT_EQ(calls, 0);
}

}  // namespace
