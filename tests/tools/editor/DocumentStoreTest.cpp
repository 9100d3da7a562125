/*
 * Tests saving of level and piece files against a real temporary folder. The fixture makes that
 * folder the engine's resource folder, so what DocumentStore writes can be loaded back the way the
 * game loads it, and captures the log so that messages can be checked. The tests go from the ids
 * that are accepted, through plain and repeated saves, to leftovers, failed writes and a process
 * killed during a save. Most of them list the files on disk afterwards, which shows strays as well
 * as the expected result.
 */
#include "tools/editor/DocumentStore.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Corvane::Tessara::LevelEditor::DocumentStore;

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// so a comparison with the expected text fails.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file below the folder, as paths relative to it.
std::vector<std::string> FilesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Folders are not listed, so a tree of empty folders counts as empty.
        if (entry.is_regular_file()) {
            files.push_back(fs::relative(entry.path(), folder).string());
        }
    }
    // Directory iteration has no fixed order; sorting allows comparison with a literal list.
    std::sort(files.begin(), files.end());
    return files;
}

class DocumentStoreTest : public TestSupport::SingletonTest {
protected:
    // The singletons are reset first, so that reset cannot touch the capture and the resource
    // folder set up after it.
    void SetUp() override {
        SingletonTest::SetUp();
        capture.emplace();
        fs::create_directories(root.Path() / "Resources");
        Engine::Resources::SetFolder(root.Path() / "Resources");
    }
    void TearDown() override {
        capture.reset();
        SingletonTest::TearDown();
    }

    TestSupport::TempDir root;
    // Optional so that the capture starts in SetUp and ends in TearDown, before the singletons are
    // reset, not with the fixture object.
    std::optional<Engine::ScopedLogCapture> capture;
};

TEST_F(DocumentStoreTest, OnlyPlainNamesAreIds) {
    for (const char* id : {"default", "level_12", "Level-3", "a", "0", "_-_"}) {
        EXPECT_TRUE(DocumentStore::IsPlainId(id)) << id;
    }
    for (const char* id :
         {"", "../default", "a/b", "/tmp/x", "a.b", "a b", " a", "a\\b", "\xc3\xa9t\xc3\xa9", "..", "a:b"}) {
        EXPECT_FALSE(DocumentStore::IsPlainId(id)) << id;
    }
    // The explicit length carries the NUL into the string; from a plain literal it would be "a",
    // which is a valid id.
    EXPECT_FALSE(DocumentStore::IsPlainId(std::string("a\0b", 3)));
}

TEST_F(DocumentStoreTest, ASavedLevelIsTheGamesLevelResource) {
    ASSERT_TRUE(DocumentStore::SaveLevel("level_1", "{\"level_1\": {}}"));
    const fs::path file = root.Path() / "Resources/Data/Levels/level_1.json";
    EXPECT_EQ(DocumentStore::LevelFile("level_1"), file);
    EXPECT_EQ(Read(file), "{\"level_1\": {}}");
    // Loaded by resource path, not by file name, so the test fails if the editor's folder and the
    // game's lookup drift apart.
    const auto asset = Engine::Resources::LoadText(DocumentStore::LevelResourcePath("level_1"));
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->text(), "{\"level_1\": {}}");
    EXPECT_TRUE(capture->Sink().Contains(Engine::LogType::Log, "Saved " + file.string()));

    // Saved again: replaced, and nothing is left beside it.
    ASSERT_TRUE(DocumentStore::SaveLevel("level_1", "{}"));
    EXPECT_EQ(Read(file), "{}");
    EXPECT_EQ(FilesBelow(root.Path()), std::vector<std::string>{"Resources/Data/Levels/level_1.json"});
}

TEST_F(DocumentStoreTest, AnIdThatIsNoPlainNameWritesNothing) {
    for (const char* id : {"../../escaped", "Levels/x", "", "a.json"}) {
        SCOPED_TRACE(id);
        // Cleared each time so that the warning must come from this id and not from an earlier
        // one.
        capture->Sink().Clear();
        EXPECT_FALSE(DocumentStore::SaveLevel(id, "{}"));
        EXPECT_TRUE(capture->Sink().Contains(Engine::LogType::Warning, "is not a plain name"));
    }
    // Lists from the root because an id could climb: from Data/Levels, "../../escaped" would land
    // in Resources, still inside this tree.
    EXPECT_TRUE(FilesBelow(root.Path()).empty());
}

TEST_F(DocumentStoreTest, ThePieceFileIsTheGamesPieceResource) {
    ASSERT_TRUE(DocumentStore::SavePieces("{\"p\": {}}"));
    EXPECT_EQ(DocumentStore::PieceConfigFile(), root.Path() / "Resources/Data/PieceConfig.json");
    const auto asset = Engine::Resources::LoadText("Data/PieceConfig");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->text(), "{\"p\": {}}");
}

