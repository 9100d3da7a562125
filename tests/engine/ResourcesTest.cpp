/*
 * Builds small resource files in a temporary folder and checks what Resources makes of them.
 * Helper functions put together WAV and PNG bytes field by field, the fixture writes them below
 * its root and points Resources at that root, and the tests load them by path. Three outcomes are
 * kept apart: a good file gives an object, a missing one gives null without an error, and a
 * malformed file or a forbidden path gives null with an error in the log. WAV variants go straight
 * to the clip parser and need no file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

namespace fs = std::filesystem;
using Engine::LogType;
using Engine::Resources;
using Bytes = std::vector<std::uint8_t>;

// Low byte first, as WAV files store numbers: 0xFFFE is written as FE FF. The casts drop whatever
// lies above the low 16 bits.
void Put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// The low half goes first, so 22050 (0x5622) becomes 22 56 00 00.
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Copies exactly four characters, with no terminator; the tag must have at least that many.
void PutTag(Bytes& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

// The defaults describe a valid clip: 200 bytes of 16-bit mono, which is 100 samples. A test case
// therefore names only the fields in which it differs.
struct WavSpec {
    unsigned tag = 1;  // 1 PCM, 3 float, 0xFFFE extensible
    unsigned channels = 1;
    std::uint32_t rate = 22050;
    unsigned bits = 16;
    std::uint32_t dataBytes = 200;
    std::uint32_t declaredData = 0;  // 0: the real size
    bool oddChunkFirst = false;      // a padded odd-length chunk before the format
    bool dataFirst = false;
};

// Writes the RIFF header, then the format and data chunks in the order the spec asks for. Values
// are written as given, even impossible ones, so that the parser can be tested on them.
Bytes Wav(const WavSpec& w) {
    Bytes b;
    PutTag(b, "RIFF");
    Put32(b, 0);  // not checked
    PutTag(b, "WAVE");
    if (w.oddChunkFirst) {
        PutTag(b, "LIST");
        // The declared length leaves out the pad byte. A reader that moves on by 3 instead of 4
        // lands on the pad and misses the next chunk's tag.
        Put32(b, 3);
        b.insert(b.end(), {'a', 'b', 'c', 0});  // 3 bytes and the pad byte
    }
    // The declared length may differ from the number of bytes that follow, which is how a cut-off
    // file is imitated.
    auto data = [&] {
        PutTag(b, "data");
        Put32(b, w.declaredData ? w.declaredData : w.dataBytes);
        b.insert(b.end(), w.dataBytes, 0x11);
    };
    if (w.dataFirst) {
        data();
    }
    PutTag(b, "fmt ");
    const bool extensible = w.tag == 0xFFFE;
    // The basic format takes 16 bytes. The extensible one adds a 2-byte length and the 22 bytes it
    // announces, which makes 40.
    Put32(b, extensible ? 40 : 16);
    Put16(b, w.tag);
    Put16(b, w.channels);
    Put32(b, w.rate);
    // Bytes per second, multiplied before dividing: 22050 * 1 * 16 / 8 = 44100.
    Put32(b, w.rate * w.channels * w.bits / 8);
    Put16(b, w.channels * w.bits / 8);
    Put16(b, w.bits);
    if (extensible) {
        // The 22 bytes are valid bits (2), channel mask (4) and the sub-format identifier (16),
        // whose first two bytes carry the actual format tag.
        Put16(b, 22);
        Put16(b, w.bits);
        Put32(b, 0);
        Put16(b, 1);  // PCM sub-format
        b.insert(b.end(), 14, 0);
    }
    if (!w.dataFirst) {
        data();
    }
    return b;
}

// A PNG that ends after its header chunk, 33 bytes in all. That is enough here because loading a
// sprite takes the size from the header and does not decode pixels.
Bytes PngHeader(std::uint32_t width, std::uint32_t height) {
    Bytes b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
    PutTag(b, "IHDR");
    // PNG stores numbers high byte first, the opposite of Put32: 64 becomes 00 00 00 40.
    for (std::uint32_t v : {width, height}) {
        b.push_back(static_cast<std::uint8_t>(v >> 24));
        b.push_back(static_cast<std::uint8_t>(v >> 16));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
        b.push_back(static_cast<std::uint8_t>(v));
    }
    b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});  // depth, colour type, methods, CRC (not read)
    return b;
}

// Gives each test its own temporary resource folder. The folder "Resources" lies one level below
// the temporary directory, which leaves room for a file just outside it.
class ResourcesTest : public EngineTest::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        root_ = dir_.Path() / "Resources";
        Resources::SetFolder(root_);
    }
    // Creates the folders on the way. Binary mode keeps line ends as they are, and the temporary
    // stream closes at the end of the statement, so the file is complete before a test loads it.
    void Write(const std::string& relative, const Bytes& bytes) {
        const fs::path file = root_ / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void Write(const std::string& relative, const std::string& text) {
        Write(relative, Bytes(text.begin(), text.end()));
    }

    TestSupport::TempDir dir_;
    fs::path root_;
};

TEST_F(ResourcesTest, LoadsEachKindByPathWithoutExtension) {
    Write("Data/credits.txt", std::string("Made by the team\n"));
    Write("Data/GridConfig.json", std::string(R"({"zeta": 1, "alpha": {"size": [1, 2]}})"));
    Write("Sprites/block.png", PngHeader(64, 32));
    Write("Audio/ui_tap.wav", Wav({}));
    Write("Fonts/Main.ttf", Bytes{0, 1, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0});

    auto credits = Resources::LoadText("Data/credits");
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(credits->text(), "Made by the team\n");
    EXPECT_EQ(credits->name(), "credits");
    EXPECT_NE(Resources::Load<Engine::TextAsset>("Data/credits.txt"),
              nullptr);                                                      // the file name itself works too
    EXPECT_EQ(Resources::LoadText("Data/GridConfig")->text().front(), '{');  // JSON is text as well

    auto grid = Resources::LoadData("Data/GridConfig");
    ASSERT_NE(grid, nullptr);
    // A sorted map would put "alpha" first; loading must keep the order in which the keys were
    // written.
    EXPECT_EQ(grid->data().begin().key(), "zeta");  // the file's order
    EXPECT_EQ(grid->data()["alpha"]["size"][1], 2);

    auto sprite = Resources::LoadSprite("Sprites/block");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width(), 64);
    EXPECT_EQ(sprite->height(), 32);
    EXPECT_EQ(sprite->shape(), Engine::SpriteShape::Image);
    EXPECT_EQ(sprite->imageFormat(), "png");
    // The sprite keeps the encoded file whole, header included.
    EXPECT_EQ(sprite->imageData()->size(), PngHeader(64, 32).size());
    EXPECT_EQ(sprite->name(), "block");

    auto clip = Resources::LoadAudioClip("Audio/ui_tap");
    ASSERT_NE(clip, nullptr);
    // 200 data bytes at 2 bytes per sample give 100 samples, about 4.5 ms at 22050 Hz.
    EXPECT_EQ(clip->samples(), 100);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_NEAR(clip->length(), 100.0f / 22050.0f, 1e-7f);

    auto font = Resources::LoadFont("Fonts/Main");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->file().is_absolute());
    EXPECT_EQ(font->file().filename(), "Main.ttf");

    // Missing resources are simply absent.
    EXPECT_EQ(Resources::LoadText("Data/none"), nullptr);
    EXPECT_EQ(Resources::LoadSprite("Data/credits"), nullptr);  // wrong kind: no .png there
    EXPECT_EQ(Resources::LoadFont("Fonts"), nullptr);           // a folder is no resource
    // Absence is not an error: callers learn of it from the null alone.
    EXPECT_EQ(Log().Count(LogType::Error), 0u);
}

TEST_F(ResourcesTest, FilesThatAreNotTheirKindGiveNullAndAnError) {
    Write("Data/Broken.json", std::string("{\"unterminated\": "));
    Write("Sprites/fake.png", std::string("GIF89a but named png"));
    // The header is well formed, but a width of 100000 is beyond what a sprite accepts.
    Write("Sprites/huge.png", PngHeader(100000, 4));
    Write("Audio/noise.wav", std::string("RIFF....WAVEjunk"));
    Write("Fonts/notes.ttf", std::string("plain text, not a font"));
    EXPECT_EQ(Resources::LoadData("Data/Broken"), nullptr);
    EXPECT_EQ(Resources::LoadSprite("Sprites/fake"), nullptr);
    EXPECT_EQ(Resources::LoadSprite("Sprites/huge"), nullptr);
    EXPECT_EQ(Resources::LoadAudioClip("Audio/noise"), nullptr);
    EXPECT_EQ(Resources::LoadFont("Fonts/notes"), nullptr);
    // One error for each of the five files, naming the path as the caller gave it, without the
    // extension.
    EXPECT_EQ(Log().Count(LogType::Error), 5u);
    EXPECT_TRUE(Log().Contains(LogType::Error, "'Data/Broken'"));
}

TEST_F(ResourcesTest, PathsFromDataCannotLeaveTheFolder) {
    // A file right outside the resource folder that a climbing path would reach.
    std::ofstream(dir_.Path() / "secret.txt") << "keys";
    Write("Data/..notes.txt", std::string("dots in a name are fine"));
    Write("Data/credits.txt", std::string("ok"));
    struct Case {
        std::string path;
        bool allowed;
    };
    // A ".." that forms a whole path segment is refused, even where "Data/.." would stay inside
    // the folder, whereas "..notes" is an ordinary name. Absolute and empty paths are refused too.
    // The case with an embedded zero needs its explicit length, 12 + 1 + 4 = 17: without it the
    // string would end at "Data/credits", which is allowed.
    const Case cases[] = {
        {"../secret", false},
        {"Data/../../secret", false},
        {"Data/..", false},
        {"..", false},
        {(dir_.Path() / "secret").string(), false},
        {"/etc/hostname", false},
        {"", false},
        {std::string("Data/credits\0../x", 17), false},
        {"Data/..notes", true},
        {"Data/./credits", true},
        {"Data//credits", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Cleared for each row, since an error left by an earlier path would satisfy the log check
        // below.
        Log().Clear();
        EXPECT_EQ(Resources::IsSafePath(c.path), c.allowed);
        auto text = Resources::LoadText(c.path);
        EXPECT_EQ(text != nullptr, c.allowed);
        // A missing file also gives null but logs nothing, so this line tells a refusal from a
        // mere absence.
        EXPECT_EQ(Log().Contains(LogType::Error, "Refused the resource path"), !c.allowed);
    }
    // Every kind is guarded the same way.
    Log().Clear();
    EXPECT_EQ(Resources::LoadData("../secret"), nullptr);
    EXPECT_EQ(Resources::LoadSprite("../secret"), nullptr);
    EXPECT_EQ(Resources::LoadAudioClip("../secret"), nullptr);
    EXPECT_EQ(Resources::LoadFont("../secret"), nullptr);
    EXPECT_EQ(Log().Count(LogType::Error), 4u);
}

TEST_F(ResourcesTest, ReadsTheWavLayoutsItAccepts) {
    struct Case {
        const char* name;
        WavSpec spec;
        long long samples;  // -1: refused
        // Rows with 16-bit samples, and rows that are refused, can leave this out.
        Engine::AudioClip::SampleFormat format = Engine::AudioClip::SampleFormat::Int16;
    };
    using F = Engine::AudioClip::SampleFormat;
    // Samples are counted per channel, as data bytes / (channels * bytes per sample): 200 / (2 *
    // 1), 600 / (2 * 3) and 400 / (1 * 4) each give 100. With 402 bytes of 16-bit stereo, 100
    // frames of 4 bytes fit and 2 bytes are left over. A declared size of 1000000 still gives 100,
    // from the 200 bytes present.
    const Case cases[] = {
        {"16-bit mono", {}, 100},
        {"8-bit stereo", {.channels = 2, .bits = 8}, 100, F::UInt8},
        {"24-bit stereo", {.channels = 2, .bits = 24, .dataBytes = 600}, 100, F::Int24},
        {"float", {.tag = 3, .bits = 32, .dataBytes = 400}, 100, F::Float32},
        {"extensible 16-bit", {.tag = 0xFFFE, .channels = 2, .dataBytes = 400}, 100},
        {"an odd chunk before the format is skipped with its pad byte", {.oddChunkFirst = true}, 100},
        {"a partial last frame is dropped", {.channels = 2, .dataBytes = 402}, 100},
        {"a data size beyond the file keeps what is there", {.declaredData = 1000000}, 100},
        {"data before the format", {.dataFirst = true}, -1},
        {"12-bit samples", {.bits = 12}, -1},
        {"no channels", {.channels = 0}, -1},
        {"too many channels", {.channels = 9}, -1},
        {"compressed", {.tag = 2}, -1},
        {"no sample rate", {.rate = 0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log().Clear();
        auto clip = Engine::AudioClip::FromWav("clip", Wav(c.spec));
        if (c.samples < 0) {
            EXPECT_EQ(clip, nullptr);
            EXPECT_TRUE(Log().Contains(LogType::Error, "Audio clip 'clip'"));
            // A refused clip is null, so the checks below must not run.
            continue;
        }
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->samples(), c.samples);
        EXPECT_EQ(clip->sampleFormat(), c.format);
    }
    EXPECT_EQ(Engine::AudioClip::FromWav("empty", {}), nullptr);
}

}  // namespace
