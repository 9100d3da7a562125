#pragma once

// Stand-ins for the services the compliance service injects, a scripted consent backend, and a
// fixture that boots the service on the shipped compliance canvas with a player of its own.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/EnumNames.h"
#include "engine/Application.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/UrlOpener.h"
#include "framework/analytics/AttributionSdk.h"
#include "framework/analytics/AttributionSdkAnalyticsAdapter.h"
#include "framework/analytics/DesktopAttributionSdk.h"
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/IQNDLPersonalDataAccessService.h"
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/PersonalDataAccessNotAuthorizedException.h"
#include "framework/consent/Adapters/IComplianceAdapter.h"
#include "framework/consent/Adapters/Response/AcceptToSResponse.h"
#include "framework/consent/Adapters/Response/GetLastAmendedLegalResponse.h"
#include "framework/consent/Adapters/Response/GetUserDataResponse.h"
#include "framework/consent/ComplianceService.h"
#include "framework/consent/UI/ComplianceCanvas.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Infra/ApplicationInfo.h"
#include "framework/core/Infra/DefaultApplicationInfo.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Net/Rest/Response/RestErrorResponse.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/interfaces/Core/Compliance/IQNDLCoreComplianceService.h"
#include "framework/interfaces/Services/Analytics/IAnalyticsService.h"
#include "tests/framework/compliance/FakeTrackingCompliance.h"
#include "tests/framework/consent/DialogTestSupport.h"
#include "tests/support/SilentAnalyticsService.h"

namespace ComplianceTest {

namespace Compliance = Corvane::Framework::Services::Compliance;
namespace Analytics = Corvane::Framework::Services::Analytics;
namespace CoreCompliance = Corvane::Framework::Core::Compliance;
namespace Pda = Corvane::Framework::Core::Compliance::Services::PersonalDataAccess;
namespace Rest = Corvane::Framework::Core::Network::Rest;
using Compliance::ComplianceService;
using Compliance::ConsentStatus;
using Compliance::UI::ComplianceDialogController;
using Compliance::UI::DialogOptions;
using Compliance::UI::DialogOptionsMap;
using Compliance::UI::DialogType;
using Corvane::Framework::Core::Services::Base::AbstractService;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using Json = nlohmann::ordered_json;
using Lines = std::vector<std::string>;

// A key-value store in memory that notes every write as "key=value" (with " flush" when asked).
class FakeStore final : public AbstractService,
                        public Corvane::Framework::Services::Persistence::IPersistencyService {
public:
    using Value = std::variant<bool, std::int32_t, std::string>;
    // Seeded directly by the fixture's Put, which bypasses the setters, so seeding leaves no line
    // in writes.
    std::map<std::string, Value> values;
    // Holds lines from SetInt, SetString and SetBool alone; Remove and DeleteAll change the values
    // without leaving a line here.
    Lines writes;
    int persistDataCalls = 0;

    void Awake() override {}
    void Start() override {}
    void Destroy() override {}

    ::Base::HandlerId AddOnAdapterFailed(AdapterFailedHandler) override { return 0; }
    // Adapter failures do not occur here: the handler is dropped on adding, the id is 0, and
    // removing it reports that nothing was found.
    [[nodiscard]] bool RemoveOnAdapterFailed(::Base::HandlerId) override { return false; }
    // Key listeners are dropped as well, so a write to this store notifies nobody.
    void AddListener(const std::string&,
                     Corvane::Framework::Services::Persistence::OnKeyChangedEvent) override {}
    void RemoveListener(const std::string&,
                        const Corvane::Framework::Services::Persistence::OnKeyChangedEvent&) override {}
    // Float and long values are discarded and their getters return the caller's default, so such a
    // key looks unwritten to HasKey and GetKeys too.
    void SetFloat(const std::string&, float, bool) override {}
    void SetLong(const std::string&, std::int64_t, bool) override {}
    // The last setter decides the type held under a key: after SetInt on a key that held a bool,
    // GetBool on it gives its default.
    void SetInt(const std::string& key, std::int32_t value, bool flush) override {
        values[key] = value;
        Note(key, std::to_string(value), flush);
    }
    void SetString(const std::string& key, const std::string& value, bool flush) override {
        values[key] = value;
        Note(key, value, flush);
    }
    void SetBool(const std::string& key, bool value, bool flush) override {
        values[key] = value;
        Note(key, value ? "true" : "false", flush);
    }
    void Remove(const std::string& key) override { values.erase(key); }
    void DeleteAll() override { values.clear(); }
    // The keys come out sorted, as the map keeps them, and not in the order of writing.
    std::vector<std::string> GetKeys() override {
        std::vector<std::string> keys;
        for (const auto& entry : values) {
            keys.push_back(entry.first);
        }
        return keys;
    }
    void PersistData() override { ++persistDataCalls; }
    bool HasKey(const std::string& key) const override { return values.count(key) != 0; }
    float GetFloat(const std::string&, float def) override { return def; }
    std::int64_t GetLong(const std::string&, std::int64_t def) override { return def; }
    // The type of the default picks the template argument of Get, so it has to be exactly one of
    // the alternatives of Value.
    std::int32_t GetInt(const std::string& key, std::int32_t def) override { return Get(key, def); }
    std::string GetString(const std::string& key, const std::string& def) override { return Get(key, def); }
    bool GetBool(const std::string& key, bool def) override { return Get(key, def); }

    // The writes of one key, in order.
    Lines WritesOf(const std::string& key) const {
        Lines out;
        for (const std::string& w : writes) {
            // The equals sign is part of the prefix so that a key does not match a longer one:
            // "Status" finds "Status=1" but not "StatusSynced=true".
            if (w.starts_with(key + "=")) {
                out.push_back(w);
            }
        }
        return out;
    }

private:
    // A missing key and a key holding another type both give the default, so a test that seeds the
    // wrong type sees the same result as one that seeds nothing.
    template <class T>
    T Get(const std::string& key, T def) const {
        auto it = values.find(key);
        if (it == values.end()) {
            return def;
        }
        // Asking by pointer yields null on a type mismatch, where std::get by reference would
        // throw.
        const T* value = std::get_if<T>(&it->second);
        return value ? *value : def;
    }
    // SetBool("k", true, true) is noted as "k=true flush" and SetInt("k", 2, false) as "k=2".
    // Tests compare these texts exactly, so a change of format changes their expectations.
    void Note(const std::string& key, const std::string& value, bool flush) {
        writes.push_back(key + "=" + value + (flush ? " flush" : ""));
    }
};

// A fixed player: the same id each time and never a first install, so differences between starts
// come from the other fakes.
class FakeUser final : public AbstractService, public Corvane::Framework::Services::User::IUserService {
public:
    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    std::string GetUserId() override { return "user-1"; }
    bool IsFirstInstall() override { return false; }
};

// Notes every "gdpr_funnel" event as "type/step" (plus "/legal_version" when sent) and gives the
// adapter set as the one with the attribution SDK's implementation id.
class FakeAnalytics final : public TestSupport::SilentAnalyticsService {
public:
    // With type "a", step "b" and legal_version "3" the line is "a/b/3"; without a type it is
    // "<absent>/b".
    Lines funnel;
    // Null until a test sets it, and then a lookup of the SDK's id finds nothing either.
    std::shared_ptr<Analytics::IAnalyticsAdapter> attributionAdapter;

