#pragma once

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace SqliteTestSupport {

// An in-memory database with the tables the builder tests name, for checking that a command
// text is one statement SQLite accepts.
class FixtureDb {
public:
    FixtureDb() {
        sqlite3_open(":memory:", &db_);
        Exec(
            "CREATE TABLE user (id INTEGER PRIMARY KEY, email TEXT, name TEXT, level INTEGER, score INTEGER,"
            " created TEXT);"
            "CREATE TABLE score (id INTEGER PRIMARY KEY, user_id INTEGER, points INTEGER, created TEXT);"
            "CREATE TABLE banned (user_id INTEGER);"
            "CREATE TABLE t (a, b, c, name, x);");
    }
    ~FixtureDb() { sqlite3_close(db_); }
    FixtureDb(const FixtureDb&) = delete;
    FixtureDb& operator=(const FixtureDb&) = delete;

    sqlite3* Handle() const { return db_; }

    void Exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : "";
            sqlite3_free(error);
            throw std::runtime_error(message);
        }
    }

    // The empty text when the whole text prepares as exactly one statement, else why not.
    std::string PrepareError(const std::string& sql) const {
        sqlite3_stmt* statement = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, &tail);
        std::string error;
        if (rc != SQLITE_OK) {
            error = sqlite3_errmsg(db_);
        } else if (!statement) {
            error = "no statement";
        } else {
            for (const char* p = tail; p && *p; ++p) {
                if (*p != ' ' && *p != '\n' && *p != '\t') {
                    error = "text after the statement: " + std::string(p);
                    break;
                }
            }
        }
        sqlite3_finalize(statement);
        return error;
    }

private:
    sqlite3* db_ = nullptr;
};

// Shows line feeds and tabs in failure messages.
inline std::string Visible(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace SqliteTestSupport
