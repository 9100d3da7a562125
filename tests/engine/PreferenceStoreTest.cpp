/*
 * Exercises PreferenceStore against real files in a temporary folder: values set in memory are
 * saved, and a second store opened on the same path shows what reached the disk. Between those
 * steps the tests damage, replace, remove or block the file, then check the error log, the name a
 * bad file was moved to and that no temporary is left over. Where log counts are compared exactly,
 * a case clears the log first or counts on from earlier reports. The last two tests cover how the
 * data folder is chosen and how PlayerPrefs behaves across a restart and an orderly quit.
 */
#include "engine/PreferenceStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/Reset.h"
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

namespace fs = std::filesystem;
using Engine::LogType;
using Engine::PreferenceStore;
using EngineTest::PlayerTest;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Cuts an existing file to nothing first, so no tail of longer earlier content survives. The
// stream closes on return, so a store opened next sees all the bytes.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Sets (or with nullopt removes) an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    // The name is kept as a pointer, so it must outlive the object; the tests pass literals. The
    // old value is copied because the pointer from getenv may no longer be valid once setenv or
    // unsetenv has run.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        Apply(value);
    }
    // A variable that was absent before leaves old_ without a value and is removed again, rather
    // than set to an empty text.
    ~ScopedEnv() { Apply(old_); }

private:
    void Apply(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> old_;
};

// While alive, opens a FIFO at the path for writing after a generous while unless dismissed first:
// a reader blocked in opening it then gets its end of file instead of waiting for ever.
class FifoUnblocker {
public:
    // The worker waits with a predicate, so a dismissal that comes before it reaches the wait is
    // seen at once and not lost. It ends when done_ is set or after 20 seconds, whichever comes
    // first.
    explicit FifoUnblocker(fs::path path)
        : path_(std::move(path)), thread_([this] {
              std::unique_lock lock(mutex_);
              if (!cv_.wait_for(lock, std::chrono::seconds(20), [this] { return done_; })) {
                  // O_NONBLOCK keeps this thread from blocking in turn: with no reader at the FIFO
                  // the open fails and the thread just ends. With a reader waiting, the open
                  // releases it and the close gives it the end of file.
                  int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0) {
                      ::close(fd);
                  }
              }
          }) {}
    ~FifoUnblocker() {
        {
            // The flag is set under the mutex so that the worker cannot miss it between testing it
            // and going to sleep. The lock is released before the join, because the worker needs
            // the mutex to wake up and finish.
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }

private:
    fs::path path_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool done_ = false;
    // Must stay the last member: members are initialised in the order of declaration, and the
    // thread uses the path, mutex, condition variable and flag as soon as it starts.
    std::thread thread_;
};

class PreferenceStoreTest : public PlayerTest {
protected:
    // The temporaries of the file left in its folder.
    std::vector<std::string> Temporaries() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(dir.Path())) {
            const std::string name = entry.path().filename().string();
            // The prefix matches prefs.dat.tmp itself and longer names such as
            // prefs.dat.tmp.0123456789abcdef. It also matches prefs.dat.tmpx, an unrelated file
            // that one test plants and expects to stay, so that name is left out.
            if (name.rfind("prefs.dat.tmp", 0) == 0 && name != "prefs.dat.tmpx") {
                out.push_back(name);
            }
        }
        return out;
    }

    TestSupport::TempDir dir;
    fs::path file = dir.Path() / "prefs.dat";
};

TEST_F(PreferenceStoreTest, EachKindReadsBackOnlyAsItself) {
    PreferenceStore store(file);
    store.SetInt("i", -42);
    store.SetFloat("f", 2.5f);
    store.SetString("s", "text");
    struct Case {
        const char* key;
        std::int32_t i;
        float f;
        std::string s;
    };
    // Each row lists what the three getters give for one key. The defaults 7, -1.0f and "default"
    // differ from every stored value, so a result shows whether it was stored or fell back: "i"
    // read as a float gives -1.0f, not -42.0f.
    const Case cases[] = {
        {"i", -42, -1.0f, "default"},
        {"f", 7, 2.5f, "default"},
        {"s", 7, -1.0f, "text"},
        {"missing", 7, -1.0f, "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.GetInt(c.key, 7), c.i);
        EXPECT_EQ(store.GetFloat(c.key, -1.0f), c.f);
        EXPECT_EQ(store.GetString(c.key, "default"), c.s);
        EXPECT_EQ(store.HasKey(c.key), std::string(c.key) != "missing");
    }
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetString("missing"), "");

    // Writing another kind replaces the value and its kind.
    store.SetString("i", "now a text");
    EXPECT_EQ(store.GetInt("i", 7), 7);
    EXPECT_EQ(store.GetString("i"), "now a text");
}