    void TrackEvent(const std::string& eventName, const Analytics::AnalyticsTextMap* data) override {
        // Other events, and a funnel event sent without any data, leave no trace in funnel.
        if (eventName != "gdpr_funnel" || !data) {
            return;
        }
        // Keeps a key that was not sent apart from a key sent with a null value, which a plain
        // lookup with an empty fallback would merge.
        auto text = [data](const char* key) {
            auto it = data->find(key);
            return it == data->end() ? std::string("<absent>") : it->second.value_or("<null>");
        };
        std::string line = text("type") + "/" + text("step");
        // The presence of the key decides, not its value: a version sent as null appends
        // "/<null>", while one not sent appends nothing.
        if (data->find("legal_version") != data->end()) {
            line += "/" + text("legal_version");
        }
        // Checked here so that each funnel event of each test is covered. The expectation is not
        // fatal, so a mismatch fails the test but the line is still recorded.
        EXPECT_EQ(text("sdk_version"), "4.0.0");
        funnel.push_back(line);
    }
    std::shared_ptr<Analytics::IAnalyticsAdapter> GetImplementationById(const std::string& id) override {
        return id == "Adjust" ? attributionAdapter : nullptr;
    }
};

// Answers the location request with what the test set; an empty country means an error.
class FakeInstruments final : public AbstractService,
                              public Corvane::Framework::Services::Instruments::IInstrumentsService {
public:
    std::string country = "DE";
    std::string location = "BE";
    // This flag alone selects the error callback; the country is passed on as it is, even when
    // empty.
    bool fail = false;
    int locationRequests = 0;

    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    void GetPublicIp(PublicIpCallback success, ErrorCallback) override { success("198.51.100.7"); }
    void GetPublicIpAndLocation(PublicIpAndLocationCallback success, ErrorCallback error) override {
        // Counted before the outcome is chosen, so failed requests count too. The callback runs
        // inside the request, so the caller has its answer before its own call returns.
        ++locationRequests;
        if (fail) {
            error();
        } else {
            success("198.51.100.7", country, location);
        }
    }
    void GetServerTimestamp(ServerTimestampCallback success, ErrorCallback) override { success(1700000000); }
};

// The identifiers of the device: a text, or refused (not authorized).
class FakeDataAccess final : public AbstractService, public Pda::IQNDLPersonalDataAccessService {
public:
    // An entry has three states: a text is handed out, an entry without a value is refused with an
    // exception, and a key without an entry gives a null result.
    std::map<std::string, std::optional<std::string>> data{
        {Pda::DataAccessLinks::PlatformAdvertisingIdKey, "ad-id"},
        {Pda::DataAccessLinks::PlatformVendorIdKey, "vendor-id"}};

    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    Pda::DataAccessLinks& DataLinks() override { return links_; }
    Pda::PersonalData GetData(std::string_view key) override {
        // The map compares std::string keys, so the view is copied into a string for the lookup.
        auto it = data.find(std::string(key));
        if (it == data.end()) {
            return nullptr;
        }
        // Thrown only for an entry that exists but is empty; erasing the entry instead tests the
        // path where no data is available.
        if (!it->second) {
            throw Pda::PersonalDataAccessNotAuthorizedException(std::string(key), "test");
        }
        return std::make_shared<const ::Base::Value>(*it->second);
    }
    std::shared_ptr<Pda::IPersonalDataAccessProvider> GetDataAccessProvider(std::string_view) override {
        return nullptr;
    }
    void AddDataAccessProvider(std::shared_ptr<Pda::IPersonalDataAccessProvider>) override {}
    void RemoveDataAccessProvider(std::string_view) override {}
    bool HasDataAccessProvider(std::string_view) override { return false; }

private:
    Pda::DataAccessLinks links_;
};

// The core compliance service of a device without app-tracking support.
class FakeCoreCompliance final : public FakeTrackingCompliance {
public:
    // Set in the constructor, so it holds for each new instance; a test can still change the flag
    // afterwards and before Boot.
    FakeCoreCompliance() { trackingSupported = false; }
};

// The consent backend, scripted: every call is noted as "path {request JSON}" and answered when the
// test pumps it (the fixture does, before each frame): by default with success; a path set to
// fail answers with an error; a held path keeps its calls until released.
class ScriptedAdapter final : public Compliance::Adapters::IComplianceAdapter {
public:
    struct Call {
        std::string path;
        Json request;
    };
    // Only a record. The answers wait in pending_, so a test may clear this list between frames,
    // as the kill test does, without losing any answer.
    std::vector<Call> calls;
    // Read when the call is answered and not when it is made, so a test can still decide the
    // outcome of a request that is already waiting.
    std::map<std::string, bool> failing;
    // Setting the path back to false releases its calls, which are then answered by the next Pump.
    std::map<std::string, bool> held;
    // Without a value the amended request still succeeds, but its response carries no version. It
    // is read at answer time, like userdata.
    std::optional<std::string> amendedVersion;
    Json userdata = Json::object();

