/*
 * Holds one SQLite connection, runs the schema's CREATE commands when constructed, reads query
 * results into memory and writes or deletes rows with bound values. Single and multiple row writes
 * meet in ReplaceCheckedRow, which reuses the last prepared INSERT as long as table and columns
 * stay the same. Writes log their failures and return -1, also for driver exceptions, whereas
 * queries let those exceptions through to the caller. The connection and the kept statement are
 * shared by these methods without a lock, so calls on one object must not overlap.
 */
#include "storage/sqlite/SqliteDatabase.h"

#include <atomic>
#include <exception>

#include "base/Format.h"
#include "base/Reset.h"
#include "engine/Debug.h"
#include "storage/sqlite/Driver/SqliteCommand.h"
#include "storage/sqlite/Driver/SqliteException.h"
#include "storage/sqlite/Driver/SqliteTransaction.h"
#include "storage/sqlite/SqliteUtilities.h"

namespace Corvane::Framework::Services::SQLite {

namespace {

// One switch for every database object in the process, off until someone turns it on. It is
// atomic, so it can be read and set from different threads.
std::atomic<bool> gSchemaValidation{false};

const bool kReset = Base::RegisterReset("Corvane.Framework.Services.SQLite.SqliteDatabase",
                                        [] { gSchemaValidation = false; });

void LogError(const std::string& text) {
    Engine::Debug::LogError(text);
}

void LogErrorObject(const std::exception& e) {
    Engine::Debug::LogException(Base::ExceptionInfo::From(e));
}

// A value read back by the column's declared type: INTEGER as a 64-bit integer, REAL as a
// float, TEXT as text. A stored value of another storage class is kept as SQLite holds it.
SqliteValue ByDeclaredType(SqliteFieldType type, SqliteValue stored) {
    // A NULL stays NULL whatever type the column declares, so callers can tell it from 0.
    if (IsSqlNull(stored)) {
        return stored;
    }
    switch (type) {
        case SqliteFieldType::Float:
            if (auto* d = std::get_if<double>(&stored)) {
                return static_cast<float>(*d);
            }
            // A float has 24 bits of precision, so large integers are rounded: 16777217 comes back
            // as 16777216.
            if (auto* i = std::get_if<std::int64_t>(&stored)) {
                return static_cast<float>(*i);
            }
            return stored;
        default:
            return stored;
    }
}

}  // namespace

// The connection string is taken from the parameter, so it does not depend on schema_ being
// initialized first. An exception while opening or creating leaves the constructor, and no object
// comes into being.
SqliteDatabase::SqliteDatabase(const SqliteSchema& schema)
    : connectionString_(SqliteUtilities::GetConnectionString(schema.info)), schema_(schema) {
    OpenConnection();
    CreateSchema(schema);
}

SqliteDatabase::~SqliteDatabase() {
    DropConnection();
}

ConnectionState SqliteDatabase::GetConnectionState() const {
    return connection_ ? connection_->State() : ConnectionState::Closed;
}

bool SqliteDatabase::IsConnectionOpen() const {
    // Every state but Closed counts as open, Broken included, so passing this check does not
    // promise that a command will succeed.
    return connection_ && connection_->State() != ConnectionState::Closed;
}

void SqliteDatabase::OpenConnection() {
    // The old connection goes first, so it is lost even if the new one fails to open. The CREATE
    // commands are not run again here; only the constructor does that.
    DropConnection();
    connection_ = std::make_unique<Driver::SqliteConnection>(connectionString_);
    connection_->Open();
    Engine::Debug::Log("[SQLITE] opened connection to database: " + connectionString_);
}

bool SqliteDatabase::TryCloseConnection() {
    ConnectionState state = GetConnectionState();
    // Closes only an open or broken connection and returns true just when it did so.
    // CloseConnectionImmediately also drops a connection in any other state except Closed.
    if (connection_ && (state == ConnectionState::Open || state == ConnectionState::Broken)) {
        CloseConnectionImmediately();
        return true;
    }
    return false;
}

void SqliteDatabase::CloseConnectionImmediately() {
    if (connection_ && connection_->State() != ConnectionState::Closed) {
        DropConnection();
    }
}

void SqliteDatabase::DropConnection() {
    // The kept statement belongs to the connection and goes first.
    insertStatement_.reset();
    connection_.reset();
}

// A closed connection gives nullopt, while a statement that yields no rows gives an empty result,
// so callers can tell the two apart.
std::optional<SqliteQueryResult> SqliteDatabase::Query(std::string_view queryText) {
    if (!IsConnectionOpen()) {
        return std::nullopt;
    }
    Driver::SqliteCommand command(*connection_, std::string(queryText));
    Driver::SqliteDataReader reader = command.ExecuteReader();
    SqliteQueryResult result;
    // Each row is copied out before the next Read(), so the result stays usable after the reader
    // and the command are gone.
    while (reader.Read()) {
        SqliteQueryResultRow row;
        int count = reader.FieldCount();
        row.fields.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            SqliteField descriptor(reader.GetName(i),
                                   SqliteField::GetFieldTypeFromNativeType(reader.GetDataTypeName(i)));
            SqliteValue value = ByDeclaredType(descriptor.type, reader.GetValue(i));
            row.fields.emplace_back(std::move(descriptor), std::move(value));
        }
        result.rows.push_back(std::move(row));
    }
    return result;
}

