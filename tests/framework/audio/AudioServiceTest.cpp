/*
 * Plays effects, groups, loops and music through the audio service onto a recording output and
 * compares the clips, sources, log lines and stored switches that result. A one-shot has to get
 * past the mute switch, the lookup of its sound or group and the delay offset on the game clock
 * before it takes a source. Source 0 belongs to music, the next is the first of the effects pool,
 * and a looping sound gets a source of its own. Settings have to be in the context before the
 * service starts, because that is when it reads them.
 */
#include "framework/audio/AudioService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Reset.h"
#include "engine/Audio/RecordingAudioOutput.h"
#include "engine/Backend/Backends.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "framework/core/Context/Context.h"
#include "framework/persistence/Adapters/PlayerPrefsAdapter.h"
#include "tests/framework/audio/AudioTestSupport.h"

namespace {

using namespace AudioTest;
using Corvane::Framework::Services::Persistence::Adapters::PlayerPrefsAdapter;
using Engine::AudioSource;
using Engine::RecordingAudioOutput;
using Engine::Scene;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Action = RecordingAudioOutput::Action;

// The line logged when the start or a mute switch needs the persistence service and none was
// injected.
constexpr const char* kNoDependency = "FATAL Service dependency did not work";

// Adds to the shared fixture an output that records its calls and a clock that moves only in
// steps, so that the tests can place requests at chosen times without waiting.
class AudioServiceTest : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        // The output is installed before any test boots the service, and opening it leaves one
        // Open entry in the recorded calls, which the test without persistence counts on.
        Engine::Backends::audio(output);
        ASSERT_TRUE(output->Open());
    }

    // One frame of dt real seconds: the game clock moves by dt times the time scale, the sounds
    // play on for dt.
    void Step(float dt) {
        player.Step(dt);
        output->Advance(dt);
    }

    // The clips played so far, by name, in order; cleared with the output's calls.
    std::vector<std::string> Played() const {
        std::vector<std::string> out;
        // A refused request leaves no Play entry, so an empty result means that nothing was
        // started.
        for (const RecordingAudioOutput::Call& call : output->calls()) {
            if (call.action == Action::Play) {
                out.push_back(call.clip);
            }
        }
        return out;
    }

    // Pitch and playing state of each source after the music source.
    std::vector<float> PoolPitches() {
        std::vector<float> out;
        const std::vector<AudioSource*> sources = Sources();
        // Starts at 1 because source 0 is the music source. Looping sources would be listed as
        // well, so the helper suits tests that make none.
        for (std::size_t i = 1; i < sources.size(); ++i) {
            out.push_back(sources[i]->pitch());
        }
        return out;
    }
    std::vector<bool> PoolPlaying() {
        std::vector<bool> out;
        const std::vector<AudioSource*> sources = Sources();
        for (std::size_t i = 1; i < sources.size(); ++i) {
            out.push_back(sources[i]->isPlaying());
        }
        return out;
    }

    // New for each test, as GoogleTest builds a fixture object per test, so no recorded calls
    // carry over.
    std::shared_ptr<RecordingAudioOutput> output = std::make_shared<RecordingAudioOutput>();
};

TEST_F(AudioServiceTest, StartMakesOnePersistentPlayerObjectAndLoadsEveryGameSound) {
    PutGameSettings();
    std::shared_ptr<AudioService> service = Boot();
    Engine::GameObject* audioPlayer = Scene::Find("Audio Player");
    ASSERT_NE(audioPlayer, nullptr);
    EXPECT_TRUE(audioPlayer->persistent());
    ASSERT_EQ(Sources().size(), 2u);  // the music source and the pool's first source
    EXPECT_FALSE(service->IsMusicMuted());
    EXPECT_FALSE(service->IsEffectsMuted());

    // Every sound of the game, the one never played included, plays its own clip; with the game's
    // empty delay map nothing is throttled, and at one pitch they all share the first source.
    std::vector<std::string> expected;
    // No time is stepped between these plays, so the sounds overlap on one source; that works
    // because they share pitch 1 and never force a second one.
    for (const auto& [id, path] : GameDataList()) {
        EXPECT_TRUE(service->PlayEffect(id, 1, 1)) << id;
        expected.push_back(ClipName(path));
    }
    EXPECT_THAT(Played(), ElementsAreArray(expected));
    EXPECT_EQ(Sources().size(), 2u);
    EXPECT_FALSE(Sources()[0]->isPlaying());
    EXPECT_TRUE(Sources()[1]->isPlaying());
    EXPECT_THAT(ServiceLines(), IsEmpty());

    // The object and its sources survive a scene load.
    Scene::LoadScene("Elsewhere");
    Step(0.1f);
    EXPECT_EQ(Scene::Find("Audio Player"), audioPlayer);
    EXPECT_TRUE(service->PlayEffect("ui_tap", 1, 1));
    EXPECT_TRUE(service->PlayRandomEffectFromGroup("line_cleared", 1, 1));
    // The calls were not cleared after the loop, so the two plays after the scene load come on top
    // of the full list.
    EXPECT_EQ(Played().size(), expected.size() + 2);
}