    Lines Paths() const {
        Lines out;
        for (const Call& c : calls) {
            out.push_back(c.path);
        }
        return out;
    }
    // Searches backwards to find the newest call. The pointer leads into calls, so it must not be
    // used after another request is recorded or the list is cleared; null means the path was never
    // called.
    const Call* Last(const std::string& path) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
            if (it->path == path) {
                return &*it;
            }
        }
        return nullptr;
    }
    // Answers every waiting call whose path is not held.
    void Pump() {
        // The queue is moved aside first because an answer may make the service send another
        // request. That request lands in the now empty pending_ and waits for the next Pump,
        // instead of changing the container being walked.
        std::deque<Pending> waiting;
        waiting.swap(pending_);
        for (Pending& p : waiting) {
            if (held[p.path]) {
                // Held calls keep their order among themselves, but go behind requests made by
                // answers given earlier in this pass.
                pending_.push_back(std::move(p));
            } else {
                p.answer();
            }
        }
    }

// The operations differ only in request type and path, so the macro writes each override as a
// single call to Record. The handlers are taken by value and moved on, since they must outlive the
// call.
#define SCRIPTED(Op, Req, path)                                                                       \
    void Op(const Compliance::Adapters::Request::Req& request, SuccessHandler ok, ErrorHandler error) \
        override {                                                                                    \
        Record(path, request, std::move(ok), std::move(error));                                       \
    }
    // The path given here is the key for failing, held and Last, so tests must spell it exactly
    // the same way.
    SCRIPTED(AcceptToS, AcceptToSRequest, "/accept")
    SCRIPTED(AcceptConsent, AcceptConsentRequest, "/consent/accept")
    SCRIPTED(DenyConsent, DenyConsentRequest, "/consent/deny")
    SCRIPTED(AcceptCCPA, CCPAStatusRequest, "/ccpa/accept")
    SCRIPTED(DenyCCPA, CCPAStatusRequest, "/ccpa/deny")
    SCRIPTED(DenyCCPAAttributionSdk, CCPAStatusAttributionSdkRequest, "/ccpa/adjust/delete")
    SCRIPTED(ShowPersonalDataRequest, ShowPersonalDataRequestRequest, "/personal-data/show")
    SCRIPTED(VerifyEmailForShowPersonalData, VerifyEmailForShowPersonalDataRequest,
             "/personal-data/verify-email")
    SCRIPTED(DeletePersonalDataRequest, DeletePersonalDataRequestRequest, "/personal-data/delete")
    SCRIPTED(GetTextRequest, GetTextRequest, "/get-text")
    SCRIPTED(GetLanguageContentRequest, GetLanguageContentRequest, "/get-language-content")
    SCRIPTED(GetUserData, GetUserDataRequest, "/get-user-data")
    SCRIPTED(GetLastAmendedLegal, GetLastAmendedLegalRequest, "/legal/amended")