TEST_F(PreferenceStoreTest, DeleteKeyAndDeleteAll) {
    PreferenceStore store(file);
    EXPECT_FALSE(store.HasUnsavedChanges());
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.DeleteKey("a");
    store.DeleteKey("never there");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("b"), 2);
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_TRUE(store.HasUnsavedChanges());
}

TEST_F(PreferenceStoreTest, SavedValuesReloadExactlyWhateverTheirBytes) {
    // The length is given explicitly because construction from the plain literal would stop at the
    // NUL and leave only "a".
    const std::string nul("a\0b", 3);
    const std::string big(1 << 20, '\x7f');
    {
        PreferenceStore store(file);
        store.SetString(nul, std::string("\n\0\r\n", 4));
        store.SetString("", "empty key");
        store.SetString("empty value", "");
        store.SetString("line\nbreak", big);
        store.SetInt("min", std::numeric_limits<std::int32_t>::min());
        store.SetFloat("negative zero", -0.0f);
        store.SetFloat("nan", std::bit_cast<float>(0x7fc01234u));
        store.SetFloat("inf", std::numeric_limits<float>::infinity());
        store.SetString("unsaved", "later");
        store.DeleteKey("unsaved");
        ASSERT_TRUE(store.Save());
        EXPECT_FALSE(store.HasUnsavedChanges());
        // This change is lost when the store goes out of scope: destruction does not save, as the
        // check on the reopened store confirms.
        store.SetString("after save", "not on disk");
    }
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});
    PreferenceStore again(file);
    EXPECT_EQ(again.GetString(nul), std::string("\n\0\r\n", 4));
    EXPECT_EQ(again.GetString(""), "empty key");
    // GetString gives "" for a missing key as well, so only HasKey proves that the empty value was
    // stored.
    EXPECT_TRUE(again.HasKey("empty value"));
    EXPECT_EQ(again.GetString("line\nbreak"), big);
    EXPECT_EQ(again.GetInt("min"), std::numeric_limits<std::int32_t>::min());
    // Bits are compared because -0.0f == 0.0f would hide a lost sign, and a NaN is unequal even to
    // itself. 0x80000000 is the sign bit alone.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(again.GetFloat("negative zero")), 0x80000000u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(again.GetFloat("nan")), 0x7fc01234u);
    EXPECT_EQ(again.GetFloat("inf"), std::numeric_limits<float>::infinity());
    EXPECT_FALSE(again.HasKey("unsaved"));
    EXPECT_FALSE(again.HasKey("after save"));
    EXPECT_EQ(Log().Count(LogType::Error), 0u);

    // Saving an emptied store leaves an empty store, not a missing or broken file.
    again.DeleteAll();
    ASSERT_TRUE(again.Save());
    PreferenceStore empty(file);
    EXPECT_FALSE(empty.HasKey(nul));
    EXPECT_EQ(Log().Count(LogType::Error), 0u);
}

