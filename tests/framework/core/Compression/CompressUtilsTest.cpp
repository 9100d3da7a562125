/*
 * Pins the text format of CompressUtils from both sides: base64 around a four-byte length and a
 * gzip stream. The helpers take a compressed text apart with zlib directly, so the writer is
 * judged by more than its own reader. Round trips then join the two directions, and hand-built
 * malformed texts check that the reader throws std::runtime_error. The last test covers bytes that
 * survive compression but are not well-formed UTF-8.
 */
#include "framework/core/Compression/CompressUtils.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/Base64.h"

namespace {

using Corvane::Framework::Core::Compression::CompressUtils;

// Writes the length lowest byte first, whatever the byte order of the host. Going through uint32_t
// keeps the shifts of a negative length well defined: -1 gives four 0xFF bytes.
std::string Prefix(std::int32_t length) {
    const auto raw = static_cast<std::uint32_t>(length);
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<char>((raw >> shift) & 0xFF));
    }
    return bytes;
}

// The raw bytes of a compressed text: its length prefix and the gzip stream.
std::string Bytes(std::string_view text) {
    return *Base::Base64DecodeStrict(CompressUtils::CompressGzip(text));
}

std::string Gunzip(std::string_view stream) {
    z_stream s{};
    // Window bits 15 plus 16 make zlib accept a gzip wrapper and nothing else, so a bare zlib
    // stream would fail here.
    EXPECT_EQ(inflateInit2(&s, 15 + 16), Z_OK);
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    s.avail_in = static_cast<uInt>(stream.size());
    std::string out;
    char chunk[4096];
    int rc = Z_OK;
    // Each pass offers a whole chunk and keeps what inflate filled of it. The loop cannot run
    // forever on a truncated stream: without progress inflate returns Z_BUF_ERROR, and the check
    // after the loop reports it.
    do {
        s.next_out = reinterpret_cast<Bytef*>(chunk);
        s.avail_out = sizeof chunk;
        rc = inflate(&s, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - s.avail_out);
    } while (rc == Z_OK);
    EXPECT_EQ(rc, Z_STREAM_END);
    inflateEnd(&s);
    return out;
}

TEST(CompressUtilsTest, EmptyTextIsAZeroLengthAndAnEmptyGzipStream) {
    const std::string bytes = Bytes("");
    // A gzip header alone takes 10 bytes, so more than 4 + 10 shows that even an empty text is
    // followed by a real stream.
    ASSERT_GT(bytes.size(), 4u + 10u);
    EXPECT_EQ(bytes.substr(0, 4), Prefix(0));
    EXPECT_EQ(bytes.substr(4, 3), "\x1f\x8b\x08");
    EXPECT_EQ(Gunzip(std::string_view(bytes).substr(4)), "");
    EXPECT_EQ(CompressUtils::DecompressGzip(CompressUtils::CompressGzip("")), "");
}

TEST(CompressUtilsTest, CompressedFormIsUtf8LengthThenGzip) {
    // Characters of two, three and four UTF-8 bytes: the prefix must count the 15 bytes, not the 9
    // characters.
    const std::string text = "zw\xC3\xB6lf \xE2\x82\xAC \xF0\x9F\x98\x80";
    const std::string bytes = Bytes(text);
    EXPECT_EQ(bytes.substr(0, 4), Prefix(static_cast<std::int32_t>(text.size())));
    EXPECT_EQ(Gunzip(std::string_view(bytes).substr(4)), text);

    // 70000 is 0x00011170, so the prefix reads 70 11 01 00 and a swapped byte order would show.
    // The explicit length 4 keeps the final zero byte in the expected string.
    const std::string big(70000, 'x');
    EXPECT_EQ(Bytes(big).substr(0, 4), std::string("\x70\x11\x01\x00", 4));
}

TEST(CompressUtilsTest, RoundTripsTexts) {
    std::string mixed;
    for (int i = 0; i < 5000; ++i) {
        // 7919 shares no factor with 1000, so the numbers (0, 919, 838, ...) go through all 1000
        // values before they repeat.
        mixed += "line " + std::to_string(i * 7919 % 1000) + " \xC3\xA4\xE2\x82\xAC\n";
    }
    // The explicit length 10 keeps the part of the text after its NUL; without it the string would
    // end at "nul".
    const std::string cases[] = {
        "", "a", "hello world", std::string("nul\0inside", 10), std::string(1 << 20, 'z'), mixed,
    };
    for (const std::string& text : cases) {
        const std::string compressed = CompressUtils::CompressGzip(text);
        EXPECT_TRUE(Base::Base64DecodeStrict(compressed).has_value());
        EXPECT_EQ(CompressUtils::DecompressGzip(compressed), text) << text.substr(0, 20);
    }
}

