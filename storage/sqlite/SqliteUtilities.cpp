#include "storage/sqlite/SqliteUtilities.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>

#include "base/Reset.h"
#include "engine/Debug.h"
#include "storage/sqlite/Driver/SqliteConnection.h"

namespace Corvane::Framework::Services::SQLite {

namespace {

struct DataFolder {
    std::mutex mutex;
    std::optional<std::string> folder;
};

DataFolder& TheDataFolder() {
    static DataFolder folder;
    return folder;
}

const bool kReset = Base::RegisterReset("Corvane.Framework.Services.SQLite.SqliteUtilities", [] {
    auto& f = TheDataFolder();
    std::lock_guard lock(f.mutex);
    f.folder.reset();
});

std::string DefaultDataFolder() {
    if (const char* dir = std::getenv("TESSARA_DATA_DIR"); dir && *dir) {
        return dir;
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return (std::filesystem::path(xdg) / "tessara").string();
    }
    const char* home = std::getenv("HOME");
    return (std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "tessara").string();
}

}  // namespace

std::string SqliteUtilities::GetSqliteVersion() {
    return sqlite3_libversion();
}

std::string SqliteUtilities::GetConnectionString(const SqliteDatabaseInfo& info) {
    return "URI=file:" + info.dbPath;
}

std::string SqliteUtilities::GetPathToDatabaseFile(const std::string& dbName) {
    std::string path = PersistentDataPath();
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
    if (Driver::SqliteConnection::IsFileOpen(path)) {
        Engine::Debug::LogError("[SQLITE] database file is open and was not deleted: " + path);
        return false;
    }
    std::error_code ec;
    // A journal left without its database would be rolled into the next file of that name.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::filesystem::remove(path + suffix, ec);
    }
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
    auto& f = TheDataFolder();
    std::lock_guard lock(f.mutex);
    return f.folder ? *f.folder : DefaultDataFolder();
}

void SqliteUtilities::PersistentDataPath(std::string folder) {
    auto& f = TheDataFolder();
    std::lock_guard lock(f.mutex);
    f.folder = std::move(folder);
}

}  // namespace Corvane::Framework::Services::SQLite
