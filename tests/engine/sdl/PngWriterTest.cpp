/*
 * Makes pictures with known pixels, writes them with PngWriter and compares what two separate
 * readers get back: DecodeStrictly, which takes the file apart with zlib's help, and SDL_image.
 * Packed strips the row padding from the source and from the library's surface alike, so both
 * comparisons are on bare RGBA rows. The second test covers refused input and failing files, where
 * Write has to return false and give a reason.
 */
#include "engine/sdl/PngWriter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/sdl/SdlTexture.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Big-endian: the bytes 0, 0, 1, 44 give 300. Each byte is widened before the shift, since a plain
// byte would become a signed int and a shift by 24 could reach its sign bit. The caller makes sure
// that four bytes are there.
std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           std::uint32_t{b[at + 3]};
}

// The file read back by the format's rules alone: chunk CRCs checked, the zlib stream inflated with
// its checksum checked, the row filters undone. Empty when anything does not hold.
std::vector<std::uint8_t> DecodeStrictly(const fs::path& file, int width, int height) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() < 8 || !std::equal(signature, signature + 8, b.begin())) {
        return {};
    }
    std::vector<std::uint8_t> idat;
    bool ended = false;
    bool header = false;
    for (std::size_t at = 8; at < b.size();) {
        // Twelve bytes are the least a chunk takes: length, type and CRC, four each. A chunk after
        // IEND is refused as well.
        if (ended || b.size() - at < 12) {
            return {};
        }
        const std::uint32_t length = U32At(b, at);
        // Comparing with what is left, instead of adding to the position, keeps a huge length from
        // wrapping around.
        if (b.size() - at - 12 < length) {
            return {};
        }
        const std::string type(b.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               b.begin() + static_cast<std::ptrdiff_t>(at + 8));
        const std::uint8_t* data = b.data() + at + 8;
        if (crc32(0, b.data() + at + 4, 4 + length) != U32At(b, at + 8 + length)) {
            return {};
        }
        if (type == "IHDR") {
            const std::vector<std::uint8_t> ihdr(data, data + length);
            // The length is tested first, so the fixed positions are read only when all 13 bytes
            // are there. Required are 8 bits per channel, RGBA and no interlacing.
            header = length == 13 && U32At(ihdr, 0) == static_cast<std::uint32_t>(width) &&
                     U32At(ihdr, 4) == static_cast<std::uint32_t>(height) && ihdr[8] == 8 && ihdr[9] == 6 &&
                     ihdr[10] == 0 && ihdr[11] == 0 && ihdr[12] == 0;
        } else if (type == "IDAT") {
            // The IDAT chunks carry one zlib stream cut into pieces, so they are joined and
            // inflated together, not one by one.
            idat.insert(idat.end(), data, data + length);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + length;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // Each row has one filter byte in front: 3 x 2 pixels give 2 * (12 + 1) = 26 bytes. A longer
    // stream fails in uncompress for lack of room, a shorter one on the size comparison.
    std::vector<std::uint8_t> raw((rowBytes + 1) * static_cast<std::size_t>(height));
    uLongf rawSize = static_cast<uLongf>(raw.size());
    if (!header || !ended ||
        uncompress(raw.data(), &rawSize, idat.data(), static_cast<uLong>(idat.size())) != Z_OK ||
        rawSize != raw.size()) {
        return {};
    }
    std::vector<std::uint8_t> pixels;
    // The row above the first one counts as zeros.
    std::vector<std::uint8_t> previous(rowBytes, 0);
    for (int r = 0; r < height; ++r) {
        const std::uint8_t* row = raw.data() + static_cast<std::size_t>(r) * (rowBytes + 1);
        std::vector<std::uint8_t> line(row + 1, row + 1 + rowBytes);
        for (std::size_t i = 0; i < rowBytes; ++i) {
            // The same channel of the pixel to the left, already restored because the bytes are
            // done in order; the first pixel has none and uses 0. The sums below wrap at 256, so
            // 200 + 100 gives 44.
            const std::uint8_t left = i >= 4 ? line[i - 4] : 0;
            switch (row[0]) {
                case 0:
                    break;
                case 1:
                    line[i] = static_cast<std::uint8_t>(line[i] + left);
                    break;
                case 2:
                    line[i] = static_cast<std::uint8_t>(line[i] + previous[i]);
                    break;
                default:
                    return {};  // the writer uses no other filter
            }
        }
        pixels.insert(pixels.end(), line.begin(), line.end());
        previous = line;
    }
    return pixels;
}

// Pixels with flat runs (as a screenshot has) and noise (as nothing compresses), alpha included.
std::vector<std::uint8_t> Picture(int width, int height, int pitch, std::uint32_t seed) {
    std::mt19937 random(seed);
    // Everything starts as 0xEE and the loops leave the padding at that value, so padding that
    // slips into a file shows up as wrong pixels.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height),
                                     0xEE);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch) +
                              static_cast<std::size_t>(x) * 4;
            const bool noisy = (x / 7 + y / 5) % 3 == 0;
            for (int c = 0; c < 4; ++c) {
                p[c] = noisy ? static_cast<std::uint8_t>(random())
                             : static_cast<std::uint8_t>(40 * c + (x / 16) * 9);
            }
        }
    }
    return pixels;
}