TEST_F(PreferenceStoreTest, AnUnreadableFileIsKeptAsideReportedOnceAndTheStoreStartsEmpty) {
    std::string valid;
    {
        PreferenceStore store(file);
        store.SetString("key", "a value long enough to cut in the middle");
        store.SetInt("n", 5);
        ASSERT_TRUE(store.Save());
        valid = ReadFile(file);
    }
    // Changes one bit of one byte and keeps the length. XOR with 0x20 turns 'a' into 'A', for
    // instance, so the byte is certain to differ.
    auto flipped = [&](std::size_t at) {
        std::string s = valid;
        s[at] = static_cast<char>(s[at] ^ 0x20);
        return s;
    };
    // The cases run from no bytes at all to one byte too many. An empty file counts as unreadable,
    // unlike a missing one, which opens as a new store without a report.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not a preference file", "plain text\nkey=value\n"},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"bad checksum", flipped(valid.size() / 2)},
        {"other version", flipped(7)},
        {"bytes after the checksum", valid + "x"},
    };
    int n = 0;
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        Log().Clear();
        WriteFile(file, bytes);
        // Files kept in earlier rounds stay in the folder, so each round must get the next free
        // name: round 0 gives prefs.dat.unreadable, round 1 prefs.dat.unreadable.1 and round 5
        // prefs.dat.unreadable.5.
        const fs::path aside = n == 0 ? fs::path(file.string() + ".unreadable")
                                      : fs::path(file.string() + ".unreadable." + std::to_string(n));
        ++n;
        {
            PreferenceStore store(file);
            EXPECT_FALSE(store.HasKey("key"));
            EXPECT_FALSE(store.HasKey("n"));
            store.GetInt("n");
            store.SetInt("fresh", 1);
            ASSERT_TRUE(store.Save());
        }
        ASSERT_EQ(Log().Count(LogType::Error), 1u);
        const std::string line = Log().Lines(LogType::Error)[0];
        EXPECT_NE(line.find(file.string()), std::string::npos) << line;
        EXPECT_NE(line.find("kept as " + aside.string()), std::string::npos) << line;
        EXPECT_EQ(ReadFile(aside), bytes);  // kept byte for byte

        PreferenceStore reloaded(file);  // the fresh file reads, with no further report
        EXPECT_EQ(reloaded.GetInt("fresh"), 1);
        EXPECT_EQ(Log().Count(LogType::Error), 1u);
    }
}

TEST_F(PreferenceStoreTest, AFailedSaveKeepsTheOldFileAndTheValues) {
    // The parent of this path is a regular file, so the folder cannot be created and no save can
    // succeed, whatever rights the test runs with.
    const fs::path inBlockedFolder = dir.Path() / "file-not-folder" / "prefs.dat";
    WriteFile(dir.Path() / "file-not-folder", "a file where the folder should be");
    PreferenceStore store(inBlockedFolder);
    EXPECT_EQ(Log().Count(LogType::Error), 0u);  // no file there to read: nothing to report yet
    store.SetInt("kept", 3);
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_EQ(store.GetInt("kept"), 3);
    EXPECT_TRUE(Log().Contains(LogType::Error, "could not be saved to " + inBlockedFolder.string()));

    // The disk refuses the content half-way (a file size limit, as a full disk would): the old
    // content stays and no temporary is left behind.
    PreferenceStore good(file);
    good.SetInt("v", 1);
    ASSERT_TRUE(good.Save());
    good.SetString("v", std::string(4096, 'x'));
    {
        struct sigaction ignore {};
        struct sigaction old {};
        ignore.sa_handler = SIG_IGN;
        // A write past the file size limit raises SIGXFSZ, whose default action ends the process.
        // Ignoring the signal makes the write fail with an error instead, which Save can report.
        ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &old), 0);
        rlimit limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        // Only the soft limit is lowered, to less than the 4096 characters of the new value. The
        // hard limit stays as it was, so the process may raise the soft one again afterwards.
        const rlimit small{1024, limit.rlim_max};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // The result is kept and checked only once the limit and the signal action are back, since
        // both apply to the whole process, including files the test framework may write.
        const bool saved = good.Save();
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::sigaction(SIGXFSZ, &old, nullptr);
        EXPECT_FALSE(saved);
    }
    EXPECT_TRUE(Log().Contains(LogType::Error, "could not be saved to " + file.string()));
    // Reading 1 as an integer proves that the old content is there: had the text been stored,
    // GetInt would give 0.
    EXPECT_EQ(PreferenceStore(file).GetInt("v"), 1);
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});

    // Content larger than a file may hold is refused before anything is written.
    good.SetString("v", std::string(PreferenceStore::kMaxFileBytes, 'x'));
    // The value alone takes kMaxFileBytes, so together with its key the content is over the limit.
    // Clearing the log ties the message checked below to this save.
    Log().Clear();
    EXPECT_FALSE(good.Save());
    EXPECT_TRUE(Log().Contains(LogType::Error, "a preference file may hold"));
    EXPECT_EQ(PreferenceStore(file).GetInt("v"), 1);
}

