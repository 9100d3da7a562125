/*
 * Tests an audio source against an output that records its calls and moves its clock only when
 * told to, so no sound device or real time is involved. The source turns play, pause and setting
 * calls into voices at the output, one main sound and any number of one-shots, and the tests
 * compare the state it reports with the voices that sound. The fixture installs the output before
 * it creates the source. The last test drives the recording output directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio/AudioSource.h"
#include "engine/Audio/RecordingAudioOutput.h"
#include "engine/AudioClip.h"
#include "engine/Backend/Backends.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using Engine::AudioClip;
using Engine::AudioSource;
using Engine::LogType;
using Engine::RecordingAudioOutput;
using Engine::Scene;
using Engine::VoiceId;
using Action = Engine::RecordingAudioOutput::Action;

// A mono clip of the given length in seconds at 1000 frames a second.
std::shared_ptr<const AudioClip> Clip(const char* name, double seconds) {
    // Half a second gives 500 frames, and at two bytes for a mono 16-bit frame that makes 1000
    // zero bytes. The length is what matters here, not the content.
    const auto frames = static_cast<std::size_t>(seconds * 1000);
    AudioClip::Format format{1, 1000, AudioClip::SampleFormat::Int16};
    return std::make_shared<AudioClip>(name, format, std::make_shared<std::vector<std::uint8_t>>(frames * 2));
}

class AudioSourceTest : public EngineTest::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // The output is shared with the engine, so the fixture can still read the recorded calls
        // while the source plays through it.
        Engine::Backends::audio(output_);
        ASSERT_TRUE(output_->Open());
        source = Scene::Create<AudioSource>("Audio Player");
        source->clip(Clip("tap", 1.0));
    }

    RecordingAudioOutput& Output() { return *output_; }
    std::size_t Sounding() const { return output_->soundingVoices().size(); }

    AudioSource* source = nullptr;

private:
    std::shared_ptr<RecordingAudioOutput> output_ = std::make_shared<RecordingAudioOutput>();
};

TEST_F(AudioSourceTest, PlaybackStateFollowsTheCallsAndTheOutput) {
    // One call and the state expected right after it. The source's own view and the output's
    // voices are listed apart, since a paused sound is not playing but still has its voice.
    struct Step {
        const char* what;
        std::function<void(AudioSource&, RecordingAudioOutput&)> run;
        bool playing;
        bool paused;
        std::size_t sounding;  // voices sounding at the output, paused ones included
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    auto play = [](AudioSource& s, RecordingAudioOutput&) { s.Play(); };
    auto pause = [](AudioSource& s, RecordingAudioOutput&) { s.Pause(); };
    auto resume = [](AudioSource& s, RecordingAudioOutput&) { s.Resume(); };
    auto stop = [](AudioSource& s, RecordingAudioOutput&) { s.Stop(); };
    // Makes a step that moves the output's clock; sounds end through this call, not through
    // waiting.
    auto advance = [](double seconds) {
        return [seconds](AudioSource&, RecordingAudioOutput& o) { o.Advance(seconds); };
    };
    auto oneShot = [](AudioSource& s, RecordingAudioOutput&) { s.PlayOneShot(Clip("shot", 0.5)); };
    // Clips last 1 second and one-shots 0.5. Hence 0.5 + 0.6 passes the end of a clip, and at
    // pitch 2 a clip is over after 0.5, before 0.51. Playing again starts from the beginning with
    // one voice, so it still sounds 0.9 later. In the last case play resumes the paused one-shot
    // and starts the main sound, which makes two voices; after 0.6 only the main one is left.
    const Case cases[] = {
        {"play, pause, resume, stop",
         {{"play", play, true, false, 1},
          {"pause", pause, false, true, 1},
          {"resume", resume, true, false, 1},
          {"stop", stop, false, false, 0},
          {"pause when nothing plays", pause, false, false, 0}}},
        {"a clip ends by itself unless it loops",
         {{"play", play, true, false, 1},
          {"half the clip", advance(0.5), true, false, 1},
          {"past its end", advance(0.6), false, false, 0},
          {"loop on", [](AudioSource& s, RecordingAudioOutput&) { s.loop(true); }, false, false, 0},
          {"play looping", play, true, false, 1},
          {"many lengths later", advance(5.5), true, false, 1}}},
        {"a paused sound does not run down",
         {{"play", play, true, false, 1},
          {"pause", pause, false, true, 1},
          {"long after", advance(5), false, true, 1},
          {"resume", resume, true, false, 1},
          {"then it ends", advance(1.01), false, false, 0}}},
        {"pitch plays the clip faster",
         {{"pitch 2", [](AudioSource& s, RecordingAudioOutput&) { s.pitch(2); }, false, false, 0},
          {"play", play, true, false, 1},
          {"past half the length", advance(0.51), false, false, 0}}},
        {"playing again restarts the main sound",
         {{"play", play, true, false, 1},
          {"play again", play, true, false, 1},
          {"the first is gone", advance(0.9), true, false, 1}}},
        {"one-shots overlap the main sound and each other; stop ends them all",
         {{"play", play, true, false, 1},
          {"a one-shot", oneShot, true, false, 2},
          {"another", oneShot, true, false, 3},
          {"play restarts only the main sound", play, true, false, 3},
          {"the one-shots end", advance(0.6), true, false, 1},
          {"more one-shots", oneShot, true, false, 2},
          {"stop", stop, false, false, 0}}},
        {"a one-shot alone keeps the source playing; play resumes what was paused",
         {{"a one-shot", oneShot, true, false, 1},
          {"pause", pause, false, true, 1},
          {"play", play, true, false, 2},
          {"both run", advance(0.6), true, false, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases use the same source, so sounds, looping and pitch left by the case before must
        // be undone first.
        source->Stop();
        source->loop(false);
        source->pitch(1);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.what);
            step.run(*source, Output());
            EXPECT_EQ(source->isPlaying(), step.playing);
            EXPECT_EQ(source->isPaused(), step.paused);
            EXPECT_EQ(Sounding(), step.sounding);
        }
    }
}

TEST_F(AudioSourceTest, SettingsReachEverySoundAndMutePlaysSilently) {
    source->volume(0.5f);
    source->Play();
    // A one-shot's own scale is multiplied by the source's volume: 0.5 times 0.5 gives 0.25 at the
    // output.
    source->PlayOneShot(Clip("shot", 0.5), 0.5f);
    // Voices are listed in the order they started, so the main sound comes first and the one-shot
    // second.
    const VoiceId main = Output().soundingVoices().at(0);
    const VoiceId shot = Output().soundingVoices().at(1);
    EXPECT_EQ(Output().voice(main)->settings.volume, 0.5f);
    EXPECT_EQ(Output().voice(shot)->settings.volume, 0.25f);

    source->mute(true);
    EXPECT_TRUE(source->isPlaying());  // muted, not stopped
    EXPECT_EQ(Output().voice(main)->settings.volume, 0.0f);
    EXPECT_EQ(Output().voice(shot)->settings.volume, 0.0f);
    // Muting sends volume 0 and leaves the source's volume and the one-shot's scale alone, so both
    // products, 0.5 and 0.25, come back.
    source->mute(false);
    source->pitch(1.5f);
    source->loop(true);
    EXPECT_EQ(Output().voice(main)->settings.volume, 0.5f);
    EXPECT_EQ(Output().voice(shot)->settings.volume, 0.25f);
    EXPECT_EQ(Output().voice(shot)->settings.pitch, 1.5f);
    EXPECT_TRUE(Output().voice(main)->settings.loop);
    EXPECT_FALSE(Output().voice(shot)->settings.loop);  // loop is the main sound's

    // Muting also applies to sounds started later: the newest voice, last in the list, begins at
    // volume 0.
    source->mute(true);
    source->PlayOneShot(Clip("muted", 0.5));
    EXPECT_EQ(Output().voice(Output().soundingVoices().back())->settings.volume, 0.0f);

    // Volumes outside the range are brought to the nearest end, 0 or 1, without a warning.
    source->volume(3);
    EXPECT_EQ(source->volume(), 1.0f);
    source->volume(-1);
    EXPECT_EQ(source->volume(), 0.0f);
    // Values that are not finite are ignored, so volume stays 0 and pitch 1.5. Each logs a
    // warning, which gives the two counted below.
    source->volume(std::nanf(""));
    source->pitch(std::numeric_limits<float>::infinity());
    EXPECT_EQ(source->volume(), 0.0f);
    EXPECT_EQ(source->pitch(), 1.5f);
    EXPECT_EQ(Log().Count(LogType::Warning), 2u);
}

TEST_F(AudioSourceTest, OnlyALiveSourceStartsSoundsAndSwitchingItOffStopsThem) {
    source->Play();
    source->PlayOneShot(Clip("shot", 0.5));
    // Switching the source off stops its sounds, the one-shot included, rather than pausing them.
    source->enabled(false);
    EXPECT_EQ(Sounding(), 0u);
    EXPECT_FALSE(source->isPlaying());
    // Both calls are refused while the source is off, and each logs one warning.
    source->Play();
    source->PlayOneShot(Clip("shot", 0.5));
    EXPECT_EQ(Sounding(), 0u);
    EXPECT_EQ(Log().Count(LogType::Warning), 2u);

    source->enabled(true);
    source->Play();
    // An inactive game object silences the source just as disabling the component does.
    source->gameObject()->SetActive(false);
    EXPECT_EQ(Sounding(), 0u);
    source->gameObject()->SetActive(true);

    // The source is live again here, so the missing clip is the reason that nothing starts.
    source->clip(nullptr);
    source->Play();
    source->PlayOneShot(nullptr);
    EXPECT_EQ(Sounding(), 0u);
    EXPECT_TRUE(Log().Contains(LogType::Warning, "has no clip to play"));

    source->clip(Clip("tap", 1));
    source->Play();
    Scene::Destroy(source->gameObject());
    // Destruction is completed by running a frame, and by then the sound must have been stopped.
    Frames(1);
    EXPECT_EQ(Sounding(), 0u);
    ASSERT_FALSE(Output().calls().empty());
    // The last call shows that the voice was stopped by the source and did not merely run out.
    EXPECT_EQ(Output().calls().back().action, Action::Stop);
}

TEST_F(AudioSourceTest, WithoutASoundDeviceNothingPlays) {
    Engine::Backends::audio(nullptr);  // the silent output
    source->Play();
    source->PlayOneShot(Clip("shot", 0.5));
    // The silent output starts no voice, so the source never reports playing or paused. No warning
    // is logged either, since a missing device is no mistake of the caller.
    EXPECT_FALSE(source->isPlaying());
    source->Pause();
    EXPECT_FALSE(source->isPaused());
    EXPECT_EQ(Log().Count(LogType::Warning), 0u);
}

TEST(RecordingAudioOutputTest, RecordsEveryCall) {
    RecordingAudioOutput output;
    ASSERT_TRUE(output.Open());
    const VoiceId v = output.Play(Clip("a", 1), {0.5f, 1.0f, false});
    // A null clip gets no voice, but the attempt is recorded, which is why Play appears twice in
    // the expected list.
    EXPECT_EQ(output.Play(nullptr, {}), Engine::kNoVoice);
    // One method covers both directions and is recorded as Pause or Resume, depending on the flag.
    output.SetPaused(v, true);
    output.Update(v, {0.2f, 1.0f, true});
    output.SetPaused(v, false);
    output.Stop(v);
    output.Close();
    std::vector<Action> actions;
    for (const auto& call : output.calls()) {
        actions.push_back(call.action);
    }
    EXPECT_EQ(actions, (std::vector<Action>{Action::Open, Action::Play, Action::Play, Action::Pause,
                                            Action::Update, Action::Resume, Action::Stop, Action::Close}));
    // Entry 0 is the opening, so entry 1 is the first Play and entry 4 the Update that follows the
    // refused Play and the Pause.
    EXPECT_EQ(output.calls()[1].clip, "a");
    EXPECT_EQ(output.calls()[4].settings.volume, 0.2f);
    EXPECT_FALSE(output.IsPlaying(v));
    // An id that was never given out is answered with false or null, not treated as an error.
    EXPECT_FALSE(output.IsPlaying(999));
    EXPECT_EQ(output.voice(999), nullptr);
}

}  // namespace
