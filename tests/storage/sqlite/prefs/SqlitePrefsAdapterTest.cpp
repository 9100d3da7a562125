/*
 * Pins down how the SQLite preference adapter stores, converts, lists, deletes and migrates
 * values. Writes go in through the adapter and are checked twice: as raw rows on a second
 * connection, and as typed reads through the adapter. Other tests go the opposite way and damage
 * rows or block the folder, to show that a read then gives the caller's default and a log line
 * instead of an exception. The later tests run the adapter under a persistence service across a
 * relaunch and copy data from another back end. Much of the checking rests on exact row images and
 * error counts, so an extra log line can fail a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Value.h"
#include "engine/Application.h"
#include "engine/PreferenceStore.h"
#include "framework/persistence/Adapters/AdapterErrors.h"
#include "framework/persistence/Adapters/PlayerPrefsAdapter.h"
#include "framework/persistence/PersistencyService.h"
#include "storage/sqlite/prefs/SqlitePrefsAdapterFuture.h"
#include "tests/storage/sqlite/prefs/PrefsFixture.h"

namespace PrefsTest {
namespace {

using Corvane::Framework::Services::Persistence::PersistencyService;
using Corvane::Framework::Services::Persistence::Adapters::IDataStoreAdapter;
using Corvane::Framework::Services::Persistence::Adapters::InvalidCastError;
using Corvane::Framework::Services::Persistence::Adapters::PlayerPrefsAdapter;
using Corvane::Framework::Services::Persistence::Adapters::SqlitePrefsAdapterFuture;
using Row = std::vector<std::string>;

// Expected once for each refused call when the database could not be opened.
constexpr const char* kUnavailable =
    "Cannot use Set, Get nor Delete APIs from SQLitePrefsAdapter because SQLDatabase couldn't initialized.";

class SqlitePrefsAdapterTest : public PrefsTestBase {};

TEST_F(SqlitePrefsAdapterTest, TableIsLaidOutAsTheFileFormatNeedsIt) {
    auto adapter = Open();
    RawDb raw(DbFile());
    // name, declared type, not null, primary key
    std::vector<Row> columns;
    // The column name notnull is also an SQL keyword, so it is quoted here.
    for (auto& c : raw.Rows("SELECT name, type, \"notnull\", pk FROM pragma_table_info('KeyValuePair')")) {
        columns.push_back(c);
    }
    // The key column shows 0 for not null although it is the primary key: SQLite does not imply
    // NOT NULL for a text primary key. The order of the columns is part of what is checked.
    EXPECT_EQ(columns, (std::vector<Row>{{"t:key", "t:TEXT", "i:0", "i:1"},
                                         {"t:type", "t:INTEGER", "i:1", "i:0"},
                                         {"t:stringValue", "t:TEXT", "i:0", "i:0"},
                                         {"t:intValue", "t:INTEGER", "i:0", "i:0"},
                                         {"t:boolValue", "t:INTEGER", "i:0", "i:0"},
                                         {"t:floatValue", "t:REAL", "i:0", "i:0"},
                                         {"t:updatedAt", "t:INTEGER", "i:1", "i:0"},
                                         {"t:revision", "t:INTEGER", "i:1", "i:0"}}));
    // Committed writes go to the write-ahead log, in small pages.
    EXPECT_EQ(raw.Rows("PRAGMA journal_mode")[0][0], "t:wal");
    // Journal mode and page size are kept in the file, so this second connection sees what the
    // adapter chose, not defaults of its own.
    EXPECT_EQ(raw.Rows("PRAGMA page_size")[0][0], "i:1024");
}

// The path has to be set before either adapter is built. One writes and the other reads the value
// back, which shows that both classes resolve to the same file when no folder is given.
TEST_F(SqlitePrefsAdapterTest, WithoutAFolderTheApplicationsDataFolderIsUsed) {
    const std::string folder = dir_.File("data");
    Engine::Application::SetDataPath(folder);
    SqlitePrefsAdapter adapter("");
    adapter.SetInt("k", 1, false);
    SqlitePrefsAdapterFuture future;
    EXPECT_EQ(future.GetInt("k", 0), 1);
    EXPECT_TRUE(std::filesystem::exists(folder + "/_PlayerPrefs.db"));
}

TEST_F(SqlitePrefsAdapterTest, EachWriteReplacesTheWholeRowWithOneValueColumn) {
    auto adapter = Open("P");
    // The pinned clock in milliseconds divided by 1000.
    const std::string now = "i:1710003902";
    // The write to make and the row it must leave, in the column order of RawDb::Row.
    struct Case {
        const char* name;
        std::function<void(SqlitePrefsAdapter&)> write;
        Row row;
    };
    // The cases run in order on the same row, so a column left over from the case before would
    // show. After the float case, for example, the string case must have NULL again in floatValue.
    // A long shares intValue with int and differs only by type code 4; its value 2^40 needs more
    // than 32 bits. A null from the indexer is stored as a string, code 2, without text. Revision
    // stays 1 throughout.
    const std::vector<Case> cases = {
        {"int",
         [](auto& a) { a.SetInt("A", 5, false); },
         {"t:PA", "i:0", "NULL", "i:5", "NULL", "NULL", now, "i:1"}},
        {"float",
         [](auto& a) { a.SetFloat("A", 0.5f, true); },
         {"t:PA", "i:1", "NULL", "NULL", "NULL", "r:0.5", now, "i:1"}},
        {"string",
         [](auto& a) { a.SetString("A", "x", false); },
         {"t:PA", "i:2", "t:x", "NULL", "NULL", "NULL", now, "i:1"}},
        {"bool true",
         [](auto& a) { a.SetBool("A", true, false); },
         {"t:PA", "i:3", "NULL", "NULL", "i:1", "NULL", now, "i:1"}},
        {"bool false",
         [](auto& a) { a.SetBool("A", false, false); },
         {"t:PA", "i:3", "NULL", "NULL", "i:0", "NULL", now, "i:1"}},
        {"long",
         [](auto& a) { a.SetLong("A", std::int64_t{1} << 40, false); },
         {"t:PA", "i:4", "NULL", "i:1099511627776", "NULL", "NULL", now, "i:1"}},
        {"indexer null",
         [](auto& a) { a.SetItem("A", Base::Value()); },
         {"t:PA", "i:2", "NULL", "NULL", "NULL", "NULL", now, "i:1"}},
    };
    // Opened once and kept across the cases, so it also shows that committed writes are visible to
    // another connection straight away.
    RawDb raw(DbFile());
    for (const auto& c : cases) {
        // The previous case left another type in the row.
        c.write(*adapter);
        EXPECT_EQ(raw.Row("PA"), c.row) << c.name;
        // Still one row after each case: a write replaces the row of its key and does not add
        // another.
        EXPECT_EQ(raw.Count(), 1u) << c.name;
    }
    EXPECT_EQ(Errors(), std::vector<std::string>());
}

TEST_F(SqlitePrefsAdapterTest, UpdatedAtHoldsSecondsPast2038) {
    const std::int64_t in2100 = 4102444800;  // 2100-01-01 00:00:00 UTC
    // The extra 999 milliseconds show that the time is cut, not rounded: 4102444800999 becomes
    // 4102444800. That second count is above 2147483647, so a 32-bit value could not hold it.
    Base::Clock::SetOverride([&] { return in2100 * 1000 + 999; });
    auto adapter = Open();
    adapter->SetInt("k", 1, false);
    // Index 6 is updatedAt.
    EXPECT_EQ(RawDb(DbFile()).Row("k")[6], "i:4102444800");
}

TEST_F(SqlitePrefsAdapterTest, TypedValuesAndTheIndexerReadBackAsTheirKind) {
    auto adapter = Open();
    adapter->SetInt("i", -7, false);
    adapter->SetFloat("f", 1.2345678f, false);
    adapter->SetString("s", "text", false);
    adapter->SetBool("t", true, false);
    adapter->SetBool("n", false, false);
    adapter->SetLong("l", std::numeric_limits<std::int64_t>::min(), false);

    EXPECT_EQ(adapter->GetInt("i", 0), -7);
    // The float is widened to a double for the REAL column and narrowed again on reading, which
    // gives back exactly the same float.
    EXPECT_EQ(adapter->GetFloat("f", 0), 1.2345678f);
    EXPECT_EQ(adapter->GetString("s", ""), "text");
    EXPECT_TRUE(adapter->GetBool("t", false));
    // The default is the opposite of the stored value, so a read that missed the row would be
    // noticed.
    EXPECT_FALSE(adapter->GetBool("n", true));
    EXPECT_EQ(adapter->GetLong("l", 0), std::numeric_limits<std::int64_t>::min());

    Base::Value i = adapter->GetItem("i", Base::Value());
    Base::Value f = adapter->GetItem("f", Base::Value());
    Base::Value s = adapter->GetItem("s", Base::Value());
    Base::Value t = adapter->GetItem("t", Base::Value());
    Base::Value l = adapter->GetItem("l", Base::Value());
    // The kind is asserted before the value is taken, so a wrong kind ends the test with a clear
    // message at this point.
    ASSERT_TRUE(i.Is<std::int32_t>());
    EXPECT_EQ(i.Get<std::int32_t>(), -7);
    ASSERT_TRUE(f.Is<float>());
    EXPECT_EQ(f.Get<float>(), 1.2345678f);
    ASSERT_TRUE(s.Is<std::string>());
    EXPECT_EQ(s.Get<std::string>(), "text");
    // A boolean stays a boolean, so that the persistence service loads it back as one.
    ASSERT_TRUE(t.Is<bool>());
    EXPECT_TRUE(t.Get<bool>());
    ASSERT_TRUE(l.Is<std::int64_t>());

    // Absent keys give the defaults without a log line.
    EXPECT_EQ(adapter->GetInt("none", 9), 9);
    // A key without a row is a normal case, unlike a row of the wrong type, which is logged as an
    // error.
    EXPECT_EQ(adapter->GetString("none", "d"), "d");
    EXPECT_EQ(adapter->GetItem("none", Base::Value(3)).Get<int>(), 3);
    // With a null default, an absent key and a stored null look the same through the indexer;
    // HasKey tells them apart.
    EXPECT_TRUE(adapter->GetItem("none", Base::Value()).IsNull());
    EXPECT_EQ(Errors(), std::vector<std::string>());
}

TEST_F(SqlitePrefsAdapterTest, IndexerWriteDispatchesOnTheValueKind) {
    auto adapter = Open();
    adapter->SetItem("i", Base::Value(std::int32_t{1}));
    adapter->SetItem("f", Base::Value(2.5f));
    adapter->SetItem("b", Base::Value(true));
    adapter->SetItem("l", Base::Value(std::int64_t{3}));
    // long long can be a different C++ type from std::int64_t, depending on the platform. Both
    // must end up as type code 4.
    adapter->SetItem("ll", Base::Value(4LL));
    adapter->SetItem("s", Base::Value(std::string("x")));
    RawDb raw(DbFile());
    EXPECT_EQ(raw.Rows("SELECT key, type FROM KeyValuePair ORDER BY key"),
              (std::vector<Row>{{"t:b", "i:3"},
                                {"t:f", "i:1"},
                                {"t:i", "i:0"},
                                {"t:l", "i:4"},
                                {"t:ll", "i:4"},
                                {"t:s", "i:2"}}));
    // A double has no type code of its own and is not narrowed to float. The call throws before
    // writing, so no row is left behind.
    EXPECT_THROW(adapter->SetItem("d", Base::Value(1.5)), InvalidCastError);
    EXPECT_TRUE(raw.Row("d").empty());
}

// Text is the one stored type that is parsed into others. Between the remaining types there is no
// conversion, not even a lossless one such as int to long: the caller gets the default and one
// error line.
TEST_F(SqlitePrefsAdapterTest, StoredAndRequestedTypesConvertOnlyFromText) {
    auto adapter = Open();
    // The blanks around the number and the mixed case of the next value are deliberate: the parser
    // has to accept both.
    adapter->SetString("num", " 42 ", false);
    adapter->SetString("yes", "tRUE", false);
    adapter->SetString("abc", "abc", false);
    adapter->SetInt("int", 5, false);
    adapter->SetFloat("flt", 1.5f, false);
    adapter->SetLong("lng", 6, false);
    adapter->SetBool("bol", true, false);
    // The read result is turned into text so that reads of different types fit into one table.
    struct Case {
        const char* what;
        std::function<std::string(SqlitePrefsAdapter&)> read;
        std::string result;
        std::string error;  // empty: no error line
    };
    auto text = [](auto v) { return Base::ToText(v); };
    const std::string converter = "Converter failed.";
    // The defaults differ from the stored values, so the result column shows whether a conversion
    // happened: 42 means it did, -1 means it did not. The number text read as a bool gives False,
    // which is the default; there the error line tells the difference.
    const std::vector<Case> cases = {
        {"text to int", [&](auto& a) { return text(a.GetInt("num", -1)); }, "42", ""},
        {"text to long", [&](auto& a) { return text(a.GetLong("num", -1)); }, "42", ""},
        {"text to float", [&](auto& a) { return text(a.GetFloat("num", -1)); }, "42", ""},
        {"text to bool", [&](auto& a) { return text(a.GetBool("yes", false)); }, "True", ""},
        {"number text to bool", [&](auto& a) { return text(a.GetBool("num", false)); }, "False", converter},
        {"other text to int", [&](auto& a) { return text(a.GetInt("abc", -1)); }, "-1", converter},
        {"other text to float", [&](auto& a) { return text(a.GetFloat("abc", -1)); }, "-1", converter},
        {"int to text", [&](auto& a) { return a.GetString("int", "d"); }, "d",
         "Prefs key 'int' cannot be converted from System.Int32 to System.String."},
        {"int to long", [&](auto& a) { return text(a.GetLong("int", -1)); }, "-1",
         "Prefs key 'int' cannot be converted from System.Int32 to System.Int64."},
        {"float to int", [&](auto& a) { return text(a.GetInt("flt", -1)); }, "-1",
         "Prefs key 'flt' cannot be converted from System.Single to System.Int32."},
        {"long to int", [&](auto& a) { return text(a.GetInt("lng", -1)); }, "-1",
         "Prefs key 'lng' cannot be converted from System.Int64 to System.Int32."},
        {"bool to int", [&](auto& a) { return text(a.GetInt("bol", -1)); }, "-1",
         "Prefs key 'bol' cannot be converted from System.Boolean to System.Int32."},
    };
    for (const auto& c : cases) {
        // Each case is judged by its own log lines alone.
        Log().Clear();
        EXPECT_EQ(c.read(*adapter), c.result) << c.what;
        if (c.error.empty()) {
            EXPECT_EQ(AdapterErrors(), std::vector<std::string>()) << c.what;
        } else {
            // Only the adapter's own lines are counted, because the collector may log a type
            // mismatch of its own for the same read.
            ASSERT_EQ(AdapterErrors().size(), 1u) << c.what;
            EXPECT_NE(AdapterErrors()[0].find(c.error), std::string::npos) << c.what;
        }
    }
}

// Overwriting changes the type code as well as the column. If the old 5 stayed in intValue, or the
// type stayed int, the later read could return it instead of parsing the text.
TEST_F(SqlitePrefsAdapterTest, ATextWrittenOverAnIntLeavesOnlyTheText) {
    auto adapter = Open();
    adapter->SetInt("k", 5, false);
    adapter->SetString("k", "17", false);
    // Index 3 is intValue.
    EXPECT_EQ(RawDb(DbFile()).Row("k")[3], "NULL");
    EXPECT_EQ(adapter->GetInt("k", 0), 17);
    adapter->SetString("k", "x", false);
    // The new text is not a number, so the default 3 comes back and not the 17 read before: no
    // earlier result is reused.
    EXPECT_EQ(adapter->GetInt("k", 3), 3);
    EXPECT_TRUE(ErrorContains("Converter failed."));
}

TEST_F(SqlitePrefsAdapterTest, RowsChangedBehindTheAdaptersBackReadSoftly) {
    auto adapter = Open();
    adapter->SetBool("b", false, false);
    adapter->SetInt("i", 1, false);
    adapter->SetString("s", "v", false);
    RawDb raw(DbFile());
    // Every integer other than 0 counts as true.
    raw.Exec("UPDATE KeyValuePair SET boolValue = 2 WHERE key = 'b'");
    EXPECT_TRUE(adapter->GetBool("b", false));
    // A value column holding another kind than the type says: the default, never a failure.
    raw.Exec("UPDATE KeyValuePair SET intValue = 'x' WHERE key = 'i'");
    // SQLite keeps the text x in the integer column because column types are only a preference
    // there, so the adapter has to check what the cell really holds.
    EXPECT_EQ(adapter->GetInt("i", 4), 4);
    raw.Exec("UPDATE KeyValuePair SET intValue = NULL WHERE key = 'i'");
    EXPECT_EQ(adapter->GetInt("i", 4), 4);
    raw.Exec("UPDATE KeyValuePair SET stringValue = NULL WHERE key = 's'");
    EXPECT_EQ(adapter->GetString("s", "d"), "d");
    // A string row with a NULL text reads as null through the indexer, the same form that writing
    // a null produces.
    EXPECT_TRUE(adapter->GetItem("s", Base::Value()).IsNull());
    // An unknown type code falls back to the text column.
    raw.Exec("UPDATE KeyValuePair SET type = 7, stringValue = '12' WHERE key = 's'");
    // Type code 7 is unknown, so the row is treated as text and 12 is parsed as it would be for a
    // string row. The column name and the column type are looked up separately, hence the two
    // warnings below.
    EXPECT_EQ(adapter->GetInt("s", 0), 12);
    EXPECT_TRUE(Log().Contains(Engine::LogType::Warning, "DataType is not known for field name: 7"));
    EXPECT_TRUE(Log().Contains(Engine::LogType::Warning, "DataType is not known for field type: 7"));
}

TEST_F(SqlitePrefsAdapterTest, AnUnreadableTypeCellReadsAsTheDefault) {
    auto adapter = Open();
    adapter->SetInt("k", 5, false);
    adapter->SetString("ok", "fine", false);
    RawDb raw(DbFile());
    // These are a text, a fraction, a blob and 2^32. The last one matters because cutting it to 32
    // bits would give 0, the code for int, and the read would then wrongly return the stored 5
    // instead of the default 9.
    for (const char* cell : {"'abc'", "2.5", "x'00'", "4294967296"}) {
        raw.Exec(std::string("UPDATE KeyValuePair SET type = ") + cell + " WHERE key = 'k'");
        Log().Clear();
        EXPECT_EQ(adapter->GetInt("k", 9), 9) << cell;
        EXPECT_EQ(adapter->GetItem("k", Base::Value("d")).ToString(), "d") << cell;
        EXPECT_TRUE(ErrorContains("Prefs key 'k' has no readable data type")) << cell;
    }

    // The persistence service reads every key at start-up; the damaged one must not stop it.
    std::shared_ptr<IDataStoreAdapter> shared = std::move(adapter);
    // The adapter is now held by the shared pointer only; the unique pointer is empty after the
    // move.
    PersistencyService service({shared});
    EXPECT_NO_THROW(service.Awake());
    EXPECT_EQ(service.GetString("ok", ""), "fine");
    // The damaged key is left out when loading, while the good key next to it is loaded as usual.
    EXPECT_FALSE(service.HasKey("k"));
}

TEST_F(SqlitePrefsAdapterTest, KeysAndValuesRoundTripWhateverTheyHold) {
    // Far larger than the 1024-byte pages, so it spans many of them, both as a key and as a value.
    const std::string longText(200000, 'z');
    // Used both as keys and as values: quotes, SQL fragments, wildcards, something that looks like
    // a parameter name, text outside ASCII and the empty string.
    const std::vector<std::string> texts = {
        "it's",
        "''",
        "\"quoted\"",
        "\nOR ",
        "' OR '1'='1",
        "a'; DROP TABLE KeyValuePair; --",
        "Grüße, 東京 🎲",
        "%_*?",
        "@key",
        longText,
        "",
        "tab\there",
    };
    // The prefix has a quote in it as well, so it takes part in the same check. It also means the
    // empty key is stored as a non-empty text, p'.
    auto adapter = Open("p'");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& key = texts[i];
        // Pairs each key with the text at the mirrored position and appends the key, so no two
        // values are equal and a mix-up of rows shows. For i = 0 the value is the tab text
        // followed by it's.
        const std::string value = texts[texts.size() - 1 - i] + key;
        adapter->SetString(key, value, false);
        ASSERT_TRUE(adapter->HasKey(key)) << i;
        EXPECT_EQ(adapter->GetString(key, "missing"), value) << i;
    }
    std::vector<std::string> keys = adapter->GetKeys();
    // The order of the returned keys is not part of the contract tested here, so both lists are
    // sorted. The keys come back without the prefix.
    std::sort(keys.begin(), keys.end());
    std::vector<std::string> expected = texts;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(RawDb(DbFile()).Count(), texts.size());

    // After a relaunch, too.
    adapter.reset();
    // The old adapter is released first, so these values have to come from the file.
    adapter = Open("p'");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(adapter->GetString(texts[i], "missing"), texts[texts.size() - 1 - i] + texts[i]) << i;
    }
    for (const auto& key : texts) {
        adapter->Remove(key);
        EXPECT_FALSE(adapter->HasKey(key));
    }
    EXPECT_EQ(RawDb(DbFile()).Count(), 0u);
    EXPECT_EQ(Errors(), std::vector<std::string>());
}

TEST_F(SqlitePrefsAdapterTest, AKeyWithANulCharacterIsRefused) {
    auto adapter = Open();
    // The length of 3 is needed: without it the text would end at the NUL and the key would be
    // just a.
    const std::string key("a\0b", 3);
    std::vector<std::string> failed;
    adapter->WriteFailed() += [&](const auto& failure) { failed.push_back(failure.key); };
    // This key is what the refused one would become if it were cut at the NUL. The row must
    // survive the writes, the read and the removal below.
    adapter->SetString("a", "kept", false);
    adapter->SetString(key, "v", false);
    adapter->SetItem(key, Base::Value(1));
    EXPECT_EQ(adapter->GetString(key, "d"), "d");
    EXPECT_FALSE(adapter->HasKey(key));
    adapter->Remove(key);
    EXPECT_EQ(RawDb(DbFile()).Count(), 1u);
    EXPECT_EQ(adapter->GetString("a", ""), "kept");
    const auto errors = Errors();
    // One line for each call with the refused key: two writes, one read, HasKey and Remove.
    ASSERT_EQ(errors.size(), 5u);
    EXPECT_NE(errors[0].find("Prefs key 'a\\0b' holds a NUL character and is refused."), std::string::npos);
    // A refused key leaves no record in the statistics either.
    EXPECT_EQ(adapter->dataStatsCollector().GetDataCollection(key), nullptr);
    // Both writes are reported as not stored; the removal had nothing to remove.
    EXPECT_EQ(failed, (std::vector<std::string>{key, key}));
}

TEST_F(SqlitePrefsAdapterTest, APrefixedAdapterListsAndDeletesOnlyItsOwnRows) {
    // Three adapters share one file, so what separates their keys is the prefix alone.
    auto plain = Open();
    auto p = Open("P");
    auto like = Open("a%");  // a prefix is matched as text, never as a pattern
    plain->SetInt("free", 1, false);
    // Begins with a, so a LIKE search for a% would take it; as plain text the prefix a% does not
    // match.
    plain->SetInt("abc", 1, false);
    p->SetInt("A", 5, false);
    p->SetInt("B", 6, false);
    like->SetInt("x", 7, false);

    EXPECT_EQ(RawDb(DbFile()).Row("PA")[3], "i:5");
    std::vector<std::string> keys = p->GetKeys();
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(like->GetKeys(), (std::vector<std::string>{"x"}));
    // The empty prefix sees every row as stored.
    keys = plain->GetKeys();
    std::sort(keys.begin(), keys.end());
    // The stored form is prefix plus key: x under prefix a% is listed as a%x.
    EXPECT_EQ(keys, (std::vector<std::string>{"PA", "PB", "a%x", "abc", "free"}));

    like->DeleteAll();
    // Only a%x is gone, which leaves four of the five rows; abc would be missing too if the prefix
    // acted as a pattern.
    EXPECT_EQ(RawDb(DbFile()).Count(), 4u);
    p->DeleteAll();
    keys = plain->GetKeys();
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"abc", "free"}));
    // Writes a prefixed row again, so the next call shows that deleting with the empty prefix
    // clears rows of other prefixes too.
    p->SetInt("A", 1, false);
    plain->DeleteAll();
    EXPECT_EQ(RawDb(DbFile()).Count(), 0u);
    EXPECT_EQ(Errors(), std::vector<std::string>());
}

TEST_F(SqlitePrefsAdapterTest, WithoutADatabaseEveryCallFailsSoftly) {
    // A regular file where the folder should be: the database cannot be created.
    const std::string blocked = dir_.File("blocked");
    // The temporary stream is closed at the end of this statement, so the file exists before the
    // adapter tries to use the path as a folder.
    std::ofstream(blocked) << "x";
    auto adapter = std::make_unique<SqlitePrefsAdapter>("", blocked);
    EXPECT_TRUE(ErrorContains("Initializing of SQLite Database is failed with following error"));

    // Removes the start-up error, so that only the lines of the calls below are counted.
    Log().Clear();
    adapter->SetInt("k", 1, true);
    adapter->SetItem("k", Base::Value(std::string("v")));
    adapter->Remove("k");
    adapter->DeleteAll();
    EXPECT_EQ(adapter->GetKeys(), std::vector<std::string>());
    EXPECT_FALSE(adapter->HasKey("k"));
    EXPECT_EQ(adapter->GetInt("k", 3), 3);
    EXPECT_EQ(adapter->GetString("k", "d"), "d");
    EXPECT_EQ(adapter->GetItem("k", Base::Value(2)).Get<int>(), 2);
    EXPECT_NO_THROW(adapter->PersistData());
    const auto errors = Errors();
    // Nine calls log one line each, from SetInt to GetItem. PersistData has nothing to write and
    // stays silent.
    EXPECT_EQ(errors.size(), 9u);
    for (const auto& line : errors) {
        EXPECT_NE(line.find(kUnavailable), std::string::npos) << line;
    }
    // A write that never reached the database must not be tracked as if it had.
    EXPECT_EQ(adapter->dataStatsCollector().GetDataCollection("k"), nullptr);
}

TEST_F(SqlitePrefsAdapterTest, TheDataTypeCheckGuardsTheGenericCalls) {
    EXPECT_NO_THROW(SqlitePrefsAdapter::CheckForCorrectDataType(DataType::Long, typeid(std::int64_t)));
    // Object stands for the indexer's generic value and is paired with Base::Value, not with one
    // of the plain types.
    EXPECT_NO_THROW(SqlitePrefsAdapter::CheckForCorrectDataType(DataType::Object, typeid(Base::Value)));
    try {
        SqlitePrefsAdapter::CheckForCorrectDataType(DataType::Bool, typeid(std::int32_t));
        // Without this, a check that throws nothing would pass the test unnoticed.
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid T generic type for DataType: Bool");
    }
    try {
        // The cast makes a value the check does not know. That is reported as out_of_range, while
        // a known type with the wrong C++ type gives invalid_argument.
        SqlitePrefsAdapter::CheckForCorrectDataType(static_cast<DataType>(6), typeid(std::int32_t));
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("Invalid DataType"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("dataType"), std::string::npos);
    }
}

// ---- with the persistence service ----

TEST_F(SqlitePrefsAdapterTest, AsThePrimaryBackEndEveryValueSurvivesARelaunch) {
    {
        // The block ends the first service and its adapter, so the second pair can get its values
        // from the file alone.
        std::shared_ptr<IDataStoreAdapter> adapter = Open();
        PersistencyService service({adapter});
        service.Awake();
        service.SetInt("i", 3, false);
        service.SetFloat("f", 0.1f, false);
        service.SetLong("l", -5, false);
        service.SetString("s", "it's", false);
        service.SetBool("b", true, false);
        service.SetBool("n", false, false);
    }
    std::shared_ptr<IDataStoreAdapter> adapter = Open();
    PersistencyService service({adapter});
    service.Awake();
    EXPECT_EQ(service.GetInt("i", 0), 3);
    EXPECT_EQ(service.GetFloat("f", 0), 0.1f);
    EXPECT_EQ(service.GetLong("l", 0), -5);
    EXPECT_EQ(service.GetString("s", ""), "it's");
    EXPECT_TRUE(service.GetBool("b", false));
    // Stored false with a default of true: the value must have been loaded, not filled in.
    EXPECT_FALSE(service.GetBool("n", true));
    // Checks that loading produced no warnings, such as those for unknown type codes.
    EXPECT_EQ(Warnings(), std::vector<std::string>());
    // Loading wrote every key back with its own type.
    EXPECT_EQ(
        RawDb(DbFile()).Rows("SELECT key, type FROM KeyValuePair ORDER BY key"),
        (std::vector<Row>{
            {"t:b", "i:3"}, {"t:f", "i:1"}, {"t:i", "i:0"}, {"t:l", "i:4"}, {"t:n", "i:3"}, {"t:s", "i:2"}}));
}

// ---- migration ----

class SqlitePrefsMigrationTest : public PrefsTestBase {
protected:
    // Declared before the adapter that works on it, since members are built in this order and
    // destroyed in reverse. The folder comes from the base class and therefore exists already.
    Engine::PreferenceStore store_{dir_.File("prefs.dat")};
    PlayerPrefsAdapter source_{store_, false, ""};
    // Appears in the migration warnings, which name the source by this text.
    const std::string sourceName_ = "Corvane.Framework.Services.Persistence.Adapters.PlayerPrefsAdapter";
};

// The marker is kept in the source, not in the target. It is absent during the first copy, so it
// does not reach the target then; the forced run copies it like an ordinary key.
TEST_F(SqlitePrefsMigrationTest, CopiesEveryKeyOnceAndMarksTheSource) {
    source_.SetInt("i", 1, false);
    source_.SetFloat("f", 2.5f, false);
    source_.SetString("s", "x", false);
    source_.SetBool("b", true, false);
    // 2^33 does not fit into 32 bits, so the value survives only if it is copied as a long.
    source_.SetLong("l", 1LL << 33, false);
    auto adapter = Open();
    adapter->MigrateFrom(source_, false);

    EXPECT_EQ(adapter->GetInt("i", 0), 1);
    EXPECT_EQ(adapter->GetFloat("f", 0), 2.5f);
    EXPECT_EQ(adapter->GetString("s", ""), "x");
    EXPECT_TRUE(adapter->GetBool("b", false));
    EXPECT_EQ(adapter->GetLong("l", 0), 1LL << 33);
    EXPECT_FALSE(adapter->HasKey("_migration_completed"));
    EXPECT_TRUE(source_.GetBool("_migration_completed", false));

    source_.SetInt("late", 2, false);
    // The source is marked by now, so this call only warns, and the key added since stays behind.
    adapter->MigrateFrom(source_, false);
    EXPECT_TRUE(Log().Contains(Engine::LogType::Warning, "Adapter " + sourceName_ + " already migrated"));
    EXPECT_FALSE(adapter->HasKey("late"));

    // With true the marker is ignored and the keys are copied again, including the late one.
    adapter->MigrateFrom(source_, true);
    EXPECT_EQ(adapter->GetInt("late", 0), 2);
    EXPECT_TRUE(adapter->GetBool("_migration_completed", false));
}

// Nothing is copied and no marker is set. If an empty source were marked, values added to it later
// would be skipped by the next unforced call.
TEST_F(SqlitePrefsMigrationTest, AnEmptySourceIsLeftUnmarked) {
    auto adapter = Open();
    adapter->MigrateFrom(source_, false);
    EXPECT_TRUE(Log().Contains(Engine::LogType::Warning, "There is no data to migrate from " + sourceName_));
    EXPECT_FALSE(source_.HasKey("_migration_completed"));
    EXPECT_EQ(RawDb(DbFile()).Count(), 0u);
}

}  // namespace
}  // namespace PrefsTest