std::optional<SqliteQueryResult> SqliteDatabase::Query(const ISqliteCommandBuilder& builder) {
    return Query(builder.GetCommandText());
}

std::optional<SqliteQueryResult> SqliteDatabase::QueryTable(const ISqliteCommandBuilder& builder) {
    return Query(builder.GetCommandText());
}

int SqliteDatabase::ReplaceRowInTable(std::string_view tableName, const std::vector<SqliteField>& row) {
    if (!IsConnectionOpen()) {
        LogError(Base::Format("[SQLITE] tried to replace row in table {0} but database connection is closed",
                              tableName));
        return -1;
    }
    // An empty row skips validation so that ReplaceCheckedRow reports it as missing data and not
    // as a schema error.
    if (EnableSchemaValidation() && !row.empty()) {
        std::string failure = ValidateSchemaTable(tableName, row);
        if (!failure.empty()) {
            LogError("[SQLITE] INSERT OR REPLACE single row failed -- validation error: " + failure);
            return -1;
        }
    }
    return ReplaceCheckedRow(tableName, row);
}

// The caller must have checked the connection and, if wanted, the schema. SQLite deletes a
// conflicting old row as a whole, so columns missing from the new row get their defaults and not
// their former values.
int SqliteDatabase::ReplaceCheckedRow(std::string_view tableName, const std::vector<SqliteField>& row) {
    if (row.empty()) {
        LogError(
            Base::Format("[SQLITE] tried to replace row in table {0} but no data was provided", tableName));
        return -1;
    }
    try {
        Driver::SqliteStatement& statement = InsertStatement(tableName, row);
        int changed;
        {
            // The run ends with this block, also when an exception unwinds it, and so before the
            // handler below can drop the statement it belongs to.
            Driver::SqliteStatement::Scope run = statement.Run();
            for (std::size_t i = 0; i < row.size(); ++i) {
                // Positions and fields share the index i, because InsertStatement returns a
                // statement whose names match this row in number and order.
                run.Bind(insertPositions_[i], row[i].value);
            }
            changed = run.Execute();
        }
        // SQLite does not count the old row that REPLACE removes, so 1 is expected both for a new
        // row and for a replaced one.
        if (changed != 1) {
            LogError(Base::Format("[SQLITE] Tried to update a row in table {0} but got unexpected result={1}",
                                  tableName, changed));
            return -1;
        }
        return 1;
    } catch (const Driver::SqliteException& e) {
        LogErrorObject(e);
        LogError(std::string("[SQLITE] INSERT command failed, reason=") + e.what() +
                 ", command=" + insertText_);
        // The next write then prepares a new statement and does not build on one that has failed.
        insertStatement_.reset();
        return -1;
    }
}

