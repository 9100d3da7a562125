/*
 * Checks the plain and encrypted line readers and writers against real files in a temporary
 * folder. Slurp and Spit go around the classes under test, so the bytes on disk are prepared and
 * judged independently of them. The fixture supplies the path, a random key and a 16-byte IV, and
 * an encrypted writer and its reader are given the same pair. Tests that provoke system errors
 * need /proc/self/fd or /dev/full and are skipped where these do not exist.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "base/Base64.h"
#include "engine/Debug.h"
#include "framework/core/Crypto/CryptoError.h"
#include "framework/core/File/EncryptedLocalReader.h"
#include "framework/core/File/EncryptedLocalWriter.h"
#include "framework/core/File/LocalFileReader.h"
#include "framework/core/File/LocalFileWriter.h"
#include "tests/framework/core/Crypto/CryptoTestKeys.h"
#include "tests/support/TestSupport.h"

namespace {

using Corvane::Framework::Core::Crypto::CryptoError;
using Corvane::Framework::Core::File::EncryptedLocalReader;
using Corvane::Framework::Core::File::EncryptedLocalWriter;
using Corvane::Framework::Core::File::LocalFileReader;
using Corvane::Framework::Core::File::LocalFileWriter;

// Binary mode keeps line terminators and byte order marks as stored. A file that cannot be opened
// also gives an empty string, so an empty result alone does not prove that the file exists.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The stream closes on return, so the bytes are on hand for the
// next open.
void Spit(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A final line feed adds no extra entry: "a\n\n" gives "a" and "", so the result has one entry per
// terminated record.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class LocalFilesTest : public TestSupport::SingletonTest {
protected:
    // Must stay above path, whose initializer calls dir.File; members are initialized in the order
    // of declaration.
    TestSupport::TempDir dir;
    std::string path = dir.File("records.txt");
    std::string key = CryptoTestKeys::RandomKeyText();
    std::vector<std::uint8_t> iv = CryptoTestKeys::RandomBytes(16);
};

// --- plain files -------------------------------------------------------------------------

TEST_F(LocalFilesTest, WriterCreatesUtf8WithoutBomAndFlushesEveryLine) {
    Spit(path, "old content that must go\n");
    LocalFileWriter writer(path);
    // Opening alone must empty the old file, before any line is written.
    EXPECT_EQ(Slurp(path), "");
    writer.WriteLine("first \u00e9");
    EXPECT_EQ(Slurp(path), "first \u00e9\n");  // visible before Close
    writer.WriteLine("");
    writer.Close();
    EXPECT_EQ(Slurp(path), "first \u00e9\n\n");
}

TEST_F(LocalFilesTest, ReaderSplitsAtEveryLineTerminator) {
    // Covers "\n", "\r\n" and a lone "\r", each as one break. The byte order mark must not show up
    // in "one", the empty line between two line feeds is kept, and "last" is returned although
    // nothing terminates it.
    Spit(path,
         "\xEF\xBB\xBF"
         "one\ntwo\r\nthree\rfour\n\nlast");
    LocalFileReader reader(path);
    std::vector<std::string> lines;
    while (auto line = reader.ReadLine()) {
        lines.push_back(*line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four", "", "last"}));
    EXPECT_EQ(reader.ReadLine(), std::nullopt);
}

TEST_F(LocalFilesTest, ReaderCarriageReturnAtTheEndOfABufferStillPairsWithItsLineFeed) {
    // The reader fills 64 KiB at a time; put "\r\n" across that border.
    const std::string first(64 * 1024 - 1, 'x');
    // With 65535 bytes of 'x', the "\r" is the last byte of the first 64 KiB and the "\n" the
    // first byte of the next. A reader that forgot the "\r" between fills would return an extra
    // empty line before "next".
    Spit(path, first + "\r\nnext\n");
    LocalFileReader reader(path);
    EXPECT_EQ(reader.ReadLine(), first);
    EXPECT_EQ(reader.ReadLine(), "next");
    EXPECT_EQ(reader.ReadLine(), std::nullopt);
}

TEST_F(LocalFilesTest, ReadToEndReturnsTheRestOrNothingAtTheEnd) {
    Spit(path, "head\nrest 1\nrest 2\n");
    LocalFileReader reader(path);
    EXPECT_EQ(reader.ReadLine(), "head");
    // ReadToEnd continues where ReadLine stopped and keeps the line feeds; at the end it gives
    // nullopt, not an empty string.
    EXPECT_EQ(reader.ReadToEnd(), "rest 1\nrest 2\n");
    EXPECT_EQ(reader.ReadToEnd(), std::nullopt);

    // A file that holds only a byte order mark counts as empty too.
    for (const char* empty : {"", "\xEF\xBB\xBF"}) {
        Spit(path, empty);
        LocalFileReader again(path);
        EXPECT_EQ(again.ReadToEnd(), std::nullopt);
        EXPECT_EQ(again.ReadLine(), std::nullopt);
    }
}

TEST_F(LocalFilesTest, IllFormedUtf8ReadsAsReplacementCharacters) {
    Spit(path, "ok \xC3\xA9\nbad \xC3(\n");
    LocalFileReader reader(path);
    EXPECT_EQ(reader.ReadLine(), "ok \u00e9");
    EXPECT_EQ(reader.ReadLine(), "bad \uFFFD(");
}

TEST_F(LocalFilesTest, OpeningFailsWithTheFileError) {
    EXPECT_THROW(LocalFileReader(dir.File("missing.txt")), std::filesystem::filesystem_error);
    // The writer does not create missing parent folders.
    EXPECT_THROW(LocalFileWriter(dir.File("no/such/folder/file.txt")), std::filesystem::filesystem_error);
}

TEST_F(LocalFilesTest, CloseTwiceIsSafeAndNothingIsReadOrWrittenAfterIt) {
    Spit(path, "line\n");
    LocalFileReader reader(path);
    reader.Close();
    reader.Close();
    // A closed reader throws instead of returning nullopt, so closed and end of file stay
    // distinct.
    EXPECT_THROW(reader.ReadLine(), std::logic_error);
    EXPECT_THROW(reader.ReadToEnd(), std::logic_error);

    LocalFileWriter writer(dir.File("out.txt"));
    writer.Close();
    writer.Close();
    EXPECT_THROW(writer.WriteLine("late"), std::logic_error);
    EXPECT_EQ(Slurp(dir.File("out.txt")), "");
}

// Closes the descriptor that holds the file behind its owner's back, so that the owner's own
// close fails.
bool CloseDescriptorOf(const std::string& path) {
    // The links under /proc/self/fd hold resolved paths, so the given path is resolved as well
    // before comparing. The file must exist, or canonical throws.
    const auto target = std::filesystem::canonical(path);
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // An entry whose link cannot be read is passed over instead of ending the search with an
        // exception.
        std::error_code ec;
        const auto link = std::filesystem::read_symlink(entry.path(), ec);
        if (!ec && link == target) {
            // The entry's name is the descriptor number. The search stops at the first match, so
            // the file should be open just once when this is called.
            return ::close(std::stoi(entry.path().filename().string())) == 0;
        }
    }
    return false;
}

TEST_F(LocalFilesTest, AFailedCloseIsLoggedUnderTheOwnersTypeAndNotThrown) {
    if (!std::filesystem::exists("/proc/self/fd")) {
        GTEST_SKIP() << "no /proc/self/fd on this system";
    }
    Engine::ScopedLogCapture capture;
    {
        LocalFileWriter writer(path);
        // The line is flushed as it is written, which is why "kept" is still in the file after the
        // failed close.
        writer.WriteLine("kept");
        ASSERT_TRUE(CloseDescriptorOf(path));
        writer.Close();
        // Neither this call nor the destructor may log again: two errors are expected in total,
        // one from the writer and one from the reader below.
        writer.Close();  // once only
    }
    {
        LocalFileReader reader(path);
        ASSERT_TRUE(CloseDescriptorOf(path));
    }  // the destructor closes
    const auto errors = capture->Lines(Engine::LogType::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("[Corvane.Framework.Core.File.LocalFileWriter] unable to close file: " + path),
              std::string::npos)
        << errors[0];
    EXPECT_NE(errors[1].find("[Corvane.Framework.Core.File.LocalFileReader] unable to close file: " + path),
              std::string::npos)
        << errors[1];
    EXPECT_NE(errors[0].find("(std.system_error:"), std::string::npos) << "the error is attached";
    EXPECT_EQ(Slurp(path), "kept\n");
}

TEST_F(LocalFilesTest, AFailedWriteIsThrown) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full on this system";
    }
    // /dev/full can be opened but refuses written data with a "no space" error. As lines are
    // flushed one by one, WriteLine itself has to report it.
    LocalFileWriter writer("/dev/full");
    EXPECT_THROW(writer.WriteLine("does not fit"), std::system_error);
}

// --- encrypted files ---------------------------------------------------------------------

TEST_F(LocalFilesTest, EncryptedRecordsAreOneBase64LinePerRecordAndReadBackInOrder) {
    // A short text, one with a non-ASCII character and one of 1024 bytes, which spans many 16-byte
    // blocks.
    const std::vector<std::string> records = {"{\"event\":\"start\"}", "second \u00fc",
                                              std::string(1024, 'k')};
    {
        EncryptedLocalWriter writer(path, key, iv);
        for (const auto& r : records) {
            writer.WriteLine(r);
        }
        writer.Close();
    }
    const std::string file = Slurp(path);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.back(), '\n');
    const auto lines = Lines(file);
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& line : lines) {
        auto bytes = Base::Base64DecodeStrict(line);
        ASSERT_TRUE(bytes.has_value()) << line;
        // Each record is encrypted to whole 16-byte blocks, so the decoded length has no
        // remainder.
        EXPECT_EQ(bytes->size() % 16, 0u);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        // The first 8 characters serve as the probe for plain text; for the third record, made of
        // 'k' alone, they represent all of it.
        EXPECT_EQ(file.find(records[i].substr(0, 8)), std::string::npos)
            << "record " << i << " is in the clear";
    }

    EncryptedLocalReader reader(path, key, iv);
    for (const auto& r : records) {
        EXPECT_EQ(reader.ReadLine(), r);
    }
    EXPECT_EQ(reader.ReadLine(), std::nullopt);
}

TEST_F(LocalFilesTest, EncryptedReadToEndDropsTrailingLineFeedsOfBlankRecords) {
    {
        EncryptedLocalWriter writer(path, key, iv);
        writer.WriteLine("a");
        writer.WriteLine("");
        writer.WriteLine("b");
        writer.WriteLine("   ");  // blank: stored as an empty line
        writer.WriteLine("");
    }
    const auto lines = Lines(Slurp(path));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "");

    EncryptedLocalReader reader(path, key, iv);
    // The blank record between "a" and "b" survives as an empty line, while the two blank ones
    // after "b" leave no trace. The spaces of the fourth record are lost already when it is
    // written.
    EXPECT_EQ(reader.ReadToEnd(), "a\n\nb");
    EXPECT_EQ(reader.ReadToEnd(), std::nullopt);

    Spit(path, "");
    EncryptedLocalReader empty(path, key, iv);
    EXPECT_EQ(empty.ReadToEnd(), std::nullopt);
    EXPECT_EQ(empty.ReadLine(), std::nullopt);
}

TEST_F(LocalFilesTest, AnUnreadableEncryptedLineIsRaisedNotSkipped) {
    {
        EncryptedLocalWriter writer(path, key, iv);
        writer.WriteLine("good");
    }
    // The old content is read before Spit opens the file and empties it, so the bad line lands
    // after the valid one.
    Spit(path, Slurp(path) + "this is not base64\n");
    {
        EncryptedLocalReader reader(path, key, iv);
        EXPECT_EQ(reader.ReadLine(), "good");
        EXPECT_THROW(reader.ReadLine(), CryptoError);
    }
    // A fresh reader starts at the valid line again, yet ReadToEnd throws for the whole file
    // instead of returning the part it could decrypt.
    EncryptedLocalReader reader(path, key, iv);
    EXPECT_THROW(reader.ReadToEnd(), CryptoError);
}

TEST_F(LocalFilesTest, ARefusedKeyLeavesTheFileUntouched) {
    Spit(path, "precious\n");
    // Opening for writing would empty the file, so the writer has to refuse the shortened key
    // before it opens anything.
    EXPECT_THROW(EncryptedLocalWriter(path, key.substr(1), iv), CryptoError);
    EXPECT_THROW(EncryptedLocalReader(path, "not a key", iv), CryptoError);
    EXPECT_EQ(Slurp(path), "precious\n");
}

}  // namespace
