// Arbitrary text as a literal and inside builder conditions: the statement always prepares,
// and SQLite reads back exactly the text that went in.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "storage/sqlite/Helper.h"
#include "storage/sqlite/SqliteQueryBuilder.h"

namespace {

using namespace Corvane::Framework::Services::SQLite;

sqlite3* Db() {
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open(":memory:", &d);
        sqlite3_exec(d, "CREATE TABLE t (v TEXT, n INTEGER)", nullptr, nullptr, nullptr);
        return d;
    }();
    return db;
}

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Prepares the text (which must be one statement) and returns the text values of its rows.
std::vector<std::string> Rows(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    const char* tail = nullptr;
    Require(sqlite3_prepare_v2(Db(), sql.c_str(), static_cast<int>(sql.size()), &s, &tail) == SQLITE_OK && s);
    for (const char* p = tail; *p; ++p) {
        Require(*p == ' ' || *p == '\n' || *p == '\t');
    }
    std::vector<std::string> rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        rows.emplace_back(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    }
    sqlite3_finalize(s);
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // SQL text ends at a NUL byte, so no statement text can carry one.
    if (text.find('\0') != std::string::npos) {
        return 0;
    }
    std::vector<std::string> direct = Rows("SELECT " + Helper::ApplyLiteral(text));
    Require(direct.size() == 1 && direct[0] == text);

    sqlite3_exec(Db(), "DELETE FROM t", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(Db(), "INSERT INTO t VALUES (?1, 1), (NULL, 2)", -1, &insert, nullptr);
    sqlite3_bind_text(insert, 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_finalize(insert);

    // The literal as the first condition, after another condition, and first in an OR group
    // whose operator the builder trims.
    SqliteQueryBuilder first;
    first.Select("t", "").Fields({"v"}).Where().Expr("v").Equals(text).End();
    std::vector<std::string> found = Rows(first.GetCommandText());
    Require(found.size() == 1 && found[0] == text);

    SqliteQueryBuilder later;
    later.Select("t", "").Fields({"v"}).Where({"n = 1"}).Where().Expr("v").Equals(text).End();
    found = Rows(later.GetCommandText());
    Require(found.size() == 1 && found[0] == text);

    SqliteQueryBuilder group;
    group.Select("t", "").Fields({"v"}).Where().Or().Expr("v").Equals(text).Expr("n").Equals(-1).End().End();
    found = Rows(group.GetCommandText());
    Require(found.size() == 1 && found[0] == text);
    return 0;
}
