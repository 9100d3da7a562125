/*
 * Runs an SQLiteExample against a real database file in a temporary directory and checks it
 * through its log, its settings and its connection state. The tests switch on request flags in the
 * settings, and one Update call then carries out everything requested. Several flags are often set
 * together, so the expected results also pin down the order in which Update handles them. Awake
 * has to come before the first Update, and the data path is set before either.
 */
#include "storage/sqlite/example/SQLiteExample.h"

#include <gtest/gtest.h>

#include "engine/Debug.h"
#include "storage/sqlite/SqliteUtilities.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace Corvane::Framework::Services::SQLite;
using namespace Corvane::Framework::Services::SQLite::Example;
using Engine::LogType;

class SQLiteExampleTest : public TestSupport::SingletonTest {
protected:
    // A new fixture object is made for each test, so no database file carries over. The locals of
    // a test body are destroyed before this member, so the example goes before its directory.
    TestSupport::TempDir dir_;
};

SQLiteExampleSettings Settings() {
    SQLiteExampleSettings s;
    s.databaseName = "example";
    s.table = SqliteTable("Items", "id", SqliteFieldType::Int);
    s.table.AddField("label", SqliteFieldType::String, true);
    s.table.AddField("weight", SqliteFieldType::Float, true);
    // The trailing bool is the row's insert flag. Only the second row starts with it set, and that
    // row leaves out weight.
    s.rows = {
        {{{"id", SqliteFieldType::Int, "", 1, 0},
          {"label", SqliteFieldType::String, "one", 0, 0},
          {"weight", SqliteFieldType::Float, "", 0, 1.5f}},
         false},
        {{{"id", SqliteFieldType::Int, "", 2, 0}, {"label", SqliteFieldType::String, "two", 0, 0}}, true},
    };
    s.deleteTarget = {"Items", {"id", SqliteFieldType::Int, "", 1, 0}};
    s.query = SqliteQuery("Items");
    s.query.orderByFieldName = "id";
    return s;
}

TEST_F(SQLiteExampleTest, PerformsEachRequestOnceInOrder) {
    SqliteUtilities::PersistentDataPath(dir_.Path().string());
    // Capturing has to start before Awake, which logs the SQLite version.
    Engine::ScopedLogCapture log;
    SQLiteExample example(Settings());
    example.Awake();
    ASSERT_NE(example.Database(), nullptr);
    EXPECT_TRUE(log->Contains(LogType::Log, "SQLite version: " + SqliteUtilities::GetSqliteVersion()));

    example.Settings().insertRow = true;
    example.Settings().runQuery = true;
    example.Update();
    EXPECT_EQ(example.connectionState(), ConnectionState::Open);
    EXPECT_FALSE(example.Settings().insertRow);
    EXPECT_FALSE(example.Settings().rows[1].insert);
    // One row, not two: insertRow wrote only the row flagged for insertion, id 2.
    EXPECT_TRUE(log->Contains(LogType::Log, "Query result: found 1 rows"));
    EXPECT_TRUE(log->Contains(LogType::Log, " [0] name=label, type=String, value=two"));
    EXPECT_TRUE(log->Contains(LogType::Log, " [0] name=weight, type=Float, value="));

    log->Clear();
    // Replacing ignores the insert flags, which are both false by now. Ids 1 and 2 are written,
    // then id 1 is deleted, which leaves id 2; deleting first would leave two rows.
    example.Settings().replaceRows = true;
    example.Settings().deleteRow = true;
    example.Settings().runQuery = true;
    example.Update();
    // All rows are written before the delete, and the query sees the result of both.
    EXPECT_TRUE(log->Contains(LogType::Log, "Query result: found 1 rows"));
    EXPECT_TRUE(log->Contains(LogType::Log, " [0] name=id, type=Int, value=2"));

    log->Clear();
    example.Settings().addEmptyRow = true;
    example.Settings().closeConnection = true;
    example.Settings().runQuery = true;
    example.Update();
    EXPECT_EQ(example.Settings().rows.size(), 3u);
    // The new row gets one entry per table field: id, label and weight.
    EXPECT_EQ(example.Settings().rows[2].entries.size(), 3u);
    EXPECT_EQ(example.Settings().rows[2].entries[1].fieldName, "label");
    EXPECT_TRUE(log->Contains(LogType::Log, "Closed the database connection."));
    // The close is handled before the query, so the query fails in the same Update.
    EXPECT_EQ(log->Lines(LogType::Error), (std::vector<std::string>{"Query failed!"}));

    log->Clear();
    example.Settings().closeConnection = true;
    example.Update();
    EXPECT_EQ(example.connectionState(), ConnectionState::Closed);
    EXPECT_EQ(log->Lines(LogType::Error),
              (std::vector<std::string>{"Failed to close the database connection!"}));

    log->Clear();
    example.Settings().openConnection = true;
    // Opening comes before the delete, which then finds no usable value in its target and gives a
    // warning.
    example.Settings().deleteTarget.entry.fieldType = SqliteFieldType::Undefined;
    example.Settings().deleteRow = true;
    example.Update();
    EXPECT_TRUE(log->Contains(LogType::Log, "Opened the database connection."));
    EXPECT_EQ(log->Lines(LogType::Error),
              (std::vector<std::string>{"[SQLITE] field id has unhandled field type: Undefined"}));
    EXPECT_EQ(
        log->Lines(LogType::Warning),
        (std::vector<std::string>{"[SQLITE]  tried to delete rows in table Items but no data was provided"}));
}

TEST_F(SQLiteExampleTest, DeletesTheFileOnStartWhenAsked) {
    SqliteUtilities::PersistentDataPath(dir_.Path().string());
    Engine::ScopedLogCapture log;
    {
        SQLiteExample first(Settings());
        first.Awake();
        first.Settings().replaceRows = true;
        first.Update();
    }
    // The first example is gone by here, so only the file could still hold its two rows. Finding 0
    // rows shows that the file was deleted and the table created again.
    SQLiteExampleSettings settings = Settings();
    settings.deleteOnStart = true;
    settings.runQuery = true;
    SQLiteExample second(settings);
    second.Awake();
    second.Update();
    EXPECT_TRUE(
        log->Contains(LogType::Warning, "[SQLITE] deleted database file: " + dir_.File("example.db")));
    EXPECT_TRUE(log->Contains(LogType::Log, "Query result: found 0 rows"));
}

}  // namespace