TEST_F(AudioServiceTest, StartReadsTheStoredSwitchesWithoutMutingTheSources) {
    // These writes have to come before Boot, which is when the service reads its switches.
    persistence->SetBool("effects_muted", true, false);
    persistence->SetBool("music_muted", true, false);
    PutGameSettings();
    std::shared_ptr<AudioService> service = Boot();
    EXPECT_TRUE(service->IsEffectsMuted());
    EXPECT_TRUE(service->IsMusicMuted());
    // A muted one-shot is refused before it reaches a source, so the start leaves the sources' own
    // mute flags off.
    for (AudioSource* source : Sources()) {
        EXPECT_FALSE(source->mute());
    }
    EXPECT_FALSE(service->PlayEffect("ui_tap", 1, 1));
    // The music source takes the switch when music starts.
    EXPECT_TRUE(service->PlayMusic("play", 1, 1));
    EXPECT_TRUE(Sources()[0]->mute());
    EXPECT_TRUE(service->IsMusicPlaying());
}

TEST_F(AudioServiceTest, EachMissingKeyIsWarnedInOrderAndLoadingGoesOn) {
    // The three flags choose which keys go into the context. startLines are the warnings of Start
    // in their order, and the last three fields say what two taps and one group play in the same
    // frame have to answer.
    struct Case {
        const char* name;
        bool dataList;
        bool groupList;
        bool delayOffsets;
        std::vector<std::string> startLines;
        bool tapPlays;
        bool tapRepeatPlays;
        bool groupPlays;
    };
    const std::string noData = "WARN Context has not been initialised with audio data list";
    const std::string noGroups = "WARN Context has not been initialised with audio group list";
    const std::string noDelays = "WARN Context has not been initialised with delay offset dictionary";
    // With every key present the second tap falls inside the 1 s offset of ui_tap and is refused.
    // Without the data list both taps fail for want of a clip, so the offset does not matter
    // there.
    const Case cases[] = {
        {"every key", true, true, true, {}, true, false, true},
        // Without the delay map nothing is throttled.
        {"no delay offsets", true, true, false, {noDelays}, true, true, true},
        {"no group list", true, false, true, {noGroups}, true, false, false},
        // The group plays (and counts as played) although its sound has no clip.
        {"no data list", false, true, true, {noData}, false, false, true},
        {"no context", false, false, false, {noData, noGroups, noDelays}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The context outlives a case, so it is destroyed first, or keys of the case before would
        // hide the missing ones.
        Corvane::Framework::Core::Context::Context::Destroy();
        // With no key at all not even the audio context is begun, which still has to give the
        // three warnings and no failure.
        if (c.dataList || c.groupList || c.delayOffsets) {
            auto audio = ContextBuilder::Create().BeginContext(AudioServiceConsts::Context::NAME);
            if (c.dataList) {
                DataList list = GameDataList();
                list.insert_or_assign("nowhere", "Audio/NoSuchClip");  // left out silently
                audio.PutData(AudioServiceConsts::Context::KEY__AUDIO_DATA_LIST, list, false);
            }
            if (c.groupList) {
                audio.PutData(AudioServiceConsts::Context::KEY__AUDIO_GROUP_LIST, GameGroupList(), false);
            }
            if (c.delayOffsets) {
                audio.PutData(AudioServiceConsts::Context::KEY__AUDIO_DELAY_OFFSETS,
                              DelayOffsets{{"ui_tap", 1.0f}}, false);
            }
        }
        Log().Clear();
        AudioService service;
        // Injection has to come before Start, which stops early without persistence.
        Inject(service, persistence);
        service.Awake();
        service.Start();
        EXPECT_THAT(ServiceLines(), ElementsAreArray(c.startLines));
        EXPECT_EQ(service.PlayEffect("ui_tap", 1, 1), c.tapPlays);
        // No time passes between the two taps, so for a loaded sound the answer depends on the
        // offset alone.
        EXPECT_EQ(service.PlayEffect("ui_tap", 1, 1), c.tapRepeatPlays);
        EXPECT_EQ(service.PlayEffectFromGroup("line_cleared", 0, 1, 1), c.groupPlays);
        Log().Clear();
        // A clip path that leads nowhere costs no line at loading; the warning comes with a
        // request for its key.
        EXPECT_FALSE(service.PlayEffect("nowhere", 1, 1));
        EXPECT_THAT(ServiceLines(),
                    ElementsAre("WARN Audio Clips does not contain a clip with the key : nowhere"));
        EXPECT_EQ(Log().Count(Engine::LogType::Error), 0u);
    }
}

TEST_F(AudioServiceTest, AValueOfAnotherTypeFailsTheStartAndLeavesTheServiceUnregistered) {
    ContextBuilder::Create()
        .BeginContext(AudioServiceConsts::Context::NAME)
        .PutData(AudioServiceConsts::Context::KEY__AUDIO_DATA_LIST, std::string("Audio/UiTap"), false)
        .EndContext();
    auto service = std::make_shared<AudioService>();
    // LoadServices still returns true when this service fails to start, so its result alone does
    // not tell; the locator has to be asked for the service.
    EXPECT_TRUE(ServiceLocator::Instance().LoadServices(
        ServiceBatch().Add<IPersistencyService>(persistence).Add<IAudioService>(service)));
    EXPECT_FALSE(ServiceLocator::Instance().HasService<IAudioService>());
    EXPECT_TRUE(Log().Contains(Engine::LogType::Error, "Unable to initialize service"));
    EXPECT_TRUE(Log().Contains(Engine::LogType::Error, "of another type under audio_data_list"));
}

// What one step of a timed sequence does and what it must answer.
struct Request {
    const char* what;
    // Factor from real to game seconds; the offsets are measured in game seconds.
    float timeScale;
    float dt;  // real seconds stepped before the request
    std::function<bool(AudioService&)> call;
    // May be true with no clip in played, as a group can be accepted while its sound is throttled.
    bool accepted;
    std::vector<std::string> played;  // clips it starts
};

// The pointer is captured, not a copy of the text, so the text has to outlive the returned
// function, as string literals do.
std::function<bool(AudioService&)> Effect(const char* id, float pitch = 1) {
    return [id, pitch](AudioService& s) { return s.PlayEffect(id, 1, pitch); };
}
// The index counts from 0 while the clip names count from 1: index 2 plays LineCleared3.
std::function<bool(AudioService&)> FromGroup(int index) {
    return [index](AudioService& s) { return s.PlayEffectFromGroup("line_cleared", index, 1, 1); };
}

TEST_F(AudioServiceTest, ARepeatPlaysOnlyOnceStrictlyMoreThanItsOffsetHasPassedOnTheGameClock) {
    PutGameSettings({{"ui_tap", 0.1f}});
    std::shared_ptr<AudioService> service = Boot();
    // After the play at 0 s the requests at 0.05 and 0.10 s are refused, and the one at 0.11 s
    // plays because 0.11 is more than 0.1. Had the refusal at 0.10 s been recorded, only 0.01 s
    // would have passed. A stopped clock adds no game time in a full real second, and at double
    // speed 0.06 real seconds give 0.12.
    const std::vector<Request> sequence = {
        {"first", 1, 0, Effect("ui_tap"), true, {"UiTap"}},
        {"0.05 s later", 1, 0.05f, Effect("ui_tap"), false, {}},
        {"exactly 0.1 s after the first", 1, 0.05f, Effect("ui_tap"), false, {}},
        {"0.11 s after the first: the refusals recorded nothing",
         1,
         0.01f,
         Effect("ui_tap"),
         true,
         {"UiTap"}},
        {"a sound without an offset, same frame", 1, 0, Effect("piece_placed"), true, {"PiecePlaced"}},
        {"again", 1, 0, Effect("piece_placed"), true, {"PiecePlaced"}},
        {"and again", 1, 0, Effect("piece_placed"), true, {"PiecePlaced"}},
        {"game clock stopped", 0, 0.5f, Effect("ui_tap"), false, {}},
        {"still stopped", 0, 0.5f, Effect("ui_tap"), false, {}},
        {"double speed: 0.06 s is 0.12 s of game time", 2, 0.06f, Effect("ui_tap"), true, {"UiTap"}},
        {"0.04 s is 0.08 s of game time", 2, 0.04f, Effect("ui_tap"), false, {}},
    };
    for (const Request& r : sequence) {
        SCOPED_TRACE(r.what);
        // Set before the step, since the step uses it to turn dt into game time.
        player.timeScale(r.timeScale);
        Step(r.dt);
        // Cleared before the call so that Played holds this request's clips alone.
        output->ClearCalls();
        EXPECT_EQ(r.call(*service), r.accepted);
        EXPECT_THAT(Played(), ElementsAreArray(r.played));
    }
    EXPECT_THAT(ServiceLines(), IsEmpty());  // a throttled request is not logged
}

TEST_F(AudioServiceTest, GroupsAndTheirSoundsAreThrottledEachByItsOwnTime) {
    PutGameSettings({{"line_cleared", 0.5f}, {"line_cleared_3", 0.3f}});
    std::shared_ptr<AudioService> service = Boot();
    // Offsets are 0.5 s for the group and 0.3 s for its third sound. The group plays at 0 s and is
    // refused at 0.25 s; the sound alone plays at 0.35 s. At 0.60 s the group is due but the sound
    // played only 0.25 s ago, so the answer is true without a clip, and 0.60 s becomes the group's
    // last time. The group is refused at 1.00 s, plays at 1.15 s and is refused at 1.25 s.
    const std::vector<Request> sequence = {
        {"the group plays its third sound", 1, 0, FromGroup(2), true, {"LineCleared3"}},
        {"0.25 s later the group is throttled", 1, 0.25f, FromGroup(2), false, {}},
        {"the refused group play left the sound's time alone",
         1,
         0.1f,
         Effect("line_cleared_3"),
         true,
         {"LineCleared3"}},
        {"the group may play, its sound may not: true all the same", 1, 0.25f, FromGroup(2), true, {}},
        {"that play counted for the group", 1, 0.4f, FromGroup(5), false, {}},
        {"the group's offset is over", 1, 0.15f, FromGroup(5), true, {"LineCleared6"}},
        {"random pick, throttled like the rest",
         1,
         0.1f,
         [](AudioService& s) { return s.PlayRandomEffectFromGroup("line_cleared", 1, 1); },
         false,
         {}},
    };
    for (const Request& r : sequence) {
        SCOPED_TRACE(r.what);
        Step(r.dt);
        output->ClearCalls();
        EXPECT_EQ(r.call(*service), r.accepted);
        EXPECT_THAT(Played(), ElementsAreArray(r.played));
    }
    EXPECT_THAT(ServiceLines(), IsEmpty());
}

TEST_F(AudioServiceTest, TheRandomPickIsUniformOverTheGroupAndDrawnFromTheEngine) {
    PutGameSettings();
    std::shared_ptr<AudioService> service = Boot();
    auto draw = [&](std::uint32_t seed, int plays) {
        // Seeding the engine's generator makes the sequence repeatable; a service that drew from a
        // generator of its own would not follow this seed.
        Engine::Random::InitState(seed);
        output->ClearCalls();
        for (int i = 0; i < plays; ++i) {
            EXPECT_TRUE(service->PlayRandomEffectFromGroup("line_cleared", 1, 1));
            // The game clock does not move here, which is fine because these settings give the
            // group no offset.
            output->Advance(2);  // each sound is over before the next
        }
        return Played();
    };
    const std::vector<std::string> picks = draw(7, 1300);
    std::map<std::string, int> counts;
    for (const std::string& clip : picks) {
        ++counts[clip];
    }
    ASSERT_EQ(counts.size(), 13u);
    for (int i = 1; i <= 13; ++i) {
        const int n = counts["LineCleared" + std::to_string(i)];
        // 1300 plays over 13 sounds give 100 each on average with a standard deviation near 10, so
        // the bounds of 50 and 150 lie about five deviations away.
        EXPECT_GT(n, 50) << i;  // about 100 each
        EXPECT_LT(n, 150) << i;
    }
    EXPECT_EQ(draw(7, 1300), picks);
}

TEST_F(AudioServiceTest, SourcesAreSharedByPitchAndThePoolGrowsOnlyForOverlappingPitches) {
    PutGameSettings();  // clips of 1 s
    std::shared_ptr<AudioService> service = Boot();
    struct Play {
        const char* what;
        float dt;
        const char* id;
        float pitch;
        std::vector<float> pitches;  // of the pool's sources afterwards
        std::vector<bool> playing;
        // Counts voices and not sources, since one source can carry several one-shots at once.
        std::size_t sounding;  // voices at the output
    };
    // A clip of 1 s lasts 1 divided by its pitch. The play at 0.5 s with pitch 1.2 ends at 1.33 s
    // and the one with 0.8 at 1.75 s, so at 1.1 s the first source is free and takes 1.5, ending
    // at 1.77 s. At 1.8 s all are idle, and the first in order is used although the second already
    // has pitch 1.2.
    const Play sequence[] = {
        {"the first effect", 0, "piece_placed", 1, {1}, {true}, 1},
        {"the same frame, same pitch: same source", 0, "ui_tap", 1, {1}, {true}, 2},
        {"another pitch while the only source plays: a new one",
         0,
         "hiscore",
         1.2f,
         {1, 1.2f},
         {true, true},
         3},
        {"that pitch again: its source", 0.5f, "play", 1.2f, {1, 1.2f}, {true, true}, 4},
        {"a third pitch while both play", 0, "game_over", 0.8f, {1, 1.2f, 0.8f}, {true, true, true}, 5},
        // At 1.1 s the first source's sounds are over; the second plays until 1.33 s, the third until
        // 1.75 s.
        {"an idle source takes any pitch",
         0.6f,
         "new_piece_tray",
         1.5f,
         {1.5f, 1.2f, 0.8f},
         {true, true, true},
         3},
        {"all idle: the first source, and the pool keeps its size",
         0.7f,
         "ui_tap",
         1.2f,
         {1.2f, 1.2f, 0.8f},
         {true, false, false},
         1},
    };
    for (const Play& p : sequence) {
        SCOPED_TRACE(p.what);
        // The step runs before the request, so sounds that end within it have already freed their
        // source.
        Step(p.dt);
        EXPECT_TRUE(service->PlayEffect(p.id, 1, p.pitch));
        EXPECT_THAT(PoolPitches(), ElementsAreArray(p.pitches));
        EXPECT_THAT(PoolPlaying(), ElementsAreArray(p.playing));
        EXPECT_EQ(output->soundingVoices().size(), p.sounding);
    }
    // Every voice keeps the pitch it was started at.
    const std::vector<Engine::VoiceId> voices = output->soundingVoices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_FLOAT_EQ(output->voice(voices[0])->settings.pitch, 1.2f);
}

TEST_F(AudioServiceTest, WhileEffectsAreMutedNothingPlaysAndNoTimeIsRecorded) {
    PutGameSettings({{"ui_tap", 0.1f}, {"line_cleared", 0.1f}});
    std::shared_ptr<AudioService> service = Boot();
    // Started before muting so that a looping source is among those the switch has to reach.
    EXPECT_TRUE(service->PlayLoopingEffect("new_piece_tray", 1, 1));
    ASSERT_TRUE(service->MuteEffects(true));
    EXPECT_TRUE(service->IsEffectsMuted());
    for (AudioSource* source : Sources()) {
        SCOPED_TRACE(source->GetInstanceID());
        EXPECT_EQ(source->mute(), source != Sources()[0]);  // every source but the music's
    }
    output->ClearCalls();
    Log().Clear();
    EXPECT_FALSE(service->PlayEffect("ui_tap", 1, 1));
    EXPECT_FALSE(service->PlayRandomEffectFromGroup("line_cleared", 1, 1));
    EXPECT_FALSE(service->PlayEffectFromGroup("line_cleared", 0, 1, 1));
    EXPECT_FALSE(service->PlayEffect("no_such_sound", 1, 1));  // the switch is asked first
    EXPECT_THAT(Played(), IsEmpty());
    EXPECT_THAT(
        ServiceLines(),
        ElementsAre("INFO Effects are muted but you are still trying to play one with the key : ui_tap",
                    "INFO Effects are muted but you are still trying to play one with from the group : "
                    "line_cleared",
                    "INFO Effects are muted but you are still trying to play one with from the group : "
                    "line_cleared",
                    "INFO Effects are muted but you are still trying to play one with the key : "
                    "no_such_sound"));
    // A looping effect plays muted rather than being refused.
    EXPECT_TRUE(service->PlayLoopingEffect("piece_placed", 1, 1));
    // A new source goes to the end of the list, so back() is the one just made for piece_placed.
    EXPECT_TRUE(Sources().back()->mute());
    EXPECT_TRUE(Sources().back()->isPlaying());

    // Unmuted, in the same frame: the refused requests left no time behind.
    ASSERT_TRUE(service->MuteEffects(false));
    for (AudioSource* source : Sources()) {
        EXPECT_FALSE(source->mute());
    }
    output->ClearCalls();
    // The offset of 0.1 s would refuse this call and the next if a muted request had left its
    // time; the third call, refused, shows that the offset is in force.
    EXPECT_TRUE(service->PlayEffect("ui_tap", 1, 1));
    EXPECT_TRUE(service->PlayEffectFromGroup("line_cleared", 0, 1, 1));
    EXPECT_FALSE(service->PlayEffect("ui_tap", 1, 1));
    EXPECT_THAT(Played(), ElementsAre("UiTap", "LineCleared1"));
    EXPECT_THAT(Writes("effects_muted"),
                ElementsAre("SetBool effects_muted True 1", "SetBool effects_muted False 1"));
}

TEST_F(AudioServiceTest, TogglingTheSoundSwitchTwiceLeavesItFalseAndFlushed) {
    PutGameSettings();
    std::shared_ptr<AudioService> service = Boot();
    IAudioService& audio = *service;  // as the menus reach it
    EXPECT_TRUE(audio.MuteEffects(!audio.IsEffectsMuted()));
    EXPECT_TRUE(persistence->GetBool("effects_muted", false));
    EXPECT_TRUE(audio.MuteEffects(!audio.IsEffectsMuted()));
    EXPECT_FALSE(audio.IsEffectsMuted());
    EXPECT_TRUE(persistence->HasKey("effects_muted"));
    // The default is the opposite of the expected value, here and in the read after the first
    // toggle, so a missing key would fail the check.
    EXPECT_FALSE(persistence->GetBool("effects_muted", true));
    EXPECT_THAT(Writes("effects_muted"),
                ElementsAre("SetBool effects_muted True 1", "SetBool effects_muted False 1"));
    EXPECT_THAT(Writes("music_muted"), IsEmpty());
}

TEST_F(AudioServiceTest, TheSwitchesSurviveARelaunch) {
    const std::string file = dir.File("prefs.dat");
    // One launch stands for one run of the program, with its own player, output and service; the
    // switches can pass to the next run only through the preference file.
    auto launch = [&](const std::function<void(AudioService&)>& run) {
        Engine::Player launched;  // the current player while it lives
        Engine::Backends::audio(std::make_shared<RecordingAudioOutput>());
        Engine::Resources::SetFolder(dir.Path() / "Resources");
        PutGameSettings();
        Engine::PreferenceStore prefs(file);
        auto onDisk = std::make_shared<PlayerPrefsAdapter>(prefs, false, "");
        auto service = std::make_shared<AudioService>();
        EXPECT_TRUE(ServiceLocator::Instance().LoadServices(
            ServiceBatch()
                .Add<IPersistencyService>(std::make_shared<PersistencyService>(
                    std::vector<std::shared_ptr<IDataStoreAdapter>>{onDisk}))
                .Add<IAudioService>(service)));
        run(*service);
        // The process ends without an orderly shut-down: only flushed writes reached the file.
        ::Base::ResetAllSingletons();
    };
    launch([](AudioService& s) {
        EXPECT_FALSE(s.IsEffectsMuted());
        EXPECT_FALSE(s.IsMusicMuted());
        EXPECT_TRUE(s.PlayEffect("ui_tap", 1, 1));
        EXPECT_TRUE(s.MuteEffects(true));
        EXPECT_TRUE(s.MuteMusic(true));
    });
    // The second run switches the effects back on and leaves the music alone, so the third can
    // tell that the two switches are stored apart.
    launch([](AudioService& s) {
        EXPECT_TRUE(s.IsEffectsMuted());
        EXPECT_TRUE(s.IsMusicMuted());
        EXPECT_FALSE(s.PlayEffect("ui_tap", 1, 1));
        EXPECT_TRUE(s.MuteEffects(false));
    });
    launch([](AudioService& s) {
        EXPECT_FALSE(s.IsEffectsMuted());
        EXPECT_TRUE(s.IsMusicMuted());
        EXPECT_TRUE(s.PlayEffect("ui_tap", 1, 1));
    });
}

TEST_F(AudioServiceTest, TheMusicChannelLoopsOneClipAndFollowsItsSwitch) {
    PutGameSettings();
    std::shared_ptr<AudioService> service = Boot();
    AudioSource* music = Sources()[0];
    EXPECT_FALSE(service->IsMusicPlaying());
    EXPECT_FALSE(service->PlayMusic("no_such_sound", 1, 1));
    EXPECT_THAT(ServiceLines(),
                ElementsAre("WARN Audio Clips does not contain a clip with the key : no_such_sound"));

    ASSERT_TRUE(service->PlayMusic("play", 0.5f, 1.25f));
    EXPECT_EQ(music->clip()->name(), "Play");
    EXPECT_FLOAT_EQ(music->volume(), 0.5f);
    EXPECT_FLOAT_EQ(music->pitch(), 1.25f);
    EXPECT_TRUE(music->loop());
    EXPECT_FALSE(music->mute());
    // At pitch 1.25 the clip lasts 0.8 s, so 5 s are more than six lengths, and without looping
    // the music would have ended.
    Step(5);  // many lengths of its 1 s clip
    EXPECT_TRUE(service->IsMusicPlaying());

    EXPECT_TRUE(service->PauseMusic());
    EXPECT_FALSE(service->IsMusicPlaying());
    EXPECT_TRUE(music->isPaused());
    EXPECT_TRUE(service->UnPauseMusic());
    EXPECT_TRUE(service->IsMusicPlaying());

    ASSERT_TRUE(service->MuteMusic(true));
    EXPECT_TRUE(service->IsMusicMuted());
    EXPECT_TRUE(music->mute());
    EXPECT_TRUE(service->IsMusicPlaying());  // muted, not stopped
    EXPECT_THAT(Writes("music_muted"), ElementsAre("SetBool music_muted True 1"));
    // Effects are not the music's business.
    EXPECT_FALSE(service->IsEffectsMuted());
    EXPECT_FALSE(Sources()[1]->mute());

    // Another clip replaces the first; stopping ends it.
    ASSERT_TRUE(service->PlayMusic("hiscore", 1, 1));
    // One voice means that the new clip took the place of the old one rather than joining it.
    EXPECT_EQ(output->soundingVoices().size(), 1u);
    // Starting another clip keeps to the current switch, so muted music stays muted when the clip
    // changes.
    EXPECT_TRUE(music->mute());
    EXPECT_TRUE(service->StopMusic());
    EXPECT_FALSE(service->IsMusicPlaying());
    EXPECT_THAT(output->soundingVoices(), IsEmpty());
    ASSERT_TRUE(service->MuteMusic(false));
    EXPECT_FALSE(music->mute());
}

TEST_F(AudioServiceTest, EachLoopingSoundKeepsASourceOfItsOwn) {
    PutGameSettings();
    std::shared_ptr<AudioService> service = Boot();
    EXPECT_FALSE(service->StopLoopingEffect("ui_tap"));  // none made yet
    ASSERT_TRUE(service->PlayLoopingEffect("ui_tap", 0.5f, 1));
    ASSERT_TRUE(service->PlayLoopingEffect("play", 1, 1));
    // The music source, the first pool source and one for each of the two looping sounds.
    ASSERT_EQ(Sources().size(), 4u);
    // Sources are listed in the order they were made, so index 2 is the one of the first looping
    // sound.
    AudioSource* tap = Sources()[2];
    EXPECT_TRUE(tap->loop());
    EXPECT_FLOAT_EQ(tap->volume(), 0.5f);
    // Again: the same source restarts.
    ASSERT_TRUE(service->PlayLoopingEffect("ui_tap", 1, 0.9f));
    EXPECT_EQ(Sources().size(), 4u);
    EXPECT_FLOAT_EQ(tap->pitch(), 0.9f);
    // Three seconds outlast the 1 s clips, so both sounds are still going only because they loop.
    Step(3);
    EXPECT_TRUE(tap->isPlaying());
    EXPECT_EQ(output->soundingVoices().size(), 2u);

    EXPECT_TRUE(service->StopLoopingEffect("ui_tap"));
    EXPECT_FALSE(tap->isPlaying());
    EXPECT_TRUE(Sources()[3]->isPlaying());
    EXPECT_TRUE(service->StopLoopingEffect("ui_tap"));  // its source is kept
    EXPECT_FALSE(service->PlayLoopingEffect("no_such_sound", 1, 1));
    EXPECT_FALSE(service->StopLoopingEffect("no_such_sound"));
    EXPECT_EQ(Sources().size(), 4u);
    // One-shots never use a looping source.
    EXPECT_TRUE(service->PlayEffect("hiscore", 1, 2));
    EXPECT_EQ(Sources().size(), 4u);
    EXPECT_FLOAT_EQ(Sources()[1]->pitch(), 2);
}

TEST_F(AudioServiceTest, AnEmptyGroupOrAnIndexOutsideItIsWarnedAndRecordsNothing) {
    // Built by hand to get an empty group in. Both groups have an offset of 1 s, so a refusal that
    // was recorded as a play of line_cleared would block the valid request that comes later.
    ContextBuilder::Create()
        .BeginContext(AudioServiceConsts::Context::NAME)
        .PutData(AudioServiceConsts::Context::KEY__AUDIO_DATA_LIST, GameDataList(), false)
        .PutData(AudioServiceConsts::Context::KEY__AUDIO_DELAY_OFFSETS,
                 DelayOffsets{{"line_cleared", 1.0f}, {"empty", 1.0f}}, false)
        .PutData(AudioServiceConsts::Context::KEY__AUDIO_GROUP_LIST,
                 GroupList{{"line_cleared", GameGroupList().at("line_cleared")}, {"empty", {}}}, false)
        .EndContext();
    std::shared_ptr<AudioService> service = Boot();
    struct Case {
        const char* what;
        std::function<bool(AudioService&)> call;
        bool accepted;
        // Null where the service must log nothing, which holds for an accepted play and for a
        // throttled request.
        const char* line;
    };
    // The group has 13 sounds, so 12 is the last valid index, and -1, 13 and INT_MAX are refused
    // with the index in the text.
    const Case cases[] = {
        {"random from an empty group",
         [](AudioService& s) { return s.PlayRandomEffectFromGroup("empty", 1, 1); }, false,
         "WARN Audio Groups contains no sound in the group with the key : empty"},
        {"first of an empty group", [](AudioService& s) { return s.PlayEffectFromGroup("empty", 0, 1, 1); },
         false, "WARN Audio Groups contains no sound in the group with the key : empty"},
        {"index -1", FromGroup(-1), false,
         "WARN Audio Groups does not contain a sound at index -1 in the group with the key : line_cleared"},
        {"index 13", FromGroup(13), false,
         "WARN Audio Groups does not contain a sound at index 13 in the group with the key : line_cleared"},
        {"the largest index", FromGroup(INT_MAX), false,
         "WARN Audio Groups does not contain a sound at index 2147483647 in the group with the key : "
         "line_cleared"},
        {"no such group", [](AudioService& s) { return s.PlayEffectFromGroup("lines", 0, 1, 1); }, false,
         "WARN Audio Groups does not contain a group with the key : lines"},
        // None of the refusals counted as a play of the group.
        {"the last sound", FromGroup(12), true, nullptr},
        {"now the group is throttled", FromGroup(0), false, nullptr},
    };
    // No case steps the clock, so the last one comes 0 s after the accepted play.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log().Clear();
        output->ClearCalls();
        EXPECT_EQ(c.call(*service), c.accepted);
        if (c.line) {
            EXPECT_THAT(ServiceLines(), ElementsAre(c.line));
        } else {
            EXPECT_THAT(ServiceLines(), IsEmpty());
        }
        EXPECT_EQ(Played().size(), c.accepted ? 1u : 0u);
    }
}

