/*
 * Supplies substitutes for the game's services and hands them to the game through factory slots.
 * GameFakes builds one instance of each fake around one journal; its fill methods store lambdas
 * that return those same instances, so the test and the game hold the same objects. Slots have to
 * be filled before the game boots, since start-up takes its services from them. On Start a fake
 * writes to the journal and, if its failStart flag is set, then throws. Later calls get fixed
 * answers, go into public lists and counters, or pass on to the real class.
 */
#pragma once

// Stand-ins for the game's services, for the slots of GameServiceSlots. Each notes "Name@frame" in
// a shared journal when it starts, and can be told to fail while it starts; the fakes record the
// calls the game makes on them.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/Time.h"
#include "framework/audio/IAudioService.h"
#include "framework/consent/OFAC/IOFACIntegrationService.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/crash/ICrashReporterService.h"
#include "game/app/Services/GameServiceSlots.h"
#include "game/rules/Services/AdManager.h"
#include "game/rules/Services/DataProvider.h"
#include "game/rules/Services/IAdvertisingService.h"
#include "game/rules/Services/IAttributionService.h"
#include "game/rules/Services/ITutorialService.h"
#include "game/rules/Services/ThemeDataService.h"
#include "game/rules/Services/TimeService.h"

namespace GameTestSupport {

using Journal = std::vector<std::string>;

// What every fake shares: its journal entry on Start and a Start that may fail.
template <class Interface>
class FakeService : public Corvane::Framework::Core::Services::Base::AbstractService, public Interface {
public:
    // The journal must not be null: Start dereferences it without a check.
    FakeService(std::shared_ptr<Journal> journal, std::string name)
        : journal_(std::move(journal)), name_(std::move(name)) {}

    void Awake() override {}
    // The entry is written before the flag is looked at, so a start that fails still shows in the
    // journal. A fake named "Audio" that starts in frame 1 adds "Audio@1"; the order of the
    // entries is the order of the starts.
    void Start() override {
        journal_->push_back(name_ + "@" + std::to_string(Engine::Time::frameCount()));
        // The flag is read only here, so a test may set it at any time until the game starts the
        // service.
        if (failStart) {
            throw std::runtime_error(name_ + " cannot start");
        }
    }
    void Destroy() override {}

    bool failStart = false;

private:
    // Shared with the other fakes and the test, so entries stay readable after a fake is gone.
    std::shared_ptr<Journal> journal_;
    std::string name_;
};

// The same for a fake that is a service class of the game with some of its calls replaced.
template <class Service>
class FakeServiceOf : public Service {
public:
    // Service is built by its default constructor, so only a class that has one can be wrapped.
    FakeServiceOf(std::shared_ptr<Journal> journal, std::string name)
        : journal_(std::move(journal)), name_(std::move(name)) {}

    // Replaces the start of Service without calling it, so the real start work does not run.
    // Everything else that a derived class leaves alone, Awake and Destroy included, stays as
    // Service has it.
    void Start() override {
        journal_->push_back(name_ + "@" + std::to_string(Engine::Time::frameCount()));
        if (failStart) {
            throw std::runtime_error(name_ + " cannot start");
        }
    }

