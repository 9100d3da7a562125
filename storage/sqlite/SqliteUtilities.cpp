/*
 * Maps database names to files in the application's data folder and deletes such files together
 * with SQLite's side files. The deletion by name builds the path and hands over to the one taking
 * a SqliteDatabaseInfo, which works on the stored dbPath. The folder is read and set through
 * Engine::Application with no copy kept here, so a change of folder affects paths built afterwards
 * but not an info already made.
 */
#include "storage/sqlite/SqliteUtilities.h"

#include <filesystem>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "storage/sqlite/Driver/SqliteConnection.h"

namespace Corvane::Framework::Services::SQLite {

std::string SqliteUtilities::GetSqliteVersion() {
    return Driver::SqliteConnection::LibraryVersion();
}

std::string SqliteUtilities::GetConnectionString(const SqliteDatabaseInfo& info) {
    return "URI=file:" + info.dbPath;
}

std::string SqliteUtilities::GetPathToDatabaseFile(const std::string& dbName) {
    std::string path = PersistentDataPath();
    // The separator is a wide character on Windows, hence the cast. With the folder /data and the
    // name example, a POSIX system gets /data/example.db.
    path += static_cast<char>(std::filesystem::path::preferred_separator);
    path += dbName;
    path += ".db";
    return path;
}

bool SqliteUtilities::DeleteDatabaseFile(const std::string& dbName) {
    return DeleteDatabaseFile(SqliteDatabaseInfo{GetPathToDatabaseFile(dbName), dbName});
}

bool SqliteUtilities::DeleteDatabaseFile(const SqliteDatabaseInfo& info) {
    const std::string& path = info.dbPath;
    // A connection still open on the file would go on writing to a file that no longer exists.
    if (Driver::SqliteConnection::IsFileOpen(path)) {
        Engine::Debug::LogError("[SQLITE] database file is open and was not deleted: " + path);
        return false;
    }
    std::error_code ec;
    // A journal left without its database would be rolled into the next file of that name.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        // The error-code overload does not throw, so a side file that is missing or cannot be
        // removed does not stop the deletion.
        std::filesystem::remove(path + suffix, ec);
    }
    // This test comes after the side files, so leftovers of a missing database are cleared even
    // though the result is false.
    if (!std::filesystem::exists(path, ec)) {
        Engine::Debug::Log("[SQLITE] database file does not exist: " + path);
        return false;
    }
    if (!std::filesystem::remove(path, ec)) {
        Engine::Debug::LogError("[SQLITE] could not delete database file: " + path +
                                ", reason=" + ec.message());
        return false;
    }
    Engine::Debug::LogWarning("[SQLITE] deleted database file: " + path);
    return true;
}

std::string SqliteUtilities::PersistentDataPath() {
    return Engine::Application::persistentDataPath();
}

void SqliteUtilities::PersistentDataPath(std::string folder) {
    Engine::Application::SetDataPath(std::move(folder));
}

}  // namespace Corvane::Framework::Services::SQLite
