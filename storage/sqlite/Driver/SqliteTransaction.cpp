#include "storage/sqlite/Driver/SqliteTransaction.h"

#include <sqlite3.h>

namespace Corvane::Framework::Services::SQLite::Driver {

SqliteTransaction::SqliteTransaction(SqliteConnection& connection) : connection_(connection) {
    connection_.ExecuteNonQuery("BEGIN;");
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
    connection_.ExecuteNonQuery("COMMIT;");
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
    connection_.ExecuteNonQuery("ROLLBACK;");
}

}  // namespace Corvane::Framework::Services::SQLite::Driver