    bool failStart = false;

private:
    std::shared_ptr<Journal> journal_;
    std::string name_;
};

// Keeps each event sent in call order and passes none on, so a test can compare the whole sequence
// in sent.
class FakeAttributionService : public FakeService<IAttributionService> {
public:
    using FakeService::FakeService;
    void SendEvent(AttributionEvent attributionEvent) override { sent.push_back(attributionEvent); }
    std::vector<AttributionEvent> sent;
};

// The ad pacing with the game's five calls noted instead of made.
class FakeAdManager : public FakeServiceOf<AdManager> {
public:
    using FakeServiceOf::FakeServiceOf;
    // This and the next three overrides only add their own name to calls, so the pacing rules of
    // AdManager behind them do not run.
    void Initialize() override { calls.push_back("Initialize"); }
    void ShowBanner() override { calls.push_back("ShowBanner"); }
    void HideBanner() override { calls.push_back("HideBanner"); }
    void ShowInterstitialWithRules() override { calls.push_back("ShowInterstitialWithRules"); }
    // Acts as a rewarded video that fails at once: onFail runs before this method returns, so the
    // caller must cope with the answer arriving inside its own call. The other two callbacks and
    // the number are ignored.
    void ShowRewardedVideoWithTimeLimit(Action, Action onFail, Action, float) override {
        calls.push_back("ShowRewardedVideoWithTimeLimit");
        // A caller may pass no failure callback; then the request is only noted.
        if (onFail) {
            onFail();
        }
    }
    std::vector<std::string> calls;
};

// An ad service with nothing ready that raises nothing.
class FakeAdvertisingService : public FakeService<IAdvertisingService> {
public:
    using FakeService::FakeService;
    using BannerPosition = Corvane::Framework::Services::Advertising::BannerPosition;
    using AdEvent = Corvane::Framework::Services::Advertising::AdEvent;
    using AdEventListener = Corvane::Framework::Services::Advertising::AdEventListener;
    // Stays false even after ShowBanner, because the fake keeps no banner state.
    bool IsBannerShown() override { return false; }
    void ShowBanner() override {}
    void HideBanner() override {}
    void SetBannerPosition(BannerPosition) override {}
    void ShowInterstitial(const std::string&, bool) override {}
    void PrepareInterstitial(const std::string&) override {}
    bool IsInterstitialLoaded(const std::string&) override { return false; }
    bool IsInterstitialLoading(const std::string&) override { return false; }
    // Code that asks before showing is always refused, and the loaded and loading queries agree
    // with that: no ad is there and none is on its way.
    bool CanShowInterstitial(const std::string&) override { return false; }
    void EnableRewardedVideo() override {}
    void PrepareRewardedVideo(const std::string&) override {}
    void ShowRewardedVideo(const std::string&, bool) override {}
    bool IsRewardedVideoLoaded(const std::string&) override { return false; }
    bool IsRewardedVideoLoading(const std::string&) override { return false; }
    bool CanShowRewardedVideo(const std::string&) override { return false; }
    void ResetListeners() override {}
    // The listener is not kept, which is why RemoveListener and ResetListeners have nothing to
    // undo.
    void AddListener(AdEvent, const AdEventListener&, bool) override {}
    void RemoveListener(AdEvent, const AdEventListener&) override {}
};

// A tutorial that accepts each trigger but never moves on: both trigger methods return true, while
// the queries keep saying that nothing is highlighted, done or forced. Code under test therefore
// sees an unfinished tutorial for the whole run, whatever it triggers.
class FakeTutorialService : public FakeService<ITutorialService> {
public:
    using FakeService::FakeService;
    bool TriggerStepWithEventName(const std::string& i_eventName) override {
        triggered.push_back(i_eventName);
        return true;
    }
    // Shares the list with the named events, so triggering "intro" and then the next step leaves
    // "intro", "next". An event that is itself called "next" could not be told apart.
    bool TriggerNextStep() override {
        triggered.push_back("next");
        return true;
    }
    bool IsInsideHighlight(Engine::Vector2) override { return false; }
    bool IsTutorialDone() override { return false; }
    bool IsEventDone(const std::string&) override { return false; }
    bool IsEventForcedToTrigger(const std::string&) override { return false; }
    void SetPaddingValue(float) override {}
    void SetByPass(bool) override {}
    std::string GetTriggeredEventName() override { return {}; }
    std::vector<std::string> triggered;
};

// The real time service (with no endpoint) that notes its start and may fail it.
class FakeTimeService : public TimeService {
public:
    FakeTimeService(std::shared_ptr<Journal> journal, std::string name)
        : TimeService(std::string()), journal_(std::move(journal)), name_(std::move(name)) {}
    // TimeService::Start is not called, so its start work is skipped; the methods not overridden
    // here are the real ones.
    void Start() override {
        journal_->push_back(name_ + "@" + std::to_string(Engine::Time::frameCount()));
        if (failStart) {
            throw std::runtime_error(name_ + " cannot start");
        }
    }
    bool failStart = false;

private:
    std::shared_ptr<Journal> journal_;
    std::string name_;
};

// The real theme data service (it reads the game's themes) that notes its start and may fail it.
class FakeThemeDataService : public ThemeDataService {
public:
    FakeThemeDataService(std::shared_ptr<Journal> journal, std::string name)
        : journal_(std::move(journal)), name_(std::move(name)) {}
    // Like the time fake, this leaves out the start of the base class and keeps the rest of it.
    void Start() override {
        journal_->push_back(name_ + "@" + std::to_string(Engine::Time::frameCount()));
        if (failStart) {
            throw std::runtime_error(name_ + " cannot start");
        }
    }
    bool failStart = false;

private:
    std::shared_ptr<Journal> journal_;
    std::string name_;
};

// Reports success for each request and notes only the one-shot effects. Music and looping effects
// leave no trace, and the playing and muted queries stay false even after PlayMusic or a mute
// call, so a test cannot read audio state back from here.
class FakeAudioService : public FakeService<Corvane::Framework::Services::Audio::IAudioService> {
public:
    using FakeService::FakeService;
    bool PlayMusic(const std::string&, float, float) override { return true; }
    bool StopMusic() override { return true; }
    bool PauseMusic() override { return true; }
    bool UnPauseMusic() override { return true; }
    bool MuteMusic(bool) override { return true; }
    bool IsMusicMuted() override { return false; }
    bool IsMusicPlaying() override { return false; }
    bool PlayLoopingEffect(const std::string&, float, float) override { return true; }
    bool StopLoopingEffect(const std::string&) override { return true; }
    bool PlayEffect(const std::string& i_clipKey, float, float) override {
        effects.push_back(i_clipKey);
        return true;
    }
    // Notes the group key, as no clip is picked from the group. Clip keys and group keys stand in
    // the same list in call order.
    bool PlayRandomEffectFromGroup(const std::string& i_groupKey, float, float) override {
        effects.push_back(i_groupKey);
        return true;
    }
    // The index within the group is dropped, so two calls that differ only in it give equal
    // entries.
    bool PlayEffectFromGroup(const std::string& i_groupKey, int, float, float) override {
        effects.push_back(i_groupKey);
        return true;
    }
    bool MuteEffects(bool) override { return true; }
    bool IsEffectsMuted() override { return false; }
    std::vector<std::string> effects;
};

// Accepts metadata and exceptions and drops them, so a test cannot learn from this fake what was
// reported.
class FakeCrashReporterService
    : public FakeService<Corvane::Framework::Services::CrashReporter::ICrashReporterService> {
public:
    using FakeService::FakeService;
    void AddMetadata(const std::string&,
                     const Corvane::Framework::Services::CrashReporter::MetadataDictionary&) override {}
    void AddMetadata(
        const std::string&,
        Corvane::Framework::Services::CrashReporter::CrashReporterDelegate::MetadataCallback) override {}
    void RemoveMetadata(const std::string&) override {}
    void RecordException(
        const std::exception&,
        const std::optional<Corvane::Framework::Services::CrashReporter::MetadataDictionary>&,
        const std::optional<std::string>&) override {}
};

// Answers both checks with true straight away, without looking at the address. The callback runs
// before the check returns and is called without a test for empty, so callers must pass a real
// one.
class FakeSanctionsCheck : public FakeService<Corvane::Framework::Services::OFAC::IOFACIntegrationService> {
public:
    using FakeService::FakeService;
    void CheckIp(const std::string&, ResultCallback resultCallback) override { resultCallback(true); }
    void CheckStatusForClient(ResultCallback resultCallback) override { resultCallback(true); }
};

// The real data service (it loads the configuration files) that notes its start and counts the
// saved-game calls.
class JournalingDataProvider : public DataProvider {
public:
    explicit JournalingDataProvider(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
    // The entry goes in before the real start, so it is there even if loading throws. There is no
    // failStart here.
    void Start() override {
        journal_->push_back("DataProvider@" + std::to_string(Engine::Time::frameCount()));
        DataProvider::Start();
    }
    void SaveGame() override {
        // Counted before the real call, so the number stands for attempts, including a save that
        // throws.
        ++saves;
        DataProvider::SaveGame();
    }
    std::shared_ptr<SaveData> LoadGame() override {
        // Also counts a load that throws or finds nothing to return.
        ++loads;
        return DataProvider::LoadGame();
    }
    int saves = 0;
    int loads = 0;

private:
    std::shared_ptr<Journal> journal_;
};

// The game's fakes in the slots of the services this build lacks, all sharing one journal; the
// instances stay reachable for the test.
struct GameFakes {
    // Must stay the first member: members are initialised in declaration order, and the fakes
    // below copy this pointer while they are built.
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<FakeAttributionService> attribution =
        std::make_shared<FakeAttributionService>(journal, "Attribution");
    std::shared_ptr<FakeAudioService> audio = std::make_shared<FakeAudioService>(journal, "Audio");
    std::shared_ptr<FakeTimeService> time = std::make_shared<FakeTimeService>(journal, "Time");
    std::shared_ptr<FakeThemeDataService> themeData =
        std::make_shared<FakeThemeDataService>(journal, "ThemeData");
    std::shared_ptr<FakeAdvertisingService> advertising =
        std::make_shared<FakeAdvertisingService>(journal, "Advertising");
    std::shared_ptr<FakeAdManager> adManager = std::make_shared<FakeAdManager>(journal, "AdManager");
    std::shared_ptr<FakeTutorialService> tutorial =
        std::make_shared<FakeTutorialService>(journal, "Tutorial");
    std::shared_ptr<FakeCrashReporterService> crashReporter =
        std::make_shared<FakeCrashReporterService>(journal, "CrashReporter");
    std::shared_ptr<JournalingDataProvider> dataProvider = std::make_shared<JournalingDataProvider>(journal);
    std::shared_ptr<FakeSanctionsCheck> sanctionsCheck =
        std::make_shared<FakeSanctionsCheck>(journal, "SanctionsCheck");