#undef SCRIPTED

private:
    // One unanswered request: the path lets Pump check whether it is held, and the closure owns
    // both handlers until one of them is called.
    struct Pending {
        std::string path;
        std::function<void()> answer;
    };
    template <class R>
    void Record(const std::string& path, const R& request, SuccessHandler ok, ErrorHandler error) {
        Json body;
        // Serialised at once because the request is only a reference; the record therefore shows
        // the request as it was when sent.
        request.WriteJson(body);
        calls.push_back({path, body});
        // Nothing is answered here, so the service never sees a reply inside its own call. The
        // closure uses this adapter's settings, and being stored in its own queue it is dropped
        // along with it.
        pending_.push_back({path, [this, path, ok = std::move(ok), error = std::move(error)] {
                                if (failing[path]) {
                                    Rest::Response::RestErrorResponse response;
                                    response.errorMessage = "scripted failure";
                                    error(response, "scripted failure");
                                } else if (path == "/legal/amended") {
                                    // This path and the user data path need their own response
                                    // types, because they carry a payload that the test sets.
                                    Compliance::Adapters::Response::GetLastAmendedLegalResponse response;
                                    response.status = "ok";
                                    response.version = amendedVersion;
                                    ok(response, "{}");
                                } else if (path == "/get-user-data") {
                                    Compliance::Adapters::Response::GetUserDataResponse response;
                                    response.status = "ok";
                                    response.userdata = userdata;
                                    ok(response, "{}");
                                } else {
                                    // The remaining paths share one response type, of which only
                                    // the status is filled in.
                                    Compliance::Adapters::Response::AcceptToSResponse response;
                                    response.status = "ok";
                                    ok(response, "{}");
                                }
                            }});
    }
    std::deque<Pending> pending_;
};

// The device as the application facts report it, with a locale the test sets.
class FakeApplicationInfo final : public Corvane::Framework::Core::Infra::DefaultApplicationInfo {
public:
    // Shares the string with the fixture instead of copying it, so a locale changed by the test is
    // seen by the next CurrentLocale call, even on an instance made earlier.
    explicit FakeApplicationInfo(std::shared_ptr<std::string> locale) : locale_(std::move(locale)) {}
    std::string CurrentLocale() const override { return *locale_; }

private:
    std::shared_ptr<std::string> locale_;
};

