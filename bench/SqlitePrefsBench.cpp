// The SQLite preferences adapter beside the raw C interface running the same statements on the same
// table, each pair measured in one loop that alternates the two sides in small blocks: single-key
// writes, each committed on its own, and reads of present keys. Then the persistence service's
// start-up synchronisation of 1,000 keys through the adapter.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "engine/Debug.h"
#include "framework/persistence/PersistencyService.h"
#include "storage/sqlite/prefs/SqlitePrefsAdapter.h"

namespace {

using Corvane::Framework::Services::Persistence::PersistencyService;
using Corvane::Framework::Services::Persistence::Adapters::IDataStoreAdapter;
using Corvane::Framework::Services::Persistence::Adapters::SqlitePrefsAdapter;

constexpr int kKeys = 1000;
// Two values, so that every write changes its row: a write of what the row holds is not written.
const std::string kValues[2] = {"{\"level\":\"default\",\"score\":1234}",
                                "{\"level\":\"default\",\"score\":4321}"};

// A fresh folder for the database, removed when the benchmark ends.
class BenchFolder : public Bench::TempFolder {
public:
    BenchFolder() : TempFolder("tessara-bench-prefs") {}
    std::string Folder() const { return Path().string(); }
    std::string Db() const { return (Path() / "_PlayerPrefs.db").string(); }
    std::string RawDb() const { return (Path() / "raw.db").string(); }
};

std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kKeys; ++i) {
        keys.push_back("key_" + std::to_string(i));
    }
    return keys;
}

// The value of the n-th write of a run over the keys: each pass over them writes the other value.
const std::string& ValueOf(std::size_t n) {
    return kValues[(n / kKeys) % 2];
}

// ---- the raw C interface ----

class RawPrefs {
public:
    // The adapter's settings: the write-ahead log with synchronous=NORMAL on 1 KiB pages.
    explicit RawPrefs(const std::string& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            throw std::runtime_error("open failed");
        }
        Exec("PRAGMA page_size=1024;");
        Exec("PRAGMA journal_mode=WAL;");
        Exec("PRAGMA synchronous=NORMAL;");
        Exec(
            "CREATE TABLE IF NOT EXISTS 'KeyValuePair' ('key' TEXT PRIMARY KEY, 'type' INTEGER NOT NULL, "
            "'stringValue' TEXT NULL, 'intValue' INTEGER NULL, 'boolValue' INTEGER NULL, 'floatValue' REAL "
            "NULL, 'updatedAt' INTEGER NOT NULL, 'revision' INTEGER NOT NULL);");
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
    RawPrefs(const RawPrefs&) = delete;
    RawPrefs& operator=(const RawPrefs&) = delete;

