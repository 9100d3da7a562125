/*
 * Checks how PlayerPrefsAdapter lays typed values out in an Engine::PreferenceStore and finds them
 * again. A write puts the value under prefix plus key and lists the key in the index entry for its
 * kind, joined by "||"; a newly built adapter reads those indexes to learn which keys exist and of
 * what type. The tests share one store with the adapter, so they can seed it before the adapter is
 * built and inspect raw entries afterwards. A second store opened over the same file shows what
 * has reached the disk rather than what is still in memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/PreferenceStore.h"
#include "framework/core/Logging/Logger.h"
#include "framework/persistence/Adapters/AdapterErrors.h"
#include "framework/persistence/Adapters/PlayerPrefsAdapter.h"
#include "tests/framework/persistence/PersistenceFixture.h"

namespace PersistenceTest {
namespace {

using Corvane::Framework::Services::Persistence::Adapters::AdapterWriteFailure;
using Corvane::Framework::Services::Persistence::Adapters::FormatError;
using Corvane::Framework::Services::Persistence::Adapters::InvalidCastError;
using Corvane::Framework::Services::Persistence::Adapters::InvalidOperationError;

// Replaces the whole content of the file; binary mode keeps the bytes free of line-end
// translation.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Indexes() reports in this order, so expected lists must follow it: float, int, string, bool,
// long. GetKeys() uses another order, with int and long first.
const std::vector<std::string> kIndexes = {"database_float_Keys", "database_int_Keys", "database_string_Keys",
                                           "database_bool_Keys", "database_long_Keys"};

// Builds the form SetLong stores: Tagged("9", "System.Int64") gives "9#T#System.Int64#T#" followed
// by kLib.
std::string Tagged(const std::string& text, const std::string& type) {
    return text + "#T#" + type + "#T#" + kLib;
}

class PlayerPrefsAdapterTest : public PersistenceTestBase {
protected:
    // Builds a fresh adapter over the shared store, which acts as a new start because the indexes
    // are read at construction. Anything a test wants found at start-up must be in store_ before
    // this call. Each call destroys the previous adapter, so a reference from an earlier call must
    // not be used afterwards.
    PlayerPrefsAdapter& Adapter(bool strings = false, const std::string& prefix = "") {
        adapter_ = std::make_unique<PlayerPrefsAdapter>(store_, strings, prefix);
        return *adapter_;
    }
    // The indexes held in the store, as "name=entries".
    std::vector<std::string> Indexes(const std::string& prefix = "") const {
        std::vector<std::string> out;
        for (const auto& name : kIndexes) {
            // An absent index is skipped, while one that is present but empty would show up as
            // "name=". The expected lists thus also prove that an index which lost its last key is
            // deleted from the store, not left empty.
            if (store_.HasKey(prefix + name)) {
                out.push_back(name + "=" + store_.GetString(prefix + name));
            }
        }
        return out;
    }

    // Declared before adapter_, so it is destroyed after the adapter that works on it.
    Engine::PreferenceStore store_{StoreFile()};
    std::unique_ptr<PlayerPrefsAdapter> adapter_;
};

TEST_F(PlayerPrefsAdapterTest, FlushedWritesLayOutValuesAndIndexes) {
    auto& a = Adapter();
    a.SetInt("a", 3, true);
    EXPECT_EQ(store_.GetInt("a"), 3);
    EXPECT_EQ(Indexes(), (std::vector<std::string>{"database_int_Keys=a"}));

    a.SetInt("b", 4, true);
    EXPECT_EQ(store_.GetString("database_int_Keys"), "a||b");

    // A long has no kind of its own in the store: it is kept as tagged text, and its key goes into
    // the string index. GetItem and GetLong turn the tag back into a 64-bit integer, whereas
    // GetString hands out the raw tagged text.
    a.SetLong("t", -5, true);
    EXPECT_EQ(store_.GetString("t"), "-5#T#System.Int64#T#" + std::string(kLib));
    EXPECT_EQ(store_.GetString("database_string_Keys"), "t");
    Base::Value t = a.GetItem("t", Base::Value());
    ASSERT_TRUE(t.Is<std::int64_t>());
    EXPECT_EQ(t.Get<std::int64_t>(), -5);
    EXPECT_EQ(a.GetLong("t", 0), -5);
    EXPECT_EQ(a.GetString("t", ""), store_.GetString("t"));

    // Without the flush flag the value is still in the store's memory at once; the flag decides
    // just whether the file is written too. A bool is held as the integer 1 or 0.
    a.SetBool("f", true, false);
    EXPECT_EQ(store_.GetInt("f"), 1);
    EXPECT_TRUE(a.GetBool("f", false));
    a.SetFloat("g", 0.1f, false);
    EXPECT_EQ(store_.GetFloat("g"), 0.1f);

    // What the flushed writes put on disk reads back from the file alone.
    Engine::PreferenceStore disk(StoreFile());
    EXPECT_EQ(disk.GetString("database_int_Keys"), "a||b");
    EXPECT_EQ(disk.GetString("database_string_Keys"), "t");
    EXPECT_EQ(disk.GetInt("b"), 4);
}

TEST_F(PlayerPrefsAdapterTest, PrefixGoesBeforeStoreKeysButNotIndexEntries) {
    auto& a = Adapter(false, "pre.");
    // The index name gets the prefix as well, giving "pre.database_string_Keys", but its entry
    // stays the bare "k". Callers pass and receive keys without the prefix, as GetKeys shows.
    a.SetString("k", "v", true);
    EXPECT_EQ(store_.GetString("pre.k"), "v");
    EXPECT_EQ(Indexes("pre."), (std::vector<std::string>{"database_string_Keys=k"}));
    EXPECT_FALSE(store_.HasKey("k"));
    EXPECT_TRUE(a.HasKey("k"));
    EXPECT_EQ(a.GetKeys(), (std::vector<std::string>{"k"}));

    a.Remove("k");
    EXPECT_FALSE(store_.HasKey("pre.k"));
    EXPECT_FALSE(a.HasKey("k"));
    EXPECT_TRUE(a.GetKeys().empty());
}

// In strings mode the int, float and bool setters write plain text, so the type is lost and all
// four keys share the string index in the order they were written. SetLong stores the same tagged
// text as in the other mode.
TEST_F(PlayerPrefsAdapterTest, StringsModeStoresTextsAndParsesThemBack) {
    auto& a = Adapter(true);
    a.SetBool("b", true, false);
    a.SetInt("n", 7, false);
    a.SetFloat("f", 0.1f, false);
    a.SetLong("l", 9, false);
    EXPECT_EQ(store_.GetString("b"), "True");
    EXPECT_EQ(store_.GetString("n"), "7");
    EXPECT_EQ(store_.GetString("f"), "0.1");
    EXPECT_EQ(store_.GetString("l"), Tagged("9", "System.Int64"));
    EXPECT_EQ(Indexes(), (std::vector<std::string>{"database_string_Keys=b||n||f||l"}));

    EXPECT_TRUE(a.GetBool("b", false));
    EXPECT_EQ(a.GetInt("n", 0), 7);
    EXPECT_EQ(a.GetFloat("f", 0), 0.1f);
    EXPECT_EQ(a.GetLong("l", 0), 9);
    // Everything is listed as text, so the indexer reads texts back (the tagged one rebuilt).
    EXPECT_EQ(a.GetItem("n", Base::Value()).Get<std::string>(), "7");
    EXPECT_EQ(a.GetItem("l", Base::Value()).Get<std::int64_t>(), 9);

    // The text is changed behind the adapter's back, and the next read sees it, so values come
    // from the store on each read. Bool texts are matched without regard to case. Text that cannot
    // be parsed throws FormatError; the default passed in is for keys without a value.
    store_.SetString("b", "tRUE");
    EXPECT_TRUE(a.GetBool("b", false));
    store_.SetString("n", "seven");
    EXPECT_THROW(a.GetInt("n", 0), FormatError);
    EXPECT_THROW(a.GetBool("n", false), FormatError);
    EXPECT_THROW(a.GetFloat("n", 0), FormatError);
}

// The seeded "gone" is listed but has no value, so it is left out when the indexes are read. All
// seeding comes before Adapter(), since a later change to an index would not be picked up by that
// construction.
TEST_F(PlayerPrefsAdapterTest, StartUpReadsIndexesAndDropsEntriesWithoutValues) {
    store_.SetString("database_float_Keys", "both||gone");
    store_.SetString("database_string_Keys", "s||both");
    store_.SetString("database_bool_Keys", "flag");
    store_.SetFloat("both", 2.5f);
    store_.SetString("s", "text");
    store_.SetInt("flag", 1);
    auto& a = Adapter();

    // List order: int, long, float, string, bool; "both" sits in two lists.
    EXPECT_EQ(a.GetKeys(), (std::vector<std::string>{"both", "s", "both", "flag"}));
    // The float index is read first, so the float type wins.
    Base::Value both = a.GetItem("both", Base::Value());
    ASSERT_TRUE(both.Is<float>());
    EXPECT_EQ(both.Get<float>(), 2.5f);
    EXPECT_EQ(a.GetItem("flag", Base::Value()).Get<bool>(), true);

    // PersistData writes the cleaned lists back: "both||gone" becomes "both". It does not settle
    // the double listing of "both"; that takes a write to the key.
    a.PersistData();
    EXPECT_EQ(Indexes(), (std::vector<std::string>{"database_float_Keys=both", "database_string_Keys=s||both",
                                                   "database_bool_Keys=flag"}));
    // A later write settles the key in one list.
    a.SetString("both", "now text", false);
    EXPECT_EQ(Indexes(),
              (std::vector<std::string>{"database_string_Keys=s||both", "database_bool_Keys=flag"}));
}

// Even an unflushed write updates the index in the store's memory. Without that, a save by the
// store itself would put values on disk that no index lists, and the next adapter could not report
// them.
TEST_F(PlayerPrefsAdapterTest, NewKeyJoinsTheStoredIndexAtOnce) {
    auto& a = Adapter();
    a.SetString("k", "v", false);
    a.SetInt("i", 1, false);
    EXPECT_EQ(Indexes(), (std::vector<std::string>{"database_int_Keys=i", "database_string_Keys=k"}));

    // Saving the store is enough for the next start to find both keys.
    ASSERT_TRUE(store_.Save());
    Engine::PreferenceStore next(StoreFile());
    PlayerPrefsAdapter again(next, false, "");
    // "k" was written first, but the int list comes before the string list in GetKeys.
    EXPECT_EQ(again.GetKeys(), (std::vector<std::string>{"i", "k"}));
}

// A key belongs to one list after a write: giving "x" another type takes it out of the old index
// and puts it into the new one. A leftover int entry would make the next start see "x" twice and
// possibly with the wrong type.
TEST_F(PlayerPrefsAdapterTest, LatestWriteDecidesTheKeysList) {
    auto& a = Adapter();
    a.SetInt("x", 1, true);
    a.SetString("x", "y", false);
    EXPECT_EQ(Indexes(), (std::vector<std::string>{"database_string_Keys=x"}));
    EXPECT_EQ(a.GetItem("x", Base::Value()).Get<std::string>(), "y");
    EXPECT_EQ(a.GetKeys(), (std::vector<std::string>{"x"}));

    a.SetInt("x", 2, false);
    EXPECT_EQ(Indexes(), (std::vector<std::string>{"database_int_Keys=x"}));
    Base::Value x = a.GetItem("x", Base::Value());
    ASSERT_TRUE(x.Is<std::int32_t>());
    EXPECT_EQ(x.Get<std::int32_t>(), 2);

    // Removing and writing again lists the key again.
    a.Remove("x");
    EXPECT_TRUE(a.GetKeys().empty());
    a.SetInt("x", 3, false);
    EXPECT_EQ(a.GetKeys(), (std::vector<std::string>{"x"}));
    EXPECT_EQ(Indexes(), (std::vector<std::string>{"database_int_Keys=x"}));
}

TEST_F(PlayerPrefsAdapterTest, DeleteAllEmptiesTheStoreOnDisk) {
    auto& a = Adapter();
    a.SetInt("a", 1, true);
    a.SetString("b", "x", true);
    // Stands for data the adapter did not write. DeleteAll clears the entire store, not just the
    // keys the adapter lists, so this entry goes as well.
    store_.SetString("written.elsewhere", "1");
    ASSERT_TRUE(store_.Save());

    a.DeleteAll();
    EXPECT_FALSE(store_.HasKey("a"));
    EXPECT_FALSE(store_.HasKey("written.elsewhere"));
    EXPECT_TRUE(a.GetKeys().empty());
    // DeleteAll saves by itself, with no flush flag or PersistData; the stores opened on the file
    // below confirm it.
    EXPECT_FALSE(store_.HasUnsavedChanges());

    Engine::PreferenceStore disk(StoreFile());
    EXPECT_FALSE(disk.HasKey("a"));
    EXPECT_FALSE(disk.HasKey("database_int_Keys"));
    EXPECT_FALSE(disk.HasKey("written.elsewhere"));
    PlayerPrefsAdapter again(disk, false, "");
    EXPECT_TRUE(again.GetKeys().empty());
}

// A text becomes a 64-bit integer when it is exactly what SetLong would write: number, type
// System.Int64 and kLib, with the number in its plain form. "007" and " 5" would be written back
// as "7" and "5", and "99999999999999999999" exceeds the 64-bit range, so they stay text. The
// largest value, 9223372036854775807, still converts.
TEST_F(PlayerPrefsAdapterTest, OnlyWhatSetLongStoresIsRebuiltFromTaggedText) {
    struct Case {
        std::string stored;
        Base::Value expected;
    };
    auto text = [](const std::string& t) { return Base::Value(t); };
    const std::vector<Case> cases = {
        {Tagged("-5", "System.Int64"), Base::Value(std::int64_t{-5})},
        {Tagged("9223372036854775807", "System.Int64"), Base::Value(std::int64_t{9223372036854775807})},
        // Texts that merely look tagged are the texts they are.
        {Tagged("7", "System.Int32"), text(Tagged("7", "System.Int32"))},
        {Tagged("1.5", "System.Single"), text(Tagged("1.5", "System.Single"))},
        {Tagged("true", "System.Boolean"), text(Tagged("true", "System.Boolean"))},
        {Tagged("abc", "System.String"), text(Tagged("abc", "System.String"))},
        {Tagged("C:\\x", "System.IO.FileInfo"), text(Tagged("C:\\x", "System.IO.FileInfo"))},
        {Tagged("seven", "System.Int64"), text(Tagged("seven", "System.Int64"))},
        {Tagged("007", "System.Int64"), text(Tagged("007", "System.Int64"))},
        {Tagged(" 5", "System.Int64"), text(Tagged(" 5", "System.Int64"))},
        {Tagged("99999999999999999999", "System.Int64"),
         text(Tagged("99999999999999999999", "System.Int64"))},
        {"5#T#System.Int64#T#other, Version=1.0.0.0", text("5#T#System.Int64#T#other, Version=1.0.0.0")},
        {"5#T##T#System.Int64#T#" + std::string(kLib), text("5#T##T#System.Int64#T#" + std::string(kLib))},
        {"a#T#b", text("a#T#b")},
    };
    auto& a = Adapter();
    // The same key is overwritten each round, and GetString must return the stored text whether or
    // not GetItem rebuilds a number. Text that fails to convert is ordinary data, so no error may
    // be logged for it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Log().Clear();
        a.SetString("v", c.stored, false);
        Base::Value got = a.GetItem("v", Base::Value());
        EXPECT_EQ(got.Type(), c.expected.Type());
        EXPECT_EQ(got.ToString(), c.expected.ToString());
        EXPECT_EQ(a.GetString("v", ""), c.stored);
        EXPECT_EQ(Errors(), std::vector<std::string>{});
    }
}

// Index entries themselves may carry a tag. The one tagged System.Int32 is reduced to its text, so
// it names the store key "5"; the one tagged System.Nope is not reduced, and its whole text is the
// key. Both need a value in the store, or start-up would drop them.
TEST_F(PlayerPrefsAdapterTest, TaggedIndexEntriesStandForTheirKeyText) {
    store_.SetString("database_int_Keys", Tagged("5", "System.Int32") + "||" + Tagged("q", "System.Nope"));
    store_.SetInt("5", 50);
    store_.SetInt(Tagged("q", "System.Nope"), 1);
    auto& a = Adapter();
    EXPECT_EQ(a.GetKeys(), (std::vector<std::string>{"5", Tagged("q", "System.Nope")}));
    EXPECT_EQ(a.GetItem("5", Base::Value()).Get<std::int32_t>(), 50);
}

TEST_F(PlayerPrefsAdapterTest, KeysTheIndexCannotHoldAreRefused) {
    // Each of these would damage the index. "a||b" would be read as two keys, and "a#T#b" contains
    // the tag separator. "a|" followed by "b" is joined to "a|||b", which split from the left
    // gives "a" and "|b".
    std::vector<std::string> refused = {"a||b", "a#T#b", "", "a|"};
    refused.insert(refused.end(), kIndexes.begin(), kIndexes.end());
    // A key named like an index would share its store key, whatever the prefix.
    for (const std::string prefix : {"", "pre."}) {
        auto& a = Adapter(false, prefix);
        for (const std::string& key : refused) {
            SCOPED_TRACE(prefix + key);
            Log().Clear();
            a.SetString(key, "v", true);
            a.SetInt(key, 1, false);
            a.SetItem(key, Base::Value(true));
            a.SetLong(key, 2, false);
            EXPECT_FALSE(store_.HasKey(prefix + key));
            std::vector<std::string> errors = Errors();
            // One error for each of the four setters: a refused key is logged and skipped, not
            // thrown. The message names the key without its prefix.
            ASSERT_EQ(errors.size(), 4u);
            for (const std::string& line : errors) {
                EXPECT_EQ(line, LogLine("ERROR", "#ffffffff", kAdapterCategory,
                                        "Key '" + key +
                                            "' is refused: a key must not be empty, end with \"|\", contain "
                                            "\"||\" or \"#T#\", or be the name of a key index."));
            }
        }
        EXPECT_TRUE(Indexes(prefix).empty());
        EXPECT_TRUE(a.GetKeys().empty());
    }
    // Names that merely contain an index name are keys like any other.
    auto& a = Adapter();
    a.SetString("my_database_int_Keys", "v", false);
    a.SetString("Database_int_Keys", "w", true);
    // A second adapter over the same store reads the stored index, so this checks what a next
    // start would find. Index names are matched whole and with regard to case, which is why both
    // keys are accepted.
    EXPECT_EQ(PlayerPrefsAdapter(store_, false, "").GetKeys(),
              (std::vector<std::string>{"my_database_int_Keys", "Database_int_Keys"}));

    // Single bars elsewhere survive the index.
    a.DeleteAll();
    // A leading or inner bar is harmless: the two keys are stored as "|a||b|c", where the only
    // "||" is the separator between them.
    a.SetInt("|a", 1, false);
    a.SetInt("b|c", 2, false);
    a.PersistData();
    PlayerPrefsAdapter again(store_, false, "");
    EXPECT_EQ(again.GetKeys(), (std::vector<std::string>{"|a", "b|c"}));
}

// Base::Value(2.5) holds a double, for which there is no store kind; 2.5f would have been
// accepted. The failure is logged as FATAL, which arrives in the engine log as an error line, and
// the exception follows. Nothing is written under the key, and a null value is rejected with
// std::invalid_argument.
TEST_F(PlayerPrefsAdapterTest, IndexerWriteOfAnotherTypeFails) {
    auto& a = Adapter();
    try {
        a.SetItem("d", Base::Value(2.5));
        FAIL() << "no exception";
    } catch (const InvalidOperationError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Can't convert object: '2.5' of type: '" + Base::TypeNameOf(typeid(double)) +
                      "' to a string, because: We can't convert it back from a string! ");
    }
    std::vector<std::string> lines = Log().Lines(Engine::LogType::Error);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], LogLine("FATAL", "#ff0000ff", kAdapterCategory,
                                "Converter type: System.ComponentModel.TypeConverter is unable to read/write "
                                "from a string, throwing an exception..."));
    EXPECT_FALSE(store_.HasKey("d"));
    EXPECT_THROW(a.SetItem("d", Base::Value()), std::invalid_argument);
}

// SetItem picks the store kind from the type the value holds, so the int32_t and int64_t spellings
// matter. 1 << 40 is 1099511627776, too large for 32 bits, and goes through the tagged form.
TEST_F(PlayerPrefsAdapterTest, IndexerDispatchesOnTheValuesType) {
    auto& a = Adapter();
    a.SetItem("i", Base::Value(std::int32_t{4}));
    a.SetItem("f", Base::Value(1.25f));
    a.SetItem("b", Base::Value(false));
    a.SetItem("l", Base::Value(std::int64_t{1} << 40));
    a.SetItem("s", Base::Value("text"));
    EXPECT_EQ(store_.GetInt("i"), 4);
    EXPECT_EQ(store_.GetFloat("f"), 1.25f);
    EXPECT_EQ(store_.GetInt("b"), 0);
    EXPECT_EQ(store_.GetString("l"), Tagged("1099511627776", "System.Int64"));
    EXPECT_EQ(store_.GetString("s"), "text");
    // Grouped by list, not by time of writing: "l" sits beside "s" in the string index, and "b"
    // comes last although it was written third.
    EXPECT_EQ(a.GetKeys(), (std::vector<std::string>{"i", "f", "l", "s", "b"}));
    // The indexer never flushes.
    Engine::PreferenceStore disk(StoreFile());
    EXPECT_FALSE(disk.HasKey("i"));
}

// An absent key gives the default. For a key that exists with another type, GetLong and GetItem
// throw InvalidCastError, while GetInt and GetBool fall back to the default. GetItem compares with
// the type of its default, so a null default accepts whatever is stored.
TEST_F(PlayerPrefsAdapterTest, ReadsOfAbsentOrMismatchedKeys) {
    auto& a = Adapter();
    EXPECT_EQ(a.GetInt("none", 9), 9);
    EXPECT_EQ(a.GetString("none", "d"), "d");
    EXPECT_EQ(a.GetLong("none", 8), 8);
    EXPECT_EQ(a.GetItem("none", Base::Value(1.5f)).Get<float>(), 1.5f);
    EXPECT_TRUE(a.GetItem("none", Base::Value()).IsNull());

    a.SetString("s", "text", false);
    a.SetInt("i", 1, false);
    EXPECT_THROW(a.GetLong("s", 0), InvalidCastError);
    EXPECT_THROW(a.GetItem("i", Base::Value("x")), InvalidCastError);
    EXPECT_EQ(a.GetItem("s", Base::Value()).Get<std::string>(), "text");
    // A key holding another kind reads as its default.
    EXPECT_EQ(a.GetInt("s", 5), 5);
    // Asked with both defaults, to show that the answer is the default itself and not a fixed
    // value.
    EXPECT_FALSE(a.GetBool("s", false));
    EXPECT_TRUE(a.GetBool("s", true));
}

TEST_F(PlayerPrefsAdapterTest, KeyNoIndexListsIsReadAsTextOfNoType) {
    // Written straight into the store by someone else: no index lists it.
    store_.SetString("raw", "direct");
    auto& a = Adapter();
    // The expected line is a debug message, so the level of this adapter's logger is lowered
    // first. The two spaces after "type:" in that line surround an empty type name, because no
    // index gives "raw" a type.
    Corvane::Framework::Logging::Logger::Factory::Create<PlayerPrefsAdapter>().Level(
        Corvane::Framework::Logging::LogLevel::Debug);
    EXPECT_EQ(a.GetItem("raw", Base::Value()).Get<std::string>(), "direct");
    const std::vector<std::string> lines = Log().Lines(Engine::LogType::Log);
    EXPECT_NE(
        std::find(lines.begin(), lines.end(),
                  LogLine("DEBUG", "#00ff00ff", kAdapterCategory, "Getting object of type:  for Key: raw")),
        lines.end())
        << ::testing::PrintToString(lines);
}

// New entries are appended to the stored index; whatever happened to the index before (read at
// start-up with entries whose value has gone, a Remove, deleted from the store by someone else, a
// DeleteAll), the stored index is the list, so the next start reads exactly the listed keys.
TEST_F(PlayerPrefsAdapterTest, TheStoredIndexIsTheListAfterEveryNewKey) {
    store_.SetString("database_int_Keys", "gone||a");
    store_.SetInt("a", 1);
    auto& a = Adapter();
    struct Step {
        const char* name;
        std::function<void()> change;
        std::string index;
    };
    // The steps run in order on one adapter, each starting from the index the previous one left,
    // so they cannot be reordered or run alone. Adding "b" to the stored "gone||a" must give
    // "a||b", and after the index is deleted from the store, adding "e" must bring back "b||c||d"
    // as well.
    const std::vector<Step> steps = {
        {"new key after start-up", [&] { a.SetInt("b", 2, false); }, "a||b"},
        {"another one", [&] { a.SetInt("c", 3, false); }, "a||b||c"},
        {"after a Remove",
         [&] {
             a.Remove("a");
             a.SetInt("d", 4, false);
         },
         "b||c||d"},
        {"after the index left the store",
         [&] {
             store_.DeleteKey("database_int_Keys");
             a.SetInt("e", 5, false);
         },
         "b||c||d||e"},
        {"after the key moved to another list",
         [&] {
             a.SetString("b", "x", false);
             a.SetInt("f", 6, false);
         },
         "c||d||e||f"},
        {"after DeleteAll",
         [&] {
             a.DeleteAll();
             a.SetInt("g", 7, false);
             a.SetInt("h", 8, false);
         },
         "g||h"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(store_.GetString("database_int_Keys"), step.index);
    }
    ASSERT_TRUE(store_.Save());
    Engine::PreferenceStore next(StoreFile());
    EXPECT_EQ(PlayerPrefsAdapter(next, false, "").GetKeys(), (std::vector<std::string>{"g", "h"}));
}

// A save that does not reach the disk is logged with the store's file and raised through
// WriteFailed with the key of the flushed write (empty for a save of the whole store).
TEST_F(PlayerPrefsAdapterTest, AFailedSaveIsLoggedAndRaised) {
    // A regular file sits where the store needs a folder, so creating the folder fails on each
    // save.
    WriteFile(dir_.File("blocker"), "a file where the folder should be");
    const std::string file = dir_.File("blocker") + "/prefs.dat";
    Engine::PreferenceStore blocked(file);
    PlayerPrefsAdapter a(blocked, false, "");
    std::vector<std::string> raised;
    // The handler joins key and message with "|", so a failure without a key is recorded as "|"
    // plus the message. The id is kept to unregister the handler later.
    auto id = a.WriteFailed().Add(
        [&](const AdapterWriteFailure& failure) { raised.push_back(failure.key + "|" + failure.message); });
    const std::string message = "The preferences could not be saved to " + file +
                                ": what was written since the last good save is not durable";
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string key;  // "-": nothing is saved, nothing raised
    };
    // Each call that saves must raise exactly one failure. The last two change memory alone, so
    // the broken path goes unnoticed and they must stay silent.
    const std::vector<Case> cases = {
        {"flushed SetInt", [&] { a.SetInt("i", 1, true); }, "i"},
        {"flushed SetFloat", [&] { a.SetFloat("f", 1, true); }, "f"},
        {"flushed SetString", [&] { a.SetString("s", "v", true); }, "s"},
        {"flushed SetBool", [&] { a.SetBool("b", true, true); }, "b"},
        {"flushed SetLong", [&] { a.SetLong("l", 1, true); }, "l"},
        {"PersistData", [&] { a.PersistData(); }, ""},
        {"DeleteAll", [&] { a.DeleteAll(); }, ""},
        {"unflushed write", [&] { a.SetInt("i", 2, false); }, "-"},
        {"indexer write", [&] { a.SetItem("i", Base::Value(std::int32_t{3})); }, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log().Clear();
        raised.clear();
        c.call();
        if (c.key == "-") {
            EXPECT_EQ(raised, std::vector<std::string>{});
            EXPECT_EQ(Errors(), std::vector<std::string>{});
            continue;
        }
        EXPECT_EQ(raised, std::vector<std::string>{c.key + "|" + message});
        const std::vector<std::string> errors = Errors();
        ASSERT_EQ(errors.size(), 2u);  // the store's reason, then what it means
        EXPECT_NE(errors[0].find("could not be saved to " + file + ": cannot create the folder"),
                  std::string::npos)
            << errors[0];
        EXPECT_EQ(errors[1], LogLine("ERROR", "#ffffffff", kAdapterCategory, message));
    }
    EXPECT_TRUE(a.WriteFailed().Remove(id));

    // A store that saves raises nothing.
    auto& good = Adapter();
    good.WriteFailed().Add([&](const AdapterWriteFailure&) { raised.push_back("raised"); });
    raised.clear();
    good.SetInt("i", 1, true);
    good.PersistData();
    good.DeleteAll();
    EXPECT_EQ(raised, std::vector<std::string>{});
}

// The adapter built without a store works on Engine::PlayerPrefs, whose file lies under the
// application's data path. That path is static state, so it is set before the adapter is built and
// set again at the end; otherwise later tests would keep using this test's folder.
TEST_F(PlayerPrefsAdapterTest, DefaultStoreIsTheApplicationsPreferenceFile) {
    Engine::Application::SetDataPath(dir_.Path().string());
    {
        PlayerPrefsAdapter a(false, "");
        a.SetInt("a", 3, true);
        EXPECT_EQ(Engine::PlayerPrefs::GetInt("a"), 3);
    }
    Engine::PreferenceStore disk((dir_.Path() / Engine::PlayerPrefs::kFileName).string());
    EXPECT_EQ(disk.GetInt("a"), 3);
    EXPECT_EQ(disk.GetString("database_int_Keys"), "a");
    Engine::Application::SetDataPath("");
}

}  // namespace
}  // namespace PersistenceTest
