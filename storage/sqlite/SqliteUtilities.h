#pragma once

#include <string>

#include "storage/sqlite/SqliteDatabaseInfo.h"

namespace Corvane::Framework::Services::SQLite {

// Paths, connection strings, the library version and the deletion of database files.
class SqliteUtilities {
public:
    static std::string GetSqliteVersion();
    // "URI=file:" followed by the database file's path.
    static std::string GetConnectionString(const SqliteDatabaseInfo& info);
    // The persistent data folder, the directory separator, dbName and ".db".
    static std::string GetPathToDatabaseFile(const std::string& dbName);

    // Deletes the database file with its "-journal", "-wal" and "-shm" companions. Refuses,
    // with an error line, while any connection of this process holds the file open. Returns
    // whether the database file was deleted.
    [[nodiscard]] static bool DeleteDatabaseFile(const std::string& dbName);
    [[nodiscard]] static bool DeleteDatabaseFile(const SqliteDatabaseInfo& info);

    // The persistent data folder that database files live in: the application's
    // (Engine::Application::persistentDataPath).
    static std::string PersistentDataPath();
    // Sets the application's data folder (Engine::Application::SetDataPath); the empty text
    // removes the setting.
    static void PersistentDataPath(std::string folder);
};

}  // namespace Corvane::Framework::Services::SQLite