TEST_F(DocumentStoreTest, TemporariesOfCutShortSavesAreRemovedAndOthersKept) {
    const fs::path folder = root.Path() / "Resources/Data/Levels";
    fs::create_directories(folder);
    // Same name pattern for two levels: saving level_1 may remove only its own leftover, since the
    // other could belong to a different save.
    std::ofstream(folder / "level_1.json.tmp.abcdefgh") << "{\"torn";
    std::ofstream(folder / "level_2.json.tmp.abcdefgh") << "another level's";
    std::ofstream(folder / "notes.txt") << "kept";
    ASSERT_TRUE(DocumentStore::SaveLevel("level_1", "{}"));
    EXPECT_EQ(FilesBelow(folder),
              (std::vector<std::string>{"level_1.json", "level_2.json.tmp.abcdefgh", "notes.txt"}));
}

TEST_F(DocumentStoreTest, AFailedWriteSaysSoAndLeavesNothingBehind) {
    // The level's name is taken by a folder that holds a file: the rename cannot replace it.
    const fs::path folder = root.Path() / "Resources/Data/Levels";
    fs::create_directories(folder / "level_1.json");
    std::ofstream(folder / "level_1.json" / "inside") << "kept";
    EXPECT_FALSE(DocumentStore::SaveLevel("level_1", "new"));
    // The capture is not cleared in this test, so the count is 1 here and 2 after the failed piece
    // save below.
    EXPECT_EQ(capture->Sink().Count(Engine::LogType::Error), 1u);
    EXPECT_FALSE(capture->Sink().Contains(Engine::LogType::Log, "Saved"));
    // The folder in the way keeps its content, and no temporary file stays beside it.
    EXPECT_EQ(FilesBelow(folder), std::vector<std::string>{"level_1.json/inside"});
    // The piece file's folder cannot be made where a file stands.
    fs::remove_all(root.Path() / "Resources/Data");
    std::ofstream(root.Path() / "Resources/Data") << "a file";
    EXPECT_FALSE(DocumentStore::SavePieces("{}"));
    EXPECT_EQ(capture->Sink().Count(Engine::LogType::Error), 2u);
}

// A child saves two different documents in turn, over and over, and is killed with SIGKILL at a
// random moment; each time the level file holds one of the two whole.
TEST_F(DocumentStoreTest, ASaveKilledMidwayLeavesTheOldOrTheNewFile) {
    // The sizes differ (1048585 and 524297 bytes), so a cut or mixed file equals neither. Being
    // large, they also make each write long enough for a kill to land inside it.
    const std::string first = "{\"a\": \"" + std::string(1 << 20, 'a') + "\"}";
    const std::string second = "{\"b\": \"" + std::string(1 << 19, 'b') + "\"}";
    // A whole file must exist before the first round, as a child may be killed before its first
    // save completes.
    ASSERT_TRUE(DocumentStore::SaveLevel("level_1", first));
    const fs::path file = DocumentStore::LevelFile("level_1");
    // The fixed seed repeats the same delays in each run, though the point a kill hits still
    // depends on scheduling.
    std::mt19937 random(39);
    int seenSecond = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The child sends one byte through this pipe just before it starts saving, so the delay
        // below is not used up by the fork.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
            ::close(ready[0]);
            const char byte = 1;
            (void)!::write(ready[1], &byte, 1);
            // The loop has no exit, so the child never returns into the test framework. It begins
            // with the second document, which differs from the one saved before the first round.
            for (int i = 0;; ++i) {
                (void)DocumentStore::SaveLevel("level_1", i % 2 == 0 ? second : first);
            }
        }
        ::close(ready[1]);
        // The parent has closed its write end, so if the child dies early the read returns 0 and
        // the test fails instead of blocking.
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        // Up to 60 ms, so that the kills fall at different stages of the saves.
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 60000)(random)));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // Proves that the signal ended the child and that it did not exit or crash out of its loop
        // earlier by itself.
        ASSERT_TRUE(WIFSIGNALED(status));

        const std::string content = Read(file);
        // Only the size is printed, as the content can be over a megabyte.
        ASSERT_TRUE(content == first || content == second) << "a torn file of " << content.size() << " bytes";
        seenSecond += content == second ? 1 : 0;
    }
    // Without this check the test would also pass if no child ever replaced the first document.
    EXPECT_GT(seenSecond, 0) << "the children never got a save through";
    // The next save clears what the killed ones left.
    ASSERT_TRUE(DocumentStore::SaveLevel("level_1", "{}"));
    EXPECT_EQ(FilesBelow(file.parent_path()), std::vector<std::string>{"level_1.json"});
}

}  // namespace