// A store keeps saving whatever happened to its file or folder since it last saw them.
TEST_F(PreferenceStoreTest, ASaveRewritesAFileOrFolderRemovedSinceTheLastSave) {
    const fs::path nested = dir.Path() / "data" / "prefs.dat";
    PreferenceStore store(nested);
    for (int generation = 1; generation <= 3; ++generation) {
        SCOPED_TRACE(generation);
        store.SetInt("generation", generation);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(PreferenceStore(nested).GetInt("generation"), generation);
        // Round 1 removes the file alone, so the save of round 2 finds its folder but no file.
        // Round 2 removes the folder too, so the save of round 3 has to create both, as the very
        // first save did.
        if (generation == 1) {
            fs::remove(nested);
        } else {
            fs::remove_all(nested.parent_path());
        }
    }
    EXPECT_EQ(Log().Count(LogType::Error), 0u);
}

TEST_F(PreferenceStoreTest, AppendStringExtendsOnlyATextInPlace) {
    PreferenceStore store(file);
    store.SetString("t", "a");
    store.SetInt("i", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(store.AppendString("t", "||b"));
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_EQ(store.GetString("t"), "a||b");
    // Saving here clears the unsaved mark, so the check after the two refused appends shows that
    // they changed nothing.
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.AppendString("i", "x"));
    EXPECT_FALSE(store.AppendString("missing", "x"));
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(store.GetInt("i"), 1);
    EXPECT_FALSE(store.HasKey("missing"));
    EXPECT_EQ(PreferenceStore(file).GetString("t"), "a||b");
}

// Links, hard links and folders planted where a save puts its temporary never lead the save into
// another file; temporaries a killed save left are removed, anything else in the folder stays.
TEST_F(PreferenceStoreTest, PlantedNamesAtTheTemporaryNeverReceiveTheContent) {
    const fs::path victim = dir.Path() / "victim";
    const std::string victimBytes = "not yours to write";
    struct Case {
        const char* name;
        std::function<void(const fs::path& at)> plant;
        bool removed;  // a file or link is a stale temporary; a folder stays
    };
    const Case cases[] = {
        {"symbolic link", [&](const fs::path& at) { fs::create_symlink(victim, at); }, true},
        {"dangling symbolic link", [&](const fs::path& at) { fs::create_symlink(dir.Path() / "none", at); },
         true},
        {"hard link", [&](const fs::path& at) { fs::create_hard_link(victim, at); }, true},
        {"left by a killed save", [&](const fs::path& at) { WriteFile(at, "half a file"); }, true},
        {"folder", [&](const fs::path& at) { fs::create_directory(at); }, false},
    };
    // Each of the three suffixes is tried with each of the five plants, which makes 15 saves. The
    // generation counts on through all of them, so content left from the round before cannot pass
    // for the new one.
    const std::string names[] = {".tmp", ".tmp.0123456789abcdef", ".tmp.x"};
    int generation = 0;
    for (const Case& c : cases) {
        for (const std::string& suffix : names) {
            SCOPED_TRACE(std::string(c.name) + " at " + suffix);
            WriteFile(victim, victimBytes);
            const fs::path planted = file.string() + suffix;
            c.plant(planted);
            // Near misses that the clean-up must leave alone: the first goes on after .tmp with a
            // letter instead of a dot, the second belongs to another file.
            WriteFile(dir.Path() / "prefs.dat.tmpx", "unrelated");
            WriteFile(dir.Path() / "other.dat.tmp.1", "unrelated");

            PreferenceStore store(file);
            store.SetInt("generation", ++generation);
            ASSERT_TRUE(store.Save());

            EXPECT_EQ(ReadFile(victim), victimBytes);
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
            EXPECT_EQ(PreferenceStore(file).GetInt("generation"), generation);
            // symlink_status looks at the entry itself. Following the link instead would make a
            // dangling one count as absent, and one left behind would go unnoticed.
            EXPECT_EQ(fs::exists(fs::symlink_status(planted)), !c.removed);
            EXPECT_EQ(ReadFile(dir.Path() / "prefs.dat.tmpx"), "unrelated");
            EXPECT_EQ(ReadFile(dir.Path() / "other.dat.tmp.1"), "unrelated");
            fs::remove(planted);
            EXPECT_EQ(Temporaries(), std::vector<std::string>{});
        }
    }
    EXPECT_EQ(Log().Count(LogType::Error), 0u);
}

