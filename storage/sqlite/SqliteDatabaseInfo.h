#pragma once

#include <string>

namespace Corvane::Framework::Services::SQLite {

// Where a database lives: the full path of its file and its name.
struct SqliteDatabaseInfo {
    std::string dbPath;
    std::string dbName;

    // dbName is the file name of path without its extension.
    static SqliteDatabaseInfo FromPath(const std::string& path);
    // dbPath is SqliteUtilities::GetPathToDatabaseFile(name).
    static SqliteDatabaseInfo FromName(const std::string& name);

    bool operator==(const SqliteDatabaseInfo&) const = default;
};

}  // namespace Corvane::Framework::Services::SQLite
