#include "engine/PreferenceStore.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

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

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Sets (or with nullopt removes) an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        Apply(value);
    }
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

class PreferenceStoreTest : public PlayerTest {
protected:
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
        store.SetString("after save", "not on disk");
    }
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    PreferenceStore again(file);
    EXPECT_EQ(again.GetString(nul), std::string("\n\0\r\n", 4));
    EXPECT_EQ(again.GetString(""), "empty key");
    EXPECT_TRUE(again.HasKey("empty value"));
    EXPECT_EQ(again.GetString("line\nbreak"), big);
    EXPECT_EQ(again.GetInt("min"), std::numeric_limits<std::int32_t>::min());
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
    auto flipped = [&](std::size_t at) {
        std::string s = valid;
        s[at] = static_cast<char>(s[at] ^ 0x20);
        return s;
    };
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
    const fs::path inBlockedFolder = dir.Path() / "file-not-folder" / "prefs.dat";
    WriteFile(dir.Path() / "file-not-folder", "a file where the folder should be");
    PreferenceStore store(inBlockedFolder);
    store.SetInt("kept", 3);
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_EQ(store.GetInt("kept"), 3);
    EXPECT_TRUE(Log().Contains(LogType::Error, "could not be saved to " + inBlockedFolder.string()));

    // The file name taken by a folder: the old content stays.
    PreferenceStore good(file);
    good.SetInt("v", 1);
    ASSERT_TRUE(good.Save());
    fs::create_directory(file.string() + ".tmp");
    good.SetInt("v", 2);
    EXPECT_FALSE(good.Save());
    EXPECT_EQ(PreferenceStore(file).GetInt("v"), 1);
}

TEST_F(PreferenceStoreTest, DataFolderComesFromTheSettingTheEnvironmentOrTheHomeFolder) {
    struct Case {
        const char* name;
        std::optional<std::string> setting, dataDir, xdg, home;
        std::string expected;
    };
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
    EXPECT_EQ(Engine::PlayerPrefs::GetString("name"), "value");
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("count"), 2);

    Engine::PlayerPrefs::SetInt("count", 4);
    Engine::PlayerPrefs::DeleteKey("name");
    player.Quit();
    Base::ResetAllSingletons();
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("count"), 4);
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("name"));
}

}  // namespace
