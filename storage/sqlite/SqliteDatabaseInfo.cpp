/*
 * Fills in the missing half of a path and name pair, without looking at the disk.
 */
#include "storage/sqlite/SqliteDatabaseInfo.h"

#include <filesystem>

#include "storage/sqlite/SqliteUtilities.h"

namespace Corvane::Framework::Services::SQLite {

SqliteDatabaseInfo SqliteDatabaseInfo::FromPath(const std::string& path) {
    // Only the last extension goes: "data/save.v2.db" gives "save.v2".
    return SqliteDatabaseInfo{path, std::filesystem::path(path).stem().string()};
}

SqliteDatabaseInfo SqliteDatabaseInfo::FromName(const std::string& name) {
    return SqliteDatabaseInfo{SqliteUtilities::GetPathToDatabaseFile(name), name};
}

}  // namespace Corvane::Framework::Services::SQLite
