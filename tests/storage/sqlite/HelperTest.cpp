/*
 * Checks how SQLite values, conditions and aliases are turned into SQL text by the helper
 * functions. Literals are compared with an expected spelling and then also run through a real
 * SELECT, so each one in that table has to be written as expected and be read by SQLite with the
 * right type and text. The remaining tests compare strings or expect exceptions and need no
 * database. One test changes the process locale and puts it back before it ends.
 */
#include "storage/sqlite/Helper.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "tests/storage/sqlite/SqlFixture.h"

namespace {

using Corvane::Framework::Services::SQLite::Helper;
using Corvane::Framework::Services::SQLite::LiteralValue;
using SqliteTestSupport::FixtureDb;
using SqliteTestSupport::Visible;

// Runs "SELECT <literal>" and gives the value's text as SQLite returns it, with its type.
struct ReadBack {
    // SQLite's own type codes start at 1, so 0 means that no row was read and matches none of the
    // expected types.
    int type = 0;
    std::string text;
};

// A failed prepare or step is not fatal here: the caller gets type 0 and empty text, and its own
// comparisons then fail as well.
ReadBack Select(const FixtureDb& db, const std::string& literal) {
    sqlite3_stmt* s = nullptr;
    std::string sql = "SELECT " + literal;
    EXPECT_EQ(sqlite3_prepare_v2(db.Handle(), sql.c_str(), static_cast<int>(sql.size()), &s, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db.Handle()) << " in " << sql;
    ReadBack r;
    // A failed prepare leaves the statement null, and EXPECT_EQ does not leave the function, so
    // the pointer is tested before stepping.
    if (s && sqlite3_step(s) == SQLITE_ROW) {
        // The type has to be read before the text, because sqlite3_column_text may convert the
        // value and the type is undefined after a conversion.
        r.type = sqlite3_column_type(s, 0);
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        // The byte count is asked for after the text, so it is the length of that UTF-8 form. An
        // SQL NULL gives a null pointer and ends up as an empty string.
        r.text.assign(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    }
    // The text was copied into the result above, since SQLite's pointer dies with the statement.
    // Finalizing a null statement does nothing.
    sqlite3_finalize(s);
    return r;
}

TEST(HelperTest, LiteralsAreValidSqlThatReadsBackAsTheValue) {
    // The two dates differ only in their milliseconds and share one expected literal: 987 ms is
    // cut off, as rounding would give 07:05:10.
    const Base::DateTime leap{2024, 2, 29, 7, 5, 9, 0};
    const Base::DateTime withMs{2024, 2, 29, 7, 5, 9, 987};
    struct Case {
        std::string literal;
        const char* expected;
        int type;
        const char* readBack;
    };
    // Spelling and read-back are separate columns because they can differ: 1e20 is written as
    // 1E+20, while SQLite prints it as 1.0e+20. Two quotes become six, each one doubled plus the
    // pair around them.
    const Case cases[] = {
        {Helper::ApplyLiteral("it's"), "'it''s'", SQLITE_TEXT, "it's"},
        {Helper::ApplyLiteral("''"), "''''''", SQLITE_TEXT, "''"},
        {Helper::ApplyLiteral(""), "''", SQLITE_TEXT, ""},
        {Helper::ApplyLiteral(static_cast<const char*>(nullptr)), "''", SQLITE_TEXT, ""},
        {Helper::ApplyLiteral(std::string("a\nOR b")), "'a\nOR b'", SQLITE_TEXT, "a\nOR b"},
        {Helper::ApplyLiteral(leap), "'2024-02-29 07:05:09'", SQLITE_TEXT, "2024-02-29 07:05:09"},
        {Helper::ApplyLiteral(withMs), "'2024-02-29 07:05:09'", SQLITE_TEXT, "2024-02-29 07:05:09"},
        {Helper::ApplyLiteral(true), "1", SQLITE_INTEGER, "1"},
        {Helper::ApplyLiteral(false), "0", SQLITE_INTEGER, "0"},
        {Helper::ApplyLiteral(-42), "-42", SQLITE_INTEGER, "-42"},
        {Helper::ApplyLiteral(std::numeric_limits<int>::min()), "-2147483648", SQLITE_INTEGER, "-2147483648"},
        {Helper::ApplyLiteral(std::numeric_limits<long long>::min()), "-9223372036854775808", SQLITE_INTEGER,
         "-9223372036854775808"},
        {Helper::ApplyLiteral(0.5), "0.5", SQLITE_FLOAT, "0.5"},
        {Helper::ApplyLiteral(0.5f), "0.5", SQLITE_FLOAT, "0.5"},
        {Helper::ApplyLiteral(-1.25), "-1.25", SQLITE_FLOAT, "-1.25"},
        {Helper::ApplyLiteral(1e20), "1E+20", SQLITE_FLOAT, "1.0e+20"},
        {Helper::ApplyLiteral(1e-5), "1E-05", SQLITE_FLOAT, "1.0e-05"},
        // Generic values follow their run-time kind.
        {Helper::ApplyLiteral(LiteralValue("x'y")), "'x''y'", SQLITE_TEXT, "x'y"},
        {Helper::ApplyLiteral(LiteralValue(7)), "7", SQLITE_INTEGER, "7"},
        {Helper::ApplyLiteral(LiteralValue(9000000000LL)), "9000000000", SQLITE_INTEGER, "9000000000"},
        {Helper::ApplyLiteral(LiteralValue(2.5)), "2.5", SQLITE_FLOAT, "2.5"},
        {Helper::ApplyLiteral(LiteralValue(true)), "1", SQLITE_INTEGER, "1"},
        {Helper::ApplyLiteral(LiteralValue(leap)), "'2024-02-29 07:05:09'", SQLITE_TEXT,
         "2024-02-29 07:05:09"},
    };
    FixtureDb db;
    for (const auto& c : cases) {
        EXPECT_EQ(c.literal, c.expected);
        ReadBack r = Select(db, c.literal);
        EXPECT_EQ(r.type, c.type) << Visible(c.literal);
        EXPECT_EQ(r.text, c.readBack) << Visible(c.literal);
    }
}

TEST(HelperTest, NumbersIgnoreTheProcessLocale) {
    // A locale with a decimal comma, where one is installed; the literals never consult it.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // The name is copied because a later setlocale call may overwrite the string it returned.
    std::string saved = previous ? previous : "C";
    // The first installed name wins. With none installed the locale stays as it was and the checks
    // below still run.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_ALL, name)) {
            break;
        }
    }
    // A comma here would turn SELECT 0,5 into two columns instead of one number.
    EXPECT_EQ(Helper::ApplyLiteral(0.5), "0.5");
    EXPECT_EQ(Helper::ApplyLiteral(1234567.25), "1234567.25");
    // A float keeps its own short form; widened to double it would be about 0.10000000149.
    EXPECT_EQ(Helper::ApplyLiteral(0.1f), "0.1");
    // The locale belongs to the whole process, so later tests would inherit it. The checks above
    // are EXPECTs, which let a failing test still reach this line.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(HelperTest, ValuesWithoutALiteralFormAreErrors) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(Helper::ApplyLiteral(nan), std::invalid_argument);
    EXPECT_THROW(Helper::ApplyLiteral(-inf), std::invalid_argument);
    EXPECT_THROW(Helper::ApplyLiteral(std::numeric_limits<float>::infinity()), std::invalid_argument);
    EXPECT_THROW(Helper::ApplyLiteral(LiteralValue(nan)), std::invalid_argument);
    // A generic value that holds nothing is refused, and so is one made from a null pointer. A
    // null pointer passed directly gives an empty literal instead.
    EXPECT_THROW(Helper::ApplyLiteral(LiteralValue()), std::invalid_argument);
    EXPECT_THROW(Helper::ApplyLiteral(LiteralValue(static_cast<const char*>(nullptr))),
                 std::invalid_argument);
}

TEST(HelperTest, LiteralLists) {
    EXPECT_TRUE(Helper::ApplyLiteralList(std::vector<int>{}).empty());
    EXPECT_EQ(Helper::ApplyLiteralList(std::vector<std::string>{"a", "b'c"}),
              (std::vector<std::string>{"'a'", "'b''c'"}));
    // Values wrapped as generic ones must give the same text as the typed list would, in the same
    // order.
    EXPECT_EQ(Helper::ApplyLiteralList(Helper::ToObjectArray(std::vector<int>{1, -2})),
              (std::vector<std::string>{"1", "-2"}));
}

// At most one operator goes, and only in capitals with whitespace and more text behind it: "AND
// OR x" keeps its OR, and "ORDER" and a lone "OR" stay whole.
TEST(HelperTest, LeadingOperatorTrim) {
    struct Case {
        const char* token;
        const char* expected;
    };
    const Case cases[] = {
        {"  OR a = 1 ", "a = 1"},
        {"AND a = 1", "a = 1"},
        {"AND\n\ta = 1", "a = 1"},
        {"ORDER", "ORDER"},
        {"and a", "and a"},
        {"OR", "OR"},
        {"AND  OR x", "OR x"},
        {"", ""},
        {" \n\t ", ""},
        // Only the very start counts: a later line that begins with an operator keeps it,
        // whether it is a condition of its own or the inside of a quoted literal.
        {"a = 1\n\tAND b = 2", "a = 1\n\tAND b = 2"},
        {"a = 1\nOR b = 2", "a = 1\nOR b = 2"},
        {"AND name = 'x\nOR y'", "name = 'x\nOR y'"},
        {"name = 'x\nAND y'\n\tAND z = 1", "name = 'x\nAND y'\n\tAND z = 1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Helper::LeftLogicalOprTrim(c.token), c.expected) << Visible(c.token);
    }
}

// An empty alias leaves the name as it is, but an empty field with an alias still gives the prefix
// "u.".
TEST(HelperTest, Aliases) {
    EXPECT_EQ(Helper::ApplyAsAlias("COUNT(id)", "n"), "COUNT(id) AS n");
    EXPECT_EQ(Helper::ApplyAsAlias("COUNT(id)", ""), "COUNT(id)");
    EXPECT_EQ(Helper::ApplyFieldAlias("id", "u"), "u.id");
    EXPECT_EQ(Helper::ApplyFieldAlias("id", ""), "id");
    EXPECT_EQ(Helper::ApplyFieldAlias("", "u"), "u.");
    EXPECT_EQ(Helper::ApplyTableAlias("user", "u"), "user u");
    EXPECT_EQ(Helper::ApplyTableAlias("user", ""), "user");
}

}  // namespace
