/*
 * Encodes RGBA pixels as a complete PNG in memory, then writes it out with one call. The rows are
 * split into at most four bands, and Band::Run filters and deflates each one independently, the
 * first on the calling thread and the others on workers where threads can be had. Once the workers
 * are joined, the compressed parts are laid end to end in band order and their checksums merged
 * into one zlib stream. The workers share only pixels they read, and each writes to its own Band,
 * so no lock is needed.
 */
#include "engine/sdl/PngWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

namespace Engine::Sdl {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint8_t kFilterSub = 1;
// Bands smaller than this are not worth a thread.
constexpr int kMinBandRows = 64;
constexpr int kMaxBands = 4;

// Most significant byte first, as PNG fields and the zlib trailer need: 0x01020304 becomes 01 02
// 03 04.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// Appends a chunk: length, type, data, CRC of type and data.
void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::uint8_t* data,
              std::size_t size) {
    PutU32(out, static_cast<std::uint32_t>(size));
    const std::size_t typeAt = out.size();
    // Four bytes only: the literal's closing null is not part of the chunk type.
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), out.data() + typeAt, static_cast<uInt>(4 + size));
    PutU32(out, static_cast<std::uint32_t>(crc));
}

// One band of rows, filtered and compressed as raw deflate data. A band that is not the last ends
// on a byte boundary without closing the stream, so that the next band's data can follow it.
struct Band {
    int firstRow = 0;
    int rows = 0;
    bool last = false;
    std::vector<std::uint8_t> compressed;
    uLong adler = 0;
    std::size_t filteredSize = 0;
    // Stays false until deflate has finished properly, so an early return from Run counts as a
    // failure when Write checks the bands.
    bool ok = false;

    void Run(const std::uint8_t* pixels, int width, int pitch) {
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
        // One byte more per row, for the filter type in front of it.
        std::vector<std::uint8_t> filtered((rowBytes + 1) * static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            const std::uint8_t* src =
                pixels + static_cast<std::size_t>(firstRow + r) * static_cast<std::size_t>(pitch);
            std::uint8_t* dst = filtered.data() + static_cast<std::size_t>(r) * (rowBytes + 1);
            dst[0] = kFilterSub;
            // The first pixel has no left neighbour, which the filter treats as zero, so it is
            // copied unchanged.
            std::memcpy(dst + 1, src, std::min<std::size_t>(rowBytes, 4));
            for (std::size_t i = 4; i < rowBytes; ++i) {
                // Subtracts the unfiltered byte of the same channel one pixel to the left, modulo
                // 256: 5 after 250 is stored as 11, and a decoder gets 5 back from 250 + 11.
                dst[1 + i] = static_cast<std::uint8_t>(src[i] - src[i - 4]);
            }
        }
        filteredSize = filtered.size();
        adler = adler32(adler32(0L, Z_NULL, 0), filtered.data(), static_cast<uInt>(filtered.size()));

        z_stream z{};
        // The negative window size asks for raw deflate without a zlib header or trailer. Write
        // adds one of each around the joined bands.
        if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            return;
        }
        // deflateBound promises enough room for a single Z_FINISH call; the extra bytes leave
        // space for the marker a sync flush appends.
        compressed.resize(deflateBound(&z, static_cast<uLong>(filtered.size())) + 16);
        z.next_in = filtered.data();
        z.avail_in = static_cast<uInt>(filtered.size());
        z.next_out = compressed.data();
        z.avail_out = static_cast<uInt>(compressed.size());
        const int result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        // After a sync flush, output space must be left over: a full buffer could mean that zlib
        // still holds pending bytes.
        ok = last ? result == Z_STREAM_END : (result == Z_OK && z.avail_in == 0 && z.avail_out > 0);
        compressed.resize(z.total_out);
        deflateEnd(&z);
    }
};

std::string ErrnoText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

}  // namespace