TEST(CompressUtilsTest, DecompressRefusesMalformedInput) {
    const std::string hello = Bytes("hello");
    const std::string stream = hello.substr(4);
    std::string badCrc = hello;
    // The gzip trailer is eight bytes, the CRC-32 and then the length, so this flips one bit in
    // the first CRC byte and leaves the compressed data intact.
    badCrc[badCrc.size() - 8] = static_cast<char>(badCrc[badCrc.size() - 8] ^ 0x01);
    std::string badMethod = hello;
    // Index 6 is the method byte of the gzip header: four prefix bytes and two magic bytes come
    // before it.
    badMethod[6] = 0x07;

    // "hello" has five bytes, so the prefixes 4 and 6 miss the true length by one on either side.
    // The name of each case goes into the failure message, as the texts themselves say little.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"not base64", "not base64!"},
        {"bad base64 length", "YWJ"},
        {"base64 with whitespace", Base::Base64Encode(hello) + "\n"},
        {"empty", ""},
        {"shorter than the prefix", Base::Base64Encode("\x05\x00\x00")},
        {"prefix only", Base::Base64Encode(Prefix(0))},
        {"negative prefix", Base::Base64Encode(Prefix(-1) + stream)},
        {"most negative prefix", Base::Base64Encode(Prefix(INT32_MIN) + stream)},
        {"huge prefix", Base::Base64Encode(Prefix(INT32_MAX) + stream)},
        {"just over the limit",
         Base::Base64Encode(Prefix(CompressUtils::MaxDecompressedLength + 1) + stream)},
        {"output longer than the prefix", Base::Base64Encode(Prefix(4) + stream)},
        {"output much longer than the prefix", Base::Base64Encode(Prefix(0) + stream)},
        {"output shorter than the prefix", Base::Base64Encode(Prefix(6) + stream)},
        {"output far shorter than the prefix", Base::Base64Encode(Prefix(4096) + stream)},
        {"output short of the largest length",
         Base::Base64Encode(Prefix(CompressUtils::MaxDecompressedLength) + stream)},
        {"garbage stream", Base::Base64Encode(Prefix(5) + "definitely not gzip")},
        {"zlib instead of gzip",
         Base::Base64Encode(Prefix(5) +
                            std::string("\x78\x9c\xcb\x48\xcd\xc9\xc9\x07\x00\x06\x2c\x02\x15", 13))},
        {"unknown compression method", Base::Base64Encode(badMethod)},
        {"truncated stream", Base::Base64Encode(hello.substr(0, hello.size() - 4))},
        {"stream cut in the middle", Base::Base64Encode(hello.substr(0, 14))},
        {"corrupt checksum", Base::Base64Encode(badCrc)},
        {"data after the stream", Base::Base64Encode(hello + "junk")},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(CompressUtils::DecompressGzip(c.text), std::runtime_error) << c.name;
    }
    // The undamaged bytes, encoded the same way, still decompress, so the refusals above come from
    // the damage and not from how the cases are built.
    EXPECT_EQ(CompressUtils::DecompressGzip(Base::Base64Encode(hello)), "hello");
}

TEST(CompressUtilsTest, DecompressReplacesMalformedUtf8) {
    const std::string fffd = "\xEF\xBF\xBD";
    // A sequence that starts well and is cut short gives one U+FFFD: E2 82 yields one. Bytes that
    // cannot continue a sequence count one by one: ED A0 80 would be a surrogate, A0 may not
    // follow ED, and so it yields three. F4 90 80 80 lies above U+10FFFF and yields four.
    const std::pair<std::string, std::string> cases[] = {
        {"\xFF", fffd},
        {"a\xC3", "a" + fffd},
        {"\xC0\xAF", fffd + fffd},
        {"\xE2\x82", fffd},
        {"\xE2\x82x", fffd + "x"},
        {"\xED\xA0\x80", fffd + fffd + fffd},
        {"\xF0\x9F\x98", fffd},
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"\x80\xBF", fffd + fffd},
        {"ok \xE2\x82\xAC \xF0\x9F\x98\x80", "ok \xE2\x82\xAC \xF0\x9F\x98\x80"},
    };
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(CompressUtils::DecompressGzip(CompressUtils::CompressGzip(bytes)), expected);
    }
}

}  // namespace
