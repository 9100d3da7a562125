#pragma once

#include "storage/sqlite/Driver/SqliteConnection.h"

namespace Corvane::Framework::Services::SQLite::Driver {

// A transaction on a connection: begun on construction, rolled back on destruction unless it
// was committed or rolled back before. Begin, Commit and Rollback throw SqliteException.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteConnection& connection);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void Commit();
    // A transaction that SQLite already ended by itself (after some I/O or memory errors)
    // is only marked as finished.
    void Rollback();
    bool IsActive() const { return active_; }

private:
    SqliteConnection& connection_;
    bool active_ = false;
};

}  // namespace Corvane::Framework::Services::SQLite::Driver