bool PngWriter::Write(const std::filesystem::path& file, const std::uint8_t* pixels, int width, int height,
                      int pitch, std::string& error) {
    // A pitch above width * 4 is fine: Run steps by the pitch and never copies the padding after a
    // row.
    if (pixels == nullptr || width <= 0 || height <= 0 || pitch < width * 4) {
        error = "no pixels to write";
        return false;
    }
    // Each band's filtered rows must fit one zlib call.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4 + 1;
    if (rowBytes * static_cast<std::size_t>(height) > (std::size_t{1} << 31)) {
        error = "the image is too large";
        return false;
    }
    // hardware_concurrency may return 0 when the number is unknown.
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    // With 1080 rows and 8 threads, 1080 / 64 = 16 is cut to 8 and then to 4 bands; 100 rows give
    // a single band.
    const int bandCount =
        std::clamp(std::min(height / kMinBandRows, static_cast<int>(threads)), 1, kMaxBands);
    std::vector<Band> bands(static_cast<std::size_t>(bandCount));
    for (int b = 0; b < bandCount; ++b) {
        Band& band = bands[static_cast<std::size_t>(b)];
        // Both ends come from the same formula, so bands meet without gap or overlap: 1081 rows in
        // 4 bands start at 0, 270, 540 and 810, and the last takes 271 rows.
        band.firstRow = height * b / bandCount;
        band.rows = height * (b + 1) / bandCount - band.firstRow;
        band.last = b == bandCount - 1;
    }
    // The workers hold references into bands, so that vector must not be resized from here until
    // they are joined.
    std::vector<std::thread> workers;
    for (std::size_t b = 1; b < bands.size(); ++b) {
        try {
            workers.emplace_back(
                [&band = bands[b], pixels, width, pitch] { band.Run(pixels, width, pitch); });
        } catch (const std::system_error&) {
            bands[b].Run(pixels, width, pitch);  // no thread to spare: this one does it
        }
    }
    bands[0].Run(pixels, width, pitch);
    for (std::thread& worker : workers) {
        worker.join();
    }

    // The signature; IHDR with 13 bytes of data and 12 of length, type and CRC; the same 12 for
    // IDAT and for IEND; and 6 for the zlib header and checksum.
    std::size_t size = sizeof kSignature + 25 + 12 + 12 + 6;
    for (const Band& band : bands) {
        if (!band.ok) {
            error = "the image could not be compressed";
            return false;
        }
        size += band.compressed.size();
    }
    std::vector<std::uint8_t> out;
    out.reserve(size);
    out.insert(out.end(), kSignature, kSignature + sizeof kSignature);
    std::vector<std::uint8_t> header;
    PutU32(header, static_cast<std::uint32_t>(width));
    PutU32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    PutChunk(out, "IHDR", header.data(), header.size());

    // The zlib stream: its header (deflate, 32 KB window, fastest), the bands' data, the Adler-32
    // of all filtered rows.
    std::vector<std::uint8_t> stream;
    stream.reserve(size);
    stream.push_back(0x78);
    stream.push_back(0x01);
    uLong adler = adler32(0L, Z_NULL, 0);
    for (const Band& band : bands) {
        stream.insert(stream.end(), band.compressed.begin(), band.compressed.end());
        // Combining needs the length of the appended part before compression, and the bands in row
        // order.
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.filteredSize));
    }
    PutU32(stream, static_cast<std::uint32_t>(adler));
    PutChunk(out, "IDAT", stream.data(), stream.size());
    PutChunk(out, "IEND", nullptr, 0);

    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (f == nullptr) {
        error = "cannot create the file: " + ErrnoText(errno);
        return false;
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // Saved at once, because fclose may change errno.
    const int writeErrno = errno;
    // Closing flushes what stdio still buffers, so a full disk may show up only here.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        error = "cannot write the file: " + ErrnoText(written ? errno : writeErrno);
        return false;
    }
    return true;
}

}  // namespace Engine::Sdl
