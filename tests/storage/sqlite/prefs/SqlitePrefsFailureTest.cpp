// What the preferences adapter does when a write cannot be stored, with values SQLite cannot
// hold, with a file that is not (or no longer) a sound database, and with writes that change
// nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Value.h"
#include "framework/persistence/Adapters/AdapterWriteFailure.h"
#include "framework/persistence/PersistencyService.h"
#include "tests/storage/sqlite/prefs/PrefsFixture.h"

namespace PrefsTest {
namespace {

namespace fs = std::filesystem;
using Corvane::Framework::Services::Persistence::PersistencyService;
using Corvane::Framework::Services::Persistence::Adapters::AdapterWriteFailure;
using Corvane::Framework::Services::Persistence::Adapters::IDataStoreAdapter;
using Row = std::vector<std::string>;

// Binary mode keeps the bytes exact, as the damage test compares whole files with what this
// returns. A file that cannot be opened yields an empty string, not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole content. The temporary stream is destroyed at the end of the statement, so
// the bytes are flushed and the file closed before the function returns and an adapter opens it.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Collects the failures of the adapters under test in one list. The tests call Watch only after
// their setup writes, so the list holds just what the checked calls raise.
class SqlitePrefsFailureTest : public PrefsTestBase {
protected:
    // Every failure the adapter raises from here on.
    void Watch(SqlitePrefsAdapter& adapter) {
        // The handler stores a copy of each failure and keeps a pointer to the fixture, so a
        // watched adapter must not outlive the test. Several adapters may be watched; their
        // failures then share one list in the order raised.
        adapter.WriteFailed() += [this](const AdapterWriteFailure& f) { failures_.push_back(f); };
    }
    std::vector<AdapterWriteFailure> failures_;
};

// Makes SQLite itself refuse chosen writes through triggers, then checks that each kind of write
// raises one failure, logs one adapter error and leaves file and statistics as they were.
TEST_F(SqlitePrefsFailureTest, AWriteTheDatabaseRefusesIsReportedAndNotRecorded) {
    auto adapter = Open();
    auto prefixed = Open("P");
    // Both rows must exist before the delete trigger does its work, because a deletion can only be
    // refused when it meets a row. The second adapter's key is stored with its prefix, as 'Pkept'.
    adapter->SetInt("kept", 1, false);
    prefixed->SetInt("kept", 2, false);
    Watch(*adapter);
    Watch(*prefixed);
    RawDb raw(DbFile());
    // A trigger is part of the database's schema, so one created over this second connection also
    // applies to the adapters' connections. It matches only the key 'bad', which lets the write of
    // 'fine' at the end pass.
    raw.Exec(
        "CREATE TRIGGER refuse_insert BEFORE INSERT ON KeyValuePair WHEN NEW.key = 'bad' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    raw.Exec(
        "CREATE TRIGGER refuse_delete BEFORE DELETE ON KeyValuePair WHEN OLD.key IN ('kept', 'Pkept') "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;");

    struct Case {
        const char* name;
        std::function<void()> call;
        std::string key;   // of the failure; empty for a whole deletion
        std::string line;  // the adapter's own Error line
    };
    const std::string notWritten = "Prefs key 'bad' was not written to " + DbFile() + ".";
    const std::vector<Case> cases = {
        {"int", [&] { adapter->SetInt("bad", 1, false); }, "bad", notWritten},
        {"float", [&] { adapter->SetFloat("bad", 1.5f, true); }, "bad", notWritten},
        {"string", [&] { adapter->SetString("bad", "v", false); }, "bad", notWritten},
        {"bool", [&] { adapter->SetBool("bad", true, false); }, "bad", notWritten},
        {"long", [&] { adapter->SetLong("bad", 5, false); }, "bad", notWritten},
        {"indexer", [&] { adapter->SetItem("bad", Base::Value(3)); }, "bad", notWritten},
        {"remove", [&] { adapter->Remove("kept"); }, "kept",
         "Prefs key 'kept' was not removed from " + DbFile() + "."},
        {"delete all", [&] { adapter->DeleteAll(); }, "",
         "Deleting all data from SQLite is failed with following error."},
        {"delete all of a prefix", [&] { prefixed->DeleteAll(); }, "",
         "Deleting all data from SQLite is failed with following error."},
    };
    for (const auto& c : cases) {
        // Failures and log are emptied before each call, so the counts of exactly one below belong
        // to this case alone.
        failures_.clear();
        Log().Clear();
        c.call();
        // A fatal check, since the lines below index element 0.
        ASSERT_EQ(failures_.size(), 1u) << c.name;
        EXPECT_EQ(failures_[0].key, c.key) << c.name;
        EXPECT_NE(failures_[0].message.find(DbFile()), std::string::npos) << c.name;
        ASSERT_EQ(AdapterErrors().size(), 1u) << c.name;
        EXPECT_NE(AdapterErrors()[0].find(c.line), std::string::npos) << c.name << ": " << AdapterErrors()[0];
    }
    // Nothing that did not happen reached the file or the statistics collector.
    EXPECT_TRUE(raw.Row("bad").empty());
    // The two rows are 'kept' and 'Pkept': the refused removal and both refused whole deletions
    // left them in place.
    EXPECT_EQ(raw.Count(), 2u);
    EXPECT_EQ(adapter->dataStatsCollector().GetDataCollection("bad"), nullptr);

    // A write that is stored raises nothing.
    failures_.clear();
    adapter->SetInt("fine", 3, false);
    EXPECT_TRUE(failures_.empty());
    EXPECT_NE(adapter->dataStatsCollector().GetDataCollection("fine"), nullptr);
}

TEST_F(SqlitePrefsFailureTest, WithoutADatabaseEveryWriteIsReported) {
    // A plain file stands where the adapter expects its folder, so no database can be opened
    // beneath it, whatever rights the test runs with.
    const std::string blocked = dir_.File("blocked");
    std::ofstream(blocked) << "x";
    SqlitePrefsAdapter adapter("", blocked);
    Watch(adapter);
    adapter.SetInt("a", 1, true);
    adapter.SetItem("b", Base::Value(std::string("v")));
    adapter.Remove("c");
    adapter.DeleteAll();
    std::vector<std::string> keys;
    for (const auto& f : failures_) {
        keys.push_back(f.key);
        EXPECT_NE(f.message.find(blocked + "/_PlayerPrefs.db is not open"), std::string::npos) << f.message;
    }
    // One failure per call, in call order; the whole deletion has no single key and reports an
    // empty one.
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "c", ""}));
}

