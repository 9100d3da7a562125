/*
 * Opens and closes a database file, keeps compiled statements for reuse and records which files
 * the process has open. Commands borrow a cached statement as a lease and later return it, or
 * offer a newly prepared one. Closing finalises the idle statements and raises the generation,
 * which voids outstanding leases. The table of open files is shared by all connections and guarded
 * by its mutex.
 */
#include "storage/sqlite/Driver/SqliteConnection.h"

#include <sqlite3.h>

#include <filesystem>
#include <mutex>

#include "base/Assert.h"
#include "storage/sqlite/Driver/SqliteCommand.h"
#include "storage/sqlite/Driver/SqliteException.h"

namespace Corvane::Framework::Services::SQLite::Driver {

namespace {

constexpr std::string_view kUriPrefix = "URI=file:";

// The files this process holds open, by normalised path, with the number of connections to
// each. It mirrors live connections and so has no reset of its own.
struct OpenFiles {
    std::mutex mutex;
    std::unordered_map<std::string, int> counts;
};

OpenFiles& TheOpenFiles() {
    static OpenFiles files;
    return files;
}

// Gives different spellings of one path the same key, also for a file that does not exist yet. If
// the file system cannot resolve it, the path is only tidied as text.
std::string NormalisedPath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    if (ec) {
        return std::filesystem::path(path).lexically_normal().string();
    }
    return p.lexically_normal().string();
}

}  // namespace

SqliteConnection::SqliteConnection(std::string connectionString)
    : connectionString_(std::move(connectionString)) {}

SqliteConnection::~SqliteConnection() {
    BASE_DEBUG_ASSERT(dependents_ == 0, "commands and statements must not outlive their connection");
    Close();
}

void SqliteConnection::Open() {
    Close();
    std::string_view cs(connectionString_);
    if (!cs.starts_with(kUriPrefix)) {
        throw SqliteException(SQLITE_MISUSE, "Invalid connection string: " + connectionString_);
    }
    dataSource_ = std::string(cs.substr(kUriPrefix.size()));
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(dataSource_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite may hand out a handle even on failure; its message must be read before the handle
        // is closed.
        std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw SqliteException(rc, message);
    }
    sqlite3_extended_result_codes(db, 1);
    // Before any statement: even reading the schema may meet another connection's lock.
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    db_ = db;
    // The key is kept so that Close() finds the same entry even if the working directory has
    // changed since.
    registeredPath_ = NormalisedPath(dataSource_);
    auto& files = TheOpenFiles();
    std::lock_guard lock(files.mutex);
    ++files.counts[registeredPath_];
}

void SqliteConnection::Close() {
    if (!db_) {
        return;
    }
    FinalizeCache();
    // Statements still borrowed by a command keep the handle alive until they are finalised.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    auto& files = TheOpenFiles();
    std::lock_guard lock(files.mutex);
    auto it = files.counts.find(registeredPath_);
    // The entry goes with the last connection, so IsFileOpen() need only test for its presence.
    if (it != files.counts.end() && --it->second <= 0) {
        files.counts.erase(it);
    }
    registeredPath_.clear();
}

int SqliteConnection::ExecuteNonQuery(std::string_view text) {
    // The temporary command offers a single statement to the cache when destroyed, so repeating
    // the text can skip preparing.
    SqliteCommand command(*this, std::string(text));
    return command.ExecuteNonQuery();
}

std::string SqliteConnection::LibraryVersion() {
    return sqlite3_libversion();
}

bool SqliteConnection::IsFileOpen(const std::string& path) {
    std::string key = NormalisedPath(path);
    auto& files = TheOpenFiles();
    std::lock_guard lock(files.mutex);
    return files.counts.contains(key);
}

SqliteConnection::Lease SqliteConnection::AcquireCached(const std::string& text) {
    auto it = cache_.find(text);
    // A statement serves one command at a time; a second command with the same text prepares its
    // own.
    if (it == cache_.end() || it->second.inUse) {
        return Lease{};
    }
    it->second.inUse = true;
    return Lease{&it->second, generation_};
}

bool SqliteConnection::ReturnCached(const Lease& lease) {
    // The generation is compared before the entry is touched, as closing has destroyed the entries
    // that older leases point to.
    if (!db_ || !lease.entry || lease.generation != generation_) {
        return false;
    }
    sqlite3_reset(lease.entry->statement);
    sqlite3_clear_bindings(lease.entry->statement);
    lease.entry->inUse = false;
    return true;
}

bool SqliteConnection::AddToCache(const std::string& text, sqlite3_stmt* statement) {
    // Nothing is evicted: once 32 texts are stored, further ones are finalised after use.
    if (!db_ || cache_.size() >= kCacheCapacity || cache_.contains(text)) {
        return false;
    }
    sqlite3_reset(statement);
    // Clearing the values keeps them from reaching the next borrower, whose unbound parameters are
    // thus NULL.
    sqlite3_clear_bindings(statement);
    cache_.emplace(text, CachedStatement{statement, false});
    return true;
}

// Call it right after the failing call, since the open connection reports its latest error; the
// argument counts only once it is closed.
void SqliteConnection::ThrowLastError(int resultCode) const {
    if (!db_) {
        throw SqliteException(resultCode, sqlite3_errstr(resultCode));
    }
    throw SqliteException(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
}

void SqliteConnection::FinalizeCache() {
    // Borrowed statements are left to their command, which finalises them once the entry is gone.
    for (auto& [text, entry] : cache_) {
        if (!entry.inUse) {
            sqlite3_finalize(entry.statement);
        }
    }
    cache_.clear();
    ++generation_;
}

}  // namespace Corvane::Framework::Services::SQLite::Driver
