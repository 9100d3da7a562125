/*
 * Measures two parts of the SQLite layer: building the text of a SELECT, and writing rows in bulk
 * compared with a hand-written prepared statement. For the second, PrefsTable gives both databases
 * the same table and Rows gives both sides the same data, so the difference lies in the code that
 * writes. The same keys are written over and over, so after the first pass the writes replace
 * existing rows.
 */
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "engine/Debug.h"
#include "storage/sqlite/SqliteDatabase.h"
#include "storage/sqlite/SqliteQueryBuilder.h"

namespace {

using namespace Corvane::Framework::Services::SQLite;

// The text of a SELECT with a join, three conditions, GROUP BY, ORDER BY and LIMIT, built from
// a fresh builder each time.
void BM_SqliteBuildSelectText(benchmark::State& state) {
    for (auto _ : state) {
        SqliteQueryBuilder b;
        b.Select("user", "u").Fields().Field("u", "level", "").Count("s", "id", "n").End();
        b.LeftJoin("score", "s").Expr("s", "user_id").Equals("u", "id").End();
        b.Where()
            .Expr("u", "level")
            .GreaterThan(2)
            .Expr("u", "name")
            .Like("a%")
            .Expr("s", "points")
            .LowerThan(100)
            .End();
        b.GroupBy("u", "level").OrderBy("u", "level", OrderType::DESC).Limit(10, 5);
        std::string text = b.GetCommandText();
        benchmark::DoNotOptimize(text);
    }
    // One statement is built per iteration, so the item rate reads as statements per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteBuildSelectText);

// Also the return value that both bulk writers must give for a pass to count as a success.
constexpr int kRows = 1000;

SqliteTable PrefsTable() {
    SqliteTable t("KeyValuePair", "key", SqliteFieldType::String);
    t.AddField("type", SqliteFieldType::Int, false);
    t.AddField("stringValue", SqliteFieldType::String, true);
    t.AddField("intValue", SqliteFieldType::Int, true);
    t.AddField("floatValue", SqliteFieldType::Float, true);
    return t;
}

// The order and the value types of the fields matter: RawBulkInsert::Write picks them by index,
// and std::get throws if the type held differs. Row 3 holds "key_3", 1, "value 3", 3 and 1.5.
std::vector<std::vector<SqliteField>> Rows() {
    std::vector<std::vector<SqliteField>> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        rows.push_back({SqliteField("key", SqliteFieldType::String, "key_" + std::to_string(i)),
                        SqliteField("type", SqliteFieldType::Int, std::int32_t{1}),
                        SqliteField("stringValue", SqliteFieldType::String, "value " + std::to_string(i)),
                        SqliteField("intValue", SqliteFieldType::Int, std::int32_t{i}),
                        SqliteField("floatValue", SqliteFieldType::Float, i * 0.5f)});
    }
    return rows;
}

// The same rows through one prepared statement of the C interface in one transaction, the texts
// bound where they lie.
class RawBulkInsert {
public:
    explicit RawBulkInsert(const std::string& file) {
        sqlite3_open(file.c_str(), &db_);
        // The table has to exist before the INSERT is prepared, since SQLite resolves the table
        // and column names at that point.
        sqlite3_exec(db_, PrefsTable().GetCreateCommand().c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(
            db_,
            "INSERT OR REPLACE INTO KeyValuePair (key, type, stringValue, intValue, floatValue) "
            "VALUES (?1, ?2, ?3, ?4, ?5);",
            -1, &insert_, nullptr);
    }
    ~RawBulkInsert() {
        // The statement goes before the connection, because sqlite3_close refuses to close while a
        // prepared statement is left.
        sqlite3_finalize(insert_);
        sqlite3_close(db_);
    }
    // A copy would hold the same two handles and release them a second time.
    RawBulkInsert(const RawBulkInsert&) = delete;
    RawBulkInsert& operator=(const RawBulkInsert&) = delete;

    // The number of rows written, or -1.
    int Write(const std::vector<std::vector<SqliteField>>& rows) {
        // Without an explicit transaction each step would commit on its own, and the comparison
        // with the single transaction of the wrapper would not hold.
        sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        for (const auto& row : rows) {
            const auto& key = std::get<std::string>(row[0].value);
            const auto& text = std::get<std::string>(row[2].value);
            // SQLITE_STATIC makes SQLite keep the pointer and copy nothing, so the strings in rows
            // must stay unchanged until the step is done. Parameters count from 1 and the fields
            // of a row from 0, so row[2] goes to parameter 3.
            sqlite3_bind_text(insert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(insert_, 2, std::get<std::int32_t>(row[1].value));
            sqlite3_bind_text(insert_, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            sqlite3_bind_int(insert_, 4, std::get<std::int32_t>(row[3].value));
            sqlite3_bind_double(insert_, 5, std::get<float>(row[4].value));
            // sqlite3_changes leaves out the old row that REPLACE deletes, so a successful write
            // reports 1 whether the key was new or present.
            if (sqlite3_step(insert_) != SQLITE_DONE || sqlite3_changes(db_) != 1) {
                sqlite3_reset(insert_);
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
                return -1;
            }
            // A stepped statement must be reset before it can be bound again. The old bindings
            // survive the reset, but the next row overwrites all five.
            sqlite3_reset(insert_);
        }
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        return static_cast<int>(rows.size());
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
};

// 1,000 rows through ReplaceRowsInTable in its one transaction, beside the raw statement, the two
// sides alternating in one loop. Both files skip the fsync, so the figures compare the work of the
// code rather than of the disk. Counters: each side's rows per second and their ratio (wrapper / raw).
void BM_SqliteReplaceRowsVsRawInsert(benchmark::State& state) {
    Engine::Debug::SetConsoleEnabled(false);
    // Declared before both databases, so it is destroyed after them and their files are closed
    // before the folder goes.
    Bench::TempFolder dir("tessara-bench-sqlite");
    const std::string folder = dir.Path().string();
    SqliteDatabase db(SqliteSchema(SqliteDatabaseInfo{folder + "/bench.db", "bench"}, PrefsTable()));
    (void)db.Query("PRAGMA synchronous=OFF");
    RawBulkInsert raw(folder + "/raw.db");

    const auto rows = Rows();
    bool failed = false;
    Bench::PairTiming t;
    for (auto _ : state) {
        // The comparison is made before the |=, so both sides run on every call and one failure
        // stays recorded to the end.
        t = Bench::Interleave([&] { failed |= db.ReplaceRowsInTable("KeyValuePair", rows) != kRows; },
                              [&] { failed |= raw.Write(rows) != kRows; }, 1, 200);
    }
    if (failed) {
        state.SkipWithError("a bulk insert failed");
    }
    // The times are seconds per call and a call writes 1,000 rows, so 0.002 s gives 500,000 rows
    // per second. A time of zero yields 0 instead of a division by zero.
    state.counters["wrapper_rows_per_s"] = t.ours > 0 ? kRows / t.ours : 0;
    state.counters["raw_rows_per_s"] = t.peer > 0 ? kRows / t.peer : 0;
    state.counters["ratio"] = t.Ratio();
    // The target asks for at least 0.85 of the raw speed: if the raw side takes 1.7 ms, the
    // wrapper may take 2.0 ms.
    Bench::Report({"sqlite: ReplaceRowsInTable, 1,000 rows", t.ours * 1e3, "ms", Bench::Target::Any(),
                   "raw prepared statement", t.Ratio(), Bench::Target::AtLeast(0.85)});

    db.CloseConnectionImmediately();
    Engine::Debug::SetConsoleEnabled(true);
}
// One iteration is enough, as Interleave repeats both sides itself. Real time is used so that
// waiting counts as well as CPU work.
BENCHMARK(BM_SqliteReplaceRowsVsRawInsert)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