// SQLite turns a NaN bound as a real into NULL, so storing one would silently lose the value. The
// adapter has to refuse it before the write and leave the earlier value alone.
TEST_F(SqlitePrefsFailureTest, ANaNFloatIsRefusedAtWriteTime) {
    auto adapter = Open();
    adapter->SetFloat("f", 1.5f, false);
    Watch(*adapter);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Three ways in: the typed setter on an existing key, the generic item setter, and a NaN with
    // its sign flipped on a key that has no row yet.
    adapter->SetFloat("f", nan, true);
    adapter->SetItem("f", Base::Value(nan));
    adapter->SetFloat("new", -nan, false);

    const auto errors = AdapterErrors();
    ASSERT_EQ(errors.size(), 3u);
    for (const auto& line : errors) {
        EXPECT_NE(
            line.find("is not written to " + DbFile() + ": a float that is not a number cannot be stored."),
            std::string::npos)
            << line;
    }
    ASSERT_EQ(failures_.size(), 3u);
    EXPECT_EQ(failures_[2].key, "new");
    // The value before stays, in the file and in the statistics collector.
    EXPECT_EQ(adapter->GetFloat("f", 0), 1.5f);
    // Index 5 is the float column and "r:" marks a real. 1.5 has an exact binary form, so the text
    // shows no rounding digits.
    EXPECT_EQ(RawDb(DbFile()).Row("f")[5], "r:1.5");
    EXPECT_FALSE(adapter->HasKey("new"));
    EXPECT_EQ(adapter->dataStatsCollector().GetDataCollection("new"), nullptr);

    // Infinities are numbers SQLite keeps.
    Log().Clear();
    adapter->SetFloat("inf", -std::numeric_limits<float>::infinity(), false);
    EXPECT_EQ(adapter->GetFloat("inf", 0), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(Errors(), std::vector<std::string>());
}

TEST_F(SqlitePrefsFailureTest, ADamagedFileIsSetAsideAndAFreshDatabaseStarted) {
    struct Case {
        const char* name;
        std::function<void(const std::string& folder)> damage;
        std::string reason;  // part of the report
    };
    const std::vector<Case> cases = {
        {"not a database",
         [](const std::string& folder) {
             std::string text;
             // 100 lines of 50 bytes give 5000 bytes that do not begin with SQLite's file header,
             // so the file is rejected as a whole.
             for (int i = 0; i < 100; ++i) {
                 text += "these are not the preferences you are looking for\n";
             }
             WriteFile(folder + "/_PlayerPrefs.db", text);
         },
         "file is not a database"},
        {"a damaged page",
         [](const std::string& folder) {
             {
                 // The inner scope destroys the adapter before the file is read, so its connection
                 // is not open while the bytes are changed. 300 values of 150 characters make at
                 // least 45000 bytes of text, well over the 20480 checked below.
                 SqlitePrefsAdapter adapter("", folder);
                 for (int i = 0; i < 300; ++i) {
                     adapter.SetString("key " + std::to_string(i), std::string(150, 'a' + i % 26), false);
                 }
             }
             // Every page but the first is the table's or its key index's.
             const std::string path = folder + "/_PlayerPrefs.db";
             std::string bytes = ReadFile(path);
             ASSERT_GT(bytes.size(), 20u * 1024);
             // Overwrites offsets 9216 to 10239. The header at the start stays intact, so the file
             // still looks like a database and the damage lies in its content.
             for (std::size_t i = 9 * 1024; i < 10 * 1024; ++i) {
                 bytes[i] = static_cast<char>(0xA5);
             }
             WriteFile(path, bytes);
         },
         ""},
    };
    for (const auto& c : cases) {
        const std::string folder = dir_.File(c.name);
        fs::create_directories(folder);
        const std::string path = folder + "/_PlayerPrefs.db";
        c.damage(folder);
        // Taken before any adapter opens the file; it is the reference for both set-aside copies
        // and the content put back for the second round.
        const std::string damaged = ReadFile(path);
        Log().Clear();

        auto adapter = std::make_unique<SqlitePrefsAdapter>("", folder);
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_NE(errors[0].find("The preferences database " + path + " is damaged ("), std::string::npos)
            << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("it was kept as " + path + ".unreadable and a fresh database was started."),
                  std::string::npos)
            << errors[0];
        EXPECT_EQ(ReadFile(path + ".unreadable"), damaged) << c.name;
        EXPECT_EQ(adapter->GetKeys(), std::vector<std::string>()) << c.name;
        adapter->SetInt("k", 7, false);
        EXPECT_EQ(adapter->GetInt("k", 0), 7) << c.name;

        // The fresh database is sound: the next start keeps it and says nothing.
        adapter.reset();
        Log().Clear();
        adapter = std::make_unique<SqlitePrefsAdapter>("", folder);
        EXPECT_EQ(Errors(), std::vector<std::string>()) << c.name;
        EXPECT_EQ(adapter->GetInt("k", 0), 7) << c.name;
        // The adapter must be gone before the file is overwritten, or its open connection could
        // still touch the replaced content.
        adapter.reset();

        // Damaged again: the first name is taken, so the next one is used.
        WriteFile(path, damaged);
        // A write-ahead log left from the fresh database could be replayed over the damaged bytes.
        // Removing a file that does not exist is no error here.
        fs::remove(path + "-wal");
        Log().Clear();
        adapter = std::make_unique<SqlitePrefsAdapter>("", folder);
        ASSERT_EQ(Errors().size(), 1u) << c.name;
        // The trailing " and" pins the end of the name, so a suffix such as ".10" would not match.
        EXPECT_NE(Errors()[0].find("it was kept as " + path + ".unreadable.1 and"), std::string::npos);
        EXPECT_EQ(ReadFile(path + ".unreadable"), damaged) << c.name;
        EXPECT_EQ(ReadFile(path + ".unreadable.1"), damaged) << c.name;
    }
}

