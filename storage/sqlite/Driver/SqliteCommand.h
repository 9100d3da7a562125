#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "storage/sqlite/Driver/SqliteConnection.h"
#include "storage/sqlite/SqliteValue.h"

namespace Corvane::Framework::Services::SQLite::Driver {

class SqliteDataReader;

// A command text of one or more statements with named parameters ("@name"). Values are bound,
// never pasted into the text. Errors throw SqliteException.
class SqliteCommand {
public:
    SqliteCommand(SqliteConnection& connection, std::string text);
    ~SqliteCommand();
    SqliteCommand(const SqliteCommand&) = delete;
    SqliteCommand& operator=(const SqliteCommand&) = delete;

    const std::string& CommandText() const { return text_; }

    // Binds a value to every placeholder of that name; an absent value and NULL bind NULL,
    // integers and booleans bind as INTEGER, float and double as REAL, text as TEXT.
    void Bind(std::string_view parameterName, const SqliteValue& value);

    // Runs every statement of the text and returns the rows changed (triggers not counted).
    // A command of one statement keeps it prepared, so running it again (with new values
    // bound) prepares nothing.
    [[nodiscard]] int ExecuteNonQuery();
    // Runs the text and reads the rows of each of its statements in turn.
    SqliteDataReader ExecuteReader();

private:
    friend class SqliteDataReader;

    // Moves to the text's next statement; false when none is left.
    [[nodiscard]] bool NextStatement();
    void ReleaseStatement();
    void BindCurrent();
    // Steps the current statement: true for a row, false when it is done.
    [[nodiscard]] bool StepCurrent();

    SqliteConnection& connection_;
    std::string text_;
    struct Parameter {
        std::string name;
        SqliteValue value;
        int index = 0;  // in indexedStatement_
    };
    std::vector<Parameter> parameters_;
    sqlite3_stmt* indexedStatement_ = nullptr;
    bool retained_ = false;
    std::size_t offset_ = 0;
    sqlite3_stmt* current_ = nullptr;
    // Where the current statement came from: the connection's cache, or prepared here (and
    // offered to the cache when it is the whole text).
    SqliteConnection::Lease lease_;
    bool cacheable_ = false;
};

// Reads the rows of a command. Values come back as SQLite stores them: INTEGER as a 64-bit
// integer, REAL as a double, TEXT and BLOB as text, NULL as SqlNull.
class SqliteDataReader {
public:
    explicit SqliteDataReader(SqliteCommand& command) : command_(command) {}

    // Advances to the next row, moving through the text's statements; false at the end.
    [[nodiscard]] bool Read();
    int FieldCount() const;
    std::string GetName(int column) const;
    // The column's declared type, or, for a column without one (an expression), the name of
    // the value's storage class: "INTEGER", "REAL", "TEXT", "BLOB" or "NULL".
    std::string GetDataTypeName(int column) const;
    SqliteValue GetValue(int column) const;

private:
    SqliteCommand& command_;
    bool started_ = false;
};

}  // namespace Corvane::Framework::Services::SQLite::Driver
