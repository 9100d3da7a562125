#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

// A sound: interleaved PCM frames as read from a WAV file (or made in code).
class AudioClip {
public:
    enum class SampleFormat : std::uint8_t { UInt8, Int16, Int24, Int32, Float32 };

    struct Format {
        int channels = 1;
        int frequency = 44100;  // frames per second
        SampleFormat sampleFormat = SampleFormat::Int16;
    };

    // data holds whole frames (any partial frame at its end is ignored).
    AudioClip(std::string name, Format format, std::shared_ptr<const std::vector<std::uint8_t>> data);

    const std::string& name() const { return name_; }
    int channels() const { return format_.channels; }
    int frequency() const { return format_.frequency; }
    SampleFormat sampleFormat() const { return format_.sampleFormat; }
    int bytesPerSample() const;
    // Frames (one sample per channel).
    std::int64_t samples() const { return samples_; }
    // Seconds.
    float length() const { return static_cast<float>(static_cast<double>(samples_) / format_.frequency); }
    const std::shared_ptr<const std::vector<std::uint8_t>>& data() const { return data_; }

    // The clip in a WAV file's bytes, or nullptr and an error line naming the clip: accepts PCM of 8,
    // 16, 24 or 32 bits and 32-bit float, 1 to 8 channels (also in the extensible header).
    static std::shared_ptr<const AudioClip> FromWav(std::string name, const std::vector<std::uint8_t>& file);

private:
    std::string name_;
    Format format_;
    std::shared_ptr<const std::vector<std::uint8_t>> data_;
    std::int64_t samples_ = 0;
};

}  // namespace Engine
