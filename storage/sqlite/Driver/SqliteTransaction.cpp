#include "storage/sqlite/Driver/SqliteTransaction.h"

#include <sqlite3.h>

namespace Corvane::Framework::Services::SQLite::Driver {

SqliteTransaction::SqliteTransaction(SqliteConnection& connection) : connection_(connection) {
    (void)connection_.ExecuteNonQuery("BEGIN;");  // changes no row
    active_ = true;
}

SqliteTransaction::~SqliteTransaction() {
    if (active_) {
        try {
            Rollback();
        } catch (...) {
            // Nothing more can be done for a transaction being abandoned.
        }
    }
}

void SqliteTransaction::Commit() {
    (void)connection_.ExecuteNonQuery("COMMIT;");  // the rows were counted as they were written
    active_ = false;
}

void SqliteTransaction::Rollback() {
    if (!active_) {
        return;
    }
    active_ = false;
    sqlite3* db = connection_.Handle();
    if (!db || sqlite3_get_autocommit(db)) {
        return;
    }
    (void)connection_.ExecuteNonQuery("ROLLBACK;");  // changes no row
}

}  // namespace Corvane::Framework::Services::SQLite::Driver
