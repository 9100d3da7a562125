/*
 * Turns the bytes of a WAV file into a clip without converting the samples. FromWav checks the
 * header, then walks the chunks in file order: the format chunk gives the encoding, and the first
 * data chunk after it supplies the samples and ends the walk. Rejections go through Refuse, which
 * logs the reason and yields the nullptr that FromWav returns. The constructor works out the frame
 * count and also serves clips made in code, so it repairs channel counts and rates that FromWav
 * would have rejected.
 */
#include "engine/AudioClip.h"

#include <cstring>
#include <utility>

#include "engine/Debug.h"

namespace Engine {

namespace {

// Shifting bytes together makes the result independent of the host's byte order and of p's
// alignment: 44 AC 00 00 (hex) gives 44100. The caller must have checked that four bytes are
// there.
std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

int BytesOf(AudioClip::SampleFormat f) {
    switch (f) {
        case AudioClip::SampleFormat::UInt8:
            return 1;
        case AudioClip::SampleFormat::Int16:
            return 2;
        case AudioClip::SampleFormat::Int24:
            return 3;
        case AudioClip::SampleFormat::Int32:
        case AudioClip::SampleFormat::Float32:
            return 4;
    }
    // Reached only by a value outside the enum; a nonzero width keeps the constructor's division
    // by the frame size valid.
    return 2;
}

std::shared_ptr<const AudioClip> Refuse(const std::string& name, const char* why) {
    Debug::LogError("Audio clip '" + name + "' is not a WAV file this engine reads: " + why);
    return nullptr;
}

}  // namespace

AudioClip::AudioClip(std::string name, Format format, std::shared_ptr<const std::vector<std::uint8_t>> data)
    : name_(std::move(name)), format_(format), data_(std::move(data)) {
    // Both values end up as divisors, channels in the frame size below and frequency in length(),
    // so neither may stay at zero or less.
    if (format_.channels < 1) {
        format_.channels = 1;
    }
    if (format_.frequency < 1) {
        format_.frequency = 1;
    }
    const std::size_t frame = static_cast<std::size_t>(format_.channels) * BytesOf(format_.sampleFormat);
    // Integer division drops a partial frame: 10 bytes of 16-bit stereo (4 bytes a frame) count as
    // 2 frames.
    samples_ = data_ ? static_cast<std::int64_t>(data_->size() / frame) : 0;
}

int AudioClip::bytesPerSample() const {
    return BytesOf(format_.sampleFormat);
}

std::shared_ptr<const AudioClip> AudioClip::FromWav(std::string name, const std::vector<std::uint8_t>& file) {
    const std::uint8_t* p = file.data();
    const std::size_t size = file.size();
    // The size test comes first so that neither comparison reads past the end of a tiny file.
    if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
        return Refuse(name, "no RIFF/WAVE header");
    }
    bool haveFormat = false;
    Format format;
    int bits = 0;
    std::uint16_t tag = 0;
    std::size_t at = 12;
    // Room for the 8 bytes of chunk id and length also keeps size - body from wrapping below zero.
    while (at + 8 <= size) {
        const std::uint8_t* chunk = p + at;
        const std::size_t length = Le32(chunk + 4);
        const std::size_t body = at + 8;
        const std::size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below reach up to byte 16 of the chunk, so this one test covers them
            // all.
            if (length < 16 || length > available) {
                return Refuse(name, "a short format chunk");
            }
            tag = Le16(p + body);
            format.channels = Le16(p + body + 2);
            format.frequency = static_cast<int>(Le32(p + body + 4));
            const int blockAlign = Le16(p + body + 12);
            bits = Le16(p + body + 14);
            if (tag == 0xFFFE) {  // extensible: the real tag opens the sub-format GUID
                if (length < 40) {
                    return Refuse(name, "a short extensible format chunk");
                }
                tag = Le16(p + body + 24);
            }
            if (format.channels < 1 || format.channels > 8) {
                return Refuse(name, "an unsupported channel count");
            }
            // A rate above the range of int turns negative in the cast and is refused here too.
            if (format.frequency < 1 || format.frequency > 384000) {
                return Refuse(name, "an unsupported sample rate");
            }
            if (tag == 1 && bits == 8) {
                format.sampleFormat = SampleFormat::UInt8;
            } else if (tag == 1 && bits == 16) {
                format.sampleFormat = SampleFormat::Int16;
            } else if (tag == 1 && bits == 24) {
                format.sampleFormat = SampleFormat::Int24;
            } else if (tag == 1 && bits == 32) {
                format.sampleFormat = SampleFormat::Int32;
            } else if (tag == 3 && bits == 32) {
                format.sampleFormat = SampleFormat::Float32;
            } else {
                return Refuse(name, "an unsupported sample encoding");
            }
            // Ties the file's frame size to the one the constructor computes: 24-bit stereo must
            // state 2 * 3 = 6.
            if (blockAlign != format.channels * (bits / 8)) {
                return Refuse(name, "a block size that does not match the channels");
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                return Refuse(name, "sound data before the format");
            }
            // A data length beyond the file (a stream cut short, or written before its end was
            // known) keeps what is there.
            const std::size_t take = length < available ? length : available;
            // The clip gets its own copy, so the caller may discard the file's bytes afterwards.
            auto data = std::make_shared<std::vector<std::uint8_t>>(p + body, p + body + take);
            return std::make_shared<const AudioClip>(std::move(name), format, std::move(data));
        }
        if (length > available) {
            break;
        }
        // A 5-byte body starting at 20 ends at 25, and the next chunk starts at 26.
        at = body + length + (length & 1);  // chunks are padded to an even length
    }
    return Refuse(name, haveFormat ? "no sound data" : "no format chunk");
}

}  // namespace Engine