// The rows without what the pitch adds after them.
std::vector<std::uint8_t> Packed(const std::vector<std::uint8_t>& pixels, int width, int height, int pitch) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < height; ++y) {
        const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(y) * pitch;
        out.insert(out.end(), row, row + static_cast<std::ptrdiff_t>(width) * 4);
    }
    return out;
}

// Every size writes a file that the format's rules and the image library both read back to the
// same pixels: one band or several (rows split unevenly), a single pixel, rows with padding.
TEST(PngWriterTest, WrittenFilesReadBackToTheSamePixels) {
    struct Case {
        int width;
        int height;
        int pitch;
    };
    // A row needs width * 4 bytes: 3 x 2 with pitch 16 has 4 bytes of padding, 37 x 301 with pitch
    // 160 has 12, the others none.
    const Case cases[] = {{1, 1, 4},     {3, 2, 16},     {17, 63, 68},
                          {64, 64, 256}, {37, 301, 160}, {200, 1031, 800}};
    TestSupport::TempDir dir;
    std::uint32_t seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " pitch " +
                     std::to_string(c.pitch));
        const std::vector<std::uint8_t> pixels = Picture(c.width, c.height, c.pitch, seed++);
        const std::vector<std::uint8_t> expected = Packed(pixels, c.width, c.height, c.pitch);
        const fs::path file = dir.Path() / "shot.png";
        std::string error;
        ASSERT_TRUE(Engine::Sdl::PngWriter::Write(file, pixels.data(), c.width, c.height, c.pitch, error))
            << error;
        EXPECT_TRUE(error.empty());
        EXPECT_EQ(DecodeStrictly(file, c.width, c.height), expected);

        Engine::Sdl::SurfacePtr loaded(IMG_Load(file.c_str()));
        ASSERT_TRUE(loaded) << IMG_GetError();
        // RGBA32 is the byte order R, G, B, A on any machine, which matches the source. The
        // surface has its own pitch, so it goes through Packed below.
        Engine::Sdl::SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
        ASSERT_TRUE(rgba);
        ASSERT_EQ(rgba->w, c.width);
        ASSERT_EQ(rgba->h, c.height);
        const std::vector<std::uint8_t> library(
            static_cast<const std::uint8_t*>(rgba->pixels),
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(rgba->pitch) * rgba->h);
        EXPECT_EQ(Packed(library, c.width, c.height, rgba->pitch), expected);
    }
}

TEST(PngWriterTest, WhatCannotBeWrittenFailsWithItsReason) {
    TestSupport::TempDir dir;
    const std::vector<std::uint8_t> pixels = Picture(8, 8, 32, 7);
    std::string error;
    EXPECT_FALSE(
        Engine::Sdl::PngWriter::Write(dir.Path() / "missing" / "shot.png", pixels.data(), 8, 8, 32, error));
    EXPECT_NE(error.find("cannot create the file"), std::string::npos) << error;
    // On Linux this device can be opened but writes to it fail for lack of space; systems without
    // it skip the check.
    if (fs::exists("/dev/full")) {
        error.clear();
        EXPECT_FALSE(Engine::Sdl::PngWriter::Write("/dev/full", pixels.data(), 8, 8, 32, error));
        EXPECT_NE(error.find("cannot write the file"), std::string::npos) << error;
    }

    // A null pointer, no width, no height, and a pitch one byte short of the 8 * 4 = 32 that a row
    // needs.
    const struct {
        const std::uint8_t* pixels;
        int width;
        int height;
        int pitch;
    } refused[] = {
        {nullptr, 8, 8, 32}, {pixels.data(), 0, 8, 32}, {pixels.data(), 8, 0, 32}, {pixels.data(), 8, 8, 31}};
    for (const auto& r : refused) {
        error.clear();
        EXPECT_FALSE(Engine::Sdl::PngWriter::Write(dir.Path() / "refused.png", r.pixels, r.width, r.height,
                                                   r.pitch, error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(fs::exists(dir.Path() / "refused.png"));
    }
}

}  // namespace
