/*
 * Checks that data written through PersistencyService in one run is what the next run reads. Each
 * Launch builds store, adapter and service over a file; a first one writes and ends in a chosen
 * way, and a second one over the same file reads back. The runs share nothing but that file, so a
 * value, its type and its key's listing survive only if they were saved. The main test walks a
 * table of types, endings and adapter modes, and two more cover a key that changes type and a
 * DeleteAll followed by a crash.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/PreferenceStore.h"
#include "tests/framework/persistence/PersistenceFixture.h"

namespace PersistenceTest {
namespace {

// How the first run ends after its write.
enum class End {
    Flush,        // the write itself has the flush flag
    PersistData,  // the service is asked to persist
    Destroy,      // the service shuts down in order
    SaveOnly,     // only the store saves itself (an orderly quit of the engine)
    Crash,        // nothing more reaches the disk
};

// One run: a store over the file, an adapter over the store and a woken service over the adapter.
struct Launch {
    // The members are built in the order they are declared: the store, then the adapter that works
    // on it, then the service that holds the adapter. Reordering the declarations would hand the
    // adapter a store that does not exist yet. Awake comes last, so each Launch is ready for use.
    Launch(const std::string& file, bool strings, const std::string& prefix)
        : store(file),
          adapter(std::make_shared<PlayerPrefsAdapter>(store, strings, prefix)),
          service(std::vector<std::shared_ptr<IDataStoreAdapter>>{adapter}) {
        service.Awake();
    }
    Engine::PreferenceStore store;
    std::shared_ptr<PlayerPrefsAdapter> adapter;
    PersistencyService service;
};

std::string TaggedText(const std::string& text, const std::string& type) {
    return text + "#T#" + type + "#T#" + kLib;
}

// The value read back through the typed read of the expected value's type.
Base::Value TypedReadBack(PersistencyService& s, const Base::Value& expected) {
    // Each fallback differs from the values in the table, so a lost key cannot pass as a hit; for
    // a bool it is the opposite of what is expected. A null expectation does not get here, as the
    // caller handles it first.
    if (expected.Is<std::int32_t>()) {
        return Base::Value(s.GetInt("k", -1));
    }
    if (expected.Is<std::int64_t>()) {
        return Base::Value(s.GetLong("k", -1));
    }
    if (expected.Is<float>()) {
        return Base::Value(s.GetFloat("k", -1));
    }
    if (expected.Is<bool>()) {
        return Base::Value(s.GetBool("k", !expected.Get<bool>()));
    }
    return Base::Value(s.GetString("k", "<default>"));
}

class RelaunchTest : public PersistenceTestBase {};

TEST_F(RelaunchTest, WhatTheFirstRunWroteIsWhatTheNextRunReads) {
    using W = std::function<void(PersistencyService&, bool)>;
    struct Mode {
        bool strings;
        std::string prefix;
    };
    const Mode plain{false, ""};
    const Mode prefixed{false, "pre."};
    const Mode strings{true, ""};
    const Mode stringsPrefixed{true, "p_"};
    struct Case {
        std::string name;
        W write;
        End end;
        Base::Value expected;  // null: the key is gone
        // The text of the value that TypedReadBack returns. It is spelled out because it is a
        // printed form: 1.2345678f prints as "1.234568", and true as "True". Cases that expect a
        // null leave it unused.
        std::string expectedTyped;
        Mode mode;
    };
    // The writers take the flush flag as a parameter, so one writer can serve several endings.
    const W int7 = [](auto& s, bool f) { s.SetInt("k", 7, f); };
    const W longMinus5 = [](auto& s, bool f) { s.SetLong("k", -5, f); };
    const W text = [](auto& s, bool f) { s.SetString("k", "v", f); };
    const W boolTrue = [](auto& s, bool f) { s.SetBool("k", true, f); };
    // The separators "||" and "#T#" are refused in keys but allowed in values, as the "a||b#T#c"
    // case shows. In strings mode an int comes back from GetItem as the text "7", so its typed
    // read goes through GetString.
    const std::vector<Case> cases = {
        {"int flushed", int7, End::Flush, Base::Value(std::int32_t{7}), "7", plain},
        {"int persisted", int7, End::PersistData, Base::Value(std::int32_t{7}), "7", plain},
        {"int destroyed", int7, End::Destroy, Base::Value(std::int32_t{7}), "7", plain},
        {"int saved by the store", int7, End::SaveOnly, Base::Value(std::int32_t{7}), "7", plain},
        {"int crashed", int7, End::Crash, Base::Value(), "", plain},
        {"long flushed", longMinus5, End::Flush, Base::Value(std::int64_t{-5}), "-5", plain},
        {"long saved by the store", longMinus5, End::SaveOnly, Base::Value(std::int64_t{-5}), "-5", plain},
        {"float flushed", [](auto& s, bool f) { s.SetFloat("k", 1.5f, f); }, End::Flush, Base::Value(1.5f),
         "1.5", plain},
        {"float keeps its digits in the store", [](auto& s, bool f) { s.SetFloat("k", 1.2345678f, f); },
         End::SaveOnly, Base::Value(1.2345678f), "1.234568", plain},
        {"bool flushed", boolTrue, End::Flush, Base::Value(true), "True", plain},
        {"bool saved by the store", [](auto& s, bool f) { s.SetBool("k", false, f); }, End::SaveOnly,
         Base::Value(false), "False", plain},
        {"text flushed", text, End::Flush, Base::Value(std::string("v")), "v", plain},
        {"text destroyed", text, End::Destroy, Base::Value(std::string("v")), "v", plain},
        {"text with separators", [](auto& s, bool f) { s.SetString("k", "a||b#T#c", f); }, End::SaveOnly,
         Base::Value(std::string("a||b#T#c")), "a||b#T#c", plain},
        {"text crashed", text, End::Crash, Base::Value(), "", plain},
        {"prefix int", int7, End::Flush, Base::Value(std::int32_t{7}), "7", prefixed},
        {"prefix text saved by the store", text, End::SaveOnly, Base::Value(std::string("v")), "v", prefixed},
        // Strings mode keeps texts only: what is not tagged comes back as text.
        {"strings int", int7, End::Flush, Base::Value(std::string("7")), "7", strings},
        {"strings bool", boolTrue, End::SaveOnly, Base::Value(std::string("True")), "True", strings},
        {"strings float", [](auto& s, bool f) { s.SetFloat("k", 0.25f, f); }, End::PersistData,
         Base::Value(std::string("0.25")), "0.25", strings},
        {"strings long", longMinus5, End::Flush, Base::Value(std::int64_t{-5}), "-5", strings},
        {"strings prefix text", text, End::SaveOnly, Base::Value(std::string("v")), "v", stringsPrefixed},
        // A text keeps its text however tagged it looks; only what SetLong stores comes back as a
        // 64-bit integer.
        {"text tagged as int", [](auto& s, bool f) { s.SetString("k", TaggedText("7", "System.Int32"), f); },
         End::Flush, Base::Value(TaggedText("7", "System.Int32")), TaggedText("7", "System.Int32"), plain},
        {"text tagged as float",
         [](auto& s, bool f) { s.SetString("k", TaggedText("1.5", "System.Single"), f); }, End::SaveOnly,
         Base::Value(TaggedText("1.5", "System.Single")), TaggedText("1.5", "System.Single"), plain},
        {"text tagged as bool",
         [](auto& s, bool f) { s.SetString("k", TaggedText("True", "System.Boolean"), f); }, End::Destroy,
         Base::Value(TaggedText("True", "System.Boolean")), TaggedText("True", "System.Boolean"), plain},
        {"text tagged as text",
         [](auto& s, bool f) { s.SetString("k", TaggedText("abc", "System.String"), f); }, End::PersistData,
         Base::Value(TaggedText("abc", "System.String")), TaggedText("abc", "System.String"), strings},
        {"text tagged as long, not as SetLong writes it",
         [](auto& s, bool f) { s.SetString("k", TaggedText("+7", "System.Int64"), f); }, End::Flush,
         Base::Value(TaggedText("+7", "System.Int64")), TaggedText("+7", "System.Int64"), prefixed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps one case's file from being found by the next.
        TestSupport::TempDir dir;
        const std::string file = dir.File("prefs.dat");
        {
            // The block ends the first run before the second opens the file. Leaving it saves
            // nothing by itself, which is what makes End::Crash a crash: no branch below acts on
            // it, and the unflushed write is lost.
            Launch first(file, c.mode.strings, c.mode.prefix);
            c.write(first.service, c.end == End::Flush);
            if (c.end == End::PersistData) {
                first.service.PersistData();
            } else if (c.end == End::Destroy) {
                first.service.Destroy();
            } else if (c.end == End::SaveOnly) {
                // Goes past the service and the adapter, so it passes only because a write updates
                // the index in the store right away.
                ASSERT_TRUE(first.store.Save());
            }
        }
        // Mode and prefix must match the first run; with another prefix the adapter would look
        // under other store keys.
        Launch next(file, c.mode.strings, c.mode.prefix);
        Base::Value got = next.service.GetItem("k", Base::Value());
        // After a crash neither the value nor a listing of its key may remain.
        if (c.expected.IsNull()) {
            EXPECT_TRUE(got.IsNull()) << got.ToString();
            EXPECT_TRUE(next.service.GetKeys().empty());
            continue;
        }
        EXPECT_EQ(got.Type(), c.expected.Type());
        EXPECT_EQ(got.ToString(), c.expected.ToString());
        EXPECT_EQ(TypedReadBack(next.service, c.expected).ToString(), c.expectedTyped);
        EXPECT_EQ(next.service.GetKeys(), (std::vector<std::string>{"k"}));
        if (!c.mode.prefix.empty()) {
            EXPECT_FALSE(next.store.HasKey("k"));
            EXPECT_TRUE(next.store.HasKey(c.mode.prefix + "k"));
        }
    }
}

// The flushed SetInt puts "x" on disk as an int, and the save after SetString has to remove that
// listing as well as add the new one. The second run then persists what it loaded through Destroy,
// and the third shows that no int index came back with it.
TEST_F(RelaunchTest, AKeysLatestTypeSurvivesTheNextRuns) {
    {
        Launch first(StoreFile(), false, "");
        first.service.SetInt("x", 1, true);
        first.service.SetString("x", "y", false);
        ASSERT_TRUE(first.store.Save());
    }
    {
        Launch second(StoreFile(), false, "");
        EXPECT_EQ(second.service.GetString("x", ""), "y");
        EXPECT_EQ(second.service.GetKeys(), (std::vector<std::string>{"x"}));
        second.service.Destroy();
    }
    Launch third(StoreFile(), false, "");
    EXPECT_EQ(third.service.GetString("x", ""), "y");
    EXPECT_FALSE(third.store.HasKey("database_int_Keys"));
}

// Both keys are flushed before DeleteAll, so they would reappear if the deletion stayed in memory.
// The write after it has no flush and is lost with the crash, leaving no keys at all.
TEST_F(RelaunchTest, DeletedDataStaysDeletedAfterACrash) {
    {
        Launch first(StoreFile(), false, "");
        first.service.SetInt("a", 1, true);
        first.service.SetString("savegame", "{}", true);
        first.service.DeleteAll();
        first.service.SetInt("unsaved", 2, false);
    }
    Launch next(StoreFile(), false, "");
    EXPECT_TRUE(next.service.GetKeys().empty());
    EXPECT_FALSE(next.store.HasKey("a"));
}

}  // namespace
}  // namespace PersistenceTest
