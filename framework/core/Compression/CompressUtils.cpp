/*
 * Packs a text as Base64 over a four-byte length and a gzip stream, and unpacks it again.
 * Compression writes the length first, then drains deflate chunk by chunk. Decompression reads the
 * length back, inflates up to that many bytes, and checks that stream, length and input end
 * together. The two stream classes tie zlib's state to a scope, so a throw midway still frees it.
 */
#include "framework/core/Compression/CompressUtils.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

#include "base/Base64.h"
#include "base/Format.h"
#include "base/Utf8.h"

namespace Corvane::Framework::Core::Compression {

namespace {

// Window bits for a gzip wrapper around the deflate stream.
constexpr int kGzipWindowBits = 15 + 16;
constexpr std::size_t kChunk = 64 * 1024;

// Releases a zlib stream on every way out of the scope.
class DeflateStream {
public:
    // When the start fails the constructor throws, so the destructor doesn't run and deflateEnd
    // sees only a started stream.
    DeflateStream() {
        if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8,
                         Z_DEFAULT_STRATEGY) != Z_OK) {
            throw std::runtime_error("Unable to start the gzip compressor.");
        }
    }
    ~DeflateStream() { deflateEnd(&stream); }
    // zlib's internal state points back at its z_stream, so a copy would be unusable and would end
    // the same state twice.
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;
    z_stream stream{};
};

// The decompressing counterpart. With these window bits inflate takes only a gzip wrapper, not a
// zlib or raw deflate stream.
class InflateStream {
public:
    InflateStream() {
        if (inflateInit2(&stream, kGzipWindowBits) != Z_OK) {
            throw std::runtime_error("Unable to start the gzip decompressor.");
        }
    }
    ~InflateStream() { inflateEnd(&stream); }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;
    z_stream stream{};
};

}  // namespace

std::string CompressUtils::CompressGzip(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw std::length_error("The text is too long to compress.");
    }
    const auto length = static_cast<std::uint32_t>(text.size());
    std::string bytes;
    bytes.reserve(4 + text.size() / 2 + 64);
    // Low byte first, whatever the machine's byte order: length 300 (0x12C) gives 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<char>((length >> shift) & 0xFF));
    }

    DeflateStream deflater;
    z_stream& s = deflater.stream;
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    s.avail_in = static_cast<uInt>(text.size());
    char chunk[kChunk];
    int rc = Z_OK;
    // The whole input is handed over at once, so Z_FINISH is right from the first call. Each round
    // offers a fresh chunk until deflate reports the stream's end; the last chunk is usually only
    // partly filled.
    do {
        s.next_out = reinterpret_cast<Bytef*>(chunk);
        s.avail_out = static_cast<uInt>(kChunk);
        rc = deflate(&s, Z_FINISH);
        if (rc == Z_STREAM_ERROR) {
            throw std::runtime_error("Unable to compress the text.");
        }
        bytes.append(chunk, kChunk - s.avail_out);
    } while (rc != Z_STREAM_END);
    return Base::Base64Encode(bytes);
}

std::string CompressUtils::DecompressGzip(std::string_view text) {
    const std::optional<std::string> decoded = Base::Base64DecodeStrict(text);
    if (!decoded) {
        throw std::runtime_error("The input is not a valid Base-64 string.");
    }
    const std::string& bytes = *decoded;
    if (bytes.size() < 4) {
        throw std::runtime_error("The compressed text lacks its length.");
    }
    std::uint32_t raw = 0;
    for (int k = 0; k < 4; ++k) {
        // Going through unsigned char keeps bytes from 0x80 up from sign-extending over the higher
        // bits.
        raw |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[static_cast<std::size_t>(k)]))
               << (8 * k);
    }
    const auto length = static_cast<std::int32_t>(raw);
    if (length < 0 || length > MaxDecompressedLength) {
        throw std::runtime_error(Base::Format("The decompressed length {0} is out of range.", length));
    }

    // The buffer grows with the output, up to the length given, so that a false length costs
    // no memory.
    if (bytes.size() - 4 > std::numeric_limits<uInt>::max()) {
        throw std::runtime_error("The compressed text is too long.");
    }
    const auto want = static_cast<std::size_t>(length);
    std::string out;
    std::size_t produced = 0;
    InflateStream inflater;
    z_stream& s = inflater.stream;
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + 4));
    s.avail_in = static_cast<uInt>(bytes.size() - 4);
    for (;;) {
        int rc = Z_OK;
        if (produced < want) {
            // Grows only when full, by at least 64 KiB or by doubling, and never past the wanted
            // length: for 200000 bytes the sizes are 65536, 131072, 200000.
            if (produced == out.size()) {
                out.resize(produced + std::min(want - produced, std::max(kChunk, produced)));
            }
            // Set anew each round because the resize may have moved the buffer.
            s.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
            s.avail_out = static_cast<uInt>(out.size() - produced);
            rc = inflate(&s, Z_NO_FLUSH);
            produced = out.size() - s.avail_out;
        } else {
            // All the bytes the length gives are here: the stream must end without another one.
            unsigned char probe = 0;
            // This call also lets inflate read and verify the gzip trailer when the output filled
            // up before it. A length of 0 comes straight here.
            s.next_out = &probe;
            s.avail_out = 1;
            rc = inflate(&s, Z_NO_FLUSH);
            if (s.avail_out == 0) {
                throw std::runtime_error("The compressed text is longer than its length gives.");
            }
        }
        if (rc == Z_STREAM_END) {
            break;
        }
        if (rc == Z_BUF_ERROR) {
            // Output space was given, so the input ran out before the stream's end.
            throw std::runtime_error("The compressed text is truncated.");
        }
        if (rc != Z_OK) {
            throw std::runtime_error("The compressed text is not a valid gzip stream.");
        }
    }
    // Reached when the stream ended while output was still wanted.
    if (produced != want) {
        throw std::runtime_error("The compressed text is shorter than its length gives.");
    }
    // A second gzip member appended to the first counts as leftover data too.
    if (s.avail_in != 0) {
        throw std::runtime_error("The compressed text carries data after its gzip stream.");
    }
    // Done after the length check, since replacing malformed bytes can change the byte count.
    return Base::Utf8Sanitize(std::move(out));
}

}  // namespace Corvane::Framework::Core::Compression
