// Runs the demonstration component of the SQLite layer for a few frames: it opens a database with
// one table, writes two rows, writes a third on its own, deletes one and queries the rest, and
// logs each step on the console.
//   tessara_storage_sqlite_example [folder]
// The database "example.db" lives in the folder, by default in the application's data folder.
#include <cstdio>
#include <string>

#include "engine/Debug.h"
#include "storage/sqlite/SqliteUtilities.h"
#include "storage/sqlite/example/SQLiteExample.h"

namespace {

using namespace Corvane::Framework::Services::SQLite;
using namespace Corvane::Framework::Services::SQLite::Example;

SQLiteExampleEntry Id(int id) {
    return {"id", SqliteFieldType::Int, "", id, 0};
}

SQLiteExampleSettings DemoSettings() {
    SQLiteExampleSettings s;
    s.databaseName = "example";
    s.deleteOnStart = true;
    s.table = SqliteTable("Items", "id", SqliteFieldType::Int);
    s.table.AddField("label", SqliteFieldType::String, true);
    s.table.AddField("weight", SqliteFieldType::Float, true);
    s.rows = {
        {{Id(1),
          {"label", SqliteFieldType::String, "one", 0, 0},
          {"weight", SqliteFieldType::Float, "", 0, 1.5f}},
         false},
        {{Id(2),
          {"label", SqliteFieldType::String, "two", 0, 0},
          {"weight", SqliteFieldType::Float, "", 0, 2.5f}},
         false},
        {{Id(3), {"label", SqliteFieldType::String, "three", 0, 0}}, true},
    };
    s.deleteTarget = {"Items", Id(1)};
    s.query = SqliteQuery("Items");
    s.query.orderByFieldName = "id";
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [folder]\n", argv[0]);
        return 2;
    }
    if (argc == 2) {
        SqliteUtilities::PersistentDataPath(argv[1]);
    }
    SQLiteExample example(DemoSettings());
    example.Awake();
    if (!example.Database()) {
        return 1;
    }
    // One request per frame, in the order a designer would press them.
    auto frame = [&](bool SQLiteExampleSettings::*request) {
        example.Settings().*request = true;
        example.Update();
    };
    frame(&SQLiteExampleSettings::replaceRows);
    frame(&SQLiteExampleSettings::insertRow);
    frame(&SQLiteExampleSettings::runQuery);
    frame(&SQLiteExampleSettings::deleteRow);
    frame(&SQLiteExampleSettings::runQuery);
    frame(&SQLiteExampleSettings::closeConnection);
    return 0;
}