    // Fills the empty game slots with these fakes.
    void FillSlots(GameServiceSlots& slots) const {
        // Each lambda holds its own shared pointer, so the slots keep the fakes alive even if
        // GameFakes goes first. Calling a slot twice gives the same instance, with its records and
        // its failStart flag, not a fresh one.
        slots.Attribution = [s = attribution] { return s; };
        slots.Audio = [s = audio] { return s; };
        slots.Time = [s = time] { return s; };
        slots.ThemeData = [s = themeData] { return s; };
        // The options are ignored: the same fake comes back whatever the game asks for.
        slots.AdProvider = [s = advertising](const AdProviderOptions&) { return s; };
        slots.AdManager = [s = adManager] { return s; };
        slots.Tutorial = [s = tutorial] { return s; };
    }
    // FillSlots, and these fakes in place of the crash reporter, DataProvider and the sanctions
    // check too (the haptic service and the social-network service stay the real ones).
    void FillAllSlots(GameServiceSlots& slots) const {
        // Runs first, and the three slots below are not touched by it, so the two sets do not
        // overwrite each other.
        FillSlots(slots);
        slots.CrashReporter = [s = crashReporter] { return s; };
        slots.DataProvider = [s = dataProvider] { return s; };
        slots.SanctionsCheck = [s = sanctionsCheck] { return s; };
    }
};

}  // namespace GameTestSupport