    void SetString(const std::string& key, const std::string& value) {
        sqlite3_bind_text(insert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert_, 2, 2);
        sqlite3_bind_text(insert_, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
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
        sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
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

// ---- the pairs ----

constexpr int kCallsPerBlock = 50;
constexpr int kRounds = 200;

void ReportPair(benchmark::State& state, const std::string& figure, const Bench::PairTiming& t) {
    state.counters["adapter_us"] = t.ours * 1e6;
    state.counters["raw_us"] = t.peer * 1e6;
    state.counters["ratio"] = t.Ratio();
    Bench::Report({figure, t.ours * 1e6, "us", Bench::Target::Any(), "raw C interface", t.Ratio(),
                   Bench::Target::AtLeast(0.7)});
}

// A single-key write committed on its own, both sides on files of the same settings.
void BM_PrefsSetStringVsRaw(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    BenchFolder folder;
    SqlitePrefsAdapter adapter("", folder.Folder());
    RawPrefs raw(folder.RawDb());
    const auto keys = Keys();
    std::size_t ours = 0;
    std::size_t peer = 0;
    Bench::PairTiming t;
    for (auto _ : state) {
        t = Bench::Interleave(
            [&] {
                adapter.SetString(keys[ours % kKeys], ValueOf(ours), false);
                ++ours;
            },
            [&] {
                raw.SetString(keys[peer % kKeys], ValueOf(peer));
                ++peer;
            },
            kCallsPerBlock, kRounds);
    }
    ReportPair(state, "sqlite prefs: SetString, committed", t);
}
BENCHMARK(BM_PrefsSetStringVsRaw)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Reads of present keys. Arg 0: the keys were written before a relaunch and nothing was written since
// (the statistics collector knows none of them); 1: they were written in this process (every read is
// checked by the collector).
void BM_PrefsGetStringVsRaw(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    BenchFolder folder;
    const auto keys = Keys();
    const bool inProcess = state.range(0) == 1;
    auto adapter = std::make_unique<SqlitePrefsAdapter>("", folder.Folder());
    auto raw = std::make_unique<RawPrefs>(folder.RawDb());
    for (const auto& key : keys) {
        adapter->SetString(key, kValues[0], false);
        raw->SetString(key, kValues[0]);
    }
    if (!inProcess) {
        adapter.reset();
        raw.reset();
        adapter = std::make_unique<SqlitePrefsAdapter>("", folder.Folder());
        raw = std::make_unique<RawPrefs>(folder.RawDb());
    }
    std::size_t ours = 0;
    std::size_t peer = 0;
    Bench::PairTiming t;
    for (auto _ : state) {
        t = Bench::Interleave(
            [&] {
                std::string value = adapter->GetString(keys[ours++ % kKeys], "");
                benchmark::DoNotOptimize(value);
            },
            [&] {
                std::string value = raw->GetString(keys[peer++ % kKeys], "");
                benchmark::DoNotOptimize(value);
            },
            kCallsPerBlock * 10, kRounds);
    }
    state.SetLabel(inProcess ? "written in process" : "after relaunch");
    ReportPair(
        state,
        inProcess ? "sqlite prefs: GetString, written in process" : "sqlite prefs: GetString, after relaunch",
        t);
}
BENCHMARK(BM_PrefsGetStringVsRaw)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// ---- the persistence service's start-up ----

// The persistence service wakes over the adapter and a file of 1,000 keys of the five value types:
// it lists the keys, reads each one and writes it back to the adapter (the synchronisation at start).
// Each iteration is a new service on the same adapter.
void BM_PrefsStartUpSync1000Keys(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    BenchFolder folder;
    const auto keys = Keys();
    {
        SqlitePrefsAdapter writer("", folder.Folder());
        for (int i = 0; i < kKeys; ++i) {
            const std::string& key = keys[static_cast<std::size_t>(i)];
            switch (i % 5) {
                case 0:
                    writer.SetInt(key, i, false);
                    break;
                case 1:
                    writer.SetFloat(key, static_cast<float>(i) * 0.25f, false);
                    break;
                case 2:
                    writer.SetString(key, kValues[0], false);
                    break;
                case 3:
                    writer.SetBool(key, i % 2 == 0, false);
                    break;
                default:
                    writer.SetLong(key, std::int64_t{i} << 33, false);
                    break;
            }
        }
    }
    std::shared_ptr<IDataStoreAdapter> adapter = std::make_shared<SqlitePrefsAdapter>("", folder.Folder());
    std::vector<double> samples;
    for (auto _ : state) {
        PersistencyService service({adapter});
        const auto start = std::chrono::steady_clock::now();
        service.Awake();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds);
        if (service.GetKeys().size() != static_cast<std::size_t>(kKeys)) {
            state.SkipWithError("the service did not load every key");
            break;
        }
    }
    const double median = Bench::MedianOf(samples) * 1e3;
    state.counters["median_ms"] = median;
    Bench::Figure figure;
    figure.name = "sqlite prefs: start-up sync, 1,000 keys";
    figure.value = median;
    figure.unit = "ms";
    figure.target = Bench::Target::AtMost(20);
    Bench::Report(std::move(figure));
}
BENCHMARK(BM_PrefsStartUpSync1000Keys)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
