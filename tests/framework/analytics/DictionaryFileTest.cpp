/*
 * Exercises a key-value store that lives as two files, an enciphered JSON text and an MD5
 * signature over it, along with the hash helper behind the signature. A DictionaryFile loads in
 * its constructor, so most tests change one store, build a second on the same name and look at
 * what survived. The last argument of a setter decides whether the pair is written at once; with
 * false the change stays in memory until a later write. Loading and writing report trouble by
 * logging, so the tests judge them by captured log lines, the values in memory and the files in
 * the fixture's folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/analytics/AnalyticsErrors.h"
#include "framework/analytics/Libraries/File/DictionaryFile.h"
#include "framework/analytics/Libraries/MD5Tool.h"
#include "tests/framework/analytics/AnalyticsTestSupport.h"

namespace {

using namespace AnalyticsTest;
namespace fs = std::filesystem;
using SDK::Libraries::MD5Tool;
using SDK::Libraries::File::DictionaryFile;

class DictionaryFileTest : public AnalyticsFixture {
protected:
    void SetUp() override {
        AnalyticsFixture::SetUp();
        // Assertions below look for lines of type Log, such as "Successfully restored", so this
        // logger has to let them through. It is set after the base SetUp, which makes it the level
        // that stands.
        Logger::Factory::Create<DictionaryFile>().Level(LogLevel::Info);
    }
    std::string StorePath() const { return DataFile("store"); }
    // The signature's default name beside the store. A store built with another name, as with
    // "custom.sig" below, puts its signature there instead.
    std::string SignaturePath() const { return DataFile("store.signature"); }
    // Snapshots of the pair as files on disk.
    struct Pair {
        std::string store;
        std::string signature;
    };
    // Takes the store as it lies on disk, still enciphered, which lets Restore put it back
    // unchanged. ReadLines, by contrast, gives the tests plain JSON.
    Pair Files() const { return {Slurp(StorePath()), Slurp(SignaturePath())}; }
    void Restore(const Pair& pair) const {
        Spit(StorePath(), pair.store);
        Spit(SignaturePath(), pair.signature);
    }
    // Lists leftovers of the write procedure. extension() looks at the last dot only, so both
    // "store.tmp" and "store.signature.tmp" count; the search does not go into subfolders.
    std::vector<std::string> Temporaries() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir.Path())) {
            if (entry.path().extension() == ".tmp") {
                found.push_back(entry.path().filename().string());
            }
        }
        return found;
    }
};

// The hash input is reduced to ASCII first, so different accented letters in the same place give
// equal hashes. The literal below is split before "b" because a hex escape swallows every hex
// digit after it, and "b" would be read as part of \xa9.
TEST(MD5ToolTest, UpperCaseHexOfTheAsciiBytesWithAQuestionMarkPerOtherCharacter) {
    EXPECT_EQ(MD5Tool::CalculateMD5Hash(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(MD5Tool::CalculateMD5Hash("abc"), "900150983CD24FB0D6963F7D28E17F72");
    // One character outside ASCII (two, three or four bytes in UTF-8) is one "?".
    EXPECT_EQ(MD5Tool::CalculateMD5Hash("a\xc3\xa9"
                                        "b\xe6\x9d\xb1\xf0\x9f\x98\x80"),
              MD5Tool::CalculateMD5Hash("a?b??"));
    // So is each ill-formed sequence.
    EXPECT_EQ(MD5Tool::CalculateMD5Hash("x\xff\xfey"), MD5Tool::CalculateMD5Hash("x??y"));
}

TEST_F(DictionaryFileTest, AFirstLaunchStartsEmptyAndAWriteIsReadBack) {
    DictionaryFile store("store", "", "");
    // Having no file is reported as an error and a failed load, yet the constructor returns
    // normally and the store is empty and usable.
    EXPECT_TRUE(Logged(Engine::LogType::Error,
                       "[Analytics] Error reading analytics '" + StorePath() + "' file. First launch?"));
    EXPECT_TRUE(Logged(Engine::LogType::Log, "[Analytics] Loading file " + StorePath() + " failed."));
    EXPECT_FALSE(store.HasKey("lastSessionIndex"));

    store.SetLong("lastSessionIndex", 1, true);
    // Not written by itself. It reaches the disk with the SetBool below, since a write saves the
    // whole dictionary.
    store.SetString("note", "Grüße \"quoted\"", false);
    store.SetBool("installSent", true, true);
    EXPECT_TRUE(fs::exists(StorePath()));
    EXPECT_TRUE(fs::exists(SignaturePath()));
    EXPECT_TRUE(Temporaries().empty());

    // Drops the first-launch error, so that the zero error count further down speaks for the
    // second load alone.
    Log().Clear();
    DictionaryFile again("store", "", "");
    EXPECT_TRUE(Logged(Engine::LogType::Log,
                       "[Analytics] Successfully restored analytics file '" + StorePath() + "'."));
    EXPECT_EQ(Log().Count(Engine::LogType::Error), 0u);
    EXPECT_EQ(again.GetString("lastSessionIndex", ""), "1");
    EXPECT_EQ(again.GetString("note", ""), "Grüße \"quoted\"");
    EXPECT_TRUE(again.GetBool("installSent", false));
}

// The signed text is the plain JSON line between two copies of the salt, here
// SALT{"a":"7","b":"x"}SALT, without the line end and before enciphering. Changing any of these
// would make existing signatures stop matching.
TEST_F(DictionaryFileTest, TheSignatureIsTheMd5OfSaltJsonSalt) {
    DictionaryFile store("store", "custom.sig", "SALT");
    EXPECT_EQ(store.SignaturePath(), DataFile("custom.sig"));
    store.SetInt("a", 7, false);
    store.SetString("b", "x", true);
    const std::vector<std::string> json = ReadLines(StorePath());
    const std::vector<std::string> signature = ReadLines(DataFile("custom.sig"));
    ASSERT_EQ(json, (std::vector<std::string>{R"({"a":"7","b":"x"})"}));
    ASSERT_EQ(signature.size(), 1u);
    EXPECT_EQ(signature[0], MD5Tool::CalculateMD5Hash(std::string("SALT") + json[0] + "SALT"));
}

TEST_F(DictionaryFileTest, OneChangedCharacterWithoutANewSignatureDiscardsTheStore) {
    {
        // The inner scope ends this store before its file is edited, so the next one can only know
        // what the files say.
        DictionaryFile store("store", "", "");
        store.SetLong("lastSessionIndex", 41, true);
    }
    std::vector<std::string> json = ReadLines(StorePath());
    ASSERT_EQ(json.size(), 1u);
    // The text is {"lastSessionIndex":"41"}, and turning the digit at this position into 9 makes
    // the value 91. The JSON stays well formed.
    const std::size_t digit = json[0].find("41");
    ASSERT_NE(digit, std::string::npos);
    json[0][digit] = '9';
    // Writes the edited line back in readable form while the signature file keeps the hash of the
    // old text. Reading therefore succeeds and the signature comparison is the step that rejects
    // the store.
    WriteLines(StorePath(), json);

    Log().Clear();
    DictionaryFile tampered("store", "", "");
    EXPECT_FALSE(tampered.HasKey("lastSessionIndex"));
    EXPECT_TRUE(
        Logged(Engine::LogType::Log, "[Analytics] Successfully restored analytics file"));  // read fine...
    EXPECT_TRUE(Logged(Engine::LogType::Log,
                       "[Analytics] Loading file " + StorePath() + " failed."));  // ...not signed
}

TEST_F(DictionaryFileTest, AStoreThatIsNotCiphertextOrJsonIsDiscarded) {
    {
        DictionaryFile store("store", "", "");
        store.SetLong("k", 1, true);
    }
    const Pair good = Files();
    struct Case {
        const char* name;
        std::string store;
    };
    // Each text gets one stage further than the one before: decoding, deciphering, parsing, and
    // last the rule that every value is a JSON string, which the number 1 breaks.
    const std::vector<Case> cases = {
        {"not Base64", "%%%\n"},
        {"not ciphertext", "QUJD\n"},
        {"ciphertext of no JSON", Encipher("{\"k\":") + "\n"},
        {"JSON of no texts", Encipher("{\"k\":1}") + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from the intact pair, so only the store's content differs and an
        // earlier load cannot influence a later case.
        Restore(good);
        Spit(StorePath(), c.store);
        Log().Clear();
        DictionaryFile broken("store", "", "");
        EXPECT_FALSE(broken.HasKey("k"));
        // Unreadable content is reported in the same way as an absent file. A store that reads
        // well but has a wrong signature logs a successful restore first.
        EXPECT_TRUE(Logged(Engine::LogType::Error, "First launch?"));
    }
}

TEST_F(DictionaryFileTest, TheDerivedSaltIsStablePerFileAndFollowsTheSeed) {
    const std::string salt = DictionaryFile::DerivedSalt("corvane_analytics_store");
    // 32 upper-case hex digits, the same shape as an MD5Tool hash.
    EXPECT_EQ(salt.size(), 32u);
    EXPECT_EQ(salt.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(DictionaryFile::DerivedSalt("corvane_analytics_store"), salt);
    EXPECT_NE(DictionaryFile::DerivedSalt("other_store"), salt);

    {
        DictionaryFile store("store", "", "");
        store.SetString("k", "v", true);
    }
    const std::vector<std::string> json = ReadLines(StorePath());
    const std::string derived = DictionaryFile::DerivedSalt("store");
    // The salt depends on the store's own file name, so a pair copied to another name would no
    // longer match its signature.
    EXPECT_EQ(ReadLines(SignaturePath())[0], MD5Tool::CalculateMD5Hash(derived + json[0] + derived));
    EXPECT_EQ(DictionaryFile("store", "", "").GetString("k", ""), "v");  // the next run derives the same

    // The file on disk is still signed with the salt of the former seed. The next load computes
    // another signature, finds no match and drops "k", so changing the seed gives up the stores
    // already written.
    SDK::AnalyticsSettings::SaltSeed("another seed");
    EXPECT_NE(DictionaryFile::DerivedSalt("store"), derived);
    EXPECT_FALSE(DictionaryFile("store", "", "").HasKey("k"));
}

TEST_F(DictionaryFileTest, SettersStoreTextsAndGettersReadThemBack) {
    DictionaryFile store("store", "", "");
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest int has no
    // direct literal.
    store.SetInt("int", -2147483647 - 1, false);
    // 2^53 + 1, the first whole number a double cannot hold. Getting it back exactly shows that
    // the value does not pass through floating point.
    store.SetLong("long", 9007199254740993LL, false);
    store.SetFloat("float", 0.1f, false);
    store.SetBool("yes", true, false);
    store.SetBool("no", false, false);
    store.SetString("lower", "true", false);
    EXPECT_EQ(store.GetString("int", ""), "-2147483648");
    EXPECT_EQ(store.GetString("long", ""), "9007199254740993");
    EXPECT_EQ(store.GetString("float", ""), "0.1");
    EXPECT_EQ(store.GetString("yes", ""), "True");
    EXPECT_EQ(store.GetString("no", ""), "False");
    EXPECT_EQ(store.GetInt("int", 0), -2147483647 - 1);
    EXPECT_EQ(store.GetLong("long", 0), 9007199254740993LL);
    EXPECT_EQ(store.GetFloat("float", 0.0f), 0.1f);
    // Reading accepts "true" as well as the "True" that SetBool writes.
    EXPECT_TRUE(store.GetBool("lower", false));
    EXPECT_FALSE(store.GetBool("no", true));

    // Defaults serve absent keys only. A key whose text cannot be read as the wanted type throws
    // FormatError, as the last block shows.
    EXPECT_EQ(store.GetInt("absent", 5), 5);
    EXPECT_EQ(store.GetLong("absent", -5), -5);
    EXPECT_EQ(store.GetFloat("absent", 2.5f), 2.5f);
    EXPECT_TRUE(store.GetBool("absent", true));
    EXPECT_EQ(store.GetString("absent", "def"), "def");

    store.SetString("word", "abc", false);
    // One above the largest int: the digits are fine, but the range is not, and GetInt refuses
    // instead of wrapping round.
    store.SetString("big", "2147483648", false);
    EXPECT_THROW((void)store.GetInt("word", 0), SDK::FormatError);
    EXPECT_THROW((void)store.GetInt("big", 0), SDK::FormatError);
    EXPECT_THROW((void)store.GetLong("float", 0), SDK::FormatError);
    EXPECT_THROW((void)store.GetFloat("word", 0.0f), SDK::FormatError);
    EXPECT_THROW((void)store.GetBool("int", false), SDK::FormatError);
}

TEST_F(DictionaryFileTest, RemoveWritesTheFilesEvenForAnAbsentKey) {
    DictionaryFile store("store", "", "");
    store.SetString("keep", "1", false);
    ASSERT_FALSE(fs::exists(StorePath()));
    // Nothing is removed, yet the write takes place and carries the held-back "keep" to disk.
    store.Remove("absent");
    EXPECT_EQ(ReadLines(StorePath()), (std::vector<std::string>{R"({"keep":"1"})"}));
    store.Remove("keep");
    // Removing the last key leaves a signed file with an empty object; the file itself is not
    // deleted.
    EXPECT_EQ(ReadLines(StorePath()), (std::vector<std::string>{"{}"}));
    EXPECT_TRUE(Temporaries().empty());
}

TEST_F(DictionaryFileTest, AFailedWriteIsLoggedKeepsTheDictionaryAndTheNextOneSucceeds) {
    DictionaryFile store("store", "", "");
    store.SetString("k", "old", true);
    const Pair before = Files();
    // A directory occupies the name of the store's temporary file, and the entry inside keeps it
    // from being removed as an empty directory, so the write fails before it touches the real
    // pair.
    fs::create_directory(StorePath() + ".tmp");  // a temporary that cannot be replaced
    fs::create_directory(StorePath() + ".tmp/blocker");
    store.SetString("k", "new", true);
    EXPECT_TRUE(Logged(Engine::LogType::Error, "[Analytics] Error writing to file '" + StorePath() + "'"));
    // Memory and disk now differ: the dictionary holds "new" while the files hold "old". The
    // failed value is not rolled back, which is why a later Write alone can save it.
    EXPECT_EQ(store.GetString("k", ""), "new");
    EXPECT_EQ(Files().store, before.store);  // the old pair stays whole
    EXPECT_EQ(Files().signature, before.signature);

    fs::remove_all(StorePath() + ".tmp");
    store.Write();
    EXPECT_EQ(DictionaryFile("store", "", "").GetString("k", ""), "new");
    EXPECT_TRUE(Temporaries().empty());
}

TEST_F(DictionaryFileTest, AnInterruptedPairOfRenamesIsCompletedOnLoad) {
    {
        DictionaryFile store("store", "", "");
        store.SetLong("lastSessionIndex", 1, true);
    }
    const Pair oldPair = Files();
    {
        DictionaryFile store("store", "", "");
        store.SetLong("lastSessionIndex", 2, true);
    }
    const Pair newPair = Files();

    // Killed after the store's rename, before the signature's.
    Spit(StorePath(), newPair.store);
    // The store on disk now holds index 2 while its signature belongs to index 1. Only the
    // signature in the temporary file fits the store, and that is how loading recognises a write
    // it can finish.
    Spit(SignaturePath(), oldPair.signature);
    Spit(SignaturePath() + ".tmp", newPair.signature);
    Log().Clear();
    {
        DictionaryFile store("store", "", "");
        EXPECT_EQ(store.GetLong("lastSessionIndex", 0), 2);
        EXPECT_FALSE(Logged(Engine::LogType::Error, "First launch?"));
        EXPECT_TRUE(Logged(Engine::LogType::Log, "[Analytics] Completing an interrupted write of"));
    }
    // The load has moved the temporary signature into place, so the next start finds a matching
    // pair.
    EXPECT_EQ(Files().signature, newPair.signature);
    EXPECT_TRUE(Temporaries().empty());

    // The same on the very first write: no signature file yet.
    fs::remove(SignaturePath());
    Spit(SignaturePath() + ".tmp", newPair.signature);
    EXPECT_EQ(DictionaryFile("store", "", "").GetLong("lastSessionIndex", 0), 2);

    // Killed before the renames: the old pair loads, the temporaries go.
    Restore(oldPair);
    // Both temporaries hold index 2, but the files under the final names agree with each other, so
    // index 1 is loaded and the unfinished write is dropped as a whole.
    Spit(StorePath() + ".tmp", newPair.store);
    Spit(SignaturePath() + ".tmp", newPair.signature);
    EXPECT_EQ(DictionaryFile("store", "", "").GetLong("lastSessionIndex", 0), 1);
    EXPECT_TRUE(Temporaries().empty());

    // A signature temporary that does not sign the store is never taken.
    Restore(oldPair);
    Spit(SignaturePath(), "garbage\n");
    // This signature belongs to index 2 and the store holds index 1, so neither signature fits and
    // the store starts empty.
    Spit(SignaturePath() + ".tmp", newPair.signature);
    EXPECT_FALSE(DictionaryFile("store", "", "").HasKey("lastSessionIndex"));
}

TEST_F(DictionaryFileTest, WithoutItsKeyTheStoreNeitherLoadsNorWritesButNeverThrows) {
    // Set before the store is built, because the constructor already reads the file.
    SDK::AnalyticsSettings::EncryptionKey("");
    DictionaryFile store("store", "", "");
    EXPECT_TRUE(Logged(Engine::LogType::Error, "First launch?"));
    store.SetString("k", "v", true);
    EXPECT_TRUE(Logged(Engine::LogType::Error, "[Analytics] Error writing to file"));
    // The failed write costs persistence only: the value can still be read in this run, and
    // neither a store nor a temporary file is left behind.
    EXPECT_EQ(store.GetString("k", ""), "v");
    EXPECT_FALSE(fs::exists(StorePath()));
    EXPECT_TRUE(Temporaries().empty());
}

}  // namespace