// What sits in place of the file and is not a regular file of a sane size is never read: it is
// reported once and moved aside as it is, and the store starts empty.
TEST_F(PreferenceStoreTest, SpecialFilesInPlaceOfTheFileAreRefusedUnreadAndKeptAside) {
    struct Case {
        const char* name;
        std::function<void()> plant;
        std::string reason;
        std::function<bool(const fs::path& aside)> keptAsIs;
    };
    const std::uint64_t oversize = PreferenceStore::kMaxFileBytes + 1;
    const Case cases[] = {
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "it is a FIFO, not a regular file",
         [](const fs::path& aside) { return fs::is_fifo(fs::symlink_status(aside)); }},
        {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); },
         "it is a character device, not a regular file",
         [](const fs::path& aside) {
             return fs::is_symlink(fs::symlink_status(aside)) && fs::read_symlink(aside) == "/dev/zero";
         }},
        {"folder", [&] { fs::create_directory(file); }, "it is a folder, not a regular file",
         [](const fs::path& aside) { return fs::is_directory(fs::symlink_status(aside)); }},
        {"oversize file",
         [&] {
             WriteFile(file, "TSPREFS");
             fs::resize_file(file, oversize);
         },
         "it holds " + std::to_string(oversize) + " bytes, more than the " +
             std::to_string(PreferenceStore::kMaxFileBytes) + " a preference file may hold",
         [&](const fs::path& aside) {
             return fs::is_regular_file(fs::symlink_status(aside)) && fs::file_size(aside) == oversize;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log().Clear();
        const fs::path aside = file.string() + ".unreadable";
        // Frees the first name, so that every case is kept as prefs.dat.unreadable without a
        // number. remove_all also takes a folder, and removes a link rather than what it points
        // to.
        fs::remove_all(aside);
        c.plant();
        {
            // Should opening block (a FIFO without a writer), a writer shows up after a generous
            // while, so that the fault shows as a failed test instead of a hang.
            FifoUnblocker unblock(file);
            PreferenceStore store(file);
            EXPECT_FALSE(store.HasKey("generation"));
            store.SetInt("generation", 1);
            ASSERT_TRUE(store.Save());
        }
        ASSERT_EQ(Log().Count(LogType::Error), 1u);
        const std::string line = Log().Lines(LogType::Error)[0];
        EXPECT_NE(line.find("The preference file " + file.string() + " cannot be read (" + c.reason +
                            "); it was kept as " + aside.string()),
                  std::string::npos)
            << line;
        EXPECT_TRUE(c.keptAsIs(aside));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        EXPECT_EQ(PreferenceStore(file).GetInt("generation"), 1);
        fs::remove(file);
    }
}

