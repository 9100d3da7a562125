/*
 * Tests the driver's prepared statements directly on connections to a temporary file. A statement
 * is prepared once on an open connection, and each Run() gives a Scope through which values are
 * bound and the statement is executed or stepped row by row. When the Scope ends, the statement is
 * reset and its bindings are cleared, even after an exception. Bound texts are not copied and must
 * outlive the run, a rule the static assertions check at compile time.
 */
#include "storage/sqlite/Driver/SqliteStatement.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "storage/sqlite/Driver/SqliteConnection.h"
#include "storage/sqlite/Driver/SqliteException.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace Corvane::Framework::Services::SQLite;
using Driver::ColumnType;
using Driver::SqliteConnection;
using Driver::SqliteException;
using Driver::SqliteStatement;

class SqliteStatementTest : public ::testing::Test {
protected:
    void SetUp() override {
        connection_ = Connect();
        (void)connection_->ExecuteNonQuery("CREATE TABLE t (k TEXT PRIMARY KEY, i INTEGER, r REAL, b BLOB);");
    }
    // Each call opens a connection of its own to the same file, so two of them can meet each
    // other's locks.
    std::unique_ptr<SqliteConnection> Connect() {
        auto c = std::make_unique<SqliteConnection>("URI=file:" + dir_.File("test.db"));
        c->Open();
        return c;
    }

    // Members are destroyed in reverse order, so the connection is closed before the folder object
    // goes away.
    TestSupport::TempDir dir_;
    std::unique_ptr<SqliteConnection> connection_;
};

// A bound text is not copied, so a temporary one would be gone before the statement runs.
template <class V>
concept BindsAt = requires(SqliteStatement::Scope& run, V&& value) {
    // Forwarding keeps the value category: a plain std::string stands for a temporary here, while
    // const std::string& stands for a named object.
    run.Bind(1, std::forward<V>(value));
};
template <class V>
concept BindsByName = requires(SqliteStatement::Scope& run, V&& value) {
    run.Bind("@k", std::forward<V>(value));
};
// Temporary strings must not compile, and neither must temporary SqliteValues, since one of those
// may hold a text. A temporary integer is fine because SQLite takes numbers by value.
static_assert(!BindsAt<std::string> && !BindsByName<std::string>);
static_assert(!BindsAt<SqliteValue> && !BindsByName<SqliteValue>);
static_assert(BindsAt<const std::string&> && BindsByName<const SqliteValue&> && BindsByName<std::int32_t>);

TEST_F(SqliteStatementTest, BindsByPositionAndNameAndReadsTypedColumns) {
    // Named and numbered parameters share one count that starts at 1: @k is 1, @i is 2, ?3 is 3
    // and @b is 4.
    SqliteStatement insert(*connection_, "INSERT INTO t (k, i, r, b) VALUES (@k, @i, ?3, @b);");
    EXPECT_EQ(insert.ParameterCount(), 4);
    EXPECT_EQ(insert.ParameterIndex("@i"), 2);
    // Parameter numbers start at 1, which leaves 0 free to mean that the name is unknown.
    EXPECT_EQ(insert.ParameterIndex("@none"), 0);
    // Texts are bound where they lie, so they outlive the runs.
    const std::string key = "it's";
    // The length 3 is needed because the text contains a zero byte, at which a plain literal would
    // end.
    const SqliteValue blob = std::string("a\0b", 3);
    const SqliteValue flag = true;
    const SqliteValue real = 1.25f;
    {
        SqliteStatement::Scope run = insert.Run();
        run.Bind("@k", key);
        // This value needs more than 32 bits, so it shows that neither binding nor reading
        // shortens it.
        run.Bind(2, std::int64_t{1} << 40);
        run.Bind(3, 0.5);
        run.Bind("@b", blob);
        EXPECT_EQ(run.Execute(), 1);
    }
    {
        SqliteStatement::Scope run = insert.Run();
        // A string literal lives for the whole program and can be bound directly.
        run.Bind(1, "two");
        run.Bind(2, flag);
        run.Bind(3, real);
        run.BindNull(4);
        EXPECT_EQ(run.Execute(), 1);
    }

    SqliteStatement select(*connection_, "SELECT k, i, r, b FROM t ORDER BY k;");
    SqliteStatement::Scope run = select.Run();
    ASSERT_TRUE(run.Step());
    EXPECT_EQ(run.ColumnCount(), 4);
    EXPECT_EQ(run.ColumnName(1), "i");
    EXPECT_EQ(run.Type(0), ColumnType::Text);
    EXPECT_EQ(run.Text(0), "it's");
    EXPECT_EQ(run.Int64(1), std::int64_t{1} << 40);
    EXPECT_EQ(run.Double(2), 0.5);
    EXPECT_EQ(run.Value(3), SqliteValue(std::string("a\0b", 3)));
    ASSERT_TRUE(run.Step());
    EXPECT_EQ(run.Value(1), SqliteValue(std::int64_t{1}));
    // The float went in as 1.25 and comes back as a double. The comparison is exact because 1.25
    // has an exact binary form.
    EXPECT_EQ(run.Value(2), SqliteValue(1.25));
    EXPECT_EQ(run.Type(3), ColumnType::Null);
    EXPECT_EQ(run.Value(3), SqliteValue(SqlNull{}));
    EXPECT_FALSE(run.Step());
}

