/*
 * Mixes notes into float tracks and packs each track as a WAV file. All() lists the sounds: each
 * chain builds a Track, adds its notes, takes the samples out and hands them to ToWav. Overlapping
 * notes are summed without a limit, so a mix may leave [-1, 1] until ToWav clamps it. The noise of
 * each Track starts from the same fixed state, so a sound does not depend on the ones made before
 * it.
 */
#include "game/data/generate/SoundSynthesizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A note: frequency sweeping linearly from `from` to `to` Hz, starting `start` seconds in, lasting
// `length` seconds, with a short attack and an exponential decay.
struct Note {
    double start;
    double length;
    double from;
    double to;
    double volume;
    double decay;        // decay rate per second
    double harmonics;    // share of the second and third partials (a brighter tone)
    double noise = 0.0;  // share of noise (a thud or a click)
};

class Track {
public:
    // The length is fixed here, with a fraction of a sample dropped; Add does not extend it.
    explicit Track(double seconds)
        : samples_(static_cast<std::size_t>(seconds * SoundSynthesizer::kSampleRate), 0.0f) {}

    // Adds the note to what the track already holds and returns the track for chaining.
    Track& Add(const Note& note) {
        const int rate = SoundSynthesizer::kSampleRate;
        const auto first = static_cast<std::size_t>(note.start * rate);
        const auto count = static_cast<std::size_t>(note.length * rate);
        double phase = 0.0;
        // The second test cuts off a note that reaches past the end of the track.
        for (std::size_t i = 0; i < count && first + i < samples_.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            const double progress = static_cast<double>(i) / static_cast<double>(count);
            const double frequency = note.from + (note.to - note.from) * progress;
            // The phase is summed step by step because the frequency may sweep. Taking the sine of
            // frequency times time instead would bend the pitch: a sweep from 1400 to 1100 Hz
            // would end near 800 Hz.
            phase += kTwoPi * frequency / rate;
            // Fades in over 4 ms and out over the last 10 ms; a note that started or stopped at
            // full level would click.
            const double attack = std::min(1.0, t / 0.004);
            const double release = std::min(1.0, (note.length - t) / 0.01);
            const double envelope = attack * release * std::exp(-note.decay * t);
            double value = std::sin(phase) +
                           note.harmonics * (0.5 * std::sin(2.0 * phase) + 0.25 * std::sin(3.0 * phase));
            // The partials weigh 0.5 and 0.25, at most 0.75 together, so this keeps the tone
            // within [-1, 1]. With harmonics at 0.6 the divisor is 1.45.
            value /= 1.0 + 0.75 * note.harmonics;
            if (note.noise > 0.0) {
                // A share of 0.25 gives three quarters tone and one quarter noise, which keeps the
                // peak within the same range.
                value = value * (1.0 - note.noise) + note.noise * NextNoise();
            }
            samples_[first + i] += static_cast<float>(note.volume * envelope * value);
        }
        return *this;
    }

    // Moves the samples out, so it has to be the last call on a track.
    std::vector<float> Take() { return std::move(samples_); }

private:
    // A fixed linear congruential sequence in [-1, 1].
    double NextNoise() {
        // Unsigned arithmetic wraps at 32 bits, which is the modulus the sequence needs.
        state_ = state_ * 1664525u + 1013904223u;
        // The upper 24 bits, 0 to 16777215, are mapped to -1 up to just below 1.
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 23) - 1.0;
    }

    std::vector<float> samples_;
    std::uint32_t state_ = 0x2545F491u;
};

// The frequency of the note `semitones` above C5.
double AboveC5(double semitones) {
    // Twelve semitones double the frequency: 0 gives 523.25 Hz, 7 about 784 Hz and 12 gives 1046.5
    // Hz. Negative values go below C5.
    return 523.25 * std::pow(2.0, semitones / 12.0);
}

// Low byte first, as WAV requires, whatever the byte order of the machine.
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Low byte first as well: 44100, or 0xAC44, becomes 44 AC 00 00.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
    }
}

// The tag needs four characters; its terminating zero is not written.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(tag[i]));
    }
}