// An unreadable file that cannot be moved aside is the only copy of what it holds: the store runs
// read-only and never writes over it.
TEST_F(PreferenceStoreTest, AnUnreadableFileThatCannotBeMovedAsideIsNeverWrittenOver) {
    // Takes all 1000 names the store may move a file to: .unreadable without a number, then
    // .unreadable.1 to .unreadable.999.
    for (int n = 0; n < 1000; ++n) {
        WriteFile(n == 0 ? file.string() + ".unreadable" : file.string() + ".unreadable." + std::to_string(n),
                  "taken");
    }
    struct Case {
        const char* name;
        std::function<void()> plant;
        std::function<bool()> unchanged;
    };
    const std::string garbage = "not a preference file at all";
    const Case cases[] = {
        {"damaged file", [&] { WriteFile(file, garbage); }, [&] { return ReadFile(file) == garbage; }},
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         [&] { return fs::is_fifo(fs::symlink_status(file)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log().Clear();
        c.plant();
        {
            FifoUnblocker unblock(file);
            PreferenceStore store(file);
            ASSERT_EQ(Log().Count(LogType::Error), 1u);
            EXPECT_NE(Log().Lines(LogType::Error)[0].find(
                          "could not be moved aside (every name up to " + file.string() +
                          ".unreadable.999 is taken); the preferences start empty and are not saved"),
                      std::string::npos)
                << Log().Lines(LogType::Error)[0];
            store.SetInt("fresh", 1);
            EXPECT_FALSE(store.Save());
            EXPECT_FALSE(store.Save());
            EXPECT_EQ(store.GetInt("fresh"), 1);  // the run goes on in memory
            // One report comes from opening the store and one from each of the two refused saves.
            ASSERT_EQ(Log().Count(LogType::Error), 3u);
            EXPECT_NE(
                Log().Lines(LogType::Error)[1].find("The preferences could not be saved to " + file.string()),
                std::string::npos);
        }
        EXPECT_TRUE(c.unchanged());
        EXPECT_EQ(ReadFile(file.string() + ".unreadable.999"), "taken");
        EXPECT_EQ(Temporaries(), std::vector<std::string>{});
        fs::remove(file);
    }

    // Once a name is free again, the next run keeps the file there and starts afresh.
    WriteFile(file, garbage);
    // The only gap lies in the middle: the store has to search past 500 taken names, the plain one
    // and .1 to .499, to find it.
    fs::remove(file.string() + ".unreadable.500");
    {
        PreferenceStore store(file);
        store.SetInt("fresh", 2);
        EXPECT_TRUE(store.Save());
    }
    EXPECT_EQ(ReadFile(file.string() + ".unreadable.500"), garbage);
    EXPECT_EQ(PreferenceStore(file).GetInt("fresh"), 2);
}

TEST_F(PreferenceStoreTest, DataFolderComesFromTheSettingTheEnvironmentOrTheHomeFolder) {
    struct Case {
        const char* name;
        std::optional<std::string> setting, dataDir, xdg, home;
        std::string expected;
    };
    // Where an earlier source wins, the later ones are set to other paths, so a wrong order would
    // show as another folder. TESSARA_DATA_DIR is used as it stands, while XDG_DATA_HOME gets a
    // tessara folder appended: /env stays /env, but /xdg becomes /xdg/tessara.
    const Case cases[] = {
        {"setting first", "/set", "/env", "/xdg", "/home/u", "/set"},
        {"then TESSARA_DATA_DIR", std::nullopt, "/env", "/xdg", "/home/u", "/env"},
        {"then XDG_DATA_HOME", std::nullopt, std::nullopt, "/xdg", "/home/u", "/xdg/tessara"},
        {"a relative XDG_DATA_HOME is ignored", std::nullopt, std::nullopt, "rel", "/home/u",
         "/home/u/.local/share/tessara"},
        {"an empty one too", std::nullopt, "", "", "/home/u", "/home/u/.local/share/tessara"},
        {"then the home folder", std::nullopt, std::nullopt, std::nullopt, "/home/u",
         "/home/u/.local/share/tessara"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv dataDir("TESSARA_DATA_DIR", c.dataDir);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        // An empty setting stands for none, which lets the environment decide.
        Engine::Application::SetDataPath(c.setting.value_or(""));
        EXPECT_EQ(Engine::Application::persistentDataPath(), c.expected);
    }
    Engine::Application::SetDataPath("");
}

TEST_F(PreferenceStoreTest, PlayerPrefsLiveInTheDataFolderAndAnOrderlyQuitSavesThem) {
    ScopedEnv dataDir("TESSARA_DATA_DIR", dir.Path().string());
    Engine::PlayerPrefs::SetString("name", "value");
    Engine::PlayerPrefs::SetInt("count", 2);
    ASSERT_TRUE(Engine::PlayerPrefs::Save());
    EXPECT_TRUE(fs::exists(dir.Path() / Engine::PlayerPrefs::kFileName));

    Engine::PlayerPrefs::SetInt("count", 3);
    Base::ResetAllSingletons();  // drops the unsaved change
    // The first access after the reset reads the file again, which still holds the count of 2 from
    // the explicit save.
    EXPECT_EQ(Engine::PlayerPrefs::GetString("name"), "value");
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("count"), 2);

    Engine::PlayerPrefs::SetInt("count", 4);
    Engine::PlayerPrefs::DeleteKey("name");
    // Quit saves without a call to Save, so after the reset both the new count and the removal of
    // the key come back from the file.
    player.Quit();
    Base::ResetAllSingletons();
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("count"), 4);
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("name"));
}

}  // namespace
