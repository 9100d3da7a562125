// The SQLite preferences adapter beside the raw C interface running the same statements on the same
// table: single-key writes, each committed on its own, and reads of present keys.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/Debug.h"
#include "storage/sqlite/prefs/SqlitePrefsAdapter.h"

namespace {

using Corvane::Framework::Services::Persistence::Adapters::SqlitePrefsAdapter;

constexpr int kKeys = 1000;
const std::string kValue = "{\"level\":\"default\",\"score\":1234}";

// A fresh folder for the database, removed when the benchmark ends.
class BenchFolder : public Bench::TempFolder {
public:
    BenchFolder() : TempFolder("tessara-bench-prefs") {}
    std::string Folder() const { return Path().string(); }
    std::string Db() const { return (Path() / "_PlayerPrefs.db").string(); }
};

std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kKeys; ++i) {
        keys.push_back("key_" + std::to_string(i));
    }
    return keys;
}

void QuietLog() {
    Engine::Debug::SetConsoleEnabled(false);
}

// ---- the adapter ----

void BM_PrefsSetString(benchmark::State& state) {
    QuietLog();
    BenchFolder folder;
    SqlitePrefsAdapter adapter("", folder.Folder());
    const auto keys = Keys();
    std::size_t i = 0;
    for (auto _ : state) {
        adapter.SetString(keys[i++ % keys.size()], kValue, false);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsSetString)->MinTime(2.0)->UseRealTime();

// Reads of present keys. Arg 0: the keys were written before a relaunch and nothing was written since
// (the statistics collector knows none of them, and with an empty log SQLite looks up the file's size
// on every read); 1: they were written in this process (every read is checked by the collector).
void BM_PrefsGetString(benchmark::State& state) {
    QuietLog();
    BenchFolder folder;
    const auto keys = Keys();
    const bool inProcess = state.range(0) == 1;
    std::unique_ptr<SqlitePrefsAdapter> adapter = std::make_unique<SqlitePrefsAdapter>("", folder.Folder());
    for (const auto& key : keys) {
        adapter->SetString(key, kValue, false);
    }
    if (!inProcess) {
        adapter.reset();
        adapter = std::make_unique<SqlitePrefsAdapter>("", folder.Folder());
    }
    std::size_t i = 0;
    for (auto _ : state) {
        std::string value = adapter->GetString(keys[i++ % keys.size()], "");
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(inProcess ? "written in process" : "after relaunch");
}
BENCHMARK(BM_PrefsGetString)->Arg(0)->Arg(1)->MinTime(1.0)->UseRealTime();

// ---- the raw C interface ----

class RawPrefs {
public:
    // journal: "WAL" or "DELETE"; synchronous: "NORMAL" or "FULL"; the page size of a new file.
    RawPrefs(const std::string& file, const char* journal, const char* synchronous, int pageSize) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            throw std::runtime_error("open failed");
        }
        Exec("PRAGMA page_size=" + std::to_string(pageSize) + ";");
        Exec(std::string("PRAGMA journal_mode=") + journal + ";");
        Exec(std::string("PRAGMA synchronous=") + synchronous + ";");
        Exec(
            "CREATE TABLE IF NOT EXISTS 'KeyValuePair' ('key' TEXT PRIMARY KEY, 'type' INTEGER NOT NULL, "
            "'stringValue' TEXT NULL, 'intValue' INTEGER NULL, 'boolValue' INTEGER NULL, 'floatValue' REAL "
            "NULL, "
            "'updatedAt' INTEGER NOT NULL, 'revision' INTEGER NOT NULL);");
        insert_ = Prepare(
            "INSERT OR REPLACE INTO KeyValuePair (key, type, stringValue, intValue, boolValue, floatValue, "
            "updatedAt, revision) VALUES (@key, @type, @stringValue, @intValue, @boolValue, @floatValue, "
            "@updatedAt, @revision);");
        select_ = Prepare(
            "SELECT type, stringValue, intValue, boolValue, floatValue FROM KeyValuePair WHERE key = @key;");
    }
    ~RawPrefs() {
        sqlite3_finalize(insert_);
        sqlite3_finalize(select_);
        sqlite3_close(db_);
    }

    void SetString(const std::string& key, const std::string& value) {
        sqlite3_bind_text(insert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert_, 2, 2);
        sqlite3_bind_text(insert_, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        sqlite3_bind_null(insert_, 4);
        sqlite3_bind_null(insert_, 5);
        sqlite3_bind_null(insert_, 6);
        sqlite3_bind_int64(insert_, 7, 1710003902);
        sqlite3_bind_int(insert_, 8, 1);
        if (sqlite3_step(insert_) != SQLITE_DONE) {
            throw std::runtime_error(sqlite3_errmsg(db_));
        }
        sqlite3_reset(insert_);
    }

    std::string GetString(const std::string& key, const std::string& def) {
        sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        std::string result = def;
        if (sqlite3_step(select_) == SQLITE_ROW && sqlite3_column_int(select_, 0) == 2 &&
            sqlite3_column_type(select_, 1) == SQLITE_TEXT) {
            result.assign(reinterpret_cast<const char*>(sqlite3_column_text(select_, 1)),
                          static_cast<std::size_t>(sqlite3_column_bytes(select_, 1)));
        }
        sqlite3_reset(select_);
        return result;
    }

private:
    void Exec(const std::string& sql) {
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db_));
        }
    }
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db_));
        }
        return s;
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
};

// The durability settings weighed for the adapter, each on pages of 1 KiB and of 4 KiB:
// 0/1 = WAL with synchronous=NORMAL (the adapter's, on 1 KiB pages: nothing committed is lost when the
// process dies), 2/3 = WAL with FULL (a sync at every commit, safe from power loss too), 4/5 = the
// rollback journal with FULL (the library's default).
void BM_RawSetString(benchmark::State& state) {
    static const char* const journals[] = {"WAL", "WAL", "DELETE"};
    static const char* const syncs[] = {"NORMAL", "FULL", "FULL"};
    const auto mode = static_cast<std::size_t>(state.range(0)) / 2;
    const int pageSize = state.range(0) % 2 == 0 ? 1024 : 4096;
    BenchFolder folder;
    RawPrefs raw(folder.Db(), journals[mode], syncs[mode], pageSize);
    const auto keys = Keys();
    std::size_t i = 0;
    for (auto _ : state) {
        raw.SetString(keys[i++ % keys.size()], kValue);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(std::string(journals[mode]) + "/" + syncs[mode] + " pages " + std::to_string(pageSize));
}
BENCHMARK(BM_RawSetString)->Arg(0)->Arg(1)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_RawSetString)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->MinTime(1.0)->UseRealTime();

void BM_RawGetString(benchmark::State& state) {
    BenchFolder folder;
    const auto keys = Keys();
    const bool inProcess = state.range(0) == 1;
    auto raw = std::make_unique<RawPrefs>(folder.Db(), "WAL", "NORMAL", 1024);
    for (const auto& key : keys) {
        raw->SetString(key, kValue);
    }
    if (!inProcess) {
        raw.reset();
        raw = std::make_unique<RawPrefs>(folder.Db(), "WAL", "NORMAL", 1024);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        std::string value = raw->GetString(keys[i++ % keys.size()], "");
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(inProcess ? "written in process" : "after relaunch");
}
BENCHMARK(BM_RawGetString)->Arg(0)->Arg(1)->MinTime(1.0)->UseRealTime();

}  // namespace