// n counts from 1; a smaller one would index before the table. Every fifth sound starts the next
// octave: n = 6 gives octave 1, step 0, so 12 semitones, and n = 13 gives octave 2, step 4, so 28.
std::vector<float> LineCleared(int n) {
    // Up a major pentatonic scale, one step per sound.
    static constexpr int kSteps[] = {0, 2, 4, 7, 9};
    const int octave = (n - 1) / 5;
    const double semitones = kSteps[(n - 1) % 5] + 12.0 * octave;
    Track track(0.45);
    track.Add({0.0, 0.45, AboveC5(semitones), AboveC5(semitones), 0.45, 7.0, 0.6});
    // A quieter tone one octave higher that ends sooner, which brightens the start.
    track.Add({0.0, 0.3, AboveC5(semitones + 12.0), AboveC5(semitones + 12.0), 0.12, 12.0, 0.2});
    return track.Take();
}

}  // namespace

std::vector<std::uint8_t> SoundSynthesizer::ToWav(const std::vector<float>& samples) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The size of everything after this field: the 44 header bytes less the first 8, plus the
    // samples.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    // The length of the format fields that follow, up to the "data" tag.
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, kSampleRate);
    // Bytes per second, then below it bytes per sample frame and bits per sample; all three follow
    // from 16-bit mono and must change together.
    Put32(out, kSampleRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float s : samples) {
        // Without the clamp a sample of 1.2 would scale to 39320 and wrap to -26216, a loud
        // crackle.
        const float clamped = std::clamp(s, -1.0f, 1.0f);
        const auto v = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
        Put16(out, static_cast<std::uint16_t>(v));
    }
    return out;
}

// The names become file names in SoundGenerator, with ".wav" added.
std::vector<SoundSynthesizer::Sound> SoundSynthesizer::All() {
    std::vector<Sound> sounds;
    auto add = [&sounds](std::string name, std::vector<float> samples) {
        sounds.push_back(Sound{std::move(name), ToWav(samples)});
    };

    add("GameOver", Track(1.1)
                        .Add({0.0, 0.35, AboveC5(7), AboveC5(7), 0.4, 3.0, 0.5})
                        .Add({0.3, 0.35, AboveC5(3), AboveC5(3), 0.4, 3.0, 0.5})
                        .Add({0.6, 0.5, AboveC5(-5), AboveC5(-6), 0.45, 2.5, 0.5})
                        .Take());
    add("GameOver-HiScore", Track(1.3)
                                .Add({0.0, 0.3, AboveC5(0), AboveC5(0), 0.35, 3.0, 0.6})
                                .Add({0.2, 0.3, AboveC5(4), AboveC5(4), 0.35, 3.0, 0.6})
                                .Add({0.4, 0.3, AboveC5(7), AboveC5(7), 0.35, 3.0, 0.6})
                                .Add({0.6, 0.7, AboveC5(12), AboveC5(12), 0.4, 1.8, 0.6})
                                .Take());
    add("HiScore", Track(0.9)
                       .Add({0.0, 0.2, AboveC5(7), AboveC5(7), 0.35, 4.0, 0.7})
                       .Add({0.15, 0.2, AboveC5(12), AboveC5(12), 0.35, 4.0, 0.7})
                       .Add({0.3, 0.6, AboveC5(16), AboveC5(16), 0.4, 2.5, 0.7})
                       .Take());
    add("Play", Track(0.4)
                    .Add({0.0, 0.15, AboveC5(0), AboveC5(0), 0.4, 6.0, 0.4})
                    .Add({0.12, 0.28, AboveC5(7), AboveC5(7), 0.4, 5.0, 0.4})
                    .Take());
    add("UiTap", Track(0.06).Add({0.0, 0.06, 1400.0, 1100.0, 0.35, 60.0, 0.2, 0.15}).Take());
    for (int n = 1; n <= 13; ++n) {
        add("LineCleared" + std::to_string(n), LineCleared(n));
    }
    add("NewPieceTray", Track(0.32)
                            .Add({0.0, 0.1, AboveC5(0), AboveC5(0), 0.3, 12.0, 0.3})
                            .Add({0.09, 0.1, AboveC5(4), AboveC5(4), 0.3, 12.0, 0.3})
                            .Add({0.18, 0.14, AboveC5(7), AboveC5(7), 0.3, 10.0, 0.3})
                            .Take());
    add("PiecePlaced", Track(0.14).Add({0.0, 0.14, 240.0, 160.0, 0.6, 25.0, 0.3, 0.25}).Take());
    add("PiecePlacingFailed", Track(0.28).Add({0.0, 0.28, 320.0, 150.0, 0.4, 6.0, 0.9}).Take());
    add("PiecePickedUp", Track(0.09).Add({0.0, 0.09, 500.0, 900.0, 0.35, 20.0, 0.3}).Take());
    return sounds;
}