TEST_F(SqliteStatementTest, EachRunStartsReset) {
    SqliteStatement insert(*connection_, "INSERT INTO t (k, i) VALUES (@k, @i);");
    // The second column counts the rows whose i is NULL, which reveals whether an old binding was
    // reused.
    SqliteStatement count(*connection_, "SELECT count(*), sum(i IS NULL) FROM t;");
    {
        SqliteStatement::Scope run = insert.Run();
        run.Bind("@k", "a");
        run.Bind("@i", 1);
        EXPECT_EQ(run.Execute(), 1);
    }
    // A run that fails half-way still leaves the statement reset, with nothing bound.
    EXPECT_THROW(
        {
            SqliteStatement::Scope run = insert.Run();
            run.Bind("@k", "a");
            run.Bind("@i", 2);
            (void)run.Execute();
        },
        SqliteException);
    {
        // @i is left unbound on purpose. If the 2 from the failed run were still bound, row "b"
        // would store it instead of NULL.
        SqliteStatement::Scope run = insert.Run();
        run.Bind("@k", "b");
        EXPECT_EQ(run.Execute(), 1);
    }
    // A run left after its first row ends its read: another connection can change the file.
    {
        // The statement has not reached its end here. Without the reset at the end of the block
        // its read lock would stay and hold up the DELETE.
        SqliteStatement::Scope run = count.Run();
        ASSERT_TRUE(run.Step());
    }
    auto other = Connect();
    EXPECT_EQ(other->ExecuteNonQuery("DELETE FROM t WHERE k = 'a';"), 1);
    SqliteStatement::Scope run = count.Run();
    ASSERT_TRUE(run.Step());
    // Row "a" was deleted by the other connection, so only "b" is left, and its i is NULL.
    EXPECT_EQ(run.Int64(0), 1);
    EXPECT_EQ(run.Int64(1), 1);
}

TEST_F(SqliteStatementTest, MisuseThrows) {
    // Two statements in one text, a text with only a comment and a missing table are each refused
    // when the statement is prepared, before any run.
    for (const char* text : {"SELECT 1; SELECT 2;", "  -- nothing", "SELECT * FROM missing;"}) {
        EXPECT_THROW({ SqliteStatement statement(*connection_, text); }, SqliteException) << text;
    }
    SqliteStatement select(*connection_, "SELECT k FROM t WHERE k = @k;");
    {
        SqliteStatement::Scope run = select.Run();
        EXPECT_THROW(run.Bind("@other", "x"), SqliteException);
        // The statement has a single parameter, so position 5 is out of range.
        EXPECT_THROW(run.Bind(5, "x"), SqliteException);
    }
    // After the connection is closed and opened again, the old statement is refused.
    connection_->Close();
    connection_->Open();
    EXPECT_THROW((void)select.Run(), SqliteException);
}

TEST_F(SqliteStatementTest, AConnectionWaitsForAnotherConnectionsLock) {
    // BEGIN IMMEDIATE takes the write lock at once, so it is held before the waiter tries to
    // write.
    auto holder = Connect();
    (void)holder->ExecuteNonQuery("BEGIN IMMEDIATE;");
    (void)holder->ExecuteNonQuery("INSERT INTO t (k) VALUES ('held');");
    // The commit has to come from another thread, because this one is blocked inside the waiter's
    // INSERT until the lock is free.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        (void)holder->ExecuteNonQuery("COMMIT;");
    });
    // A fresh connection's very first statement meets the lock and waits it out.
    auto waiter = Connect();
    int changed = 0;
    // A check that returned early would destroy the running thread object and end the program, so
    // nothing here leaves the test before join().
    EXPECT_NO_THROW(changed = waiter->ExecuteNonQuery("INSERT INTO t (k) VALUES ('waited');"));
    release.join();
    EXPECT_EQ(changed, 1);
    SqliteStatement count(*waiter, "SELECT count(*) FROM t;");
    SqliteStatement::Scope run = count.Run();
    ASSERT_TRUE(run.Step());
    // Both inserts arrived: the one under the lock and the one that waited.
    EXPECT_EQ(run.Int64(0), 2);
}

}  // namespace
