/*
 * Runs SqliteDatabase against real files in a temporary folder and checks its return values
 * together with the exact log lines it leaves. A test usually opens the "game" database with one
 * Players table, writes rows through the Replace and Delete calls, and reads them back with Query.
 * The persistent data path has to be set before a schema is built by name, because the file path
 * is derived from it. Rejected or failed writes return -1 and log the reason, while driver errors
 * in queries and in construction are thrown as SqliteException.
 */
#include "storage/sqlite/SqliteDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/Reset.h"
#include "engine/Debug.h"
#include "storage/sqlite/Driver/SqliteException.h"
#include "storage/sqlite/SqliteQuery.h"
#include "storage/sqlite/SqliteQueryBuilder.h"
#include "storage/sqlite/SqliteUtilities.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace Corvane::Framework::Services::SQLite;
using Driver::SqliteException;
using Engine::LogType;

using Row = std::vector<SqliteField>;

// The constructor already adds the key column, so the table has four columns: id, name (NOT NULL),
// and the nullable score and level. The last argument of AddField is true for a nullable column.
SqliteTable PlayersTable() {
    SqliteTable t("Players", "id", SqliteFieldType::Int);
    t.AddField("name", SqliteFieldType::String, false);
    t.AddField("score", SqliteFieldType::Float, true);
    t.AddField("level", SqliteFieldType::Int, true);
    return t;
}

// The fields stand in the order of the table's columns, and later tests count on it: index 1 is
// the name and index 3 the level. A score or level left out stays in the row as a field without a
// value, so the INSERT command still names its column.
Row Player(int id, std::string name, SqliteValue score = {}, SqliteValue level = {}) {
    return {SqliteField("id", SqliteFieldType::Int, std::int32_t{id}),
            SqliteField("name", SqliteFieldType::String, name),
            SqliteField("score", SqliteFieldType::Float, score),
            SqliteField("level", SqliteFieldType::Int, level)};
}

// A fresh folder per test as the persistent data folder, and the engine log captured.
class SqliteDatabaseTest : public TestSupport::SingletonTest {
protected:
    // The path is set before a test body builds a schema, since "game" resolves to game.db in that
    // folder. The log capture also starts before the first open, so the line about the opening is
    // part of what it holds.
    void SetUp() override {
        TestSupport::SingletonTest::SetUp();
        SqliteUtilities::PersistentDataPath(dir_.Path().string());
        log_ = std::make_unique<Engine::ScopedLogCapture>();
    }
    // Databases are locals of the test bodies and already gone here, so what they log on closing
    // still meets a live capture.
    void TearDown() override {
        log_.reset();
        TestSupport::SingletonTest::TearDown();
    }

    // Each call makes a separate database object over the same file for the same name. What an
    // earlier object wrote is therefore visible to the next one.
    std::unique_ptr<SqliteDatabase> Open(const std::string& name = "game") {
        return std::make_unique<SqliteDatabase>(SqliteSchema(name, PlayersTable()));
    }
    // Counts by fetching the rows. The result of Query is dereferenced unchecked, so the
    // connection must be open.
    std::size_t RowCount(SqliteDatabase& db) { return db.Query("SELECT * FROM Players")->rows.size(); }
    // Holds only entries of type Error. Warnings and logged exceptions have their own types and
    // must be checked separately.
    std::vector<std::string> Errors() { return (*log_)->Lines(LogType::Error); }

    // Lives as long as the fixture, so the folder outlasts the databases that the test bodies open
    // in it.
    TestSupport::TempDir dir_;
    std::unique_ptr<Engine::ScopedLogCapture> log_;
};

TEST_F(SqliteDatabaseTest, OpensTheFileAndCreatesMissingTables) {
    auto db = Open();
    std::string path = dir_.File("game.db");
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE((*log_)->Contains(LogType::Log, "[SQLITE] opened connection to database: URI=file:" + path));
    EXPECT_EQ(db->GetConnectionState(), ConnectionState::Open);
    EXPECT_TRUE(db->IsConnectionOpen());
    ASSERT_NE(db->Connection(), nullptr);
    EXPECT_EQ(db->ReplaceRowInTable("Players", Player(1, "ann", 2.5f, 3)), 1);
    db.reset();
    // A second open of the same file keeps its table and rows.
    auto again = Open();
    // The creation command says IF NOT EXISTS, so running it over the existing table is no error
    // and leaves the row in place.
    EXPECT_EQ(RowCount(*again), 1u);
}

