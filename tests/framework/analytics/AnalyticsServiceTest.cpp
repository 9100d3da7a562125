/*
 * Checks how AnalyticsService picks its adapters, boots them, forwards calls to them and reacts to
 * consent and persistence events. Most tests boot a service through the fixture, either over
 * RecordingAdapter objects or over the adapters the service chooses itself from the settings and
 * platform. The recorders of one test write to a single journal, so the order of calls across
 * adapters can be compared as a list of strings. Because booting already writes to that journal,
 * tests clear it before the calls they want to compare.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/analytics/AttributionSdkAnalyticsAdapter.h"
#include "framework/analytics/AttributionSdkEvents.h"
#include "tests/framework/analytics/ServiceFixture.h"

namespace {

using namespace AnalyticsTest;
using Analytics::AnalyticsService;
using Analytics::AnalyticsTextMap;
using Analytics::ATTAttributionSdkAdapterRunMode;
using Analytics::IAnalyticsAdapter;
using Choice = AnalyticsService::AttributionChoice;
using RunMode = ATTAttributionSdkAdapterRunMode;
using Status = Att::AppTrackingAuthorizationStatus;
using ::testing::ElementsAre;

// A back end that writes every call into a shared journal.
class RecordingAdapter final : public IAnalyticsAdapter {
public:
    // The journal is held by reference and must outlive the adapter. Passing false for ready gives
    // an adapter that starts but still reports itself not ready.
    RecordingAdapter(std::string id, std::vector<std::string>& journal, bool ready = true)
        : id_(std::move(id)), journal_(journal), readyAfterStart_(ready) {}

    // Listeners go into real handler lists, so a test can raise a session event itself and see who
    // is called.
    void AddOnSessionEnding(const SessionListener& l) override { ending.Add(l); }
    void RemoveOnSessionEnding(const SessionListener& l) override { ending.Remove(l); }
    void AddOnSessionEnded(const SessionListener& l) override { ended.Add(l); }
    void RemoveOnSessionEnded(const SessionListener& l) override { ended.Remove(l); }
    void AddOnSessionCreated(const SessionListener& l) override { created.Add(l); }
    void RemoveOnSessionCreated(const SessionListener& l) override { created.Remove(l); }
    void SetService(Analytics::IAnalyticsService* s) override {
        service = s;
        Note("SetService");
    }
    Analytics::IAnalyticsService* GetService() override { return service; }
    ::Base::Value CreateServerRevenueEvent(int amount, const AnalyticsTextMap*) override {
        Note("CreateServerRevenueEvent");
        // The id in the result shows which adapter answered: adapter B asked for 5 gives "B:5".
        return ::Base::Value(id_ + ":" + std::to_string(amount));
    }
    void TrackRevenue(int amount, const AnalyticsTextMap* p) override {
        Note("TrackRevenue " + std::to_string(amount));
        // Only the address is kept, to check that the service hands on the caller's own map; it
        // may dangle once the call is over.
        lastData = p;
    }
    void TrackEvent(const std::string& name, const AnalyticsTextMap* data) override {
        Note("TrackEvent " + name);
        lastData = data;
        // A copy of the contents outlives the call, for payloads whose map the test does not own.
        // A null map gives an empty optional, which stays distinct from an empty map.
        lastCopy = data ? std::optional<AnalyticsTextMap>(*data) : std::nullopt;
    }
    void AddConfigFromContext(const std::string& key, ConfigProvider) override { Note("AddConfig " + key); }
    void RemoveConfigFromContext(const std::string& key) override { Note("RemoveConfig " + key); }
    void Start() override {
        Note("Start");
        // Readiness is decided here and not in the constructor, so an adapter that was never
        // started reports false whatever it was built with.
        ready_ = readyAfterStart_;
    }
    void Awake() override { Note("Awake"); }
    void Destroy() override { Note("Destroy"); }
    bool IsReady() override { return ready_; }
    std::string GetImplementationId() override { return id_; }
    void DestroyAnalyticsData() override { Note("DestroyAnalyticsData"); }
    void Enable(bool on) override { Note(on ? "Enable True" : "Enable False"); }

    Analytics::IAnalyticsService* service = nullptr;
    // The start value is neither null nor the address of a real map, so a check for nullptr passes
    // only after a call that really passed null. It must not be dereferenced.
    const AnalyticsTextMap* lastData = reinterpret_cast<const AnalyticsTextMap*>(1);
    std::optional<AnalyticsTextMap> lastCopy;
    CoreCompliance::HandlerList<SessionListener> ending, ended, created;

private:
    // Entries read as id, space, call, for example "A TrackEvent level_start".
    void Note(const std::string& what) { journal_.push_back(id_ + " " + what); }

    std::string id_;
    std::vector<std::string>& journal_;
    bool readyAfterStart_;
    bool ready_ = false;
};

// Adds the shared journal and typed handles on the recorders to the service fixture.
class AnalyticsServiceTest : public ServiceFixture {
protected:
    // The service's list holds its adapters by their interface, so the typed pointers are kept in
    // recording as well. Both keep the given order: recording[1] is the second adapter of the
    // service at boot.
    std::shared_ptr<AnalyticsService> BootWith(std::vector<std::shared_ptr<RecordingAdapter>> adapters) {
        recording = adapters;
        AnalyticsService::AdapterList list(adapters.begin(), adapters.end());
        return Boot(std::make_shared<AnalyticsService>(std::move(list)));
    }
    std::shared_ptr<RecordingAdapter> Recording(const std::string& id, bool ready = true) {
        return std::make_shared<RecordingAdapter>(id, journal, ready);
    }

    std::vector<std::string> journal;
    std::vector<std::shared_ptr<RecordingAdapter>> recording;
};

// The choice is a static function of its three arguments, so this table needs no fixture and no
// booted service.
TEST(AnalyticsServiceChoiceTest, TheAttributionBackEndFollowsRunModePlatformAndConsent) {
    struct Case {
        RunMode mode;
        Platform platform;
        bool consent;
        Choice choice;
    };
    // Consent decides only in the two iOS rows with Off: true gives the SDK, false gives none. In
    // the editor the three modes other than Normal give the mock, and values outside the enum,
    // made by the casts, give none even with consent.
    const std::vector<Case> cases = {
        {RunMode::Normal, Platform::Android, false, Choice::AttributionSdk},
        {RunMode::Normal, Platform::Ios, false, Choice::AttributionSdk},
        {RunMode::Normal, Platform::EngineEditor, false, Choice::AttributionSdk},
        {RunMode::Off, Platform::Ios, true, Choice::AttributionSdk},
        {RunMode::Off, Platform::Ios, false, Choice::None},
        {RunMode::RunOffline, Platform::Ios, true, Choice::None},
        {RunMode::RunDisabled, Platform::Ios, true, Choice::None},
        {RunMode::Off, Platform::EngineEditor, false, Choice::Mock},
        {RunMode::RunOffline, Platform::EngineEditor, true, Choice::Mock},
        {RunMode::RunDisabled, Platform::EngineEditor, false, Choice::Mock},
        {RunMode::Off, Platform::Android, false, Choice::AttributionSdk},
        {RunMode::RunOffline, Platform::Unknown, false, Choice::AttributionSdk},
        {RunMode::RunDisabled, Platform::Amazon, true, Choice::AttributionSdk},
        {static_cast<RunMode>(4), Platform::Android, true, Choice::None},
        {static_cast<RunMode>(-1), Platform::Ios, true, Choice::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::Base::EnumName(c.mode) + " " + ::Base::EnumName(c.platform) +
                     (c.consent ? " +" : " -"));
        EXPECT_EQ(AnalyticsService::ChooseAttributionAdapter(c.mode, c.platform, c.consent), c.choice);
    }
}

TEST_F(AnalyticsServiceTest, TheGameSettingsGiveTheOwnClientThenTheAttributionSdkOnAndroidAndIos) {
    for (Platform platform : {Platform::Android, Platform::Ios}) {
        SCOPED_TRACE(::Base::EnumName(platform));
        // With nullopt in place of a list the service builds its own adapters for the platform,
        // unlike in BootWith.
        auto service = std::make_shared<AnalyticsService>(std::nullopt, platform);
        Boot(service);
        EXPECT_THAT(Ids(*service), ElementsAre("CorvaneAnalytics", "Adjust"));
        EXPECT_TRUE(service->IsReady());
        EXPECT_EQ(service->Environment(), Corvane::Framework::Core::Infra::Environment::Production);
        // Ends this service before the next platform's one is booted.
        service->Destroy();
    }
}

TEST_F(AnalyticsServiceTest, OffOnIosWaitsForConsentAndAnotherRunModeLeavesTheOwnClientAlone) {
    Put("ATTAdjustRunMode", RunMode::Off);
    auto service = BootDefault(Platform::Ios);
    EXPECT_THAT(Ids(*service), ElementsAre("CorvaneAnalytics"));
    // Waiting for consent does not hold the service back: it is ready with its single adapter.
    ASSERT_TRUE(service->IsReady());

    compliance->Change(Status::Authorized);
    EXPECT_THAT(Ids(*service), ElementsAre("CorvaneAnalytics", "Adjust"));
    EXPECT_TRUE(service->Adapters()[1]->IsReady());
    // An adapter added after boot has missed the normal start pass, so this checks that the SDK
    // was started all the same.
    ASSERT_TRUE(sdk->StartedConfig().has_value());
    // From then on it receives every event.
    service->TrackEvent("x", nullptr);
    // The log line serves as evidence that the event got as far as the late adapter; it is counted
    // once, for the one event sent.
    EXPECT_EQ(Said("Event 'x' is not defined for this adapter."), 1u);
}

TEST_F(AnalyticsServiceTest, TheEditorTakesTheMockAndALaterConsentStillAddsTheSdk) {
    Put("ATTAdjustRunMode", RunMode::RunDisabled);
    auto service = BootDefault(Platform::EngineEditor);
    EXPECT_THAT(Ids(*service), ElementsAre("CorvaneAnalytics", "Mock"));
    EXPECT_GE(Said("Mock Analytics starting"), 1u);
    compliance->Change(Status::Authorized);
    // The SDK adapter is appended behind the mock, which keeps its place and is not replaced.
    EXPECT_THAT(Ids(*service), ElementsAre("CorvaneAnalytics", "Mock", "Adjust"));
}

TEST_F(AnalyticsServiceTest, AnUnknownRunModeGivesTheOwnClientAlone) {
    // Android with Off yields the SDK in the choice table, so it is the unknown value that keeps
    // the SDK out here.
    Put("ATTAdjustRunMode", static_cast<RunMode>(9));
    auto service = BootDefault(Platform::Android);
    EXPECT_THAT(Ids(*service), ElementsAre("CorvaneAnalytics"));
}

TEST_F(AnalyticsServiceTest, AppTrackingSequencesSwitchTheSdkAdapterWithoutASecondOne) {
    struct Case {
        const char* name;
        std::vector<Status> sequence;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"denied", {Status::Denied}, {"Adjust Enable False"}},
        {"restricted", {Status::Restricted}, {"Adjust Enable False"}},
        {"not determined", {Status::NotDetermined}, {}},
        {"authorized again", {Status::Authorized}, {"Adjust Enable True"}},
        {"denied then authorized",
         {Status::Denied, Status::Authorized},
         {"Adjust Enable False", "Adjust Enable True"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The id "Adjust" makes the service treat the second recorder as its SDK adapter. Since
        // one is already listed, a consent change must call Enable on it and not append another.
        auto service = BootWith({Recording("CorvaneAnalytics"), Recording("Adjust")});
        // Drops the boot entries, and also whatever the previous row's Destroy wrote.
        journal.clear();
        for (Status status : c.sequence) {
            compliance->Change(status);
        }
        EXPECT_EQ(journal, c.expected);
        EXPECT_THAT(Ids(*service), ElementsAre("CorvaneAnalytics", "Adjust"));
        service->Destroy();
    }
}

TEST_F(AnalyticsServiceTest, CallsFanOutInListOrderWithTheSameMapAndNullStaysNull) {
    auto service = BootWith({Recording("A"), Recording("B")});
    // Boot makes two passes. Each adapter gets its service and then Awake before the next one's
    // turn, and Start begins only when all have been awakened.
    EXPECT_EQ(journal, (std::vector<std::string>{"A SetService", "A Awake", "B SetService", "B Awake",
                                                 "A Start", "B Start"}));
    ASSERT_TRUE(service->IsReady());
    journal.clear();

    const AnalyticsTextMap data{{"k", "v"}};
    service->TrackEvent("level_start", &data);
    // Addresses are compared, not contents: both adapters must see the caller's own map.
    EXPECT_EQ(recording[0]->lastData, &data);
    EXPECT_EQ(recording[1]->lastData, &data);
    service->TrackEvent("no_payload", nullptr);
    EXPECT_EQ(recording[0]->lastData, nullptr);
    EXPECT_EQ(recording[1]->lastData, nullptr);
    service->TrackRevenue(199, nullptr);
    service->AddConfigFromContext("game_index", [] { return std::optional<std::string>("1"); });
    service->RemoveConfigFromContext("game_index");
    service->DestroyAnalyticsData();
    // Six calls to two adapters give twelve entries, and each call reaches B before the next call
    // reaches A.
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "A TrackEvent level_start", "B TrackEvent level_start", "A TrackEvent no_payload",
                           "B TrackEvent no_payload", "A TrackRevenue 199", "B TrackRevenue 199",
                           "A AddConfig game_index", "B AddConfig game_index", "A RemoveConfig game_index",
                           "B RemoveConfig game_index", "A DestroyAnalyticsData", "B DestroyAnalyticsData"}));

    // The lookup is exact and case-sensitive, and an id without a match gives null.
    EXPECT_EQ(service->GetImplementationById("B"), recording[1]);
    EXPECT_EQ(service->GetImplementationById("b"), nullptr);
    EXPECT_EQ(service->GetImplementationById(""), nullptr);
    journal.clear();
    // This call goes to one adapter by id and does not fan out. Without a match it returns a null
    // value and no adapter is touched.
    EXPECT_TRUE(service->CreateServerRevenueEvent("", 5, nullptr).IsNull());
    EXPECT_TRUE(service->CreateServerRevenueEvent("C", 5, nullptr).IsNull());
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(service->CreateServerRevenueEvent("B", 5, nullptr).ToString(), "B:5");
}

TEST_F(AnalyticsServiceTest, TheFirstAdapterNotReadyEndsTheStartAndEveryTrackIsDropped) {
    // B stays not ready after its Start, so the start pass stops there and C is awakened but never
    // started.
    auto service = BootWith({Recording("A"), Recording("B", false), Recording("C")});
    EXPECT_FALSE(service->IsReady());
    EXPECT_EQ(Said("'B' AnalyticsAdapter is not ready. Please check the Config."), 1u);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "C Start"), 0);
    journal.clear();

    service->TrackEvent("e", nullptr);
    service->TrackRevenue(1, nullptr);
    service->PublishEvent(Analytics::AttributionSdkAttributionEvent("adid"));
    EXPECT_TRUE(journal.empty());
    // One message for each of the three dropped calls, PublishEvent included.
    EXPECT_EQ(Said("You cannot use this service, because it is not ready."), 3u);
    // No readiness check for these.
    service->DestroyAnalyticsData();
    // One entry per adapter, even for C, which was never started.
    EXPECT_EQ(journal.size(), 3u);
}

TEST_F(AnalyticsServiceTest, SessionListenersReachOnlyTheAdaptersPresentAtTheCall) {
    auto service = BootWith({Recording("CorvaneAnalytics")});
    int calls = 0;
    // Kept as a named object because removal has to be given the same listener that was added.
    const Analytics::IAnalyticsService::SessionListener listener = [&] { ++calls; };
    service->AddOnSessionCreated(listener);
    compliance->Change(Status::Authorized);  // appends a real SDK adapter
    ASSERT_EQ(service->Adapters().size(), 2u);
    recording[0]->created.Raise();
    EXPECT_EQ(calls, 1);
    // The list now also holds an adapter that joined after the listener was added; removal must
    // still take it off the recorder.
    service->RemoveOnSessionCreated(listener);
    recording[0]->created.Raise();
    EXPECT_EQ(calls, 1);
}

TEST_F(AnalyticsServiceTest, PublishedNoticesReachTheListenersInOrder) {
    auto service = BootWith({Recording("A")});
    std::vector<std::string> seen;
    const Analytics::IAnalyticsService::ImplementationEventDelegate first =
        [&](const Analytics::AnalyticsImplementationEvent& ev) { seen.push_back("1 " + ev.Type()); };
    const Analytics::IAnalyticsService::ImplementationEventDelegate second =
        [&](const Analytics::AnalyticsImplementationEvent& ev) {
            seen.push_back("2 " + ev.ImplementationId());
        };
    // Published before anyone listens. The exact match on seen at the end shows that it is not
    // kept and replayed to later listeners.
    service->PublishEvent(Analytics::AttributionSdkAttributionEvent("none yet"));
    service->AddImplementationEventDelegate(first);
    service->AddImplementationEventDelegate(second);
    service->PublishEvent(Analytics::AttributionSdkIOS14SKANConversionValueUpdateEvent(5));
    EXPECT_THAT(seen, ElementsAre("1 AdjustSKANConversionValueUpdate", "2 Adjust"));
}

TEST_F(AnalyticsServiceTest, WithoutItsContextTheServiceNeverAwakesItsAdaptersNorBecomesReady) {
    // Must come before the boot, since the service looks for its context while awakening.
    Context::Destroy();
    auto service = BootDefault();
    EXPECT_EQ(
        Said("The context 'AnalyticsService' is not defined. Analytics Service will not be initialized."),
        3u);  // twice in Awake, once by the own client's start
    EXPECT_FALSE(service->IsReady());
    // Awake gave up before handing the service to its adapters, so the pointer was never set.
    EXPECT_EQ(service->Adapters()[0]->GetService(), nullptr);
    // The start pass still runs without the context and stops at the own client.
    EXPECT_EQ(Said("'CorvaneAnalytics' AnalyticsAdapter is not ready"), 1u);
    EXPECT_EQ(SDK::ZVA::Client(), nullptr);
}

TEST_F(AnalyticsServiceTest, APersistenceInconsistencyIsTrackedWithItsPayloadAsTexts) {
    auto service = BootWith({Recording("A")});
    // The payload mixes value types: texts pass unchanged, the number 7 becomes "7", and a null
    // value keeps its key with an empty optional.
    persistence->Fail({{"adapter", std::string("PlayerPrefsAdapter")},
                       {"storage_key", std::string("gamesplayed")},
                       {"actual_data", 7},
                       {"actual_data_type", std::string("Int32")},
                       {"missing", ::Base::Value()}});
    EXPECT_EQ(journal.back(), "A TrackEvent data_adapter_inconsistency");
    ASSERT_TRUE(recording[0]->lastCopy.has_value());
    EXPECT_EQ(*recording[0]->lastCopy, (AnalyticsTextMap{{"adapter", "PlayerPrefsAdapter"},
                                                         {"storage_key", "gamesplayed"},
                                                         {"actual_data", "7"},
                                                         {"actual_data_type", "Int32"},
                                                         {"missing", std::nullopt}}));
    service->Destroy();
    // Destroy writes entries of its own; clearing them leaves the journal empty unless the next
    // failure is still tracked.
    journal.clear();
    persistence->Fail({{"adapter", std::string("x")}});
    EXPECT_TRUE(journal.empty());
}

}  // namespace
