/*
 * Prepares one SQL text on a connection and runs it through Scope objects that bind, step and
 * read. The constructor registers the statement with its connection and notes the connection's
 * generation; each new Scope compares that generation before it touches the library. Within a run,
 * values are bound first, then Step or Execute moves the statement, and columns are read only
 * while Step has returned true. The scopes of a statement share its one cursor and one set of
 * bindings, so runs must follow one another and not overlap.
 */
#include "storage/sqlite/Driver/SqliteStatement.h"

#include <sqlite3.h>

#include <string>
#include <type_traits>
#include <variant>

#include "storage/sqlite/Driver/SqliteException.h"

namespace Corvane::Framework::Services::SQLite::Driver {

SqliteStatement::SqliteStatement(SqliteConnection& connection, std::string_view text)
    : connection_(connection), text_(text) {
    // Checked first, because the prepare call and the error lookup both need an open handle.
    sqlite3* db = connection_.Handle();
    if (!db) {
        throw SqliteException(SQLITE_MISUSE, "The database connection is not open.");
    }
    const char* tail = nullptr;
    // The persistent flag tells the library that the statement will be kept and reused. The tail
    // pointer ends up inside text_, the object's own copy, so it stays valid for the scan below.
    int rc = sqlite3_prepare_v3(db, text_.data(), static_cast<int>(text_.size()), SQLITE_PREPARE_PERSISTENT,
                                &statement_, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        connection_.ThrowLastError(rc);
    }
    // An empty text, or one with only comments, prepares without an error but yields a null
    // statement.
    if (!statement_) {
        throw SqliteException(SQLITE_MISUSE, "The text holds no statement: " + text_);
    }
    // Scans what follows the first statement up to the terminator of text_. "SELECT 1; " passes,
    // while "SELECT 1; SELECT 2" stops at the second S and throws. The destructor does not run
    // when a constructor throws, so the statement has to be finalised here.
    for (const char* p = tail; p && *p; ++p) {
        if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r' && *p != '\f' && *p != '\v') {
            sqlite3_finalize(statement_);
            statement_ = nullptr;
            throw SqliteException(SQLITE_MISUSE, "The text holds more than one statement: " + text_);
        }
    }
    // Reached only on success, so the count goes up just for objects whose destructor will take it
    // down again.
    generation_ = connection_.Generation();
    ++connection_.dependents_;
}

SqliteStatement::~SqliteStatement() {
    // Finalising is also what lets a closed connection go once its last statement is gone.
    sqlite3_finalize(statement_);
    // This writes to the connection object, which must therefore still exist, even if it has been
    // closed.
    --connection_.dependents_;
}

// Gives the highest position in use, not the number of marks: a text whose only parameter is ?3
// gives 3.
int SqliteStatement::ParameterCount() const {
    return sqlite3_bind_parameter_count(statement_);
}

int SqliteStatement::ParameterIndex(std::string_view name) const {
    // The library wants a terminated name; parameter names are short.
    return sqlite3_bind_parameter_index(statement_, std::string(name).c_str());
}

int SqliteStatement::RequireIndex(std::string_view name) const {
    int index = ParameterIndex(name);
    // Positions start at 1, so 0 can only mean that the name was not found. Throwing here names
    // the missing parameter, which a failed bind at position 0 would not.
    if (index == 0) {
        throw SqliteException(SQLITE_RANGE,
                              "The statement has no parameter " + std::string(name) + ": " + text_);
    }
    return index;
}

void SqliteStatement::Check(int resultCode) const {
    if (resultCode != SQLITE_OK) {
        connection_.ThrowLastError(resultCode);
    }
}

SqliteStatement::Scope::Scope(SqliteStatement& statement) : statement_(statement) {
    // A non-null handle alone does not prove a match. If the statement was prepared in generation
    // 1 and the connection is now in generation 2, the run throws instead of using the old
    // statement. As the constructor throws, no reset follows.
    if (statement_.connection_.Handle() == nullptr ||
        statement_.connection_.Generation() != statement_.generation_) {
        throw SqliteException(SQLITE_MISUSE, "The statement belongs to a connection that was closed.");
    }
}

SqliteStatement::Scope::~Scope() {
    // The result is ignored because reset repeats the error of a failed step, which Step has
    // already thrown. Reset keeps the bindings, so they are cleared separately; otherwise the next
    // run would inherit them, along with pointers to texts that may be gone.
    sqlite3_reset(statement_.statement_);
    sqlite3_clear_bindings(statement_.statement_);
}

void SqliteStatement::Scope::BindNull(int index) {
    statement_.Check(sqlite3_bind_null(statement_.statement_, index));
}