TEST_F(SqliteDatabaseTest, RowsReadBackByDeclaredType) {
    auto db = Open();
    // The name would end the statement and drop the table if it were pasted into the SQL text. It
    // comes back unchanged because the command carries placeholders such as @name and the values
    // are bound to them.
    ASSERT_EQ(
        db->ReplaceRowInTable("Players", Player(1, "it's'); DROP TABLE Players; --", 2.5f, std::int64_t{7})),
        1);
    // SqlNull is an explicit NULL for the score, and the bool given for the level is stored as the
    // integer 1.
    ASSERT_EQ(db->ReplaceRowInTable("Players", Player(2, "bo", SqlNull{}, true)), 1);
    SqliteQuery q("Players");
    // SQLite promises no row order without ORDER BY, and the checks below address the rows by
    // index.
    q.orderByFieldName = "id";
    auto result = db->Query(q);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->rows.size(), 2u);
    const auto& first = result->rows[0];
    ASSERT_EQ(first.fields.size(), 4u);
    EXPECT_EQ(first.fields[0].first.name, "id");
    EXPECT_EQ(first.fields[0].first.type, SqliteFieldType::Int);
    // Each result field is a pair: the first part describes the column and carries no value, the
    // second is the value read.
    EXPECT_TRUE(IsAbsent(first.fields[0].first.value));
    // The id was written as a 32-bit integer but reads back as a 64-bit one, so callers must
    // expect std::int64_t from INTEGER columns. The REAL score below comes back as a float.
    EXPECT_EQ(first.fields[0].second, SqliteValue(std::int64_t{1}));
    EXPECT_EQ(*first.GetValue("name"), SqliteValue(std::string("it's'); DROP TABLE Players; --")));
    EXPECT_EQ(*first.GetValue("score"), SqliteValue(2.5f));
    EXPECT_EQ(*first.GetValue("level"), SqliteValue(std::int64_t{7}));
    // An unknown column gives a null pointer rather than an exception, so a caller unsure of the
    // name has to test before dereferencing.
    EXPECT_EQ(first.GetValue("missing"), nullptr);
    const auto& second = result->rows[1];
    EXPECT_EQ(*second.GetValue("score"), SqliteValue(SqlNull{}));
    EXPECT_EQ(*second.GetValue("level"), SqliteValue(std::int64_t{1}));
    // Replacing by key keeps one row per key.
    EXPECT_EQ(db->ReplaceRowInTable("Players", Player(2, "bob")), 1);
    EXPECT_EQ(RowCount(*db), 2u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SqliteDatabaseTest, QueriesOfBuildersAndExpressions) {
    auto db = Open();
    ASSERT_EQ(db->ReplaceRowsInTable(
                  "Players", {Player(1, "a", 1.0f, 1), Player(2, "b", 2.0f, 1), Player(3, "c", 3.0f, 2)}),
              3);
    // Level 1 has the ids 1 and 2, level 2 only the id 3. Grouping by level gives counts of 2 and
    // 1, and HAVING count > 1 keeps just the first group, so one row with level 1 and n = 2 is
    // left.
    SqliteQueryBuilder b;
    b.Select("Players", "p").Fields().Field("p", "level", "").Count("p", "id", "n").End();
    b.GroupBy("p", "level").Having().Count("id").GreaterThan(1).End();
    auto result = db->QueryTable(b);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->rows.size(), 1u);
    EXPECT_EQ(*result->rows[0].GetValue("level"), SqliteValue(std::int64_t{1}));
    // A column without a declared type takes the type of its value.
    EXPECT_EQ(result->rows[0].fields[1].first.type, SqliteFieldType::Int);
    EXPECT_EQ(*result->rows[0].GetValue("n"), SqliteValue(std::int64_t{2}));
    EXPECT_TRUE(Errors().empty());
    // A statement without rows gives an empty result.
    EXPECT_TRUE(db->Query("DELETE FROM Players WHERE id = 3")->rows.empty());
    EXPECT_EQ(RowCount(*db), 2u);
}

