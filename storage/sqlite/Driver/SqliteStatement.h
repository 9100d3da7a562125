#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "storage/sqlite/Driver/SqliteConnection.h"
#include "storage/sqlite/SqliteValue.h"

namespace Corvane::Framework::Services::SQLite::Driver {

// The storage class of a column value in the current row.
enum class ColumnType { Integer, Real, Text, Blob, Null };

// One SQL statement, prepared once on a connection and run any number of times. Each run is a
// Scope: it binds values by parameter position (from 1) or by name ("@key"), steps through the
// rows and reads their columns, and when it ends, however it ends, the statement is reset (which
// ends its read of the database) and its bindings are cleared. Errors throw SqliteException.
// A statement must not outlive its connection; after the connection was closed, a run throws.
class SqliteStatement {
public:
    // Prepares the text, which must hold exactly one statement.
    SqliteStatement(SqliteConnection& connection, std::string_view text);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    const std::string& Text() const { return text_; }
    int ParameterCount() const;
    // The position of a named parameter, 0 when the statement has none of that name.
    int ParameterIndex(std::string_view name) const;

    class Scope {
    public:
        explicit Scope(SqliteStatement& statement);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        // Texts are not copied: what a bound text points to must stay as it is until the scope
        // ends, so a temporary text or value cannot be bound. Each throws SqliteException for a
        // position the statement does not have.
        void BindNull(int index);
        void Bind(int index, std::int32_t value);
        void Bind(int index, std::int64_t value);
        void Bind(int index, double value);
        void Bind(int index, std::string_view text);
        void Bind(int index, const std::string& text) { Bind(index, std::string_view(text)); }
        void Bind(int index, const char* text) { Bind(index, std::string_view(text)); }
        void Bind(int index, std::string&& text) = delete;
        // By the value's kind: absent and NULL bind NULL, booleans and integers INTEGER, float
        // and double REAL, text TEXT (not copied).
        void Bind(int index, const SqliteValue& value);
        void Bind(int index, SqliteValue&& value) = delete;
        // By name; throws SqliteException when the statement has no parameter of that name.
        template <class V>
        requires(!std::is_same_v<V, std::string> &&
                 !std::is_same_v<V, SqliteValue>) void Bind(std::string_view name, V&& value) {
            Bind(statement_.RequireIndex(name), std::forward<V>(value));
        }

        // Moves to the next row: true for a row, false when the statement is done.
        [[nodiscard]] bool Step();
        // Runs the statement to its end and returns the rows it changed (0 for a statement that
        // changes nothing).
        [[nodiscard]] int Execute();

        // Columns of the current row, from 0.
        int ColumnCount() const;
        std::string ColumnName(int column) const;
        ColumnType Type(int column) const;
        std::int64_t Int64(int column) const;
        double Double(int column) const;
        // A text or blob column; valid until the next Step or the end of the scope.
        std::string_view Text(int column) const;
        // As SQLite stores it: INTEGER as a 64-bit integer, REAL as a double, TEXT and BLOB as
        // text, NULL as SqlNull.
        SqliteValue Value(int column) const;

    private:
        SqliteStatement& statement_;
    };

    // Starts a run.
    [[nodiscard]] Scope Run() { return Scope(*this); }

private:
    int RequireIndex(std::string_view name) const;
    void Check(int resultCode) const;

    SqliteConnection& connection_;
    std::string text_;
    sqlite3_stmt* statement_ = nullptr;
    std::uint64_t generation_ = 0;
};

}  // namespace Corvane::Framework::Services::SQLite::Driver
