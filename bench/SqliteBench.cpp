#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <string>
#include <vector>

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
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteBuildSelectText);

constexpr int kRows = 10000;

SqliteTable PrefsTable() {
    SqliteTable t("KeyValuePair", "key", SqliteFieldType::String);
    t.AddField("type", SqliteFieldType::Int, false);
    t.AddField("stringValue", SqliteFieldType::String, true);
    t.AddField("intValue", SqliteFieldType::Int, true);
    t.AddField("floatValue", SqliteFieldType::Float, true);
    return t;
}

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

// 10,000 rows through ReplaceRowsInTable in its one transaction, beside the same rows through
// one prepared statement of the C interface in one transaction. Both files skip the fsync, so
// the figures compare the work of the code rather than of the disk. Counters: each side's rows
// per second and their ratio (wrapper / raw).
void BM_SqliteReplaceRowsVsRawInsert(benchmark::State& state) {
    Engine::Debug::SetConsoleEnabled(false);
    Bench::TempFolder dir("tessara-bench-sqlite");
    const std::string folder = dir.Path().string();
    SqliteDatabase db(SqliteSchema(SqliteDatabaseInfo{folder + "/bench.db", "bench"}, PrefsTable()));
    db.Query("PRAGMA synchronous=OFF");

    sqlite3* raw = nullptr;
    sqlite3_open((folder + "/raw.db").c_str(), &raw);
    sqlite3_exec(raw, PrefsTable().GetCreateCommand().c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(raw, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(
        raw,
        "INSERT OR REPLACE INTO KeyValuePair (key, type, stringValue, intValue, floatValue) VALUES "
        "(?1, ?2, ?3, ?4, ?5);",
        -1, &insert, nullptr);

    auto rows = Rows();
    double wrapperSeconds = 0;
    double rawSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        db.Query("DELETE FROM KeyValuePair");
        auto start = Clock::now();
        int written = db.ReplaceRowsInTable("KeyValuePair", rows);
        auto mid = Clock::now();
        if (written != kRows) {
            state.SkipWithError("ReplaceRowsInTable failed");
            break;
        }

        sqlite3_exec(raw, "DELETE FROM KeyValuePair", nullptr, nullptr, nullptr);
        auto rawStart = Clock::now();
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        for (const auto& row : rows) {
            const auto& key = std::get<std::string>(row[0].value);
            const auto& text = std::get<std::string>(row[2].value);
            sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 2, std::get<std::int32_t>(row[1].value));
            sqlite3_bind_text(insert, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 4, std::get<std::int32_t>(row[3].value));
            sqlite3_bind_double(insert, 5, std::get<float>(row[4].value));
            if (sqlite3_step(insert) != SQLITE_DONE) {
                state.SkipWithError("raw insert failed");
            }
            sqlite3_reset(insert);
        }
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        auto end = Clock::now();

        double w = std::chrono::duration<double>(mid - start).count();
        wrapperSeconds += w;
        rawSeconds += std::chrono::duration<double>(end - rawStart).count();
        state.SetIterationTime(w);
    }
    double n = static_cast<double>(state.iterations()) * kRows;
    state.counters["wrapper_rows_per_s"] = wrapperSeconds > 0 ? n / wrapperSeconds : 0;
    state.counters["raw_rows_per_s"] = rawSeconds > 0 ? n / rawSeconds : 0;
    state.counters["ratio"] = wrapperSeconds > 0 ? rawSeconds / wrapperSeconds : 0;

    sqlite3_finalize(insert);
    sqlite3_close(raw);
    db.CloseConnectionImmediately();
    Engine::Debug::SetConsoleEnabled(true);
}
BENCHMARK(BM_SqliteReplaceRowsVsRawInsert)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
