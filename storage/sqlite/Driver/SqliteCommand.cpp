/*
 * Runs a command text through SQLite statement by statement, for plain execution and for readers
 * alike. NextStatement() releases the previous statement, borrows a compiled one from the
 * connection's cache or prepares the next piece of the text, and binds the stored values;
 * StepCurrent() then drives it. A reader has no statement of its own but works on the command's
 * current one, so running the command again while reading disturbs the reader. Bind values before
 * a run, since they are applied when a statement becomes current.
 */
#include "storage/sqlite/Driver/SqliteCommand.h"

#include <sqlite3.h>

#include "storage/sqlite/Driver/SqliteException.h"

namespace Corvane::Framework::Services::SQLite::Driver {

namespace {

bool OnlyWhitespace(const char* begin, const char* end) {
    for (const char* p = begin; p < end; ++p) {
        if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r' && *p != '\f' && *p != '\v') {
            return false;
        }
    }
    return true;
}

}  // namespace

SqliteCommand::SqliteCommand(SqliteConnection& connection, std::string text)
    : connection_(connection), text_(std::move(text)) {
    if (connection_.State() != ConnectionState::Open) {
        throw SqliteException(SQLITE_MISUSE, "The database connection is not open.");
    }
    // Counted only after the state check: if the constructor throws, the destructor does not run
    // and could not take the count back.
    ++connection_.dependents_;
}

SqliteCommand::~SqliteCommand() {
    ReleaseStatement();
    --connection_.dependents_;
}

// Only stores the value; BindCurrent() passes it to SQLite at the next run. A known name keeps its
// entry and its looked-up index, so a repeated run with new values needs no search by name.
void SqliteCommand::Bind(std::string_view parameterName, const SqliteValue& value) {
    for (auto& p : parameters_) {
        if (p.name == parameterName) {
            p.value = value;
            return;
        }
    }
    if (parameters_.empty()) {
        parameters_.reserve(8);
    }
    parameters_.push_back(Parameter{std::string(parameterName), value, 0});
    // The new entry has no index yet. Forgetting the indexed statement forces a fresh lookup;
    // otherwise its index 0 would read as "not in this statement" and the value would be skipped.
    indexedStatement_ = nullptr;
}

int SqliteCommand::ExecuteNonQuery() {
    sqlite3* db = connection_.Handle();
    if (retained_ && db) {
        // A statement kept from the last run needs only new values. The reset comes first because
        // SQLite refuses to bind to a statement that has been stepped and not reset.
        sqlite3_reset(current_);
        BindCurrent();
        sqlite3_int64 before = sqlite3_total_changes64(db);
        while (StepCurrent()) {
        }
        int changed = sqlite3_total_changes64(db) != before ? static_cast<int>(sqlite3_changes64(db)) : 0;
        sqlite3_reset(current_);
        return changed;
    }
    offset_ = 0;
    int total = 0;
    bool single = true;
    while (NextStatement()) {
        sqlite3_int64 before = sqlite3_total_changes64(db);
        // Rows are discarded, but the statement must be stepped to its end for its work to be
        // complete.
        while (StepCurrent()) {
        }
        // A statement that changed nothing (a CREATE, a SELECT) leaves the total as it was;
        // sqlite3_changes would still report the previous statement's count.
        if (sqlite3_total_changes64(db) != before) {
            // Adds up over the text: two statements that change 3 and 2 rows give 5.
            total += static_cast<int>(sqlite3_changes64(db));
        }
        // Keeps the statement only if it was the first and covers the whole text. The reset ends
        // its run, so that it holds no locks while waiting for the next one.
        if (offset_ >= text_.size() && single && (lease_.entry || cacheable_)) {
            sqlite3_reset(current_);
            retained_ = true;
            return total;
        }
        single = false;
    }
    ReleaseStatement();
    return total;
}

SqliteDataReader SqliteCommand::ExecuteReader() {
    // Gives up a statement kept by ExecuteNonQuery() and starts the text over. Nothing is prepared
    // until the first Read(), so errors in the SQL surface there.
    ReleaseStatement();
    offset_ = 0;
    return SqliteDataReader(*this);
}

bool SqliteCommand::NextStatement() {
    ReleaseStatement();
    sqlite3* db = connection_.Handle();
    if (!db) {
        throw SqliteException(SQLITE_MISUSE, "The database connection is not open.");
    }
    while (offset_ < text_.size()) {
        // The cache is keyed by the complete text, so only the start of the text can match.
        if (offset_ == 0) {
            SqliteConnection::Lease lease = connection_.AcquireCached(text_);
            if (lease.entry) {
                current_ = lease.entry->statement;
                lease_ = lease;
                // A cached statement covers the whole text; marking it as used up makes the next
                // call return false.
                offset_ = text_.size();
                BindCurrent();
                return true;
            }
        }
        const char* start = text_.data() + offset_;
        const char* end = text_.data() + text_.size();
        const char* tail = nullptr;
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(db, start, static_cast<int>(end - start), &statement, &tail);
        if (rc != SQLITE_OK) {
            connection_.ThrowLastError(rc);
        }
        bool whole = offset_ == 0 && OnlyWhitespace(tail, end);
        std::size_t consumed = static_cast<std::size_t>(tail - start);
        // For "SELECT 1; SELECT 2" the first round consumes 9 characters and the offset becomes 9;
        // the second starts at the blank and ends at 18. With only white space behind the first
        // statement, the offset jumps to the end at once.
        offset_ = whole ? text_.size() : offset_ + consumed;
        if (!statement) {
            // Only white space or a comment was left.
            if (consumed == 0) {
                // Without progress the loop would prepare the same position forever.
                break;
            }
            continue;
        }
        current_ = statement;
        cacheable_ = whole;
        BindCurrent();
        return true;
    }
    return false;
}