Driver::SqliteStatement& SqliteDatabase::InsertStatement(std::string_view tableName,
                                                         const std::vector<SqliteField>& row) {
    // The statement itself is tested too: if preparing failed, table and names already describe
    // the new row although no statement exists. Names are compared in order, so (id, name) after
    // (name, id) is prepared anew.
    bool same = insertStatement_ && insertTable_ == tableName && insertNames_.size() == row.size();
    for (std::size_t i = 0; same && i < row.size(); ++i) {
        same = insertNames_[i] == row[i].name;
    }
    if (same) {
        return *insertStatement_;
    }
    insertStatement_.reset();
    // Values are bound to "@name" placeholders; the text holds names only.
    insertTable_ = std::string(tableName);
    insertNames_.clear();
    // Fields user_id and points for table score give "INSERT OR REPLACE INTO score (user_id,
    // points) VALUES (@user_id, @points);". Names go in as they stand, so they must be valid in
    // SQL and as parameter names.
    insertText_ = "INSERT OR REPLACE INTO ";
    insertText_ += tableName;
    insertText_ += " (";
    for (std::size_t i = 0; i < row.size(); ++i) {
        insertText_ += i == 0 ? "" : ", ";
        insertText_ += row[i].name;
        insertNames_.push_back(row[i].name);
    }
    insertText_ += ") VALUES (";
    for (std::size_t i = 0; i < row.size(); ++i) {
        insertText_ += i == 0 ? "@" : ", @";
        insertText_ += row[i].name;
    }
    insertText_ += ");";
    auto statement = std::make_unique<Driver::SqliteStatement>(*connection_, insertText_);
    insertPositions_.clear();
    for (const auto& name : insertNames_) {
        // Looked up once per statement, so further rows with the same columns are bound by
        // position without another search by name.
        insertPositions_.push_back(statement->ParameterIndex("@" + name));
    }
    // Stored last: if preparing or a lookup throws, no half-prepared statement is kept.
    insertStatement_ = std::move(statement);
    return *insertStatement_;
}

int SqliteDatabase::ReplaceRowsInTable(std::string_view tableName,
                                       const std::vector<std::vector<SqliteField>>& rows) {
    if (!IsConnectionOpen()) {
        LogError(Base::Format("[SQLITE] tried to replace rows in table {0} but database connection is closed",
                              tableName));
        return -1;
    }
    if (rows.empty()) {
        LogError(
            Base::Format("[SQLITE] tried to replace rows in table {0} but no data was provided", tableName));
        return -1;
    }
    // A single row needs no transaction of its own to be written as a whole, and it gets its
    // validation in the call.
    if (rows.size() == 1) {
        return ReplaceRowInTable(tableName, rows.front());
    }
    // All rows are checked before the transaction starts, so one bad row among many means that
    // nothing is written.
    if (EnableSchemaValidation()) {
        for (const auto& row : rows) {
            std::string failure = ValidateSchemaTable(tableName, row);
            if (!failure.empty()) {
                LogError("[SQLITE] INSERT OR REPLACE multiple rows failed -- validation error: " + failure);
                return -1;
            }
        }
    }
    // Declared outside the try block so that the handler can roll it back. It is still null there
    // if starting the transaction was what failed.
    std::unique_ptr<Driver::SqliteTransaction> transaction;
    auto rollBack = [&] {
        // A failing rollback is only logged, so the caller still gets -1 and not an exception.
        try {
            transaction->Rollback();
        } catch (const Driver::SqliteException& e) {
            LogErrorObject(e);
            LogError(std::string("[SQLITE] Rollback failed with exception: ") + e.what());
        }
    };
    try {
        transaction = std::make_unique<Driver::SqliteTransaction>(*connection_);
        for (const auto& row : rows) {
            // Validated above.
            if (ReplaceCheckedRow(tableName, row) != 1) {
                LogError("[SQLITE] Transaction failed -- rolling back");
                rollBack();
                return -1;
            }
        }
        transaction->Commit();
        // Either the full number of rows, 3 for three, or -1; a partial count is never returned.
        return static_cast<int>(rows.size());
    } catch (const Driver::SqliteException& e) {
        LogErrorObject(e);
        LogError(std::string("[SQLITE] INSERT OR REPLACE multiple rows failed with exception: ") + e.what());
        if (transaction) {
            rollBack();
        }
        return -1;
    }
}