TEST_F(SqliteDatabaseTest, UnknownDeclaredTypesLogOncePerRow) {
    auto db = Open();
    db->Query("CREATE TABLE Flags (id INTEGER PRIMARY KEY, on_off BOOLEAN)");
    // One Query call may hold several statements and runs them all: the SELECT below finds both
    // rows. A single SqliteStatement, in contrast, refuses such a text.
    db->Query("INSERT INTO Flags VALUES (1, 1); INSERT INTO Flags VALUES (2, 0);");
    auto result = db->Query("SELECT * FROM Flags");
    ASSERT_EQ(result->rows.size(), 2u);
    // BOOLEAN is not one of the known type texts INTEGER, REAL and TEXT, so the column type is
    // Undefined. The value itself is still delivered, as the integer SQLite stored.
    EXPECT_EQ(result->rows[0].fields[1].first.type, SqliteFieldType::Undefined);
    EXPECT_EQ(*result->rows[1].GetValue("on_off"), SqliteValue(std::int64_t{0}));
    // Two rows were read, so the same line is expected twice: the declared type is looked up again
    // for each row.
    EXPECT_EQ(Errors(),
              (std::vector<std::string>(2, "[SQLITE] Tried to get undefined SQLite field type=BOOLEAN")));
}

TEST_F(SqliteDatabaseTest, DriverErrorsOfQueriesAndConstructionReachTheCaller) {
    auto db = Open();
    // Query passes driver errors on as exceptions, unlike the Replace and Delete calls, which turn
    // them into -1 and log lines.
    EXPECT_THROW(db->Query("SELECT * FROM Nope"), SqliteException);
    try {
        db->Query("SELECT FROM");
    } catch (const SqliteException& e) {
        EXPECT_NE(std::string(e.what()).find("syntax error"), std::string::npos) << e.what();
    }
    // SQLite creates a missing database file but not the folders above it, so the constructor
    // fails while opening.
    SqliteSchema missingFolder(SqliteDatabaseInfo{dir_.File("no/such/folder/x.db"), "x"}, PlayersTable());
    EXPECT_THROW(SqliteDatabase{missingFolder}, SqliteException);
    // AddField accepts the second "a" and the creation command lists it twice. The mistake
    // surfaces only when SQLite runs that command during construction.
    SqliteTable broken("Broken", "id", SqliteFieldType::Int);
    broken.AddField("a", SqliteFieldType::Int, false);
    broken.AddField("a", SqliteFieldType::Int, false);
    EXPECT_THROW(SqliteDatabase(SqliteSchema("broken", broken)), SqliteException);
}

TEST_F(SqliteDatabaseTest, ClosedConnection) {
    auto db = Open();
    ASSERT_EQ(db->ReplaceRowInTable("Players", Player(9, "before")), 1);
    EXPECT_TRUE(db->TryCloseConnection());
    EXPECT_EQ(db->GetConnectionState(), ConnectionState::Closed);
    EXPECT_FALSE(db->IsConnectionOpen());
    EXPECT_EQ(db->Connection(), nullptr);
    // Only the call that really closes the connection returns true; here there is nothing left to
    // close.
    EXPECT_FALSE(db->TryCloseConnection());
    db->CloseConnectionImmediately();
    // A query on a closed connection gives an empty optional and adds no error line, which is why
    // three lines, not four, are expected below.
    EXPECT_FALSE(db->Query("SELECT 1").has_value());
    EXPECT_EQ(db->ReplaceRowInTable("Players", Player(1, "a")), -1);
    EXPECT_EQ(db->ReplaceRowsInTable("Players", {Player(1, "a"), Player(2, "b")}), -1);
    EXPECT_EQ(db->DeleteRowInTable("Players", SqliteField("id", SqliteFieldType::Int, 1)), -1);
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{
                  "[SQLITE] tried to replace row in table Players but database connection is closed",
                  "[SQLITE] tried to replace rows in table Players but database connection is closed",
                  "[SQLITE] tried to delete rows in table Players but database connection is closed"}));
    // The same object can be opened again and goes back to the same file: row 9 from before the
    // closing and row 1 make two.
    db->OpenConnection();
    EXPECT_EQ(db->ReplaceRowInTable("Players", Player(1, "a")), 1);
    EXPECT_EQ(RowCount(*db), 2u);
}

