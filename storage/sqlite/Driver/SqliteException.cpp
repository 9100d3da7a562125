/*
 * Classifies library errors by the low byte of the result code, so extended codes count too: 517
 * (SQLITE_BUSY_SNAPSHOT) & 0xff gives 5, SQLITE_BUSY.
 */
#include "storage/sqlite/Driver/SqliteException.h"

#include <sqlite3.h>

namespace Corvane::Framework::Services::SQLite::Driver {

bool SqliteException::IsBusy() const {
    const int primary = code_ & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool SqliteException::IsDamagedFile() const {
    const int primary = code_ & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace Corvane::Framework::Services::SQLite::Driver