TEST_F(SqlitePrefsFailureTest, AWriteOfWhatTheRowHoldsIsNotWrittenAgain) {
    std::int64_t now = kPinnedMs;
    // The clock reads the local variable by reference, so adding to it moves the adapter's time.
    Base::Clock::SetOverride([&] { return now; });
    auto adapter = Open();
    struct Case {
        const char* name;
        std::function<void(SqlitePrefsAdapter&)> write;
        std::function<void(SqlitePrefsAdapter&)> other;
    };
    // Each second write is a near miss of the first: the same number 5 as another type, or an
    // empty text against a null one. Equality must therefore cover type as well as value.
    const std::vector<Case> cases = {
        {"int", [](auto& a) { a.SetInt("k", 5, false); }, [](auto& a) { a.SetInt("k", 6, false); }},
        {"float", [](auto& a) { a.SetFloat("k", 0.1f, false); },
         [](auto& a) { a.SetFloat("k", 0.2f, false); }},
        {"string", [](auto& a) { a.SetString("k", "5", false); },
         [](auto& a) { a.SetString("k", "", false); }},
        {"bool", [](auto& a) { a.SetBool("k", false, false); }, [](auto& a) { a.SetBool("k", true, false); }},
        {"long", [](auto& a) { a.SetLong("k", 5, false); }, [](auto& a) { a.SetInt("k", 5, false); }},
        {"null text", [](auto& a) { a.SetItem("k", Base::Value()); },
         [](auto& a) { a.SetString("k", "", false); }},
    };
    RawDb raw(DbFile());
    for (const auto& c : cases) {
        now += 10000;
        c.write(*adapter);
        const Row first = raw.Row("k");
        // Ten seconds pass before the repeat, so a row written again would show a new time.
        now += 10000;
        c.write(*adapter);
        EXPECT_EQ(raw.Row("k"), first) << c.name << ": the time of the last write stays";
        EXPECT_EQ(adapter->dataStatsCollector().GetDataCollection("k")->revision, 1) << c.name;
        c.other(*adapter);
        EXPECT_NE(raw.Row("k"), first) << c.name;
        // Index 6 is the time of the write. The differing value is stored ten seconds after the
        // first one, so this column must move.
        EXPECT_NE(raw.Row("k")[6], first[6]) << c.name;
    }
    // A row changed behind the adapter's back is written again.
    adapter->SetInt("k", 1, false);
    // The integer itself stays 1; only a column that an integer row leaves NULL is changed.
    // Comparing the value alone would miss it, and the stray boolean would remain.
    raw.Exec("UPDATE KeyValuePair SET boolValue = 1 WHERE key = 'k'");
    adapter->SetInt("k", 1, false);
    EXPECT_EQ(raw.Row("k")[4], "NULL");
    // The same for the revision at index 7: the repeated write has to put 1 back over the 2.
    raw.Exec("UPDATE KeyValuePair SET revision = 2 WHERE key = 'k'");
    adapter->SetInt("k", 1, false);
    EXPECT_EQ(raw.Row("k")[7], "i:1");
    EXPECT_EQ(Errors(), std::vector<std::string>());
}