// The same kind of write runs before and after the table is dropped, created again and widened.
// Each one has to meet the table as it is at that moment, not as it was at an earlier write.
TEST_F(SqliteDatabaseTest, WritesFollowSchemaChanges) {
    auto db = Open();
    ASSERT_EQ(db->ReplaceRowInTable("Players", Player(1, "a")), 1);
    db->Query("DROP TABLE Players");
    EXPECT_EQ(db->ReplaceRowInTable("Players", Player(2, "b")), -1);
    EXPECT_NE(Errors().at(0).find("no such table: Players"), std::string::npos) << Errors().at(0);
    // Creates the missing table on the connection that is already open. The new table is empty, so
    // row 1 does not come back.
    db->CreateSchema(SqliteSchema("game", PlayersTable()));
    EXPECT_EQ(db->ReplaceRowInTable("Players", Player(3, "c")), 1);
    db->Query("ALTER TABLE Players ADD COLUMN extra TEXT");
    Row wider = Player(4, "d");
    wider.push_back(SqliteField("extra", SqliteFieldType::String, "x"));
    // Rows of one batch may have different columns: the first has four fields, the second also
    // fills "extra". The schema object does not know that column, which passes because validation
    // is off by default.
    EXPECT_EQ(db->ReplaceRowsInTable("Players", {Player(5, "e"), wider}), 2);
    EXPECT_EQ(*db->Query("SELECT extra FROM Players WHERE id = 4")->rows.at(0).GetValue("extra"),
              SqliteValue(std::string("x")));
    // Row 1 went with the dropped table and row 2 was never written, which leaves 3, 4 and 5.
    EXPECT_EQ(RowCount(*db), 3u);
}

TEST_F(SqliteDatabaseTest, MissingData) {
    auto db = Open();
    EXPECT_EQ(db->ReplaceRowInTable("Players", {}), -1);
    EXPECT_EQ(db->ReplaceRowsInTable("Players", {}), -1);
    // The field names a column but has no value, so there is nothing to match. That is only a
    // warning, whereas the empty replaces are errors.
    EXPECT_EQ(db->DeleteRowInTable("Players", SqliteField("id", SqliteFieldType::Int)), -1);
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "[SQLITE] tried to replace row in table Players but no data was provided",
                            "[SQLITE] tried to replace rows in table Players but no data was provided"}));
    // The text is compared exactly, including the two spaces after the tag.
    EXPECT_EQ((*log_)->Lines(LogType::Warning),
              (std::vector<std::string>{
                  "[SQLITE]  tried to delete rows in table Players but no data was provided"}));
}

TEST_F(SqliteDatabaseTest, BatchIsAllOrNothing) {
    auto db = Open();
    // A batch returns the number of rows written, and a batch of one row returns 1.
    EXPECT_EQ(db->ReplaceRowsInTable("Players", {Player(1, "a"), Player(2, "b"), Player(3, "c")}), 3);
    EXPECT_EQ(db->ReplaceRowsInTable("Players", {Player(4, "d")}), 1);
    EXPECT_EQ(RowCount(*db), 4u);

    // The second row breaks NOT NULL: the first is rolled back with it.
    Row bad = Player(6, "x");
    // Index 1 is the name, which the table declares NOT NULL.
    bad[1].value = SqlNull{};
    // Row 5 is valid by itself, but the transaction around the batch undoes it when row 6 fails.
    // The count stays at the 4 rows written before.
    EXPECT_EQ(db->ReplaceRowsInTable("Players", {Player(5, "e"), bad, Player(7, "g")}), -1);
    EXPECT_EQ(RowCount(*db), 4u);
    auto errors = Errors();
    // One failure leaves two error lines, first the reason with the command, then the rollback.
    // The exception is logged as an entry of its own type and does not count here.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(
        errors[0],
        "[SQLITE] INSERT command failed, reason=NOT NULL constraint failed: Players.name, command=INSERT OR "
        "REPLACE INTO Players (id, name, score, level) VALUES (@id, @name, @score, @level);");
    EXPECT_EQ(errors[1], "[SQLITE] Transaction failed -- rolling back");
    auto exceptions = (*log_)->Lines(LogType::Exception);
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_EQ(
        exceptions[0],
        "Corvane.Framework.Services.SQLite.Driver.SqliteException: NOT NULL constraint failed: Players.name");

    // The connection is usable afterwards and in autocommit again.
    EXPECT_EQ(db->ReplaceRowInTable("Players", Player(5, "e")), 1);
    // Id 5 could be written now because the failed batch left no trace of it: 4 + 1 = 5.
    EXPECT_EQ(RowCount(*db), 5u);
}