void SqliteCommand::ReleaseStatement() {
    retained_ = false;
    if (!current_) {
        return;
    }
    // Ownership is decided here: a borrowed statement goes back to the cache and a cacheable one
    // is offered to it. If the connection declines, the statement is still the command's and must
    // be finalised.
    bool kept = lease_.entry ? connection_.ReturnCached(lease_)
                             : cacheable_ && connection_.AddToCache(text_, current_);
    if (!kept) {
        sqlite3_finalize(current_);
    }
    current_ = nullptr;
    // A later statement may be given the address of a finalised one, and a stale pointer would
    // then make old indexes look valid.
    indexedStatement_ = nullptr;
    lease_ = SqliteConnection::Lease{};
    cacheable_ = false;
}

void SqliteCommand::BindCurrent() {
    if (indexedStatement_ != current_) {
        for (auto& p : parameters_) {
            p.index = sqlite3_bind_parameter_index(current_, p.name.c_str());
        }
        indexedStatement_ = current_;
    }
    for (const auto& p : parameters_) {
        int index = p.index;
        // The name does not occur in this statement, which is normal when several statements share
        // one set of parameters.
        if (index == 0) {
            continue;
        }
        const SqliteValue& value = p.value;
        int rc = std::visit(
            [&](const auto& v) -> int {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::monostate> || std::is_same_v<V, SqlNull>) {
                    return sqlite3_bind_null(current_, index);
                } else if constexpr (std::is_same_v<V, bool>) {
                    return sqlite3_bind_int(current_, index, v ? 1 : 0);
                } else if constexpr (std::is_same_v<V, std::int32_t>) {
                    return sqlite3_bind_int(current_, index, v);
                } else if constexpr (std::is_same_v<V, std::int64_t>) {
                    return sqlite3_bind_int64(current_, index, v);
                } else if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>) {
                    return sqlite3_bind_double(current_, index, static_cast<double>(v));
                } else {
                    // SQLITE_TRANSIENT makes SQLite copy the text, so a later Bind() may replace
                    // the stored string. The explicit size keeps embedded zero characters.
                    return sqlite3_bind_text64(current_, index, v.data(), v.size(), SQLITE_TRANSIENT,
                                               SQLITE_UTF8);
                }
            },
            value);
        if (rc != SQLITE_OK) {
            connection_.ThrowLastError(rc);
        }
    }
}

bool SqliteCommand::StepCurrent() {
    int rc = sqlite3_step(current_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    connection_.ThrowLastError(rc);
}

// The first call prepares the first statement. When one runs out of rows the next takes over, so
// statements without rows are executed and passed over in the same call.
bool SqliteDataReader::Read() {
    if (!started_) {
        started_ = true;
        if (!command_.NextStatement()) {
            return false;
        }
    }
    while (command_.current_) {
        if (command_.StepCurrent()) {
            return true;
        }
        if (!command_.NextStatement()) {
            return false;
        }
    }
    return false;
}

int SqliteDataReader::FieldCount() const {
    return command_.current_ ? sqlite3_column_count(command_.current_) : 0;
}

std::string SqliteDataReader::GetName(int column) const {
    const char* name = sqlite3_column_name(command_.current_, column);
    return name ? std::string(name) : std::string();
}

std::string SqliteDataReader::GetDataTypeName(int column) const {
    if (const char* declared = sqlite3_column_decltype(command_.current_, column)) {
        return declared;
    }
    // The storage class is that of the current row's value, so for an expression it may differ
    // between rows.
    switch (sqlite3_column_type(command_.current_, column)) {
        case SQLITE_INTEGER:
            return "INTEGER";
        case SQLITE_FLOAT:
            return "REAL";
        case SQLITE_TEXT:
            return "TEXT";
        case SQLITE_BLOB:
            return "BLOB";
        default:
            return "NULL";
    }
}

SqliteValue SqliteDataReader::GetValue(int column) const {
    sqlite3_stmt* s = command_.current_;
    switch (sqlite3_column_type(s, column)) {
        case SQLITE_INTEGER:
            return static_cast<std::int64_t>(sqlite3_column_int64(s, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(s, column);
        case SQLITE_TEXT: {
            // The text is fetched before its length, because the fetch may convert the value and
            // the byte count must describe the converted form.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
            return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, column)));
        }
        case SQLITE_BLOB: {
            // SQLite returns a null pointer for a blob of length zero, which becomes an empty
            // string here.
            const auto* blob = static_cast<const char*>(sqlite3_column_blob(s, column));
            return std::string(blob ? blob : "", static_cast<std::size_t>(sqlite3_column_bytes(s, column)));
        }
        default:
            return SqlNull{};
    }
}

}  // namespace Corvane::Framework::Services::SQLite::Driver