// The shipped compliance canvas on a portrait screen, the fakes registered with the service
// locator, and the service made with a scripted backend, a recording URL opener and a quit that
// only counts. Boot() registers and starts it.
class ComplianceServiceTest : public DialogTest::ResourcesTest {
protected:
    // Must have run before Boot, Put or any change to a fake, because it replaces the fakes; a
    // pointer kept from before refers to the old ones.
    void SetUp() override {
        DialogTest::ResourcesTest::SetUp();
        // Fresh state, also for a test that runs its rows through TearDown and SetUp.
        *locale = "en_US";
        store = std::make_shared<FakeStore>();
        user = std::make_shared<FakeUser>();
        analytics = std::make_shared<FakeAnalytics>();
        instruments = std::make_shared<FakeInstruments>();
        access = std::make_shared<FakeDataAccess>();
        core = std::make_shared<FakeCoreCompliance>();
        events.clear();
        deletions = 0;
        quits = 0;
        resources.emplace();
        auto& ctx = Corvane::Framework::Core::Context::Context::GetInstance();
        ctx.CreateContext("ctx/common", false);
        (void)ctx.PutData("ctx/common", "appid", std::string("app-test"), true);  // the context exists
        Compliance::UI::ComplianceCanvas::RegisterTemplates();
        // The creator copies the shared pointer, so each instance it makes reads the fixture's one
        // locale string.
        Corvane::Framework::Core::Infra::ApplicationInfo::SetPlatformCreator(
            [l = locale] { return std::make_unique<FakeApplicationInfo>(l); });
        // Reachability is process-wide and TearDown leaves it alone, so this line is what undoes
        // an Offline call of an earlier test.
        Engine::Application::internetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        opener = std::make_shared<Engine::RecordingUrlOpener>();
        Engine::Application::SetUrlOpener(opener);
        sdk = std::make_shared<Analytics::AttributionSdk::DesktopAttributionSdk>();
        Analytics::AttributionSdk::Current(sdk);
        // The same fake is reachable through the core service and, once booted, through the
        // locator, so a change to its data shows on both ways.
        core->personalDataAccess = access;
        adapter = std::make_shared<ScriptedAdapter>();
        // The adapter has to exist by now, since the service receives it on construction. The
        // first argument is the callback counted in deletions.
        service = std::make_shared<ComplianceService>([this] { ++deletions; }, adapter);
        // Replaces the quit action, so a test can check that the service asked to quit without
        // ending the test program.
        service->SetQuitApplication([this] { ++quits; });
        // Sets the service's logger to Debug, so that tests can look for its detailed lines with
        // Logged.
        Corvane::Framework::Logging::Logger::Factory::Create<ComplianceService>().Level(
            Corvane::Framework::Logging::LogLevel::Debug);
    }
    void TearDown() override {
        // The fixture gives up its service first, while the URL opener, the SDK and the resources
        // it was set up with are still in place.
        service.reset();
        // This opener, the SDK and the platform creator are process-wide; they are cleared so that
        // the next test does not pick up objects of this one.
        Engine::Application::SetUrlOpener(nullptr);
        Analytics::AttributionSdk::Current(nullptr);
        Corvane::Framework::Core::Infra::ApplicationInfo::SetPlatformCreator(nullptr);
        resources.reset();
        DialogTest::ResourcesTest::TearDown();
    }