TEST_F(SqliteDatabaseTest, BatchThatCannotBeginLeavesTheCallersTransaction) {
    auto db = Open();
    // This transaction belongs to the caller, not to the database object.
    db->Query("BEGIN");
    // A single-row write starts no transaction of its own, so it joins the open one.
    EXPECT_EQ(db->ReplaceRowInTable("Players", Player(1, "a")), 1);
    // A batch starts with its own BEGIN, which SQLite refuses inside an open transaction. It fails
    // before writing a row.
    EXPECT_EQ(db->ReplaceRowsInTable("Players", {Player(2, "b"), Player(3, "c")}), -1);
    auto errors = Errors();
    // A second line about rolling back would mean that the caller's transaction was undone
    // together with row 1.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(
        errors[0],
        "[SQLITE] INSERT OR REPLACE multiple rows failed with exception: cannot start a transaction within a "
        "transaction");
    // COMMIT would fail if no transaction were open, so passing it shows that the caller's one
    // survived.
    db->Query("COMMIT");
    EXPECT_EQ(RowCount(*db), 1u);
}

TEST_F(SqliteDatabaseTest, UnexpectedChangeCounts) {
    auto db = Open();
    // RAISE(IGNORE) skips the insert of id 99 without an error, so SQLite reports success with 0
    // changed rows. A single-row replace must change exactly one row and treats any other count as
    // a failure.
    db->Query(
        "CREATE TRIGGER skip BEFORE INSERT ON Players WHEN NEW.id = 99 BEGIN SELECT RAISE(IGNORE); END;");
    EXPECT_EQ(db->ReplaceRowInTable("Players", Player(99, "z")), -1);
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "[SQLITE] Tried to update a row in table Players but got unexpected result=0"}));
    (*log_)->Clear();
    // The braces leave the score without a value so that the last argument can give both rows
    // level 5.
    ASSERT_EQ(db->ReplaceRowsInTable("Players", {Player(1, "a", {}, 5), Player(2, "b", {}, 5)}), 2);
    // With validation off, a delete may name any column. Here level = 5 matches two rows, and
    // since a delete is meant to hit at most one, the count of 2 is reported as -1.
    EXPECT_EQ(db->DeleteRowInTable("Players", SqliteField("level", SqliteFieldType::Int, 5)), -1);
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "[SQLITE] Tried to DELETE a row in table Players but got unexpected result=2"}));
}

TEST_F(SqliteDatabaseTest, DeleteByPrimaryKey) {
    auto db = Open();
    ASSERT_EQ(db->ReplaceRowsInTable("Players", {Player(1, "a"), Player(2, "b")}), 2);
    EXPECT_EQ(db->DeleteRowInTable("Players", SqliteField("id", SqliteFieldType::Int, 1)), 1);
    // The row is already gone. Deleting nothing is a normal result of 0 and leaves no log entry,
    // unlike the failure against a missing table below.
    EXPECT_EQ(db->DeleteRowInTable("Players", SqliteField("id", SqliteFieldType::Int, 1)), 0);
    EXPECT_EQ(RowCount(*db), 1u);
    EXPECT_EQ((*log_)->Entries().size(), 1u);  // only the line of the opening
    EXPECT_EQ(db->DeleteRowInTable("Nope", SqliteField("id", SqliteFieldType::Int, 1)), -1);
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{
                  "[SQLITE] DELETE command failed, reason='no such table: Nope', command=DELETE FROM Nope "
                  "WHERE id = @id;"}));
    // The error object comes first, then the text line.
    auto entries = (*log_)->Entries();
    // The three entries are the line of the opening, the exception and the error text.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].type, LogType::Exception);
    EXPECT_EQ(entries[2].type, LogType::Error);
}

