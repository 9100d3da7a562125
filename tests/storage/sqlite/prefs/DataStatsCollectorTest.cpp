/*
 * Checks the statistics the SQLite preference adapter keeps for a key: what was last written or
 * read, and how a later read compares with it. Most tests follow one path: write through the
 * adapter, change the row through a separate raw connection, read it back, then look at the error
 * log, the collector's record or the failure payload. The order matters, because a comparison is
 * used up by the first read after a write, so the raw change has to come between the two. The last
 * test puts the adapter behind a persistence service as its second back end and collects the
 * reports the service raises.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"
#include "engine/PreferenceStore.h"
#include "framework/persistence/Adapters/PlayerPrefsAdapter.h"
#include "framework/persistence/PersistencyService.h"
#include "storage/sqlite/prefs/SqlitePrefsAdapterFuture.h"
#include "tests/storage/sqlite/prefs/PrefsFixture.h"

namespace PrefsTest {
namespace {

using Corvane::Framework::Services::Persistence::IPersistencyService;
using Corvane::Framework::Services::Persistence::PersistencyService;
using Corvane::Framework::Services::Persistence::Adapters::AdapterFailedEventArgs;
using Corvane::Framework::Services::Persistence::Adapters::IDataStoreAdapter;
using Corvane::Framework::Services::Persistence::Adapters::IDataStoreAdapterFuture;
using Corvane::Framework::Services::Persistence::Adapters::PlayerPrefsAdapter;
using Corvane::Framework::Services::Persistence::Adapters::SqlitePrefsAdapterFuture;
using Corvane::Framework::Services::SQLite::SqliteFieldType;
using Payload = AdapterFailedEventArgs::PayloadMap;

// The key follows directly after this text in the log line. It is not a substring of the type
// message below, so counting one kind of error never counts the other.
constexpr const char* kMismatch = "Value is not matching with the database value for Key: ";
constexpr const char* kTypeMismatch = "Value Data Type is not matching with the database value for Key: ";

// The payload as "key=value" texts, in order.
std::vector<std::string> Entries(const Payload& payload) {
    // A flat list lets one expectation check the order, the values and that no further entry is
    // present.
    std::vector<std::string> out;
    for (const auto& [key, value] : payload) {
        out.push_back(key + "=" + value.ToString());
    }
    return out;
}

class DataStatsCollectorTest : public PrefsTestBase {
protected:
    // Uses the fixture's folder, so DbFile() names the database behind this adapter too, and RawDb
    // can change its rows.
    std::unique_ptr<SqlitePrefsAdapterFuture> OpenFuture() {
        return std::make_unique<SqlitePrefsAdapterFuture>(Folder());
    }
    // Counts lines, not occurrences: a line that holds the text twice adds 1.
    std::size_t ErrorCount(const std::string& text) {
        std::size_t n = 0;
        for (const auto& line : Errors()) {
            n += line.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }
};

// The written 5 is kept for one comparison. The first read agrees and uses it up, so the later
// change to 6 is returned without an error line.
TEST_F(DataStatsCollectorTest, AReadThatAgreesIsComparedOnceAfterTheWrite) {
    auto adapter = Open();
    adapter->SetInt("k", 5, false);
    EXPECT_EQ(adapter->GetInt("k", 0), 5);
    EXPECT_EQ(Errors(), std::vector<std::string>());
    // That read needed no conversion, so the next one has nothing to compare against.
    RawDb(DbFile()).Exec("UPDATE KeyValuePair SET intValue = 6 WHERE key = 'k'");
    EXPECT_EQ(adapter->GetInt("k", 0), 6);
    EXPECT_EQ(Errors(), std::vector<std::string>());

    // Booleans compare as booleans, through the typed read and the indexer alike.
    adapter->SetBool("b", true, false);
    EXPECT_TRUE(adapter->GetBool("b", false));
    adapter->SetBool("b", false, false);
    // The expected kind is bool, not an integer: the column stores 0 or 1, and comparing that raw
    // number with the written boolean would report a false mismatch.
    EXPECT_FALSE(adapter->GetItem("b", Base::Value()).Get<bool>());
    adapter->SetString("s", "v", false);
    EXPECT_EQ(adapter->GetItem("s", Base::Value()).Get<std::string>(), "v");
    EXPECT_EQ(Errors(), std::vector<std::string>());
}

// Here the row changes before the first read, so the written 5 is still waiting to be compared
// when the read brings 6. The caller gets the database value; the disagreement is only logged.
TEST_F(DataStatsCollectorTest, AValueChangedBehindTheAdaptersBackIsReportedWithADump) {
    auto adapter = Open();
    DebugLogging();
    adapter->SetInt("k", 5, false);
    RawDb(DbFile()).Exec("UPDATE KeyValuePair SET intValue = 6 WHERE key = 'k'");
    // Drops the dump made by SetInt, so the dump found below can only come from the read.
    Log().Clear();
    EXPECT_EQ(adapter->GetInt("k", 0), 6);
    ASSERT_EQ(ErrorCount(kMismatch), 1u);
    EXPECT_TRUE(ErrorContains(std::string(kMismatch) +
                              "k FinalValue: 6 FinalValueType: System.Int32 -> CompareValue: 5"));
    // The dump shows the value as the column delivered it, a 64-bit integer, while the error line
    // above names the 32-bit type handed to the caller.
    EXPECT_TRUE(Log().Contains(Engine::LogType::Log, "\n\tValue = 6, \n\tValueType = System.Int64, "));

    const auto* record = adapter->dataStatsCollector().GetDataCollection("k");
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(std::holds_alternative<std::int64_t>(record->value));  // the raw column value
    EXPECT_EQ(record->filteredValueType, nullptr);
    EXPECT_EQ(record->dataType, DataType::Int);
    EXPECT_EQ(record->sqliteFieldType, SqliteFieldType::Int);  // set by writes only
    EXPECT_EQ(record->revision, 1);
}

// An int row read as a float gives the caller's default, 1.5, and the collector adds its own error
// because the key was last written as an int.
TEST_F(DataStatsCollectorTest, AReadOfAnotherDataTypeIsReported) {
    auto adapter = Open();
    adapter->SetInt("k", 5, false);
    EXPECT_EQ(adapter->GetFloat("k", 1.5f), 1.5f);
    EXPECT_TRUE(ErrorContains(std::string(kTypeMismatch) + "k Requested DataType: Float"));
    // A key never written in this process is not tracked.
    RawDb(DbFile()).Exec(
        "INSERT INTO KeyValuePair (key, type, intValue, updatedAt, revision) VALUES ('other', 0, 1, 0, 1)");
    Log().Clear();
    EXPECT_EQ(adapter->GetFloat("other", 2.5f), 2.5f);
    EXPECT_EQ(ErrorCount(kTypeMismatch), 0u);
    // Reading alone does not start a record; a write through the adapter has to come first.
    EXPECT_EQ(adapter->dataStatsCollector().GetDataCollection("other"), nullptr);
}

// The write made a String record. The read after the removal finds nothing and overwrites it: the
// data type falls back to Int, the code stored as 0, and column, value and value type become
// empty. An Int record without a column name therefore means no row, not an integer.
TEST_F(DataStatsCollectorTest, AReadThatFindsNoRowLeavesAnIntRecordWithoutAColumn) {
    auto adapter = Open();
    adapter->SetString("s", "v", false);
    adapter->Remove("s");
    EXPECT_EQ(adapter->GetString("s", "d"), "d");
    const auto* record = adapter->dataStatsCollector().GetDataCollection("s");
    ASSERT_NE(record, nullptr);  // Remove leaves the record
    EXPECT_EQ(record->dataType, DataType::Int);
    EXPECT_FALSE(record->sqliteFieldName.has_value());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(record->value));
    EXPECT_EQ(record->valueType, nullptr);
}

TEST_F(DataStatsCollectorTest, EveryWriteIsLoggedAndDumped) {
    auto adapter = Open();
    DebugLogging();
    adapter->SetFloat("f", 0.5f, false);
    // The second write takes the other log text, without FIRST TIME. The dump expected below
    // carries its value, 0.25, and still revision 1, since overwriting a key does not raise the
    // revision.
    adapter->SetFloat("f", 0.25f, false);
    EXPECT_TRUE(Log().Contains(Engine::LogType::Log, "Setting value for Key (FIRST TIME): f"));
    EXPECT_TRUE(Log().Contains(Engine::LogType::Log, "Setting value for Key: f"));
    EXPECT_TRUE(Log().Contains(Engine::LogType::Log,
                               "[DataStatsCollector] Dump: { "
                               "\n\tKey = f, "
                               "\n\tValue = 0.25, "
                               "\n\tValueType = System.Single, "
                               "\n\tDataType = Float, "
                               "\n\tSqliteFieldName = floatValue, "
                               "\n\tSqliteFieldType = Float, "
                               "\n\tFilteredValue = 0.25, "
                               "\n\tFilteredValueType = System.Single, "
                               "\n\tRevision = 1 "
                               "\n}\n"));
    // A key holding placeholders and braces is written as it is.
    adapter->SetString("{0}}", "{1}", false);
    EXPECT_TRUE(Log().Contains(Engine::LogType::Log, "\n\tKey = {0}}, \n\tValue = {1}, "));
}

// Three states of a key are told apart: never seen gives the single entry N/A, written gives the
// full description, and read after removal gives NULL.
TEST_F(DataStatsCollectorTest, ThePayloadDescribesTheLastValueSeen) {
    auto future = OpenFuture();
    EXPECT_EQ(future->Name(), "Sqlite");
    Payload never;
    future->FillPayloadForKey("never", never);
    EXPECT_EQ(Entries(never), (std::vector<std::string>{"data=N/A"}));

    future->SetBool("b", true, false);
    Payload written;
    future->FillPayloadForKey("b", written);
    EXPECT_EQ(Entries(written), (std::vector<std::string>{"data=True", "data_type=System.Boolean",
                                                          "sqlite_field_name=boolValue",
                                                          "sqlite_field_type=Int", "data_revision=1"}));

    future->SetString("s", "v", false);
    future->Remove("s");
    // This read is what turns the record into its empty form. The field type stays String in the
    // payload below because only writes set it, while the column name is emptied.
    future->GetString("s", "");
    Payload gone;
    future->FillPayloadForKey("s", gone);
    EXPECT_EQ(Entries(gone), (std::vector<std::string>{"data=NULL", "data_type=NULL", "sqlite_field_name=",
                                                       "sqlite_field_type=String", "data_revision=1"}));
}

TEST_F(DataStatsCollectorTest, AsASecondaryBackEndItsDisagreementsAreReported) {
    Engine::PreferenceStore store(dir_.File("prefs.dat"));
    // The primary keeps its values in a store of its own, so a raw change to the SQLite file makes
    // the two back ends disagree.
    auto primary = std::make_shared<PlayerPrefsAdapter>(store, false, "");
    std::shared_ptr<IDataStoreAdapterFuture> future = OpenFuture();
    PersistencyService service({primary, future});
    std::vector<Payload> reports;
    service.AddOnAdapterFailed(
        [&](IPersistencyService&, const AdapterFailedEventArgs& args) { reports.push_back(args.Payload()); });
    // The handler is attached before this call, so a failure raised during start-up would be
    // collected as well and would break the empty check below.
    service.Awake();

    service.SetInt("k", 5, false);
    service.SetString("s", "it's", false);
    RawDb(DbFile()).Exec("UPDATE KeyValuePair SET intValue = 6 WHERE key = 'k'");
    // Both back ends hold the same text for this key, so reading it raises no report even though
    // the row of k has already been changed.
    EXPECT_EQ(service.GetString("s", ""), "it's");
    EXPECT_TRUE(reports.empty());

    // The primary's 5 wins and is returned. The report names it actual_data, with the 32-bit type,
    // next to the 6 found in SQLite, with the raw 64-bit column type.
    EXPECT_EQ(service.GetInt("k", 0), 5);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(
        Entries(reports[0]),
        (std::vector<std::string>{"adapter=Sqlite", "storage_key=k", "actual_data=5",
                                  "actual_data_type=System.Int32", "data=6", "data_type=System.Int64",
                                  "sqlite_field_name=intValue", "sqlite_field_type=Int", "data_revision=1"}));
    EXPECT_TRUE(ErrorContains(kMismatch));

    // The secondary back end is written but never read into the service.
    PersistencyService relaunched({primary, future});
    relaunched.Awake();
    EXPECT_EQ(relaunched.GetInt("k", 0), 5);
}

}  // namespace
}  // namespace PrefsTest