TEST_F(SqlitePrefsFailureTest, LoadingAtStartUpWritesNothingBack) {
    {
        auto adapter = Open();
        for (int i = 0; i < 50; ++i) {
            adapter->SetInt("i" + std::to_string(i), i, false);
            adapter->SetString("s" + std::to_string(i), "it's " + std::to_string(i), false);
        }
        adapter->SetBool("b", true, false);
        adapter->SetFloat("f", 0.1f, false);
        adapter->SetLong("l", -5, false);
    }
    RawDb raw(DbFile());
    // The counter starts at 0 after the 103 rows are in place, so it counts only later inserts.
    // The check after the service's change shows that rewriting an existing key passes through
    // this trigger too.
    raw.Exec(
        "CREATE TABLE writes (n INTEGER); INSERT INTO writes VALUES (0); "
        "CREATE TRIGGER count_writes AFTER INSERT ON KeyValuePair BEGIN UPDATE writes SET n = n + 1; END;");

    std::shared_ptr<IDataStoreAdapter> adapter = Open();
    PersistencyService service({adapter});
    service.Awake();
    EXPECT_EQ(service.GetInt("i7", 0), 7);
    EXPECT_EQ(service.GetString("s7", ""), "it's 7");
    EXPECT_TRUE(service.GetBool("b", false));
    EXPECT_EQ(service.GetFloat("f", 0), 0.1f);
    EXPECT_EQ(service.GetLong("l", 0), -5);
    // Still 0 after start-up and five reads, so neither stored a loaded value again.
    EXPECT_EQ(raw.Rows("SELECT n FROM writes"), (std::vector<Row>{{"i:0"}}));
    // A value the service changes is written as usual.
    service.SetInt("i7", 8, false);
    EXPECT_EQ(raw.Rows("SELECT n FROM writes"), (std::vector<Row>{{"i:1"}}));
    EXPECT_EQ(Errors(), std::vector<std::string>());
}

}  // namespace
}  // namespace PrefsTest