void SqliteStatement::Scope::Bind(int index, std::int32_t value) {
    statement_.Check(sqlite3_bind_int(statement_.statement_, index, value));
}

void SqliteStatement::Scope::Bind(int index, std::int64_t value) {
    statement_.Check(sqlite3_bind_int64(statement_.statement_, index, value));
}

void SqliteStatement::Scope::Bind(int index, double value) {
    statement_.Check(sqlite3_bind_double(statement_.statement_, index, value));
}

void SqliteStatement::Scope::Bind(int index, std::string_view text) {
    // A bound text of length 0 still needs a pointer, or SQLite binds NULL.
    statement_.Check(sqlite3_bind_text64(statement_.statement_, index, text.empty() ? "" : text.data(),
                                         text.size(), SQLITE_STATIC, SQLITE_UTF8));
}

void SqliteStatement::Scope::Bind(int index, const SqliteValue& value) {
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate> || std::is_same_v<V, SqlNull>) {
                BindNull(index);
            } else if constexpr (std::is_same_v<V, bool>) {
                Bind(index, std::int32_t{v ? 1 : 0});
            } else if constexpr (std::is_same_v<V, float>) {
                // Widening keeps the float's exact value, so 0.1f is stored as about
                // 0.10000000149, not as 0.1.
                Bind(index, static_cast<double>(v));
            } else if constexpr (std::is_same_v<V, std::string>) {
                Bind(index, std::string_view(v));
            } else {
                Bind(index, v);
            }
        },
        value);
}

bool SqliteStatement::Scope::Step() {
    int rc = sqlite3_step(statement_.statement_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    // No value is returned on this path, so ThrowLastError must not return. Busy and constraint
    // errors arrive here too.
    statement_.connection_.ThrowLastError(rc);
}

int SqliteStatement::Scope::Execute() {
    sqlite3* db = statement_.connection_.Handle();
    const sqlite3_int64 before = sqlite3_total_changes64(db);
    // Rows the statement yields, as with a RETURNING clause, are stepped over and discarded.
    while (Step()) {
    }
    // A statement that changed nothing leaves the total as it was; sqlite3_changes would still
    // report the previous statement's count.
    return sqlite3_total_changes64(db) != before ? static_cast<int>(sqlite3_changes64(db)) : 0;
}

int SqliteStatement::Scope::ColumnCount() const {
    return sqlite3_column_count(statement_.statement_);
}

std::string SqliteStatement::Scope::ColumnName(int column) const {
    const char* name = sqlite3_column_name(statement_.statement_, column);
    // The library gives a null name when it runs out of memory, and a std::string must not be
    // built from null.
    return name ? std::string(name) : std::string();
}

// Read the type before any accessor that may convert the value, since the reported type is not
// dependable after a conversion.
ColumnType SqliteStatement::Scope::Type(int column) const {
    switch (sqlite3_column_type(statement_.statement_, column)) {
        case SQLITE_INTEGER:
            return ColumnType::Integer;
        case SQLITE_FLOAT:
            return ColumnType::Real;
        case SQLITE_TEXT:
            return ColumnType::Text;
        case SQLITE_BLOB:
            return ColumnType::Blob;
        default:
            return ColumnType::Null;
    }
}

// The library converts where needed: NULL and non-numeric text both read as 0, so only Type tells
// them from a stored 0.
std::int64_t SqliteStatement::Scope::Int64(int column) const {
    return sqlite3_column_int64(statement_.statement_, column);
}

double SqliteStatement::Scope::Double(int column) const {
    return sqlite3_column_double(statement_.statement_, column);
}

std::string_view SqliteStatement::Scope::Text(int column) const {
    // The blob accessor gives the bytes without a conversion for both texts and blobs.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_.statement_, column));
    // The size is asked for after the pointer, so that it describes the bytes just returned. NULL
    // and an empty blob both give a null pointer and thus an empty view.
    const int size = sqlite3_column_bytes(statement_.statement_, column);
    return bytes ? std::string_view(bytes, static_cast<std::size_t>(size)) : std::string_view();
}

SqliteValue SqliteStatement::Scope::Value(int column) const {
    switch (Type(column)) {
        case ColumnType::Integer:
            return Int64(column);
        case ColumnType::Real:
            return Double(column);
        case ColumnType::Text:
        case ColumnType::Blob:
            // Copies the bytes, so the value outlives the next Step, unlike the view from Text.
            return std::string(Text(column));
        case ColumnType::Null:
            break;
    }
    return SqlNull{};
}

}  // namespace Corvane::Framework::Services::SQLite::Driver
