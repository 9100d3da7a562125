#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "storage/sqlite/ConnectionState.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Corvane::Framework::Services::SQLite::Driver {

// One connection to a database file. The connection string has the form "URI=file:" followed by
// the file's path; the file is opened for reading and writing and created when missing. The path
// is taken as a plain file name, never as an SQLite URI, so nothing in it can switch on URI
// parameters. A connection waits up to BusyTimeoutMs for a lock that another connection (of this
// or another process) holds, from its first statement on. Commands, statements, readers and
// transactions made on a connection must not outlive it.
class SqliteConnection {
public:
    static constexpr int BusyTimeoutMs = 5000;

    explicit SqliteConnection(std::string connectionString);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Throws SqliteException when the string is malformed or the file cannot be opened.
    void Open();
    void Close();
    ConnectionState State() const { return db_ ? ConnectionState::Open : ConnectionState::Closed; }

    const std::string& ConnectionString() const { return connectionString_; }
    // The database file's path as given in the connection string.
    const std::string& DataSource() const { return dataSource_; }

    // Runs a text of one or more statements and returns the number of rows they changed.
    [[nodiscard]] int ExecuteNonQuery(std::string_view text);

    // Whether any connection of this process holds the file open.
    [[nodiscard]] static bool IsFileOpen(const std::string& path);
    // The SQLite library's version text.
    static std::string LibraryVersion();

private:
    friend class SqliteCommand;
    friend class SqliteStatement;
    friend class SqliteTransaction;

    static constexpr std::size_t kCacheCapacity = 32;

    // Prepared statements of single-statement texts are kept for reuse; SqliteCommand borrows
    // and returns them. A lease taken before Close is no longer honoured after it.
    struct CachedStatement {
        sqlite3_stmt* statement = nullptr;
        bool inUse = false;
    };
    struct Lease {
        CachedStatement* entry = nullptr;
        std::uint64_t generation = 0;
    };

    sqlite3* Handle() const { return db_; }
    // Changes with every Close, so that what was prepared before can tell it is stale.
    std::uint64_t Generation() const { return generation_; }
    Lease AcquireCached(const std::string& text);
    // Takes the statement back (reset, bindings cleared); false when the caller must finalise it.
    [[nodiscard]] bool ReturnCached(const Lease& lease);
    [[nodiscard]] bool AddToCache(const std::string& text, sqlite3_stmt* statement);
    [[noreturn]] void ThrowLastError(int resultCode) const;
    void FinalizeCache();

    std::string connectionString_;
    std::string dataSource_;
    std::string registeredPath_;
    sqlite3* db_ = nullptr;
    std::uint64_t generation_ = 1;
    std::unordered_map<std::string, CachedStatement> cache_;
    // Commands and statements made on this connection and not yet destroyed.
    int dependents_ = 0;
};

}  // namespace Corvane::Framework::Services::SQLite::Driver