    // Whether any engine log line holds the text.
    bool Logged(std::string_view text) {
        // Matches any part of a line, so a short text may also match an unrelated entry.
        for (const Engine::LogEntry& e : Log().Entries()) {
            if (e.text.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // Registers the fakes and the service (which starts), with the dialogs subscribed to.
    // Over the in-memory store unless given another persistence service.
    void Boot(std::shared_ptr<Corvane::Framework::Services::Persistence::IPersistencyService> persistence =
                  nullptr) {
        ServiceBatch batch;
        // With a persistence service passed in, as in the kill test, the in-memory store is not
        // registered: Put and Returning then have no effect on the boot, and store->writes stays
        // empty.
        batch.Add<Corvane::Framework::Services::Persistence::IPersistencyService>(
            persistence
                ? persistence
                : std::shared_ptr<Corvane::Framework::Services::Persistence::IPersistencyService>(store));
        batch.Add<Corvane::Framework::Services::User::IUserService>(user);
        batch.Add<Analytics::IAnalyticsService>(analytics);
        batch.Add<Corvane::Framework::Services::Instruments::IInstrumentsService>(instruments);
        batch.Add<CoreCompliance::IQNDLCoreComplianceService>(core);
        batch.Add<Pda::IQNDLPersonalDataAccessService>(access);
        batch.Add<Compliance::IComplianceService>(service);
        // Subscribed before the services are loaded, because loading starts the service and an
        // event raised during the start would otherwise be missed.
        service->AddOnBootChecksCompleted(
            [this](Compliance::IComplianceService&, const Compliance::ComplianceEventArgs& a) {
                // The kill test recognises a finished boot by the "boot(" prefix, so the prefix
                // must stay as it is.
                events.push_back("boot(" + Base::EnumName(a.ConsentStatus()) + ")");
            });
        service->AddOnGDPRConsentChanged(
            [this](Compliance::IComplianceService&, const Compliance::ComplianceEventArgs& a) {
                events.push_back("gdpr(" + Base::EnumName(a.ConsentStatus()) + ")");
            });
        service->AddOnCCPAConsentChanged(
            [this](Compliance::IComplianceService&, const Compliance::ComplianceEventArgs& a) {
                events.push_back("ccpa(" + Base::EnumName(a.ConsentStatus()) + ")");
            });
        // A failed assertion leaves only Boot, and the calling test goes on; a test that cannot
        // continue has to check for a fatal failure itself.
        ASSERT_TRUE(ServiceLocator::Instance().LoadServices(batch));
    }
    // Frames of 1/60 s, the backend answering before each.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // Pumping first means that a request made in one frame is answered before the next
            // one. After Step(1) a request made in that frame is still waiting, and the following
            // Step answers it.
            adapter->Pump();
            player.Step(1.0f / 60.0f);
        }
    }
    // For tests that know a dialog controller exists: the expectation reports a missing one but
    // does not stop the test. Where there may be none, ask Current.
    ComplianceDialogController& Controller() {
        ComplianceDialogController* c = service->GetDialogController();
        EXPECT_TRUE(c);
        return *c;
    }
    // A controller that does not exist yet reads the same as one showing no dialog.
    DialogType Current() {
        ComplianceDialogController* c = service->GetDialogController();
        return c ? c->CurrentDialogType() : DialogType::None;
    }
    // Call it after SetUp, which makes the network reachable again.
    void Offline() { Engine::Application::internetReachability(Engine::NetworkReachability::NotReachable); }
    // The delivered ad-network list.
    void WriteNetworkList(const std::string& json) {
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // the next line runs; a second call replaces the content. It needs the resources copy,
        // which exists only between SetUp and TearDown.
        std::ofstream(resources->Path() / "NetworkList.json") << json;
    }
    // The value must have the type the service reads the key with, or the service sees its
    // default. Seed before Boot if the start is to find it.
    void Put(const std::string& key, FakeStore::Value value) { store->values[key] = std::move(value); }
    void ContextFlag(const char* key, bool value) {
        auto& ctx = Corvane::Framework::Core::Context::Context::GetInstance();
        ctx.CreateContext("GDPRClientService", false);
        (void)ctx.PutData("GDPRClientService", key, value, true);  // the context exists
    }
    // A returning player who accepted the terms and whose locale is stored.
    void Returning(const std::string& at = "en_US") {
        *locale = at;
        // The consent keys stay unset, so a test about a player who has already answered the
        // consent dialog must put those itself. The locale is both current and stored, so the two
        // agree.
        Put(ComplianceService::Keys::TermsOfServicesStatus, true);
        Put(ComplianceService::Keys::TermsOfServicesStatusSynced, true);
        Put(ComplianceService::Keys::OriginalLocale, at);
    }

    // Optional so that SetUp and TearDown decide when the copy is made and removed, instead of the
    // fixture's own construction and destruction.
    std::optional<DialogTest::ResourcesCopy> resources;
    // Created once and only written through afterwards; replacing the pointer after SetUp would
    // cut off the platform creator, which holds the first string.
    std::shared_ptr<std::string> locale = std::make_shared<std::string>("en_US");
    std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
    std::shared_ptr<FakeUser> user = std::make_shared<FakeUser>();
    std::shared_ptr<FakeAnalytics> analytics = std::make_shared<FakeAnalytics>();
    std::shared_ptr<FakeInstruments> instruments = std::make_shared<FakeInstruments>();
    std::shared_ptr<FakeDataAccess> access = std::make_shared<FakeDataAccess>();
    std::shared_ptr<FakeCoreCompliance> core = std::make_shared<FakeCoreCompliance>();
    std::shared_ptr<ScriptedAdapter> adapter;
    std::shared_ptr<ComplianceService> service;
    std::shared_ptr<Engine::RecordingUrlOpener> opener;
    std::shared_ptr<Analytics::AttributionSdk::DesktopAttributionSdk> sdk;
    // Boot, GDPR and CCPA events share this list, so a test can check their order relative to each
    // other.
    Lines events;
    int deletions = 0;
    int quits = 0;
};

}  // namespace ComplianceTest