TEST_F(SqliteDatabaseTest, SchemaValidation) {
    auto db = Open();
    // Called without an argument, this only reads the switch. The switch is static, so it holds
    // for all database objects at once.
    EXPECT_FALSE(SqliteDatabase::EnableSchemaValidation());
    // Off: an unknown column reaches the driver.
    Row unknown = Player(1, "a");
    unknown.push_back(SqliteField("bogus", SqliteFieldType::Int, 1));
    EXPECT_EQ(db->ReplaceRowInTable("Players", unknown), -1);
    EXPECT_NE(
        Errors().at(0).find("[SQLITE] INSERT command failed, reason=table Players has no column named bogus"),
        std::string::npos);
    (*log_)->Clear();

    // From here on, rows and keys are compared with the schema before anything is sent to SQLite.
    SqliteDatabase::EnableSchemaValidation(true);
    Row wrongType = Player(1, "a");
    // Index 3 is the level. Only its declared type is changed, and that alone is enough to be
    // refused: the check compares types, not values.
    wrongType[3].type = SqliteFieldType::String;
    EXPECT_EQ(db->ReplaceRowInTable("Players", unknown), -1);
    EXPECT_EQ(db->ReplaceRowInTable("Nope", Player(1, "a")), -1);
    EXPECT_EQ(db->ReplaceRowsInTable("Players", {Player(1, "a"), wrongType}), -1);
    // With validation on, a delete accepts nothing but the primary key, by name and by type.
    // Deleting by another column works only while it is off.
    EXPECT_EQ(db->DeleteRowInTable("Players", SqliteField("name", SqliteFieldType::String, "a")), -1);
    EXPECT_EQ(db->DeleteRowInTable("Players", SqliteField("id", SqliteFieldType::String, "1")), -1);
    EXPECT_EQ(db->DeleteRowInTable("Nope", SqliteField("id", SqliteFieldType::Int, 1)), -1);
    EXPECT_EQ(
        Errors(),
        (std::vector<std::string>{
            "[SQLITE] INSERT OR REPLACE single row failed -- validation error: [SQLITE] schema validation "
            "failed "
            "in table Players: field bogus not found",
            "[SQLITE] INSERT OR REPLACE single row failed -- validation error: [SQLITE] schema validation "
            "failed: "
            "table Nope not found in database game",
            "[SQLITE] INSERT OR REPLACE multiple rows failed -- validation error: [SQLITE] type String for "
            "field "
            "level in table Players does not match expected type Int",
            "[SQLITE] DELETE command failed -- validation error: [SQLITE] schema validation failed in table "
            "Players: index name does not match primary key id",
            "[SQLITE] DELETE command failed -- validation error: [SQLITE] schema validation failed in table "
            "Players: index type String does not match primary key type Int",
            "[SQLITE] DELETE command failed -- validation error: [SQLITE] schema validation failed: table "
            "Nope "
            "not found in database game"}));
    // Nothing of the failed batch was written, not even its valid first row.
    EXPECT_EQ(RowCount(*db), 0u);
    // The refusals come from the validation and not from the driver, so no exception was logged.
    EXPECT_EQ((*log_)->Count(LogType::Exception), 0u);

    // A row that leaves out a NOT NULL column passes validation and fails in the driver.
    (*log_)->Clear();
    // Validation looks only at the fields that are present, so a missing name is left for SQLite
    // to reject.
    EXPECT_EQ(db->ReplaceRowInTable("Players", {SqliteField("id", SqliteFieldType::Int, 1)}), -1);
    EXPECT_NE(Errors().at(0).find(
                  "[SQLITE] INSERT command failed, reason=NOT NULL constraint failed: Players.name"),
              std::string::npos);
    EXPECT_EQ(db->ReplaceRowsInTable("Players", {Player(1, "a"), Player(2, "b")}), 2);
    EXPECT_EQ(db->DeleteRowInTable("Players", SqliteField("id", SqliteFieldType::Int, 2)), 1);

    // The switch is process-wide state, and the reset puts it back to off so that it does not
    // carry over into other tests.
    Base::ResetAllSingletons();
    EXPECT_FALSE(SqliteDatabase::EnableSchemaValidation());
}

TEST_F(SqliteDatabaseTest, DeletingTheDatabaseFile) {
    std::string path = dir_.File("game.db");
    auto db = Open();
    // A file held by an open connection is refused: the call returns false, logs an error and
    // leaves the file alone.
    EXPECT_FALSE(SqliteUtilities::DeleteDatabaseFile("game"));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{"[SQLITE] database file is open and was not deleted: " + path}));
    db.reset();
    // SQLite keeps its rollback journal, write-ahead log and shared memory in files with these
    // suffixes. They have to go together with the database, because a leftover journal could be
    // applied to a new file of the same name.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::ofstream(path + suffix) << "stale";
    }
    EXPECT_TRUE(SqliteUtilities::DeleteDatabaseFile(SqliteDatabaseInfo::FromPath(path)));
    EXPECT_TRUE((*log_)->Contains(LogType::Warning, "[SQLITE] deleted database file: " + path));
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        EXPECT_FALSE(std::filesystem::exists(path + suffix)) << suffix;
    }
    // Deleting a file that is not there also returns false, but is logged as plain information and
    // not as an error.
    EXPECT_FALSE(SqliteUtilities::DeleteDatabaseFile("game"));
    EXPECT_TRUE((*log_)->Contains(LogType::Log, "[SQLITE] database file does not exist: " + path));
    // A closed connection no longer holds the file.
    auto reopened = Open();
    // The object stays alive and only its connection is closed, which is enough to free the file.
    reopened->CloseConnectionImmediately();
    EXPECT_TRUE(SqliteUtilities::DeleteDatabaseFile("game"));
}

}  // namespace