// Returns 1 for a deleted row, 0 if none matched, which is no error, and -1 for a failure.
int SqliteDatabase::DeleteRowInTable(std::string_view tableName, const SqliteField& index) {
    if (!IsConnectionOpen()) {
        LogError(Base::Format("[SQLITE] tried to delete rows in table {0} but database connection is closed",
                              tableName));
        return -1;
    }
    if (IsAbsent(index.value)) {
        Engine::Debug::LogWarning(
            Base::Format("[SQLITE]  tried to delete rows in table {0} but no data was provided", tableName));
        return -1;
    }
    if (EnableSchemaValidation()) {
        std::string failure = ValidateSchemaPrimaryKey(tableName, index);
        if (!failure.empty()) {
            LogError("[SQLITE] DELETE command failed -- validation error: " + failure);
            return -1;
        }
    }
    // Field id in table users gives "DELETE FROM users WHERE id = @id;". The name serves as column
    // and placeholder, and the value is bound separately.
    std::string text = Base::Format("DELETE FROM {0} WHERE {1} = @{2};", tableName, index.name, index.name);
    try {
        Driver::SqliteStatement statement(*connection_, text);
        Driver::SqliteStatement::Scope run = statement.Run();
        run.Bind("@" + index.name, index.value);
        int changed = run.Execute();
        // The field should identify a single row. If several match, all of them are deleted and
        // the result is still -1.
        if (changed != 0 && changed != 1) {
            LogError(Base::Format("[SQLITE] Tried to DELETE a row in table {0} but got unexpected result={1}",
                                  tableName, changed));
            return -1;
        }
        return changed;
    } catch (const Driver::SqliteException& e) {
        LogErrorObject(e);
        LogError(std::string("[SQLITE] DELETE command failed, reason='") + e.what() + "', command=" + text);
        return -1;
    }
}

bool SqliteDatabase::EnableSchemaValidation() {
    return gSchemaValidation;
}

// Takes effect for all databases from their next write or delete; queries are not validated.
void SqliteDatabase::EnableSchemaValidation(bool enabled) {
    gSchemaValidation = enabled;
}

void SqliteDatabase::CreateSchema(const SqliteSchema& schema) {
    // Runs the commands in the order the schema lists them, and an exception from one keeps the
    // rest from running.
    for (const auto& command : schema.GetCreateCommands()) {
        (void)connection_->ExecuteNonQuery(command);  // a CREATE changes no row
    }
}

// An empty text means the row is valid; any other text is the reason for refusal, which the caller
// logs. The check uses the schema given at construction, not the tables found in the database.
std::string SqliteDatabase::ValidateSchemaTable(std::string_view tableName,
                                                const std::vector<SqliteField>& fields) const {
    const SqliteTable* table = schema_.GetTable(tableName);
    if (!table) {
        return Base::Format("[SQLITE] schema validation failed: table {0} not found in database {1}",
                            tableName, schema_.info.dbName);
    }
    return table->ValidateSchema(fields);
}

std::string SqliteDatabase::ValidateSchemaPrimaryKey(std::string_view tableName,
                                                     const SqliteField& index) const {
    const SqliteTable* table = schema_.GetTable(tableName);
    if (!table) {
        return Base::Format("[SQLITE] schema validation failed: table {0} not found in database {1}",
                            tableName, schema_.info.dbName);
    }
    return table->ValidatePrimaryKey(index);
}

}  // namespace Corvane::Framework::Services::SQLite
