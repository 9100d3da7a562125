/*
 * Pins down the text the fluent query builder writes, character for character, and has SQLite
 * prepare it. Tables of cases go through Check, which runs each case on a new builder and compares
 * the text before trying it on the fixture database. Condition and field scopes opened from a
 * builder gather their parts and hand them to their parent on End, so a scope has to be ended
 * before the text is read. Small wrappers open and end the common scopes, which leaves a case to
 * state just the part it is about. The tests without a table drive a builder step by step, mostly
 * to see which calls it refuses and that a refused call leaves no text behind.
 */
#include "storage/sqlite/SqliteQueryBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>

#include "tests/storage/sqlite/SqlFixture.h"

namespace {

using namespace Corvane::Framework::Services::SQLite;
using SqliteTestSupport::FixtureDb;
using SqliteTestSupport::Visible;

// The month, hour, minute and second have one digit each, so the expected 2024-02-29 07:05:09 also
// shows the zero padding.
const Base::DateTime kLeap{2024, 2, 29, 7, 5, 9, 0};

// One command text: how it is built, the text expected character for character, and whether
// it is meant to be valid SQL (then it must prepare against the fixture schema).
struct Case {
    // Printed with a failure, as the cases of one test share the same checking lines and could not
    // be told apart otherwise.
    const char* name;
    // The generic lambdas in the tables are instantiated with SqliteQueryBuilder when they are
    // stored here.
    std::function<void(SqliteQueryBuilder&)> build;
    std::string expected;
    // Rows that leave this out must prepare. With false the prepare must fail, so such a row also
    // breaks if its text becomes valid SQL.
    bool valid = true;
};

// A builder keeps what it was told, so each case gets a new one, while the database is shared by
// the whole table. The checks do not stop at a failure, so one run reports all the cases that
// differ.
void Check(const std::vector<Case>& cases) {
    FixtureDb db;
    for (const auto& c : cases) {
        SqliteQueryBuilder b;
        c.build(b);
        std::string text = b.GetCommandText();
        EXPECT_EQ(Visible(text), Visible(c.expected)) << c.name;
        if (c.valid) {
            // An empty error text stands for a successful prepare. Tables and columns used by a
            // valid case therefore have to exist in the fixture schema.
            EXPECT_EQ(db.PrepareError(text), "") << c.name << ": " << Visible(text);
        } else {
            EXPECT_NE(db.PrepareError(text), "") << c.name << " was expected not to parse";
        }
    }
}

// A build that selects from "user u" with the WHERE conditions fill writes, and the text it gives
// for the clause.
std::function<void(SqliteQueryBuilder&)> UserWhere(
    std::function<void(ConditionalExprScope<SqliteQueryBuilder>&)> fill) {
    // The returned function runs after this call has returned, so it holds its own copy of fill.
    return [fill](SqliteQueryBuilder& b) {
        auto& scope = b.Select("user", "u").Where();
        fill(scope);
        // The scope is ended here. A case must close the groups and sub-queries it opens but not
        // the scope itself, because a second End would hand the conditions over twice.
        scope.End();
    };
}
// The clause starts on a line of its own behind a tab. Behind it come a space and the newline that
// ends the clause, then the newline that ends the statement.
std::string UserWhereText(const std::string& clause) {
    return "SELECT * \nFROM user u\nWHERE \n\t" + clause + " \n\n";
}

// A build that selects the items fill writes from "user u", and the text it gives for them.
std::function<void(SqliteQueryBuilder&)> UserFields(
    std::function<void(SelectFields<SqliteQueryBuilder>&)> fill) {
    // Works like the WHERE wrapper: a case ends the functions it leaves open, and the field list
    // itself is ended here.
    return [fill](SqliteQueryBuilder& b) {
        auto& f = b.Select("user", "u").Fields();
        fill(f);
        f.End();
    };
}
// A written field list has no space before the newline, while the star used for an empty list
// does. A case with no items therefore spells out its whole text.
std::string UserFieldsText(const std::string& items) {
    return "SELECT " + items + "\nFROM user u\n\n";
}

// Covers the skeleton of a statement: which calls add up, which replace, and the exact line breaks
// between clauses.
TEST(QueryBuilderTest, ClauseLayout) {
    // In the LIMIT rows a skip of zero or less is left out, and a skip of 20 with a count of 10
    // gives "LIMIT 20, 10", SQLite's form with the offset first. A count of -1 is passed through,
    // which SQLite takes as no limit.
    Check({
        {"table only", [](auto& b) { b.Select("t", ""); }, "SELECT * \nFROM t\n\n"},
        {"table alias", [](auto& b) { b.Select("user", "u"); }, "SELECT * \nFROM user u\n\n"},
        {"empty field list", [](auto& b) { b.Select("t", "").Fields({}); }, "SELECT * \nFROM t\n\n"},
        {"fields accumulate",
         [](auto& b) {
             // Field lists add up over calls, unlike Select and Limit, where the last call wins.
             b.Select("t", "").Fields({"a"}).Fields({"b", "c"});
         },
         "SELECT a, b, c\nFROM t\n\n"},
        {"later select replaces", [](auto& b) { b.Select("x", "y").Select("t", ""); },
         "SELECT * \nFROM t\n\n"},
        {"worked example",
         [](auto& b) {
             // The conditions and names given as strings go into the text unquoted, as they stand.
             // Only the typed calls of a scope turn values into literals.
             b.Select("user", "u")
                 .Fields({"u.id", "u.email"})
                 .Where({"u.id > 5"})
                 .OrderBy("email", OrderType::DESC)
                 .Limit(10, 0);
         },
         "SELECT u.id, u.email\nFROM user u\nWHERE \n\tu.id > 5 \nORDER BY \n\temail DESC \nLIMIT 10\n\n"},
        {"two conditions",
         [](auto& b) {
             // The strings carry no operator of their own. The builder puts AND in front of the
             // second one and starts a new line for it.
             b.Select("t", "").Where({"a = 1", "b = 2"});
         },
         "SELECT * \nFROM t\nWHERE \n\ta = 1\n\tAND b = 2 \n\n"},
        {"group and having",
         [](auto& b) {
             // The GROUP BY list is followed by a newline and a line holding one space, which the
             // expected text has to contain as well.
             b.Select("score", "")
                 .Fields({"user_id"})
                 .GroupBy("user_id")
                 .Having({"COUNT(id) > 1", "SUM(points) > 10"});
         },
         "SELECT user_id\nFROM score\nGROUP BY \n\tuser_id\n \nHAVING \n\tCOUNT(id) > 1\n\tAND SUM(points) > "
         "10 \n\n"},
        {"clause order is fixed",
         [](auto& b) {
             // The calls run nearly backwards, yet the text comes out in SQL order. The clauses
             // must therefore be kept apart until the text is asked for.
             b.Limit(5, 0)
                 .OrderBy("u", "name", OrderType::ASC)
                 .Having({"COUNT(id) > 0"})
                 .GroupBy("u", "level");
             // Select comes last here, so fields and conditions can be given before the table is
             // known.
             b.Where({"u.id > 1"}).Fields({"u.level"}).Select("user", "u");
         },
         "SELECT u.level\nFROM user u\nWHERE \n\tu.id > 1 \nGROUP BY \n\tu.level\n \nHAVING \n\tCOUNT(id) > "
         "0 "
         "\nORDER BY \n\tu.name ASC \nLIMIT 5\n\n"},
        {"group and order lists",
         [](auto& b) {
             // Repeated calls extend one comma list, and each sort item keeps its own direction.
             b.Select("t", "")
                 .GroupBy("a")
                 .GroupBy("b")
                 .OrderBy("a", OrderType::ASC)
                 .OrderBy("b", OrderType::DESC);
         },
         "SELECT * \nFROM t\nGROUP BY \n\ta, b\n \nORDER BY \n\ta ASC, b DESC \n\n"},
        {"skip of 0", [](auto& b) { b.Select("t", "").Limit(10, 0); }, "SELECT * \nFROM t\nLIMIT 10\n\n"},
        {"negative skip", [](auto& b) { b.Select("t", "").Limit(10, -3); },
         "SELECT * \nFROM t\nLIMIT 10\n\n"},
        {"skip 20", [](auto& b) { b.Select("t", "").Limit(10, 20); }, "SELECT * \nFROM t\nLIMIT 20, 10\n\n"},
        {"later limit replaces", [](auto& b) { b.Select("t", "").Limit(10, 20).Limit(-1, 0); },
         "SELECT * \nFROM t\nLIMIT -1\n\n"},
        {"empty condition arrays add nothing", [](auto& b) { b.Select("t", "").Where({}).Having({}); },
         "SELECT * \nFROM t\n\n"},
        // What the calling code writes wrong stays its own text.
        {"no table", [](auto& b) { b.Fields({"1"}); }, "SELECT 1\nFROM \n\n", false},
        {"order type without a name",
         [](auto& b) { b.Select("t", "").OrderBy("a", static_cast<OrderType>(5)); },
         "SELECT * \nFROM t\nORDER BY \n\ta 5 \n\n", false},
    });
}

// Covers the condition scope: how operators are chosen, how values become literals and how groups
// are joined. Conditions within one scope stay on one line, joined by " AND " unless a group says
// otherwise.
TEST(QueryBuilderTest, Conditions) {
    const auto where = UserWhere;
    const auto text = UserWhereText;
    // An empty IN list is written as "IN ()", which standard SQL does not allow but SQLite
    // accepts, so that row counts as valid.
    Check({
        {"worked example", where([](auto& w) {
             // Batch opens a bracket, and the AND that joins it to "u.id > 5" goes in front of the
             // bracket. The End closes the bracket only, as the wrapper ends the scope.
             w.Expr("u", "id").GreaterThan(5).Batch().Expr("name").Like("a%").Or({"name IS NULL"}).End();
         }),
         text("u.id > 5 AND (name LIKE 'a%' OR name IS NULL)")},
        {"text literal", where([](auto& w) { w.Expr("name").Equals("it's"); }), text("name = 'it''s'")},
        {"std::string literal", where([](auto& w) { w.Expr("name").Equals(std::string("abc")); }),
         text("name = 'abc'")},
        {"typed values", where([](auto& w) {
             // The type of the argument picks the literal: 0.5 and 1.5f are written with a point,
             // and true becomes 1.
             w.Expr("level")
                 .Equals(5)
                 .Expr("score")
                 .Equals(0.5)
                 .Expr("score")
                 .Equals(1.5f)
                 .Expr("level")
                 .Equals(true);
         }),
         text("level = 5 AND score = 0.5 AND score = 1.5 AND level = 1")},
        {"date", where([](auto& w) { w.Expr("created").Equals(kLeap); }),
         text("created = '2024-02-29 07:05:09'")},
        {"comparison operators", where([](auto& w) {
             // Not and EqualsOr change the next comparison instead of writing a word. EqualsOr
             // turns > into >=, and Not turns > into <=.
             w.Expr("id").GreaterThan(1).Expr("id").EqualsOr().GreaterThan(2).Expr("id").Not().GreaterThan(3);
             // With both flags set, > becomes its strict opposite <. The flags are used up by that
             // comparison, so the next LowerThan(5) is a plain <.
             w.Expr("level").Not().EqualsOr().GreaterThan(4).Expr("level").LowerThan(5);
             w.Expr("level").EqualsOr().LowerThan(6).Expr("score").Not().LowerThan(7);
             // Both flags turn < into >, and Not alone turns = into !=.
             w.Expr("score").Not().EqualsOr().LowerThan(8.5).Expr("id").Not().Equals(9);
             // EqualsOr has no effect on Equals, so both flags together still give !=.
             w.Expr("created").Not().EqualsOr().Equals(kLeap);
         }),
         text("id > 1 AND id >= 2 AND id <= 3 AND level < 4 AND level < 5 AND level <= 6 AND score >= 7 AND "
              "score > 8.5 AND id != 9 AND created != '2024-02-29 07:05:09'")},
        {"not is ignored by like, glob, in and between", where([](auto& w) {
             w.Expr("name").Not().Like("a%").Expr("name").Not().Glob("a*");
             w.Expr("level").Not().In(std::vector<int>{1, 2}).Expr("level").Not().Between(1, 3);
         }),
         text("name LIKE 'a%' AND name GLOB 'a*' AND level IN (1, 2) AND level BETWEEN 1 AND 3")},
        {"null tests",
         where([](auto& w) { w.Expr("name").EqualsToNull().Expr("u", "email").Not().EqualsToNull(); }),
         text("name IS NULL AND u.email IS NOT NULL")},
        {"in lists", where([](auto& w) {
             // Each element becomes a literal of its own, with its quotes doubled where needed. A
             // whole number in a list of doubles is written without a point, so 2.0 reads 2.
             w.Expr("name")
                 .In(std::vector<std::string>{"a", "b'c"})
                 .Expr("score")
                 .In(std::vector<double>{0.5, 2});
             w.Expr("score")
                 .In(std::vector<float>{1.5f})
                 .Expr("created")
                 .In(std::vector<Base::DateTime>{kLeap});
         }),
         text("name IN ('a', 'b''c') AND score IN (0.5, 2) AND score IN (1.5) AND created IN ('2024-02-29 "
              "07:05:09')")},
        {"empty in list", where([](auto& w) { w.Expr("level").In(std::vector<int>{}); }),
         text("level IN ()")},
        {"betweens", where([](auto& w) {
             // Both bounds go through the same literal rules as single values, which is why 2.0
             // ends up as "AND 2".
             w.Expr("score")
                 .Between(0.5f, 1.5f)
                 .Expr("score")
                 .Between(0.25, 2.0)
                 .Expr("created")
                 .Between(kLeap, kLeap);
         }),
         text("score BETWEEN 0.5 AND 1.5 AND score BETWEEN 0.25 AND 2 AND created BETWEEN '2024-02-29 "
              "07:05:09' AND "
              "'2024-02-29 07:05:09'")},
        {"field comparisons", where([](auto& w) {
             // Two arguments name a column to compare with, so nothing is quoted. An empty alias
             // gives the bare column name, and Not still flips the operator: < becomes >=.
             w.Expr("u", "id")
                 .Equals("u", "level")
                 .Expr("id")
                 .GreaterThan("", "level")
                 .Expr("id")
                 .Not()
                 .LowerThan("u", "score");
         }),
         text("u.id = u.level AND id > level AND id >= u.score")},
        {"batch first",
         where([](auto& w) { w.Batch().Expr("level").Equals(1).Expr("score").Equals(2).End(); }),
         text("(level = 1 AND score = 2)")},
        {"batch after an or group", where([](auto& w) {
             // The OR group is the first thing inside the bracket, so its leading OR is dropped,
             // while the bracket itself is joined with AND. The first End closes the group and the
             // second the bracket.
             w.Expr("id").Equals(1).Batch().Or().Expr("level").Equals(1).Expr("level").Equals(2).End().End();
         }),
         text("id = 1 AND (level = 1 OR level = 2)")},
        {"or group", where([](auto& w) {
             // An Or group puts OR in front of each of its conditions, the first included, and
             // adds no brackets. SQL precedence therefore decides how it combines with its
             // neighbours; Batch is the call that brackets.
             w.Expr("id").Equals(1).Or().Expr("level").Equals(2).Expr("score").Equals(3).End();
         }),
         text("id = 1 OR level = 2 OR score = 3")},
        {"and group first",
         where([](auto& w) { w.And().Expr("id").Equals(1).Expr("level").Equals(2).End(); }),
         text("id = 1 AND level = 2")},
        {"and, or arrays", where([](auto& w) {
             // Every string gets the operator of its array. AND binds tighter than OR in SQL, so
             // this reads as (id = 1 AND level = 2 AND score = 3) OR name = 'x' OR id = 9.
             w.Expr("id").Equals(1).And({"level = 2", "score = 3"}).Or({"name = 'x'", "id = 9"});
         }),
         text("id = 1 AND level = 2 AND score = 3 OR name = 'x' OR id = 9")},
        {"or array first", where([](auto& w) {
             // Nothing stands before the group, so the first OR is dropped and the second stays.
             w.Or({"id = 1", "id = 2"});
         }),
         text("id = 1 OR id = 2")},
        {"empty group adds nothing", where([](auto& w) { w.Expr("id").Equals(1).And().End().Or({}); }),
         text("id = 1")},
        {"empty batch adds nothing", where([](auto& w) { w.Batch().End().Expr("id").Equals(1); }),
         text("id = 1")},
        // A literal holding a line break and an operator keeps all of its text.
        {"literal with line and operator", where([](auto& w) { w.Expr("name").Equals("x\nOR y"); }),
         text("name = 'x\nOR y'")},
        {"or literal first", where([](auto& w) { w.Or().Expr("name").Equals("\nAND ").End(); }),
         text("name = '\nAND '")},
    });
}

// Scopes and arrays may be mixed on one builder. Each hand-over starts a new line with its
// operator, unlike conditions inside one scope, which stay on one line.
TEST(QueryBuilderTest, SeveralConditionSourcesOnOneBuilder) {
    // A scope that starts with Or keeps that operator when it joins earlier conditions, and AND is
    // filled in otherwise. An operator on a later line inside a quoted literal must not be
    // mistaken for the scope's own.
    Check({
        {"two where scopes",
         [](auto& b) {
             // End gives back the builder, so a second scope can be opened in the same chain.
             b.Select("t", "").Where().Expr("a").Equals(1).End().Where().Expr("b").Equals(2).End();
         },
         "SELECT * \nFROM t\nWHERE \n\ta = 1\n\tAND b = 2 \n\n"},
        {"scope after array",
         [](auto& b) { b.Select("t", "").Where({"a = 1"}).Where().Expr("b").Equals(2).End(); },
         "SELECT * \nFROM t\nWHERE \n\ta = 1\n\tAND b = 2 \n\n"},
        {"array after scope",
         [](auto& b) { b.Select("t", "").Where().Expr("a").Equals(1).End().Where({"b = 2"}); },
         "SELECT * \nFROM t\nWHERE \n\ta = 1\n\tAND b = 2 \n\n"},
        {"second scope brings its own operator",
         [](auto& b) { b.Select("t", "").Where({"a = 1"}).Where().Or().Expr("b").Equals(2).End().End(); },
         "SELECT * \nFROM t\nWHERE \n\ta = 1\n\tOR b = 2 \n\n"},
        {"literal with an operator on a later line",
         [](auto& b) { b.Select("t", "").Where({"a = 1"}).Where().Expr("name").Equals("q\nAND r").End(); },
         "SELECT * \nFROM t\nWHERE \n\ta = 1\n\tAND name = 'q\nAND r' \n\n"},
        {"empty scope adds no clause", [](auto& b) { b.Select("t", "").Where().End(); },
         "SELECT * \nFROM t\n\n"},
        {"scope ended twice hands its text twice",
         [](auto& b) {
             // The reference stays usable after End, which lets the scope be ended a second time
             // below.
             auto& w = b.Select("t", "").Where();
             w.Expr("a").Equals(1);
             w.End();
             // End does not empty the scope, so the same condition is handed over again and joined
             // with AND.
             w.End();
         },
         "SELECT * \nFROM t\nWHERE \n\ta = 1\n\tAND a = 1 \n\n"},
    });
}

// HAVING takes the same comparisons and groups as WHERE, with aggregates as an additional
// left-hand side.
TEST(QueryBuilderTest, HavingConditions) {
    // Plays the part UserWhere has for WHERE: it sets up the grouped query, lets the case fill the
    // scope, and ends the scope itself.
    auto having = [](std::function<void(HavingExprScope<SqliteQueryBuilder>&)> fill) {
        return [fill](SqliteQueryBuilder& b) {
            auto& scope = b.Select("score", "s").Fields({"user_id"}).GroupBy("user_id").Having();
            fill(scope);
            scope.End();
        };
    };
    // The fixed part includes the lone space line that GROUP BY leaves in front of HAVING.
    auto text = [](const std::string& clause) {
        return "SELECT user_id\nFROM score s\nGROUP BY \n\tuser_id\n \nHAVING \n\t" + clause + " \n\n";
    };
    // In the EXISTS row the End closes the sub-query and leads back to the scope. The sub-query
    // keeps its own two closing newlines inside the brackets.
    Check({
        {"count", having([](auto& h) { h.Count("id").GreaterThan(1); }), text("COUNT(id) > 1")},
        {"aggregates joined by and", having([](auto& h) {
             // With two arguments the first is the table alias, and it goes inside the brackets:
             // Avg("s", "points") gives AVG(s.points).
             h.Count("id")
                 .GreaterThan(1)
                 .Sum("points")
                 .LowerThan(100)
                 .Avg("s", "points")
                 .EqualsOr()
                 .GreaterThan(2.5);
             // A second statement on the same scope continues the list, so MAX is joined with AND
             // to what the first one wrote.
             h.Max("points")
                 .Not()
                 .Equals(0)
                 .Min("s", "points")
                 .Between(1, 5)
                 .Sum("s", "points")
                 .In(std::vector<int>{3});
         }),
         text("COUNT(id) > 1 AND SUM(points) < 100 AND AVG(s.points) >= 2.5 AND MAX(points) != 0 AND "
              "MIN(s.points) BETWEEN 1 AND 5 AND SUM(s.points) IN (3)")},
        {"aggregate kept in null tests",
         having([](auto& h) { h.Count("id").EqualsToNull().Max("s", "points").Not().EqualsToNull(); }),
         text("COUNT(id) IS NULL AND MAX(s.points) IS NOT NULL")},
        {"plain fields",
         having([](auto& h) { h.Expr("user_id").GreaterThan(0).Expr("s", "user_id").LowerThan(9); }),
         text("user_id > 0 AND s.user_id < 9")},
        {"batch",
         having([](auto& h) { h.Batch().Count("id").GreaterThan(1).Or({"SUM(points) > 10"}).End(); }),
         text("(COUNT(id) > 1 OR SUM(points) > 10)")},
        {"or group", having([](auto& h) {
             // The aggregate stands before the group, so the group's first OR is kept and links
             // the two.
             h.Avg("points").GreaterThan(2.5).Or().Expr("user_id").Equals(1).Expr("user_id").Equals(2).End();
         }),
         text("AVG(points) > 2.5 OR user_id = 1 OR user_id = 2")},
        {"and array", having([](auto& h) { h.Count("id").GreaterThan(1).And({"SUM(points) > 0"}); }),
         text("COUNT(id) > 1 AND SUM(points) > 0")},
        {"exists",
         having([](auto& h) { h.Exists().Select("banned", "b").Where({"b.user_id = s.user_id"}).End(); }),
         text("EXISTS (SELECT * \nFROM banned b\nWHERE \n\tb.user_id = s.user_id \n\n)")},
        {"scope after array",
         [](auto& b) {
             // The array condition comes first and the scope's text follows on a new line with
             // AND, as in WHERE.
             b.Select("score", "s")
                 .Fields({"user_id"})
                 .GroupBy("user_id")
                 .Having({"COUNT(id) > 1"})
                 .Having()
                 .Sum("points")
                 .GreaterThan(5)
                 .End();
         },
         "SELECT user_id\nFROM score s\nGROUP BY \n\tuser_id\n \nHAVING \n\tCOUNT(id) > 1\n\tAND SUM(points) "
         "> 5 \n\n"},
    });
}

// Covers the field list: plain fields, aggregates written in one call, and functions that are
// opened first and given their argument by a following call.
TEST(QueryBuilderTest, SelectItemsAndFunctions) {
    const auto fields = UserFields;
    const auto text = UserFieldsText;
    // A function that is ended without an argument leaves no item and no stray comma, so
    // Count().End() followed by a field gives just that field.
    Check({
        {"direct aggregates", fields([](auto& f) {
             // The last argument is the result's alias, and an empty one means no AS. With three
             // arguments the table alias comes first, so ("u", "id", "") gives COUNT(u.id).
             f.Count("id", "n").Count("u", "id", "").Sum("score", "total").Avg("u", "score", "mean");
             f.Max("level", "")
                 .Min("u", "level", "low")
                 .Sum("u", "score", "")
                 .Avg("score", "")
                 .Max("u", "level", "m");
             f.Min("level", "").Count("u", "id", "c");
         }),
         text("COUNT(id) AS n, COUNT(u.id), SUM(score) AS total, AVG(u.score) AS mean, MAX(level), "
              "MIN(u.level) AS low, "
              "SUM(u.score), AVG(score), MAX(u.level) AS m, MIN(level), COUNT(u.id) AS c")},
        {"distinct", fields([](auto& f) { f.Distinct("name", ""); }), text("DISTINCT(name)")},
        {"distinct with alias", fields([](auto& f) { f.Distinct("u", "name", "n"); }),
         text("DISTINCT(u.name) AS n")},
        {"group concat", fields([](auto& f) {
             // In the direct form an empty separator is left out of the text. The opened form
             // given "" writes it, which yields GROUP_CONCAT(name, '').
             f.GroupConcat("name", "", "")
                 .GroupConcat("u", "name", ",", "names")
                 .GroupConcat("")
                 .SetField("name", "");
         }),
         text("GROUP_CONCAT(name), GROUP_CONCAT(u.name, ',') AS names, GROUP_CONCAT(name, '')")},
        {"fields", fields([](auto& f) {
             // Batch puts the one table alias in front of each listed column.
             f.Field("name", "").Field("u", "name", "n").Batch("u", {"id", "email"});
         }),
         text("name, u.name AS n, u.id, u.email")},
        {"function forms", fields([](auto& f) {
             // SetField completes COUNT and leads straight on to the next item. With IfNull nested
             // in Sum, the alias given to the inner value lands behind the outer bracket:
             // SUM(IFNULL(score, 0)) AS total.
             f.Count().SetField("id", "n").Sum().IfNull("score").SetExpr(0, "total").End();
             // NullIf nests in the same way and takes a table alias for its column. The nested
             // chains here need an End before the next item, the single ones do not.
             f.Max()
                 .NullIf("u", "score")
                 .SetExpr(0, "m")
                 .End()
                 .Avg()
                 .SetField("u", "score", "")
                 .Min()
                 .SetField("level", "");
         }),
         text("COUNT(id) AS n, SUM(IFNULL(score, 0)) AS total, MAX(NULLIF(u.score, 0)) AS m, AVG(u.score), "
              "MIN(level)")},
        {"distinct function", fields([](auto& f) { f.Distinct().SetField("u", "name", "n"); }),
         text("DISTINCT(u.name) AS n")},
        {"string functions", fields([](auto& f) {
             // The extra arguments are given before the column but written after it: Substr(1, 3)
             // and then "name" gives SUBSTR(name, 1, 3).
             f.Substr(1, 3)
                 .SetField("name", "")
                 .Trim(" ")
                 .SetField("name", "")
                 .Ltrim("x")
                 .SetField("name", "");
             // The text arguments become quoted literals, so Replace("a", "b") searches for the
             // letter and not for a column called a.
             f.Rtrim("y")
                 .SetField("u", "name", "r")
                 .Length()
                 .SetField("name", "")
                 .Replace("a", "b")
                 .SetField("name", "");
             f.Upper().SetField("name", "").Lower().SetField("name", "").Instr("a").SetField("name", "");
         }),
         text("SUBSTR(name, 1, 3), TRIM(name, ' '), LTRIM(name, 'x'), RTRIM(u.name, 'y') AS r, LENGTH(name), "
              "REPLACE(name, 'a', 'b'), UPPER(name), LOWER(name), INSTR(name, 'a')")},
        {"null functions", fields([](auto& f) {
             // The strings are fallback values, not column names, so they are quoted and follow
             // the column set afterwards.
             f.Coalesce({"a", "b"})
                 .SetField("name", "")
                 .IfNull("none")
                 .SetField("name", "")
                 .NullIf("")
                 .SetField("name", "");
             // SetField fills the second place of the nested IFNULL with a column, where SetExpr
             // would write a literal.
             f.Sum().IfNull("u", "score").SetField("level", "").End();
         }),
         text("COALESCE(name, 'a', 'b'), IFNULL(name, 'none'), NULLIF(name, ''), SUM(IFNULL(u.score, "
              "level))")},
        {"date functions", fields([](auto& f) {
             // Modifiers follow the column as quoted literals in the order given, and an empty
             // list leaves the column alone in the brackets.
             f.Date({"+1 day"})
                 .SetField("created", "d")
                 .Time({})
                 .SetField("created", "")
                 .DateTime({"utc", "+1 hour"})
                 .SetField("created", "");
             // Here the format goes in front of the column and the modifiers behind it, which is
             // the argument order SQLite's STRFTIME expects.
             f.Strftime("%Y", {})
                 .SetField("created", "")
                 .Strftime("%m", {"start of month"})
                 .SetField("u", "created", "");
             // These two take no column, so they are complete in one call and their only argument
             // is the alias.
             f.JulianDay("jd").Random("");
         }),
         text("DATE(created, '+1 day') AS d, TIME(created), DATETIME(created, 'utc', '+1 hour'), "
              "STRFTIME('%Y', created), "
              "STRFTIME('%m', u.created, 'start of month'), JulianDay() AS jd, Random()")},
        {"numeric functions",
         fields([](auto& f) { f.Abs().SetField("score", "").Round(2).SetField("score", "r"); }),
         text("Abs(score), Round(score, 2) AS r")},
        {"bare values", fields([](auto& f) {
             // Expr opens an item without a function name: SetExpr writes a literal into it and
             // SetField a column. The string abc therefore appears in quotes.
             f.Expr()
                 .SetExpr("abc", "")
                 .Expr()
                 .SetExpr(true, "flag")
                 .Expr()
                 .SetExpr(kLeap, "")
                 .Expr()
                 .SetExpr(-7, "");
             // Continues with the remaining value types, a double, a float and a std::string, and
             // ends with a column to show that it stays unquoted.
             f.Expr()
                 .SetExpr(0.5, "")
                 .Expr()
                 .SetExpr(2.5f, "")
                 .Expr()
                 .SetExpr(std::string("it's"), "")
                 .Expr()
                 .SetField("u", "id", "");
         }),
         text("'abc', 1 AS flag, '2024-02-29 07:05:09', -7, 0.5, 2.5, 'it''s', u.id")},
        {"function given no argument adds nothing", fields([](auto& f) { f.Count().End().Field("id", ""); }),
         text("id")},
        {"empty list", fields([](auto&) {}), "SELECT * \nFROM user u\n\n"},
        {"scope after array",
         [](auto& b) { b.Select("user", "").Fields({"id"}).Fields().Field("name", "").End(); },
         "SELECT id, name\nFROM user\n\n"},
    });
}

// A function holds a single argument. A second one must be refused with a fixed message and must
// not spoil the first.
TEST(QueryBuilderTest, FunctionTakesOneArgument) {
    SqliteQueryBuilder b;
    auto& fields = b.Select("user", "").Fields();
    // The function is held by reference, so that it can be called again after its argument has
    // been set.
    auto& count = fields.Count();
    count.SetField("id", "n");
    EXPECT_THROW(
        {
            try {
                // EXPECT_THROW can check the type only, so the message is compared in an inner
                // handler.
                count.SetExpr(1, "");
            } catch (const std::logic_error& e) {
                EXPECT_STREQ(e.what(), "This method is already used.");
                // Without the rethrow the outer EXPECT_THROW would see no exception and fail.
                throw;
            }
        },
        std::logic_error);
    // The nested form must not get round the rule either. The check covers the whole chain, so it
    // passes whichever of the two calls throws.
    EXPECT_THROW(count.IfNull("score").SetExpr(0, ""), std::logic_error);
    fields.End();
    // The refused calls left nothing behind: the first argument and its alias are written once.
    EXPECT_EQ(b.GetCommandText(), "SELECT COUNT(id) AS n\nFROM user\n\n");
}

// Covers CASE, where the template argument fixes the type that When and Else take.
TEST(QueryBuilderTest, CaseExpressions) {
    const auto fields = UserFields;
    const auto text = UserFieldsText;
    // Else closes the expression by itself, and without it an End is needed. The word template is
    // required in these lambdas because the type of f is deduced.
    Check({
        {"worked example",
         fields([](auto& f) { f.template Case<int>("level", "tier").When(1, 10).When(2, 20).Else(0); }),
         text("CASE level WHEN 1 THEN 10 WHEN 2 THEN 20 ELSE 0 END AS tier")},
        {"text values without else",
         fields([](auto& f) { f.template Case<std::string>("u", "name", "").When("a", "it's").End(); }),
         text("CASE u.name WHEN 'a' THEN 'it''s' END")},
        {"any kind of value", fields([](auto& f) {
             // LiteralValue lets one expression mix kinds, and each value is written by the kind
             // it holds: a quoted text, 2.5, and 0 for false.
             f.template Case<LiteralValue>("level", "x").When(1, "one").When(2, 2.5).Else(false);
         }),
         text("CASE level WHEN 1 THEN 'one' WHEN 2 THEN 2.5 ELSE 0 END AS x")},
        {"dates and booleans", fields([](auto& f) {
             // Ending one CASE leads back to the list, and a second one follows behind a comma.
             f.template Case<Base::DateTime>("created", "").When(kLeap, kLeap).End();
             f.template Case<bool>("level", "b").When(true, false).End();
         }),
         text("CASE created WHEN '2024-02-29 07:05:09' THEN '2024-02-29 07:05:09' END, CASE level WHEN 1 "
              "THEN 0 END AS b")},
        // SQL has no CASE without a WHEN; its value is the ELSE value, or NULL.
        {"no when", fields([](auto& f) { f.template Case<int>("level", "tier").End(); }),
         text("NULL AS tier")},
        {"no when with else", fields([](auto& f) { f.template Case<int>("level", "tier").Else(3); }),
         text("3 AS tier")},
    });
}

// The scope forms of GROUP BY and ORDER BY must give the same layout as the direct calls and must
// add to a list those calls began.
TEST(QueryBuilderTest, GroupingAndOrderingScopes) {
    Check({
        {"group by list",
         [](auto& b) { b.Select("user", "u").GroupBy().SetField("level").SetField("u", "name").End(); },
         "SELECT * \nFROM user u\nGROUP BY \n\tlevel, u.name\n \n\n"},
        {"order by list",
         [](auto& b) {
             // Random writes RANDOM() as a sort item without a direction. The other calls take an
             // optional table alias in front of the column.
             b.Select("user", "u")
                 .OrderBy()
                 .Asc("name")
                 .Desc("u", "id")
                 .Asc("u", "level")
                 .Desc("score")
                 .Random()
                 .End();
         },
         "SELECT * \nFROM user u\nORDER BY \n\tname ASC, u.id DESC, u.level ASC, score DESC, RANDOM() \n\n"},
        {"scope after array",
         [](auto& b) { b.Select("t", "").OrderBy("a", OrderType::ASC).OrderBy().Desc("b").End(); },
         "SELECT * \nFROM t\nORDER BY \n\ta ASC, b DESC \n\n"},
        {"empty lists add no clause", [](auto& b) { b.Select("t", "").GroupBy().End().OrderBy().End(); },
         "SELECT * \nFROM t\n\n"},
    });
}

// Covers both ways to write a join: in one call with the condition as text, or as a scope with
// typed conditions.
TEST(QueryBuilderTest, Joins) {
    const std::string head = "SELECT * \nFROM user u\n";
    // The one-call form ends in one space before the newline and the scope form in two, so the
    // expected texts differ there. Joins appear in the order of the calls.
    Check({
        {"join keywords",
         [](auto& b) {
             // Each call gives back the builder, so joins can be chained, and a later condition
             // may name a table joined before it.
             b.Select("user", "u")
                 .LeftJoin("score", "s", "s.user_id = u.id")
                 .RightJoin("score", "r", "r.user_id = u.id");
             // An empty alias is left out, and the condition is copied as it stands, so "1" gives
             // ON (1).
             b.InnerJoin("score", "i", "i.user_id = u.id")
                 .CrossJoin("banned", "", "1")
                 .FullOuterJoin("score", "f", "f.id = s.id");
         },
         head + "LEFT JOIN score s ON (s.user_id = u.id) \nRIGHT JOIN score r ON (r.user_id = u.id) \n"
                "INNER JOIN score i ON (i.user_id = u.id) \nCROSS JOIN banned ON (1) \nFULL OUTER JOIN score "
                "f ON (f.id = s.id) \n\n"},
        {"join scope",
         [](auto& b) {
             // The two-argument Equals compares columns, so u.id is written without quotes, as a
             // join condition needs it.
             b.Select("user", "u").LeftJoin("score", "s").Expr("s", "user_id").Equals("u", "id").End();
         },
         head + "LEFT JOIN score s ON (s.user_id = u.id)  \n\n"},
        {"scope keywords",
         [](auto& b) {
             b.Select("user", "u").RightJoin("score", "r").Expr("r", "user_id").Equals("u", "id").End();
             // Several conditions in a join scope share one pair of brackets and are joined with
             // AND.
             b.InnerJoin("score", "i")
                 .Expr("i", "user_id")
                 .Equals("u", "id")
                 .Expr("i", "points")
                 .GreaterThan(3)
                 .End();
             b.FullOuterJoin("banned", "b").Expr("b", "user_id").Equals("u", "id").End();
         },
         head + "RIGHT JOIN score r ON (r.user_id = u.id)  \nINNER JOIN score i ON (i.user_id = u.id AND "
                "i.points > 3)  \n"
                "FULL OUTER JOIN banned b ON (b.user_id = u.id)  \n\n"},
        {"join then where",
         [](auto& b) {
             // Both tables have a column id, so the field carries its alias; SQLite rejects an
             // ambiguous name.
             b.Select("user", "u")
                 .Fields({"u.id", "s.points"})
                 .InnerJoin("score", "s")
                 .Expr("s", "user_id")
                 .Equals("u", "id")
                 .End();
             // The join scope was ended above, so this Where belongs to the main query and is
             // written behind the join.
             b.Where().Expr("s", "points").GreaterThan(10).End();
         },
         "SELECT u.id, s.points\nFROM user u\nINNER JOIN score s ON (s.user_id = u.id)  \nWHERE \n\ts.points "
         "> 10 \n\n"},
        // A leading operator of the first condition is dropped inside ON (...).
        {"array first",
         [](auto& b) { b.Select("user", "u").LeftJoin("score", "s").And({"s.user_id = u.id"}).End(); },
         head + "LEFT JOIN score s ON (s.user_id = u.id)  \n\n"},
        {"or array first",
         [](auto& b) {
             // Only the first OR is dropped; the one between the two conditions stays.
             b.Select("user", "u").LeftJoin("score", "s").Or({"s.user_id = u.id", "s.id = u.id"}).End();
         },
         head + "LEFT JOIN score s ON (s.user_id = u.id OR s.id = u.id)  \n\n"},
        {"batch first",
         [](auto& b) {
             // The first End closes the bracket, the last one the join. The bracket stays inside
             // the pair that ON adds, which gives the double opening bracket.
             b.Select("user", "u")
                 .LeftJoin("score", "s")
                 .Batch()
                 .Expr("s", "points")
                 .GreaterThan(1)
                 .End()
                 .Expr("s", "user_id")
                 .Equals("u", "id")
                 .End();
         },
         head + "LEFT JOIN score s ON ((s.points > 1) AND s.user_id = u.id)  \n\n"},
        {"exists first",
         [](auto& b) {
             // The first End closes the sub-query and the second the join. A sub-query's text ends
             // in a space behind its bracket, which shows here as ") )".
             b.Select("user", "u")
                 .LeftJoin("score", "s")
                 .Exists()
                 .Select("banned", "b")
                 .Where({"b.user_id = s.user_id"})
                 .End()
                 .End();
         },
         head + "LEFT JOIN score s ON (EXISTS (SELECT * \nFROM banned b\nWHERE \n\tb.user_id = s.user_id "
                "\n\n) )  \n\n"},
        // A join without a condition is written without ON.
        {"scope without condition", [](auto& b) { b.Select("user", "u").CrossJoin("score", "s").End(); },
         head + "CROSS JOIN score s  \n\n"},
        {"empty expression", [](auto& b) { b.Select("user", "u").LeftJoin("score", "s", ""); },
         head + "LEFT JOIN score s \n\n"},
    });
}

// Covers queries used inside conditions. A sub-query offers the builder's own calls, and its End
// leads back to the scope it was opened from.
TEST(QueryBuilderTest, SubQueries) {
    const auto where = UserWhere;
    const auto text = UserWhereText;
    // The sub-query is a whole statement between brackets, including the two newlines that end it.
    Check({
        {"in", where([](auto& w) { w.Expr("id").In().Select("banned", "").Fields({"user_id"}).End(); }),
         text("id IN (SELECT user_id\nFROM banned\n\n)")},
        {"in with alias after a condition", where([](auto& w) {
             // The left-hand side, alias included, is kept until the sub-query is ended and is
             // then joined like any other condition.
             w.Expr("level").Equals(1).Expr("u", "id").In().Select("banned", "").Fields({"user_id"}).End();
         }),
         text("level = 1 AND u.id IN (SELECT user_id\nFROM banned\n\n)")},
        {"exists", where([](auto& w) { w.Exists().Select("banned", "b").Where({"b.user_id = u.id"}).End(); }),
         text("EXISTS (SELECT * \nFROM banned b\nWHERE \n\tb.user_id = u.id \n\n)")},
        {"in inside an or group", where([](auto& w) {
             // The two spaces before the second OR are the one that ends the sub-query's text and
             // the one that joins conditions. The last End closes the OR group.
             w.Expr("level")
                 .Equals(1)
                 .Or()
                 .Expr("id")
                 .In()
                 .Select("banned", "")
                 .Fields({"user_id"})
                 .End()
                 .Expr("level")
                 .Equals(2)
                 .End();
         }),
         text("level = 1 OR id IN (SELECT user_id\nFROM banned\n\n)  OR level = 2")},
        {"sub-query with its own scopes", where([](auto& w) {
             // The inner scopes return to the sub-query, so GroupBy and Limit still belong to it.
             // Only the last End goes back to the outer condition.
             w.Expr("id")
                 .In()
                 .Select("score", "s")
                 .Fields()
                 .Field("s", "user_id", "")
                 .End()
                 .Where()
                 .Expr("s", "points")
                 .GreaterThan(5)
                 .End()
                 .GroupBy("s", "user_id")
                 .Limit(3, 0)
                 .End();
         }),
         text("id IN (SELECT s.user_id\nFROM score s\nWHERE \n\ts.points > 5 \nGROUP BY \n\ts.user_id\n "
              "\nLIMIT 3\n\n)")},
        {"nested sub-queries", where([](auto& w) {
             // The three Ends close, from the inside out, the inner sub-query, the condition scope
             // around it and the outer sub-query. Leaving one out would apply later calls to the
             // wrong level.
             w.Expr("id")
                 .In()
                 .Select("score", "")
                 .Fields({"user_id"})
                 .Where()
                 .Expr("user_id")
                 .In()
                 .Select("banned", "")
                 .Fields({"user_id"})
                 .End()
                 .End()
                 .End();
         }),
         text("id IN (SELECT user_id\nFROM score\nWHERE \n\tuser_id IN (SELECT user_id\nFROM banned\n\n) "
              "\n\n)")},
        {"in inside a batch", where([](auto& w) {
             // One End for the sub-query and one for the bracket. The space behind the sub-query
             // is not kept before the closing bracket here.
             w.Batch().Expr("id").In().Select("banned", "").Fields({"user_id"}).End().End();
         }),
         text("(id IN (SELECT user_id\nFROM banned\n\n))")},
    });
}

// Covers compound queries. Each set operation opens a further builder whose statement is written
// behind the keyword.
TEST(QueryBuilderTest, CombinedQueries) {
    // Every level adds its own closing newline, so two queries end in three newlines and three
    // queries in four.
    Check({
        {"union",
         [](auto& b) {
             b.Select("user", "").Fields({"id"}).Union().Select("banned", "").Fields({"user_id"}).End();
         },
         "SELECT id\nFROM user\nUNION\nSELECT user_id\nFROM banned\n\n\n"},
        {"union all",
         [](auto& b) {
             // There is no End in this chain and the second query is still written, so a combined
             // query, unlike a condition scope, does not depend on it.
             b.Select("user", "").Fields({"id"}).UnionAll().Select("banned", "").Fields({"user_id"});
         },
         "SELECT id\nFROM user\nUNION ALL\nSELECT user_id\nFROM banned\n\n\n"},
        {"except",
         [](auto& b) {
             b.Select("user", "").Fields({"id"}).Except().Select("banned", "").Fields({"user_id"});
         },
         "SELECT id\nFROM user\nEXCEPT\nSELECT user_id\nFROM banned\n\n\n"},
        {"intersect",
         [](auto& b) {
             // The method is called Intercept, but the keyword it writes is INTERSECT.
             b.Select("user", "").Fields({"id"}).Intercept().Select("banned", "").Fields({"user_id"});
         },
         "SELECT id\nFROM user\nINTERSECT\nSELECT user_id\nFROM banned\n\n\n"},
        {"chain nests",
         [](auto& b) {
             // The reference is to the banned query's builder, not to b, which has already used
             // its one combined query.
             auto& second =
                 b.Select("user", "").Fields({"id"}).Union().Select("banned", "").Fields({"user_id"});
             // Called on the second builder, so the third query hangs below the second and the
             // text still reads as one flat chain.
             second.UnionAll()
                 .Select("score", "")
                 .Fields({"user_id"})
                 .Where()
                 .Expr("points")
                 .GreaterThan(1)
                 .End();
         },
         "SELECT id\nFROM user\nUNION\nSELECT user_id\nFROM banned\nUNION ALL\nSELECT user_id\nFROM "
         "score\nWHERE "
         "\n\tpoints > 1 \n\n\n\n"},
        {"order of the combined query orders the whole",
         [](auto& b) {
             // OrderBy and Limit are called on the last query, and in SQL they then apply to the
             // whole compound. SQLite accepts user_id because a sort term may match a result
             // column of any of the combined SELECTs.
             b.Select("user", "")
                 .Fields({"id"})
                 .Union()
                 .Select("banned", "")
                 .Fields({"user_id"})
                 .OrderBy("user_id", OrderType::DESC)
                 .Limit(5, 0);
         },
         "SELECT id\nFROM user\nUNION\nSELECT user_id\nFROM banned\nORDER BY \n\tuser_id DESC \nLIMIT "
         "5\n\n\n"},
        // The first query's ORDER BY and LIMIT stay in front of the keyword, where SQLite
        // does not take them.
        {"order before the keyword",
         [](auto& b) {
             b.Select("user", "")
                 .Fields({"id"})
                 .OrderBy("id", OrderType::ASC)
                 .Limit(2, 0)
                 .Union()
                 .Select("banned", "")
                 .Fields({"user_id"});
         },
         "SELECT id\nFROM user\nORDER BY \n\tid ASC \nLIMIT 2\nUNION\nSELECT user_id\nFROM banned\n\n\n",
         false},
    });
}

// A builder has one place for a combined query, shared by the different set operations, and a
// second request must throw instead of replacing the first.
TEST(QueryBuilderTest, OneCombinedQueryPerBuilder) {
    SqliteQueryBuilder b;
    // Union gives back the new builder; the reference is kept to go on with it after b has been
    // tested.
    auto& first = b.Select("user", "").Fields({"id"}).Union();
    first.Select("banned", "").Fields({"user_id"});
    try {
        b.UnionAll();
        // Reached only if nothing was thrown, which the handler below would otherwise let pass
        // unnoticed.
        FAIL() << "a second combined query was accepted";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Cannot use combined Query second time.");
    }
    // The rule does not depend on the keyword: after a Union the other operations are refused too.
    EXPECT_THROW(b.Except(), std::logic_error);
    EXPECT_THROW(b.Intercept(), std::logic_error);
    // A combined builder may start one of its own, and only one.
    first.Except().Select("score", "").Fields({"user_id"});
    EXPECT_THROW(first.Union(), std::logic_error);
    // The text holds just the two accepted operations, so the refused calls changed nothing.
    EXPECT_EQ(b.GetCommandText(),
              "SELECT id\nFROM user\nUNION\nSELECT user_id\nFROM banned\nEXCEPT\nSELECT user_id\nFROM "
              "score\n\n\n\n");
    // Sub-query builders follow the same rule.
    auto& in = b.Where().Expr("id").In();
    in.Union();
    EXPECT_THROW(in.Union(), std::logic_error);
}

// Asking for the text must not use up or repeat the parts that the builder has gathered.
TEST(QueryBuilderTest, ReadingTheTextChangesNothing) {
    SqliteQueryBuilder b;
    // Mixes a condition scope with a combined query, so that both kinds of part are read twice.
    b.Select("user", "u").Where().Expr("id").GreaterThan(1).End().Union().Select("banned", "");
    std::string first = b.GetCommandText();
    EXPECT_EQ(b.GetCommandText(), first);
    // A top-level builder does not take the text of a sub-query handed to it directly.
    EXPECT_THROW(b.ApplySubSelect(SenderKind::SubQuery, "x"), std::logic_error);
}

// A parent of the single-expression scope that records what it is handed.
struct Recorder {
    // Holds the texts in the order they arrive, from both scopes of the test below.
    std::vector<std::string> tokens;
    // ExprScope takes its parent's type as a template argument, so this one function is all it
    // needs and no base class is involved.
    void ApplyExpr(SenderKind, const std::string& token) { tokens.push_back(token); }
};

// This scope keeps a single condition, unlike the WHERE scope, which joins all it is given.
TEST(QueryBuilderTest, SingleExpressionScope) {
    Recorder recorder;
    ExprScope<Recorder> scope(recorder);
    // The second condition replaces the first: "u.id != 5" is not among the recorded texts.
    scope.Expr("u", "id").Not().Equals(5).Expr("name").Like("a%");
    scope.End();
    ExprScope<Recorder> sub(recorder);
    // The first End closes the sub-query and the second hands the finished condition to the
    // recorder.
    sub.Expr("id").In().Select("banned", "").Fields({"user_id"}).End().End();
    // One text arrives per ended scope. The space behind the sub-query's bracket is part of the
    // text handed over.
    EXPECT_EQ(recorder.tokens,
              (std::vector<std::string>{"name LIKE 'a%'", "id IN (SELECT user_id\nFROM banned\n\n) "}));
}

// In C++ a string literal converts to bool more readily than to std::string. Without an overload
// for const char* the text "abc" would choose bool and be written as 1.
TEST(QueryBuilderTest, StringLiteralsNeverBindToBool) {
    SqliteQueryBuilder b;
    b.Select("user", "").Where().Expr("name").Equals("abc").End();
    // The select list has its own value call, so it is checked apart from the conditions.
    b.Fields().Expr().SetExpr("abc", "").End();
    EXPECT_EQ(b.GetCommandText(), "SELECT 'abc'\nFROM user\nWHERE \n\tname = 'abc' \n\n");
}

// NaN and infinity have no SQL literal, so the comparison itself throws, before any text is handed
// over.
TEST(QueryBuilderTest, NonFiniteValuesAreRefused) {
    SqliteQueryBuilder b;
    auto& w = b.Select("user", "").Where();
    EXPECT_THROW(w.Expr("score").Equals(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    // The lower bound is a valid number. One bad bound is enough to refuse the whole range.
    EXPECT_THROW(w.Expr("score").Between(0.0f, std::numeric_limits<float>::infinity()),
                 std::invalid_argument);
    // The scope is still usable after the exceptions. The columns named before them were never
    // completed, so it ends empty and no WHERE is written.
    w.End();
    EXPECT_EQ(b.GetCommandText(), "SELECT * \nFROM user\n\n");
}

}  // namespace
