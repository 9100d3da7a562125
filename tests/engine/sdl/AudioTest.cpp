#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/sdl/SdlAudioOutput.h"
#include "tests/engine/sdl/SdlTestSupport.h"

namespace {

using Engine::AudioClip;
using Engine::kNoVoice;
using Engine::VoiceSettings;
using Engine::Sdl::SdlAudioOutput;

// A clip of silence: frames frames of the format.
std::shared_ptr<const AudioClip> Clip(AudioClip::SampleFormat format, int channels, int frequency,
                                      int frames) {
    const int bytes = format == AudioClip::SampleFormat::UInt8   ? 1
                      : format == AudioClip::SampleFormat::Int16 ? 2
                      : format == AudioClip::SampleFormat::Int24 ? 3
                                                                 : 4;
    auto data =
        std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(frames * channels * bytes), 0);
    return std::make_shared<AudioClip>("tone", AudioClip::Format{channels, frequency, format}, data);
}

// Waits (generously) until the condition holds.
template <class F>
bool Eventually(F&& condition) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

using AudioTest = SdlTest::SdlPlayerTest;

TEST_F(AudioTest, WithoutADeviceTheOutputIsSilentAfterOneWarning) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto output = SdlAudioOutput::OpenOrSilent();
    EXPECT_EQ(Log().Count(Engine::LogType::Warning), 1u);
    EXPECT_TRUE(Log().Contains(Engine::LogType::Warning, "No audio device"));
    EXPECT_EQ(dynamic_cast<SdlAudioOutput*>(output.get()), nullptr);
    const auto clip = Clip(AudioClip::SampleFormat::Int16, 1, 22050, 100);
    EXPECT_EQ(output->Play(clip, {}), kNoVoice);
    output->Close();

    // The same through the platform: the game runs, without sound.
    OpenOffscreen(16, 16);
    EXPECT_EQ(platform.audio().Play(clip, {}), kNoVoice);
    Frames(2);
    EXPECT_EQ(Log().Count(Engine::LogType::Warning), 2u);
}

TEST_F(AudioTest, EachVoicePlaysOnAChannelOfItsOwn) {
    SdlAudioOutput mixer;
    ASSERT_TRUE(mixer.Open()) << mixer.error();
    // Long enough to outlast the test, in every sample format the engine reads.
    const AudioClip::SampleFormat formats[] = {AudioClip::SampleFormat::UInt8, AudioClip::SampleFormat::Int16,
                                               AudioClip::SampleFormat::Int24, AudioClip::SampleFormat::Int32,
                                               AudioClip::SampleFormat::Float32};
    std::vector<Engine::VoiceId> voices;
    for (AudioClip::SampleFormat f : formats) {
        const auto clip = Clip(f, 2, 11025, 11025 * 30);
        voices.push_back(mixer.Play(clip, VoiceSettings{0.5f, 1.5f, false}));
        ASSERT_NE(voices.back(), kNoVoice);
    }
    for (Engine::VoiceId v : voices) {
        EXPECT_TRUE(mixer.IsPlaying(v));
    }
    // Pitch is kept with the voice (the mixer does not apply it); settings change per voice.
    ASSERT_TRUE(mixer.settingsOf(voices[0]));
    EXPECT_FLOAT_EQ(mixer.settingsOf(voices[0])->pitch, 1.5f);
    mixer.Update(voices[1], VoiceSettings{0.25f, 0.75f, false});
    EXPECT_FLOAT_EQ(mixer.settingsOf(voices[1])->volume, 0.25f);
    EXPECT_FLOAT_EQ(mixer.settingsOf(voices[0])->volume, 0.5f);

    // A paused voice still counts as sounding; a stopped one does not, and the others go on.
    mixer.SetPaused(voices[2], true);
    EXPECT_TRUE(mixer.IsPlaying(voices[2]));
    mixer.SetPaused(voices[2], false);
    mixer.Stop(voices[3]);
    EXPECT_FALSE(mixer.IsPlaying(voices[3]));
    EXPECT_TRUE(mixer.IsPlaying(voices[4]));
    mixer.Stop(voices[3]);  // again: nothing
    EXPECT_FALSE(mixer.IsPlaying(kNoVoice));
}

TEST_F(AudioTest, OneShotsEndLoopsDoNotAndChannelsGrowWithOverlap) {
    SdlAudioOutput mixer;
    ASSERT_TRUE(mixer.Open()) << mixer.error();
    const auto blip = Clip(AudioClip::SampleFormat::Int16, 1, 44100, 441);  // 10 ms
    const Engine::VoiceId once = mixer.Play(blip, {});
    const Engine::VoiceId looping = mixer.Play(blip, VoiceSettings{1, 1, true});
    ASSERT_NE(once, kNoVoice);
    ASSERT_NE(looping, kNoVoice);
    EXPECT_TRUE(Eventually([&] { return !mixer.IsPlaying(once); }));
    EXPECT_TRUE(mixer.IsPlaying(looping));

    // More overlapping voices than the first channels: every one gets its own.
    const int before = mixer.channels();
    const auto longClip = Clip(AudioClip::SampleFormat::Int16, 1, 8000, 8000 * 30);
    std::vector<Engine::VoiceId> many;
    for (int i = 0; i < before + 4; ++i) {
        many.push_back(mixer.Play(longClip, {}));
        ASSERT_NE(many.back(), kNoVoice) << "voice " << i;
    }
    EXPECT_GT(mixer.channels(), before);
    for (Engine::VoiceId v : many) {
        EXPECT_TRUE(mixer.IsPlaying(v));
    }
    // An ended voice's channel is taken again; the old voice stays ended.
    EXPECT_FALSE(mixer.IsPlaying(once));
    // A clip nobody holds any more is freed once its voices are gone.
    EXPECT_EQ(mixer.cachedClips(), 2u);
    mixer.Close();
    EXPECT_FALSE(mixer.isOpen());
    EXPECT_EQ(mixer.Play(blip, {}), kNoVoice);
}

TEST_F(AudioTest, ConvertedClipsGoWhenTheClipsDo) {
    SdlAudioOutput mixer;
    ASSERT_TRUE(mixer.Open()) << mixer.error();
    for (int i = 0; i < 50; ++i) {
        auto clip = Clip(AudioClip::SampleFormat::Int16, 1, 44100, 44);  // 1 ms, let go at once
        const Engine::VoiceId v = mixer.Play(clip, {});
        ASSERT_NE(v, kNoVoice);
        ASSERT_TRUE(Eventually([&] { return !mixer.IsPlaying(v); }));
    }
    EXPECT_LE(mixer.cachedClips(), 1u);
    // Empty clips and no clip play nothing.
    EXPECT_EQ(mixer.Play(Clip(AudioClip::SampleFormat::Int16, 1, 44100, 0), {}), kNoVoice);
    EXPECT_EQ(mixer.Play(nullptr, {}), kNoVoice);
}

}  // namespace
