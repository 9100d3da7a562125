#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "engine/Backend/Backends.h"
#include "engine/sdl/SdlAudioOutput.h"
#include "framework/audio/AudioService.h"
#include "tests/framework/audio/AudioTestSupport.h"

namespace {

using namespace AudioTest;
using Engine::Sdl::SdlAudioOutput;
using ::testing::IsEmpty;

// The service over the SDL_mixer back end, as the game runs it in its window. The clips outlast
// every check even on a loaded machine (the dummy driver plays in real time).
class AudioServiceSdlTest : public AudioFixture {
protected:
    AudioServiceSdlTest() : AudioFixture(20.0) {}

    // The back end the game opens, with the sound driver of the test's own process.
    void OpenOutput(const char* driver) {
        ::setenv("SDL_AUDIODRIVER", driver, 1);
        output = SdlAudioOutput::OpenOrSilent();
        Engine::Backends::audio(output);
    }

    std::shared_ptr<Engine::IAudioOutput> output;
};

TEST_F(AudioServiceSdlTest, TheMixerPlaysEffectsAndMusicOnTheDummyDriver) {
    OpenOutput("dummy");
    auto* mixer = dynamic_cast<SdlAudioOutput*>(output.get());
    ASSERT_NE(mixer, nullptr) << "no mixer on the dummy driver";
    PutGameSettings();
    std::shared_ptr<AudioService> service = Boot();

    EXPECT_TRUE(service->PlayEffect("piece_placed", 1, 1));
    EXPECT_TRUE(service->PlayEffect("ui_tap", 0.5f, 1));
    EXPECT_TRUE(service->PlayRandomEffectFromGroup("line_cleared", 1, 1));
    ASSERT_EQ(Sources().size(), 2u);
    EXPECT_TRUE(Sources()[1]->isPlaying());
    EXPECT_EQ(mixer->cachedClips(), 3u);

    ASSERT_TRUE(service->PlayMusic("play", 1, 1));
    EXPECT_TRUE(service->IsMusicPlaying());
    EXPECT_TRUE(service->PauseMusic());
    EXPECT_FALSE(service->IsMusicPlaying());
    EXPECT_TRUE(service->UnPauseMusic());
    EXPECT_TRUE(service->IsMusicPlaying());
    EXPECT_TRUE(service->MuteMusic(true));
    EXPECT_TRUE(service->IsMusicPlaying());  // muted, still going
    EXPECT_TRUE(service->StopMusic());
    EXPECT_FALSE(service->IsMusicPlaying());

    EXPECT_TRUE(service->MuteEffects(true));
    EXPECT_FALSE(service->PlayEffect("piece_placed", 1, 1));
    Frames(3, 0.02f);
    EXPECT_EQ(Log().Count(Engine::LogType::Warning), 0u);
    EXPECT_EQ(Log().Count(Engine::LogType::Error), 0u);
}

TEST_F(AudioServiceSdlTest, WithoutADeviceTheServiceRunsOnTheSilentBackEnd) {
    OpenOutput("no-such-driver");
    EXPECT_EQ(dynamic_cast<SdlAudioOutput*>(output.get()), nullptr);
    EXPECT_TRUE(Log().Contains(Engine::LogType::Warning, "No audio device"));
    PutGameSettings();
    std::shared_ptr<AudioService> service = Boot();

    // The game cannot tell: requests are accepted and nothing sounds.
    EXPECT_TRUE(service->PlayEffect("piece_placed", 1, 1));
    EXPECT_TRUE(service->PlayRandomEffectFromGroup("line_cleared", 1, 1));
    EXPECT_TRUE(service->PlayMusic("play", 1, 1));
    EXPECT_TRUE(service->PlayLoopingEffect("new_piece_tray", 1, 1));
    for (Engine::AudioSource* source : Sources()) {
        EXPECT_FALSE(source->isPlaying());
    }
    EXPECT_FALSE(service->IsMusicPlaying());
    EXPECT_TRUE(service->MuteEffects(true));
    Frames(3, 0.02f);
    EXPECT_THAT(ServiceLines(), IsEmpty());
    EXPECT_EQ(Log().Count(Engine::LogType::Warning), 1u);
}

}  // namespace
