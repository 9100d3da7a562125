/*
 * Drives the SQLite layer from a set of request flags and logs the outcome. Awake must run first,
 * as it creates the database that Update works on; if that fails, database_ stays null and Update
 * only reports a closed state. Update clears a request's flag before acting on it, and writes and
 * deletes turn the editable entries into typed fields through EntryField. Requests raised together
 * run in one frame, so a query comes after the writes and the delete of that frame.
 */
#include "storage/sqlite/example/SQLiteExample.h"

#include <exception>

#include "base/Format.h"
#include "engine/Debug.h"
#include "storage/sqlite/SqliteSchema.h"
#include "storage/sqlite/SqliteUtilities.h"

namespace Corvane::Framework::Services::SQLite::Example {

namespace {

void LogFailure(const std::exception& e) {
    Engine::Debug::LogException(Base::ExceptionInfo::From(e));
}

}  // namespace

SQLiteExample::SQLiteExample(SQLiteExampleSettings settings) : settings_(std::move(settings)) {}

void SQLiteExample::Awake() {
    Engine::Debug::Log("SQLite version: " + SqliteUtilities::GetSqliteVersion());
    // This has to precede the creation of the database below, since DeleteDatabaseFile refuses a
    // file that a connection of this process holds open.
    if (settings_.deleteOnStart) {
        // A missing file is the usual case; the layer logs what it did.
        (void)SqliteUtilities::DeleteDatabaseFile(settings_.databaseName);
    }
    try {
        // The schema takes copies of the name and the table, so later edits to settings_.table do
        // not reach the definition handed to the database.
        database_ = std::make_unique<SqliteDatabase>(SqliteSchema(settings_.databaseName, settings_.table));
    } catch (const std::exception& e) {
        LogFailure(e);
    }
}

void SQLiteExample::Update() {
    // The state is read before the requests are handled, so a connection opened or closed in this
    // frame shows in connectionState() only after the next Update.
    connectionState_ = database_ ? database_->GetConnectionState() : ConnectionState::Closed;
    // Requests stay pending on this path, because no flag has been cleared yet.
    if (!database_) {
        return;
    }
    if (settings_.openConnection) {
        // Clearing the flag before the call means that a failing open is tried once and not again
        // in each later frame.
        settings_.openConnection = false;
        try {
            database_->OpenConnection();
            Engine::Debug::Log("Opened the database connection.");
        } catch (const std::exception& e) {
            LogFailure(e);
        }
    }
    if (settings_.closeConnection) {
        settings_.closeConnection = false;
        if (database_->TryCloseConnection()) {
            Engine::Debug::Log("Closed the database connection.");
        } else {
            Engine::Debug::LogError("Failed to close the database connection!");
        }
    }
    if (settings_.addEmptyRow) {
        settings_.addEmptyRow = false;
        SQLiteExampleRow row;
        // The new row gets one entry per column, key included, with empty or zero values. For the
        // demonstration's Items table that gives id, label and weight.
        for (const auto& field : settings_.table.fields) {
            row.entries.push_back(SQLiteExampleEntry{field.name, field.type, {}, 0, 0});
        }
        settings_.rows.push_back(std::move(row));
    }
    if (settings_.replaceRows) {
        settings_.replaceRows = false;
        std::vector<std::vector<SqliteField>> rows;
        // All rows go out in one call, marked ones included, and their insert marks stay as they
        // are.
        for (const auto& row : settings_.rows) {
            rows.push_back(RowFields(row));
        }
        // The layer logs a failed write; the demonstration only shows what happens.
        (void)database_->ReplaceRowsInTable(settings_.table.name, rows);
    }
    if (settings_.insertRow) {
        settings_.insertRow = false;
        // Only the first marked row is written; further marked rows keep their mark for later
        // requests. With no marked row the request is used up without a write.
        for (auto& row : settings_.rows) {
            if (row.insert) {
                row.insert = false;
                // The layer logs a failed write.
                (void)database_->ReplaceRowInTable(settings_.table.name, RowFields(row));
                break;
            }
        }
    }
    if (settings_.deleteRow) {
        settings_.deleteRow = false;
        // The layer logs a failed delete; a row that was not there is no failure.
        (void)database_->DeleteRowInTable(settings_.deleteTarget.tableName,
                                          EntryField(settings_.deleteTarget.entry));
    }
    if (settings_.runQuery) {
        settings_.runQuery = false;
        RunQuery();
    }
}

std::vector<SqliteField> SQLiteExample::RowFields(const SQLiteExampleRow& row) const {
    std::vector<SqliteField> fields;
    fields.reserve(row.entries.size());
    for (const auto& entry : row.entries) {
        fields.push_back(EntryField(entry));
    }
    return fields;
}

// Takes the one value that matches the field type and ignores the other two: an Int entry with
// intValue 2 and textValue "two" becomes a field holding 2.
SqliteField SQLiteExample::EntryField(const SQLiteExampleEntry& entry) const {
    switch (entry.fieldType) {
        case SqliteFieldType::Int:
            return SqliteField(entry.fieldName, entry.fieldType, static_cast<std::int32_t>(entry.intValue));
        case SqliteFieldType::Float:
            return SqliteField(entry.fieldName, entry.fieldType, entry.floatValue);
        case SqliteFieldType::String:
            return SqliteField(entry.fieldName, entry.fieldType, entry.textValue);
        default:
            Engine::Debug::LogError(Base::Format("[SQLITE] field {0} has unhandled field type: {1}",
                                                 entry.fieldName, entry.fieldType));
            // The field is still returned, with its name and type but no value passed, so
            // RowFields yields one field per entry even here.
            return SqliteField(entry.fieldName, entry.fieldType);
    }
}

void SQLiteExample::RunQuery() {
    // The result is still empty after an exception, so that case logs the exception and then ends
    // at the failure line below. A result without rows is no failure and logs a count of 0.
    std::optional<SqliteQueryResult> result;
    try {
        result = database_->QueryTable(settings_.query);
    } catch (const std::exception& e) {
        LogFailure(e);
    }
    if (!result) {
        Engine::Debug::LogError("Query failed!");
        return;
    }
    Engine::Debug::Log(Base::Format("Query result: found {0} rows", result->rows.size()));
    // Each column gets its own log line, led by the zero-based row index, so lines with the same
    // number belong to one row.
    for (std::size_t i = 0; i < result->rows.size(); ++i) {
        for (const auto& [descriptor, value] : result->rows[i].fields) {
            Engine::Debug::Log(Base::Format(" [{0}] name={1}, type={2}, value={3}", i, descriptor.name,
                                            descriptor.type, SqliteValueText(value)));
        }
    }
}

}  // namespace Corvane::Framework::Services::SQLite::Example
