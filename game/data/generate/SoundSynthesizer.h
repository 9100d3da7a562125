#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The game's sound effects, made from oscillators and envelopes: 16-bit mono PCM at 44100 Hz,
// each as the bytes of a WAV file. The same sounds every time.
class SoundSynthesizer {
public:
    static constexpr int kSampleRate = 44100;

    struct Sound {
        std::string fileName;  // below "Audio/", without the extension ("GameOver")
        std::vector<std::uint8_t> wav;
    };

    // The 22 sounds of the sound map, in its order.
    static std::vector<Sound> All();

    // A WAV file of 16-bit mono PCM at kSampleRate holding the samples (each clamped to [-1, 1]).
    static std::vector<std::uint8_t> ToWav(const std::vector<float>& samples);
};
