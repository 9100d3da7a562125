/*
 * Checks the parts of the SQLite layer that produce text and values: type names, creation
 * commands, simple queries, validation messages, typed copies of fields and database paths.
 * Expected SQL is mostly compared as exact text, and the creation commands are also handed to
 * SQLite to see that it accepts them. Validation reports a problem as a returned message, an
 * unknown type is logged and replaced by a placeholder, and a value that cannot be converted
 * throws. The persistent data path is process-wide, so the path test sets it first and resets it
 * at the end.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "base/Reset.h"
#include "engine/Debug.h"
#include "storage/sqlite/SqliteField.h"
#include "storage/sqlite/SqliteQuery.h"
#include "storage/sqlite/SqliteSchema.h"
#include "storage/sqlite/SqliteUtilities.h"
#include "tests/storage/sqlite/SqlFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace Corvane::Framework::Services::SQLite;
using Engine::LogType;

// Shares the singleton base fixture with the database tests, because the data path set here is
// state of the whole process.
class SqliteSchemaTest : public TestSupport::SingletonTest {};

TEST_F(SqliteSchemaTest, NativeTypeTexts) {
    Engine::ScopedLogCapture log;
    EXPECT_STREQ(SqliteField::GetNativeType(SqliteFieldType::Int), "INTEGER");
    EXPECT_STREQ(SqliteField::GetNativeType(SqliteFieldType::Float), "REAL");
    EXPECT_STREQ(SqliteField::GetNativeType(SqliteFieldType::String), "TEXT");
    EXPECT_EQ(log->Count(LogType::Error), 0u);
    // A type without a native name does not throw. It yields the text UNDEFINED and logs an error,
    // so the mistake would otherwise show up only in the SQL built from it.
    EXPECT_STREQ(SqliteField::GetNativeType(SqliteFieldType::Undefined), "UNDEFINED");
    // The value 7 is no named type, so the log line shows the number where the case above shows
    // the name Undefined.
    EXPECT_STREQ(SqliteField::GetNativeType(static_cast<SqliteFieldType>(7)), "UNDEFINED");

    EXPECT_EQ(SqliteField::GetFieldTypeFromNativeType("INTEGER"), SqliteFieldType::Int);
    EXPECT_EQ(SqliteField::GetFieldTypeFromNativeType("REAL"), SqliteFieldType::Float);
    EXPECT_EQ(SqliteField::GetFieldTypeFromNativeType("TEXT"), SqliteFieldType::String);
    // The lookup is case-sensitive: "integer" is not recognised although SQLite itself ignores
    // case in type names.
    EXPECT_EQ(SqliteField::GetFieldTypeFromNativeType("integer"), SqliteFieldType::Undefined);
    EXPECT_EQ(log->Lines(LogType::Error),
              (std::vector<std::string>{"[SQLITE] Tried to get undefined SQLite field type=Undefined",
                                        "[SQLITE] Tried to get undefined SQLite field type=7",
                                        "[SQLITE] Tried to get undefined SQLite field type=integer"}));
    // This constructor takes the native type text and translates it into the enum, and
    // sqliteNativeType() turns it back.
    SqliteField byText("k", "REAL", 1.5f);
    EXPECT_EQ(byText.type, SqliteFieldType::Float);
    EXPECT_STREQ(byText.sqliteNativeType(), "REAL");
}

TEST_F(SqliteSchemaTest, CreateCommands) {
    SqliteTable prefs("KeyValuePair", "key", SqliteFieldType::String);
    prefs.AddField("type", SqliteFieldType::Int, false);
    prefs.AddField("stringValue", SqliteFieldType::String, true);
    prefs.AddField("intValue", SqliteFieldType::Int, true);
    prefs.AddField("boolValue", SqliteFieldType::Int, true);
    prefs.AddField("floatValue", SqliteFieldType::Float, true);
    prefs.AddField("updatedAt", SqliteFieldType::Int, false);
    prefs.AddField("revision", SqliteFieldType::Int, false);
    // The key column comes first and is marked PRIMARY KEY only. The others follow in the order
    // they were added, each with NULL or NOT NULL from its last argument.
    EXPECT_EQ(
        prefs.GetCreateCommand(),
        "CREATE TABLE IF NOT EXISTS 'KeyValuePair' ('key' TEXT PRIMARY KEY, 'type' INTEGER NOT NULL, "
        "'stringValue' TEXT NULL, 'intValue' INTEGER NULL, 'boolValue' INTEGER NULL, 'floatValue' REAL NULL, "
        "'updatedAt' INTEGER NOT NULL, 'revision' INTEGER NOT NULL);");

    SqliteTable only("T", "id", SqliteFieldType::Int);
    EXPECT_EQ(only.GetCreateCommand(), "CREATE TABLE IF NOT EXISTS 'T' ('id' INTEGER PRIMARY KEY);");

    // A field added twice is written twice; one named like the primary key is left out.
    SqliteTable twice("D", "id", SqliteFieldType::Int);
    twice.AddField("a", SqliteFieldType::String, false);
    twice.AddField("a", SqliteFieldType::String, false);
    // The creation command skips this field because the key already has its name, although the
    // list of fields keeps it.
    twice.AddField("id", SqliteFieldType::String, true);
    EXPECT_EQ(
        twice.GetCreateCommand(),
        "CREATE TABLE IF NOT EXISTS 'D' ('id' INTEGER PRIMARY KEY, 'a' TEXT NOT NULL, 'a' TEXT NOT NULL);");
    // The four entries are the key, "a" twice and the second "id".
    ASSERT_EQ(twice.fields.size(), 4u);
    EXPECT_EQ(twice.fields.front().name, "id");
    // Two fields are called "id". The search returns the first, which is the Int key and not the
    // String field added later.
    EXPECT_EQ(twice.GetField("id")->type, SqliteFieldType::Int);
    // Field names are matched with case here, and table names below as well, although SQLite
    // treats identifiers without regard to case.
    EXPECT_EQ(twice.GetField("ID"), nullptr);

    SqliteTestSupport::FixtureDb db;
    // Having SQLite prepare the commands catches a syntax error that a comparison with expected
    // text would repeat.
    EXPECT_EQ(db.PrepareError(prefs.GetCreateCommand()), "");
    EXPECT_EQ(db.PrepareError(only.GetCreateCommand()), "");

    SqliteSchema schema(SqliteDatabaseInfo{"/tmp/x.db", "x"}, prefs);
    schema.AddTable(only);
    // One command per table, in the order in which the tables were added.
    EXPECT_EQ(schema.GetCreateCommands(),
              (std::vector<std::string>{prefs.GetCreateCommand(), only.GetCreateCommand()}));
    EXPECT_EQ(schema.GetTable("T")->name, "T");
    EXPECT_EQ(schema.GetTable("t"), nullptr);
    // The copy must carry the tables with it, not just the database info.
    SqliteSchema copy(schema);
    EXPECT_EQ(copy.GetCreateCommands(), schema.GetCreateCommands());
}

TEST_F(SqliteSchemaTest, TableValidationMessages) {
    SqliteTable t("T", "id", SqliteFieldType::Int);
    t.AddField("name", SqliteFieldType::String, true);
    // Only the fields that are given get checked. A row with no fields passes, and so does one
    // that leaves out the key.
    EXPECT_EQ(t.ValidateSchema({}), "");
    EXPECT_EQ(t.ValidateSchema({SqliteField("name", SqliteFieldType::String, "a")}), "");
    // This row has two mistakes, the unknown field "bogus" and the wrong type of "name". Checking
    // stops at the first one in field order, so only "bogus" is reported.
    EXPECT_EQ(t.ValidateSchema({SqliteField("id", SqliteFieldType::Int, 1),
                                SqliteField("bogus", SqliteFieldType::Int, 1),
                                SqliteField("name", SqliteFieldType::Int, 2)}),
              "[SQLITE] schema validation failed in table T: field bogus not found");
    EXPECT_EQ(t.ValidateSchema({SqliteField("name", SqliteFieldType::Int, 2)}),
              "[SQLITE] type Int for field name in table T does not match expected type String");
    EXPECT_EQ(t.ValidatePrimaryKey(SqliteField("id", SqliteFieldType::Int, 1)), "");
    // The type Int matches the key here, so the name alone is at fault. In the next case the name
    // fits and the type does not.
    EXPECT_EQ(t.ValidatePrimaryKey(SqliteField("name", SqliteFieldType::Int, 1)),
              "[SQLITE] schema validation failed in table T: index name does not match primary key id");
    EXPECT_EQ(t.ValidatePrimaryKey(SqliteField("id", SqliteFieldType::String, "1")),
              "[SQLITE] schema validation failed in table T: index type String does not match primary key "
              "type Int");
}

TEST_F(SqliteSchemaTest, SimpleQueryText) {
    struct Case {
        std::string condition;
        std::string order;
        SqliteOrderType type;
        int limit;
        const char* expected;
    };
    // Each clause appears only if it is set. A limit of 0 or -1 writes no LIMIT while 1 does, and
    // the order type matters only together with a field to order by. An order type outside the
    // enum does not throw but puts UNDEFINED into the SQL, and the condition goes into the text as
    // it stands.
    const Case cases[] = {
        {"id > 3", "name", SqliteOrderType::Descending, 10,
         "SELECT * FROM T WHERE id > 3 ORDER BY name DESC LIMIT 10;"},
        {"", "", SqliteOrderType::Ascending, 0, "SELECT * FROM T;"},
        {"", "name", SqliteOrderType::Ascending, -1, "SELECT * FROM T ORDER BY name ASC;"},
        {"", "name", static_cast<SqliteOrderType>(2), 0, "SELECT * FROM T ORDER BY name UNDEFINED;"},
        {"", "", SqliteOrderType::Ascending, 1, "SELECT * FROM T LIMIT 1;"},
    };
    for (const auto& c : cases) {
        SqliteQuery q("T");
        q.condition = c.condition;
        q.orderByFieldName = c.order;
        q.orderType = c.type;
        q.limit = c.limit;
        EXPECT_EQ(q.GetCommandText(), c.expected);
    }
    // A query with nothing set but its table therefore selects all rows, unordered and unlimited.
    SqliteQuery fresh("T");
    EXPECT_EQ(fresh.orderByFieldName, "");
    EXPECT_EQ(fresh.orderType, SqliteOrderType::Ascending);
    EXPECT_EQ(fresh.limit, 0);
}

TEST_F(SqliteSchemaTest, TypedCopies) {
    // CopyOf converts the value to the declared type of the field, and only that converted value
    // is compared.
    auto copy = [](SqliteFieldType type, SqliteValue value) {
        return SqliteField::CopyOf(SqliteField("f", type, value)).value;
    };
    // Int fields hold 32 bits after the copy, so a 64-bit 5 becomes a 32-bit 5.
    EXPECT_EQ(copy(SqliteFieldType::Int, std::int64_t{5}), SqliteValue(std::int32_t{5}));
    EXPECT_EQ(copy(SqliteFieldType::Int, true), SqliteValue(std::int32_t{1}));
    EXPECT_EQ(copy(SqliteFieldType::Int, 2.5), SqliteValue(std::int32_t{2}));
    // Leading blanks in a number text are accepted.
    EXPECT_EQ(copy(SqliteFieldType::Int, std::string(" 42")), SqliteValue(std::int32_t{42}));
    EXPECT_EQ(copy(SqliteFieldType::Float, std::string("2.5")), SqliteValue(2.5f));
    EXPECT_EQ(copy(SqliteFieldType::Float, std::int64_t{3}), SqliteValue(3.0f));
    EXPECT_EQ(copy(SqliteFieldType::String, std::int32_t{7}), SqliteValue(std::string("7")));
    // The text is the short form of the float, not the longer digits that 0.1f has when widened to
    // a double.
    EXPECT_EQ(copy(SqliteFieldType::String, 0.1f), SqliteValue(std::string("0.1")));
    EXPECT_EQ(copy(SqliteFieldType::String, true), SqliteValue(std::string("True")));
    // An undefined type has nothing to convert to, so the value passes through unchanged.
    EXPECT_EQ(copy(SqliteFieldType::Undefined, 0.25), SqliteValue(0.25));
    // A field without a value stays without one. An explicit SqlNull is different: converting it
    // to Float below throws.
    EXPECT_EQ(copy(SqliteFieldType::Int, SqliteValue()), SqliteValue());
    EXPECT_THROW(copy(SqliteFieldType::Int, std::string("abc")), std::invalid_argument);
    // 1 << 40 is 1099511627776, far above the 32-bit maximum of 2147483647. It is refused instead
    // of being cut down to a wrong number.
    EXPECT_THROW(copy(SqliteFieldType::Int, std::int64_t{1} << 40), std::invalid_argument);
    EXPECT_THROW(copy(SqliteFieldType::Float, SqlNull{}), std::invalid_argument);

    SqliteField f("f", SqliteFieldType::Int, std::int32_t{3});
    EXPECT_EQ(f.GetIntValue(), 3);
    // The getters do not convert. Asking for a type other than the one held throws, so CopyOf has
    // to come first where the type may differ.
    EXPECT_THROW(f.GetStringValue(), std::bad_variant_access);
    EXPECT_EQ(SqliteField("s", SqliteFieldType::String, "text").GetStringValue(), "text");
}

TEST_F(SqliteSchemaTest, PathsAndConnectionStrings) {
    SqliteUtilities::PersistentDataPath("/data/app");
    EXPECT_EQ(SqliteUtilities::GetPathToDatabaseFile("_PlayerPrefs"), "/data/app/_PlayerPrefs.db");
    EXPECT_EQ(SqliteDatabaseInfo::FromName("a"), (SqliteDatabaseInfo{"/data/app/a.db", "a"}));
    // Only the last extension is taken off, so "game.save.db" gives the name "game.save".
    EXPECT_EQ(SqliteDatabaseInfo::FromPath("/x/y/game.save.db"),
              (SqliteDatabaseInfo{"/x/y/game.save.db", "game.save"}));
    EXPECT_EQ(SqliteUtilities::GetConnectionString(SqliteDatabaseInfo{"/x/y.db", "y"}), "URI=file:/x/y.db");
    // A schema built from a name alone finds its file through the data path, which must be set by
    // then.
    EXPECT_EQ(SqliteSchema("b").info, (SqliteDatabaseInfo{"/data/app/b.db", "b"}));
    EXPECT_EQ(SqliteUtilities::GetSqliteVersion(), sqlite3_libversion());
    Base::ResetAllSingletons();
    // The reset drops the path set at the top of this test, so names resolve elsewhere afterwards.
    EXPECT_NE(SqliteUtilities::PersistentDataPath(), "/data/app");
}

}  // namespace