TEST_F(AudioServiceTest, WithoutThePersistenceServiceStartStopsAndEveryCallAnswersFalse) {
    PutGameSettings();
    // Nothing is injected, so Start stops before it makes the player object or loads a clip; the
    // lookups below then warn of missing keys although the settings are in the context.
    AudioService service;
    service.Awake();
    service.Start();
    EXPECT_THAT(ServiceLines(), ElementsAre(kNoDependency));
    EXPECT_EQ(Scene::Find("Audio Player"), nullptr);

    struct Case {
        const char* what;
        std::function<bool(AudioService&)> call;
        const char* line;  // nullptr: none
    };
    // The switches report the missing service as fatal, requests to play fail at the lookup with a
    // warning, and stopping or pausing has nothing to act on and logs nothing.
    const Case cases[] = {
        {"MuteEffects", [](AudioService& s) { return s.MuteEffects(true); }, kNoDependency},
        {"MuteMusic", [](AudioService& s) { return s.MuteMusic(true); }, kNoDependency},
        {"PlayEffect", Effect("ui_tap"), "WARN Audio Clips does not contain a clip with the key : ui_tap"},
        {"PlayRandomEffectFromGroup",
         [](AudioService& s) { return s.PlayRandomEffectFromGroup("line_cleared", 1, 1); },
         "WARN Audio Groups does not contain a group with the key : line_cleared"},
        {"PlayEffectFromGroup", FromGroup(0),
         "WARN Audio Groups does not contain a group with the key : line_cleared"},
        {"PlayMusic", [](AudioService& s) { return s.PlayMusic("play", 1, 1); },
         "WARN Audio Clips does not contain a clip with the key : play"},
        {"PlayLoopingEffect", [](AudioService& s) { return s.PlayLoopingEffect("play", 1, 1); },
         "WARN Audio Clips does not contain a clip with the key : play"},
        {"StopLoopingEffect", [](AudioService& s) { return s.StopLoopingEffect("play"); }, nullptr},
        {"StopMusic", [](AudioService& s) { return s.StopMusic(); }, nullptr},
        {"PauseMusic", [](AudioService& s) { return s.PauseMusic(); }, nullptr},
        {"UnPauseMusic", [](AudioService& s) { return s.UnPauseMusic(); }, nullptr},
        {"IsMusicPlaying", [](AudioService& s) { return s.IsMusicPlaying(); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log().Clear();
        EXPECT_FALSE(c.call(service));
        if (c.line) {
            EXPECT_THAT(ServiceLines(), ElementsAre(c.line));
        } else {
            EXPECT_THAT(ServiceLines(), IsEmpty());
        }
    }
    // The refused MuteEffects and MuteMusic calls must not have changed the switches in memory
    // either.
    EXPECT_FALSE(service.IsEffectsMuted());
    EXPECT_FALSE(service.IsMusicMuted());
    // The one entry comes from SetUp; the service itself never reached the output.
    EXPECT_THAT(output->calls(),
                ElementsAre(::testing::Field(&RecordingAudioOutput::Call::action, Action::Open)));
    EXPECT_THAT(store->calls, IsEmpty());
}

TEST_F(AudioServiceTest, OnceThePlayerObjectIsGoneNothingPlaysAndNothingBreaks) {
    PutGameSettings();
    std::shared_ptr<AudioService> service = Boot();
    EXPECT_TRUE(service->PlayEffect("ui_tap", 1, 1));
    ASSERT_TRUE(service->PlayLoopingEffect("play", 1, 1));
    ASSERT_TRUE(service->PlayMusic("hiscore", 1, 1));
    Scene::Destroy(Scene::Find("Audio Player"));
    // The object is looked for after a step, once the destruction has been carried out.
    Step(0.1f);
    ASSERT_EQ(Scene::Find("Audio Player"), nullptr);
    EXPECT_THAT(output->soundingVoices(), IsEmpty());

    // Pitch 1 is that of the pool source used before, and 1.5 is new to the pool; both requests
    // have to be refused without using the destroyed sources.
    EXPECT_FALSE(service->PlayEffect("piece_placed", 1, 1));
    EXPECT_FALSE(service->PlayEffect("piece_placed", 1, 1.5f));
    // This sound had a looping source before, while the one in the next call would need its first.
    EXPECT_FALSE(service->PlayLoopingEffect("play", 1, 1));
    EXPECT_FALSE(service->PlayLoopingEffect("ui_tap", 1, 1));
    EXPECT_FALSE(service->StopLoopingEffect("play"));
    EXPECT_FALSE(service->PlayMusic("hiscore", 1, 1));
    EXPECT_FALSE(service->StopMusic());
    EXPECT_FALSE(service->IsMusicPlaying());
    // The switches still work; they have no sources left to mute.
    EXPECT_TRUE(service->MuteEffects(true));
    EXPECT_TRUE(service->MuteMusic(true));
    EXPECT_THAT(ServiceLines(), IsEmpty());
    // A group counts as played even when its sound finds no source.
    EXPECT_TRUE(service->MuteEffects(false));
    EXPECT_TRUE(service->PlayRandomEffectFromGroup("line_cleared", 1, 1));
    EXPECT_THAT(output->soundingVoices(), IsEmpty());
}

}  // namespace
