/*
 * Boots the application's services in four tiers and answers queries about the result. Init checks
 * the configuration, writes the contexts and loads tier 1; tier 2 waits for that load and for the
 * core compliance service, then runs straight on into tier 3. Tier 4 waits for three flags, set by
 * those loads and by compliance signals, and then the init-completed handlers run. Signals may
 * arrive while a tier is still loading, so each sets its flag and runs a check that returns until
 * the last condition holds. Progress lives in one State, which a reset replaces.
 */
#include "framework/app/ZVApp.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "base/Reset.h"
#include "base/Text.h"
#include "base/TypeName.h"
#include "framework/app/CoreAppConsts.h"
#include "framework/app/CoreConsts.h"
#include "framework/compliance/Core/Compliance/QNDLCoreComplianceAnalyticsHelper.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Context/ContextBuilder.h"
#include "framework/core/EventSystem/EventDispatcher.h"
#include "framework/core/Exceptions/ZVCoreErrors.h"
#include "framework/core/Exceptions/ZVErrorRepository.h"
#include "framework/core/Exceptions/ZVExceptionHelper.h"
#include "framework/core/Infra/ApplicationInfo.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Scene/ITaskSchedulerService.h"
#include "framework/core/Scene/TaskSchedulerService.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/persistence/Adapters/PlayerPrefsAdapter.h"
#include "framework/persistence/IPersistencyService.h"
#include "framework/persistence/PersistencyService.h"

namespace Corvane::Framework::Core::App {

using AppTrackingTransparency::AppTrackingAuthorizationStatus;
using Compliance::IQNDLCoreComplianceService;
using Compliance::QNDLCoreComplianceAnalyticsHelper;
using Core::Services::Base::ServiceBatch;
using Core::Services::Base::ServiceLocator;
using Exceptions::ZVCoreErrors;
using Exceptions::ZVExceptionHelper;
using Framework::Services::ABTest::IABTestService;
using Framework::Services::Analytics::AnalyticsTextMap;
using Framework::Services::Analytics::IAnalyticsService;
using Framework::Services::Attribution::IQNDLAttributionService;
using Framework::Services::Compliance::ComplianceEventArgs;
using Framework::Services::Compliance::IComplianceService;
using Framework::Services::Instruments::IInstrumentsService;
using Framework::Services::Persistence::IPersistencyService;
using Framework::Services::Persistence::PersistencyService;
using Framework::Services::Persistence::Adapters::PlayerPrefsAdapter;
using Framework::Services::User::IUserService;

namespace {

// The event type that the listener added in tier 2 waits for; it must match the type the senders
// dispatch, or their events never reach the analytics service.
constexpr const char* kAnalyticsEventTrack = "analytics_event_track";
constexpr const char* kEventName = "event_name";
// Init does not write this context but looks for it: unless it is there by then, AppId and RunMode
// throw.
constexpr const char* kAnalyticsServiceContext = "AnalyticsService";
// The engine compliance listener is registered under its own class, which the slot names.
constexpr const char* kEngineComplianceListenerName =
    "Corvane.Framework.Core.App.Services.Compliance.EngineComplianceListenerService";

// Number and date formatting here never follows a process culture, so the only culture there is
// is the invariant one; the culture option keeps its checks and log lines and changes nothing.
constexpr const char* kInvariantCultureName = "";
constexpr const char* kInvariantCultureDisplayName = "Invariant Language (Invariant Country)";

using InitCompletedList = std::vector<ZVApp::InitCompletedHandler>;

// Progress of one start-up and the services later calls need. The fields carry no lock, unlike the
// init-completed list, which is made for use from several threads.
struct State {
    bool ctxInitialized = false;
    std::shared_ptr<ZVAppConfig> appConfig;
    // The three conditions of tier 4.
    bool flagComplianceServiceCompletedEventReceived = false;
    // Set once tier 2 and tier 3 have both returned from loading, so tier 4 cannot begin in the
    // middle of either.
    bool flagZVAppCoreInitCompletedEventReceived = false;
    bool flagAppleATTComplianceCompletedEventReceived = false;
    bool flagTier1ServiceLoadCompleted = false;
    bool flagTier2ServiceLoadCompleted = false;
    bool flagTier3ServiceLoadCompleted = false;
    bool flagTier4ServiceLoadCompleted = false;
    // Set by the service's initialized signal, or by tier 1 itself when the application provides
    // no such service.
    bool coreComplianceServiceLoadCompleted = false;
    // Set when a tier begins to load: its signals may come again (the compliance service raises its
    // boot signal after every consent dialog sequence), and a second load would register the tier's
    // services twice.
    bool tier2Begun = false;
    bool tier4Begun = false;
    // Turned on after tier 4 has loaded and before the handlers run; from then on Init returns at
    // once.
    bool initialized = false;
    std::shared_ptr<IQNDLCoreComplianceService> qndlCoreComplianceService;
    std::shared_ptr<IQNDLAttributionService> qndlCoreAttributionService;
    std::shared_ptr<IAnalyticsService> analyticsService;
    // Kept so that the callback can unsubscribe itself with the same handler that tier 1
    // subscribed.
    IQNDLCoreComplianceService::ConsentChangedHandler consentChangedHandler;
};

// Which start-up a handler belongs to: a reset starts a new one, and handlers of an older one,
// still held by services of that time, then do nothing.
std::atomic<std::uint64_t>& Generation() {
    static std::atomic<std::uint64_t> generation{0};
    return generation;
}

// The init-completed handlers, subscribed from any thread. Every change makes a new list, so
// raising the event runs a snapshot without holding the lock (a handler may subscribe again).
// A mutex rather than std::atomic<std::shared_ptr>: GCC 12's library releases that one's inner
// lock with relaxed order after reading the pointer, a data race ThreadSanitizer reports.
class InitCompletedHandlerList {
public:
    // The returned pointer shares ownership, so a caller can go on walking its list after an
    // Update or Clear has put another in its place.
    std::shared_ptr<const InitCompletedList> Snapshot() const {
        std::lock_guard lock(mutex_);
        return list_;
    }
    // Replaces the list with what change makes of a copy of it; a change that returns false
    // leaves the list as it is.
    template <class Change>
    void Update(Change change) {
        // The change runs while the lock is held, and the mutex is not recursive: a change must
        // not call Snapshot, Update or Clear on this list.
        std::lock_guard lock(mutex_);
        auto next = std::make_shared<InitCompletedList>(*list_);
        if (change(*next)) {
            list_ = std::move(next);
        }
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        list_ = std::make_shared<const InitCompletedList>();
    }

private:
    mutable std::mutex mutex_;
    // Starts as an empty list and is replaced only by other lists, so it is never null and a
    // snapshot can be dereferenced without a check.
    std::shared_ptr<const InitCompletedList> list_ = std::make_shared<const InitCompletedList>();
};

InitCompletedHandlerList& InitCompletedHandlers() {
    static InitCompletedHandlerList handlers;
    return handlers;
}

// The one way to the start-up state. The first call also registers the reset hook, which drops the
// state with its service pointers, empties the handler list and raises the generation, so that
// Guarded handlers from before do nothing.
State& S() {
    static State state;
    static const bool registered = ::Base::RegisterReset("Corvane.Framework.Core.App.ZVApp", [] {
        state = State{};
        InitCompletedHandlers().Clear();
        ++Generation();
    });
    (void)registered;
    return state;
}

// Boots one tier's batch. Without a configuration function LoadServices answers true; what goes
// wrong is thrown, and ends the call that loads the tier.
void LoadBatch(const ServiceBatch& batch) {
    (void)ServiceLocator::Instance().LoadServices(batch);
}

Logging::Logger& Log() {
    static Logging::Logger& logger = Logging::Logger::Factory::Create<ZVApp>();
    return logger;
}

std::string B(bool value) {
    return std::string(::Base::BoolText(value));
}

// Compares with "invariant" regardless of ASCII case: "Invariant" and "INVARIANT" match, while
// "invariant " fails on its length of 10 against 9.
bool IsInvariant(const std::string& cultureName) {
    static constexpr std::string_view kInvariant = "invariant";
    if (cultureName.size() != kInvariant.size()) {
        return false;
    }
    for (std::size_t i = 0; i < kInvariant.size(); ++i) {
        char c = cultureName[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != kInvariant[i]) {
            return false;
        }
    }
    return true;
}

void WarnLeftOut(std::string_view serviceName) {
    Log().Warn("The application provides no {0}; start-up goes on without it.", std::string(serviceName));
}

// The slot's service, or null (logged) when the slot is empty or makes none.
template <class I, class Slot, class... A>
std::shared_ptr<I> Make(const Slot& slot, A&&... args) {
    // An empty slot is not called. Callers must expect null and leave the service out of their
    // batch, since start-up goes on without it.
    std::shared_ptr<I> service = slot ? slot(std::forward<A>(args)...) : nullptr;
    if (!service) {
        WarnLeftOut(::Base::TypeName<I>());
    }
    return service;
}

// Runs fn unless the start-up it was subscribed for has been reset since.
template <class F>
auto Guarded(F fn) {
    // The generation is read when the wrapper is made, not when it is called. A handler wrapped at
    // generation 0 runs while the count is 0; after a reset it compares 0 with 1 and returns
    // without touching the new state.
    return [generation = Generation().load(), fn = std::move(fn)](auto&&... args) {
        if (generation == Generation().load()) {
            fn(std::forward<decltype(args)>(args)...);
        }
    };
}

void ApplyCulture(const ZVAppConfig& config) {
    const std::optional<std::string>& culture = config.ForceCultureThreadInfo();
    // No value means that no culture was asked for, and then nothing is logged either.
    if (!culture) {
        return;
    }
    Log().Debug("Current Culture = {0}", std::string(kInvariantCultureName));
    if (IsInvariant(*culture)) {
        Log().Debug("Culture info overwriting for current thread to Invariant");
    } else {
        Log().Debug("Culture info overwriting for current thread: {0}", *culture);
    }
    Log().Debug("Current Culture After Modification = {0}", std::string(kInvariantCultureDisplayName));
}

void RaiseInitCompleted() {
    // Handlers run one after another in the order they were added, on the thread that completed
    // start-up. One added by a running handler is not in this snapshot and is not called in this
    // round; one removed meanwhile still is. An exception from a handler skips those after it.
    std::shared_ptr<const InitCompletedList> handlers = InitCompletedHandlers().Snapshot();
    for (const ZVApp::InitCompletedHandler& handler : *handlers) {
        handler();
    }
}

// Forwards a dispatched event to the analytics service. The payload must hold a non-empty text
// under "event_name"; without one the event is dropped silently.
void TrackAnalyticsEventListener(const std::string& /*eventType*/, const EventSystem::EventPayload& payload) {
    const ::Base::Value* eventName = payload.get(kEventName);
    const std::string* name = eventName ? eventName->TryGet<std::string>() : nullptr;
    if (!name || name->empty()) {
        return;
    }
    AnalyticsTextMap eventData;
    eventData.reserve(payload.size());
    for (const auto& [key, value] : payload) {
        const std::string* text = value.TryGet<std::string>();
        // A value that is not text keeps its key but loses its content: "step" with the text
        // "att_popup_query" is passed on as it is, while a number arrives as an empty optional.
        // Senders therefore turn their values into text first. The "event_name" entry is copied
        // along with the rest.
        eventData.insert_or_assign(key, text ? std::optional<std::string>(*text) : std::nullopt);
    }
    // Tier 2 may have run without an analytics service.
    if (const std::shared_ptr<IAnalyticsService>& analytics = S().analyticsService) {
        // The map is a local of this function, so the pointer is good only until the function
        // returns.
        analytics->TrackEvent(*name, &eventData);
    }
}

// Must run after tier 1 has stored the configuration's services and behind the check of the three
// flags, as it tests none of them itself.
void LoadTier4Services() {
    State& s = S();
    Log().Info("Loading Tier 4 core services...");
    ServiceBatch batch;
    if (std::shared_ptr<IABTestService> abTest =
            Make<IABTestService>(s.appConfig->ServiceFactory.ABTestService)) {
        // The application's callbacks are attached before the batch is loaded, so that results
        // reported while the service starts reach them. Callbacks that are not set are skipped.
        const ZVAppConfig& config = *s.appConfig;
        if (config.OnABTestRegisterSuccessCallback()) {
            abTest->AddOnRegisterTestSuccess(config.OnABTestRegisterSuccessCallback());
        }
        if (config.OnABTestRegisterFailCallback()) {
            abTest->AddOnRegisterTestFail(config.OnABTestRegisterFailCallback());
        }
        if (config.OnABTestExitTestCallback()) {
            abTest->AddOnExitTest(config.OnABTestExitTestCallback());
        }
        if (config.OnABTestBootFlowCompletedCallback()) {
            abTest->AddOnBootFlowCompleted(config.OnABTestBootFlowCompletedCallback());
        }
        batch.Add<IABTestService>(std::move(abTest));
    }
    // Without an A/B test service the batch is empty and is still loaded; tier 4 then counts as
    // done and start-up completes.
    LoadBatch(batch);
    s.flagTier4ServiceLoadCompleted = true;
    Log().Info("Completed starting Tier 4 core services...");
}

// Called after each event that may complete the conditions, in whatever order they come. If the
// boot signal arrives during the tier 3 load, the core flag is still false and this returns; the
// call at the end of tier 2's check then finds all three set and goes on.
void CheckAndContinueLoadingTier4Services() {
    State& s = S();
    if (!s.flagComplianceServiceCompletedEventReceived || !s.flagZVAppCoreInitCompletedEventReceived ||
        !s.flagAppleATTComplianceCompletedEventReceived || s.tier4Begun) {
        return;
    }
    // Set before the load, so that a signal raised while tier 4 is starting comes back here and
    // returns.
    s.tier4Begun = true;
    // Tier 3 is reported as complete here, not where it is loaded, because it also includes the
    // wait for the compliance boot signal.
    Log().Info("Completed starting Tier 3 core services...");
    Log().Debug("Compliance Service boot complete event received... Continuing to initialize...");
    LoadTier4Services();
    // Comes before the handlers, so that one asking Initialized() gets true.
    s.initialized = true;
    Log().Debug("Starting initialization Corvane Core App ended successfully! =============================");
    RaiseInitCompleted();
}

// Passes two of the three gates at once. A repeated boot signal sets the same flags again and is
// stopped by tier4Begun in the check.
void OnComplianceServiceBootCompleteEventHandler() {
    State& s = S();
    s.flagComplianceServiceCompletedEventReceived = true;
    Log().Info(
        "Game running on a non-iOS Device. Do not check if Apple AppTracking supported on current device, "
        "continue "
        "execution.");
    // There is no app-tracking authorisation on this platform: the boot signal stands for its answer too.
    s.flagAppleATTComplianceCompletedEventReceived = true;
    CheckAndContinueLoadingTier4Services();
}

void OnAppleAppTrackingTransparencyConsentChangedCallback(IQNDLCoreComplianceService& sender,
                                                          AppTrackingAuthorizationStatus status) {
    State& s = S();
    // One answer is enough for start-up, so the subscription ends with the first change. The
    // status is just logged: a refusal opens the gate as well as a consent does.
    sender.RemoveOnAppleAppTrackingTransparencyConsentChanged(s.consentChangedHandler);
    Log().Info("=== ZVApp received AppTrackingAuthorizationStatus change signal -- {0}", status);
    // Opens one gate only; tier 4 still needs the compliance service's boot signal and the end of
    // the core load.
    s.flagAppleATTComplianceCompletedEventReceived = true;
    CheckAndContinueLoadingTier4Services();
}

// Loads attribution, instruments, compliance and the task scheduler, as far as the application
// provides them. Returning from here does not mean that compliance has finished; its boot signal
// may come much later.
void LoadTier3Services() {
    State& s = S();
    const ZVAppServiceFactory& factory = s.appConfig->ServiceFactory;
    Log().Info("Loading Tier 3 core services...");
    std::shared_ptr<IComplianceService> compliance =
        Make<IComplianceService>(factory.ComplianceService, s.appConfig->OnDeleteDataFromDeviceCallback());
    if (compliance) {
        // Subscribed before the load, so that a signal raised while the service starts is received.
        compliance->AddOnBootChecksCompleted(Guarded([](IComplianceService&, const ComplianceEventArgs&) {
            OnComplianceServiceBootCompleteEventHandler();
        }));
    }

    ServiceBatch batch;
    if (std::shared_ptr<IQNDLAttributionService> attribution =
            Make<IQNDLAttributionService>(factory.AttributionService)) {
        // Stored for IsFirstInstallSession and GetFirstInstallTimestamp, which give fallback
        // answers until this is set. The copy is taken before the local pointer is moved into the
        // batch.
        s.qndlCoreAttributionService = attribution;
        batch.Add<IQNDLAttributionService>(std::move(attribution));
    }
    if (std::shared_ptr<IInstrumentsService> instruments =
            Make<IInstrumentsService>(factory.InstrumentsService)) {
        batch.Add<IInstrumentsService>(std::move(instruments));
    }
    if (compliance) {
        batch.Add<IComplianceService>(compliance);
    }
    // Made here and not by a slot, so the tier 3 batch holds at least this service.
    batch.Add<Scene::ITaskSchedulerService>(std::make_shared<Scene::TaskSchedulerService>());
    LoadBatch(batch);

    s.flagTier3ServiceLoadCompleted = true;
    Log().Debug("Waiting loading Tier 3 core services for Compliance boot event...");
    if (!compliance) {
        // Nobody will raise the boot signal: its gate counts as passed.
        s.flagComplianceServiceCompletedEventReceived = true;
        // No check follows here: CheckAndContinueLoadingTier2Services sets the third flag when
        // this returns and then runs it, so start-up without a compliance service completes in the
        // same call.
        s.flagAppleATTComplianceCompletedEventReceived = true;
    }
}

void LoadTier2Services() {
    State& s = S();
    const ZVAppServiceFactory& factory = s.appConfig->ServiceFactory;
    Log().Info("Loading Tier 2 core services...");
    // Kept in the state besides the batch, because the event listener below looks the service up
    // there for each event.
    s.analyticsService = Make<IAnalyticsService>(factory.AnalyticsService);

    ServiceBatch batch;
    if (s.analyticsService) {
        batch.Add<IAnalyticsService>(s.analyticsService);
    }
    if (factory.EngineComplianceListenerService) {
        // This slot adds to the batch itself instead of returning a service, so it does not go
        // through Make and needs its own warning.
        factory.EngineComplianceListenerService(batch);
    } else {
        WarnLeftOut(kEngineComplianceListenerName);
    }
    LoadBatch(batch);
    Log().Info("Completed starting Tier 2 core services...");

    // Added after the load, so events dispatched earlier are not forwarded by it. Guarded matters
    // here because the listener may still be registered when a reset has already replaced the
    // state it reads.
    EventSystem::EventDispatcher::AddEventListener(
        kAnalyticsEventTrack, EventSystem::EventDispatchAction(Guarded(TrackAnalyticsEventListener)), false);
    s.flagTier2ServiceLoadCompleted = true;
    // Nothing is awaited between the two tiers, so tier 2 returns only after tier 3 has loaded.
    LoadTier3Services();
}

void CheckAndContinueLoadingTier2Services() {
    State& s = S();
    // Written before the gate, so the log shows each attempt with the flag that held it back.
    Log().Info("=== CheckAndContinueLoadingTier2Services: [_flagTier1ServiceLoadCompleted:" +
               B(s.flagTier1ServiceLoadCompleted) +
               "][_coreComplianceServiceLoadCompleted:" + B(s.coreComplianceServiceLoadCompleted) + "]");
    // Two events lead here, the end of the tier 1 load and the ready signal, and the later one
    // starts tier 2. A signal raised during the tier 1 load finds flagTier1ServiceLoadCompleted
    // false and returns; the call that ends LoadTier1Services goes on from there.
    if (!s.flagTier1ServiceLoadCompleted || !s.coreComplianceServiceLoadCompleted || s.tier2Begun) {
        return;
    }
    s.tier2Begun = true;
    LoadTier2Services();
    // Set after the call above has loaded tiers 2 and 3. The check has to follow, since the
    // compliance signals may already have come and would not bring another one.
    s.flagZVAppCoreInitCompletedEventReceived = true;
    CheckAndContinueLoadingTier4Services();
}

void OnCoreComplianceServiceInitialized() {
    S().coreComplianceServiceLoadCompleted = true;
    Log().Info("=== QNDLCoreComplianceService.OnInitialized received... call ContinueWithTier2");
    CheckAndContinueLoadingTier2Services();
}

// Loads persistence, the user service and core compliance, the ones the later tiers wait for or
// build on. An exception from the load leaves the tier 1 flag unset, so tier 2 does not begin.
void LoadTier1Services() {
    State& s = S();
    const ZVAppServiceFactory& factory = s.appConfig->ServiceFactory;
    Log().Info("Loading Tier 1 core services...");

    s.qndlCoreComplianceService = Make<IQNDLCoreComplianceService>(factory.CoreComplianceService);
    if (s.qndlCoreComplianceService) {
        // Both handlers go in before the batch is loaded; a service that becomes ready during its
        // own start would otherwise signal with nobody listening, and tier 2 would wait forever.
        s.qndlCoreComplianceService->AddOnServiceInitialized(Guarded(OnCoreComplianceServiceInitialized));
        s.consentChangedHandler = Guarded(OnAppleAppTrackingTransparencyConsentChangedCallback);
        s.qndlCoreComplianceService->AddOnAppleAppTrackingTransparencyConsentChanged(s.consentChangedHandler);
    } else {
        // Nobody will report ready: the gate of tier 2 counts as passed.
        s.coreComplianceServiceLoadCompleted = true;
    }

    ServiceBatch batch;
    std::vector<PersistencyService::AdapterPtr> adapters{std::make_shared<PlayerPrefsAdapter>(false, "")};
    // Persistence is made here without a slot, so it is in tier 1 whatever the application
    // provides, and it is added ahead of the other services.
    batch.Add<IPersistencyService>(std::make_shared<PersistencyService>(std::move(adapters)));
    if (std::shared_ptr<IUserService> user = Make<IUserService>(factory.UserService)) {
        batch.Add<IUserService>(std::move(user));
    }
    if (s.qndlCoreComplianceService) {
        batch.Add<IQNDLCoreComplianceService>(s.qndlCoreComplianceService);
    }
    LoadBatch(batch);

    Log().Info("Completed loading Tier 1 core services...");
    s.flagTier1ServiceLoadCompleted = true;
    CheckAndContinueLoadingTier2Services();
}

// Always throws, so callers can go on as if the context were there. The key text serves only to
// fill in the error.
void RaiseNotConfigured(const char* keyText) {
    throw ZVExceptionHelper::CreateException(ZVCoreErrors::ServiceParametersAreNotSetInContext, typeid(ZVApp),
                                             {::Base::Value(keyText)});
}

}  // namespace

// Starts the boot and may return before it is finished: when a signal is still awaited, the rest
// runs inside that signal's handler. Callers learn of the end through Initialized() or an
// init-completed handler. Errors in the configuration or in loading are thrown to the caller.
void ZVApp::Init(std::shared_ptr<ZVAppConfig> appConfig) {
    State& s = S();
    if (s.initialized) {
        Log().Debug("Corvane Core App already initialized, skipping init this request!!!");
        return;
    }
    Log().Debug("Starting initialization Corvane Core App =================================================");
    s.appConfig = appConfig;

    // A null configuration is let through up to the check below, which rejects it together with an
    // empty application id.
    if (appConfig) {
        ApplyCulture(*appConfig);
    }

    Log().Info("Starting ZVErrorRepository...");
    // Comes ahead of the configuration check, whose failure already builds an error through
    // ZVExceptionHelper.
    Exceptions::ZVErrorRepository::Start();

    if (!appConfig || appConfig->ZVAppId().empty()) {
        throw ZVExceptionHelper::CreateException(ZVCoreErrors::SdkNotConfiguredProperlyToRun, typeid(ZVApp),
                                                 {::Base::Value(::Base::TypeName<ZVApp>())});
    }

    Log().Info("Creating CoreApp context.");
    const std::string& appId = appConfig->ZVAppId();
    // The same application id goes into two contexts: "ctx/common" for the framework parts and
    // "ctx/coreapp", which AppId reads back. This must precede tier 1, whose services may look it
    // up while they start.
    Context::ContextBuilder::Create()
        .BeginContext(CoreConsts::Context::Name)
        .PutData(CoreConsts::Context::KeyAppId, appId, false)
        .EndContext()
        .BeginContext(CoreAppConsts::Context::Name)
        .PutData(CoreAppConsts::Context::KeyZVAppId, appId, false)
        .PutData(CoreAppConsts::Context::KeyAppRunMode, Infra::ApplicationInfo::RunMode(), false);

    Context::Context& store = Context::Context::GetInstance();
    // The result decides whether AppId and RunMode answer or throw. It does not stop the boot:
    // tier 1 is loaded either way.
    s.ctxInitialized =
        store.HasContext(CoreAppConsts::Context::Name) && store.HasContext(kAnalyticsServiceContext);
    Log().Info("Starting core frameworks... [" + B(s.ctxInitialized) + "]");

    LoadTier1Services();
}

// Adding the same handler twice makes it run twice. A handler added after start-up has completed
// is not called for it, so late subscribers should ask Initialized() first.
void ZVApp::AddOnInitCompleted(const InitCompletedHandler& handler) {
    if (!handler) {
        return;
    }
    S();  // the reset hook is in place before the first handler goes in
    InitCompletedHandlers().Update([&](InitCompletedList& list) {
        list.push_back(handler);
        return true;
    });
}

void ZVApp::RemoveOnInitCompleted(const InitCompletedHandler& handler) {
    if (!handler) {
        return;
    }
    InitCompletedHandlers().Update([&](InitCompletedList& list) {
        // Searches from the end, so the newest of equal handlers goes: removing A from A, B, A
        // leaves A, B.
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if (*it == handler) {
                // A reverse iterator's base() points one element further on, hence the step before
                // converting. For the last of three elements, base() is position 3 and
                // next(it).base() is position 2, the element itself.
                list.erase(std::next(it).base());
                return true;
            }
        }
        // Not found: false makes Update throw away its copy and keep the current list.
        return false;
    });
}

bool ZVApp::Initialized() {
    return S().initialized;
}

// Throws until Init has found both the core application and the analytics contexts. An empty
// optional means that the context is there but holds no text under the key.
std::optional<std::string> ZVApp::AppId() {
    if (!S().ctxInitialized) {
        RaiseNotConfigured("CoreAppConsts.Context.KEY__ZV_APP_ID");
    }
    ::Base::Value value = Context::Context::GetInstance().GetData(CoreAppConsts::Context::Name,
                                                                  CoreAppConsts::Context::KeyZVAppId);
    if (const std::string* text = value.TryGet<std::string>()) {
        return *text;
    }
    return std::nullopt;
}

Infra::Mode ZVApp::RunMode() {
    if (!S().ctxInitialized) {
        RaiseNotConfigured("CoreAppConsts.Context.KEY__APP_RUN_MODE");
    }
    ::Base::Value value = Context::Context::GetInstance().GetData(CoreAppConsts::Context::Name,
                                                                  CoreAppConsts::Context::KeyAppRunMode);
    if (const Infra::Mode* mode = value.TryGet<Infra::Mode>()) {
        return *mode;
    }
    // A stored value that is not a Mode counts as Debug and is not an error.
    return Infra::Mode::Debug;
}

bool ZVApp::IsFirstInstallSession() {
    const std::shared_ptr<IQNDLAttributionService>& attribution = S().qndlCoreAttributionService;
    // Before tier 3, or without an attribution service, the answer is false, which cannot be told
    // apart from a later session.
    return attribution ? attribution->IsFirstInstallSession() : false;
}

std::int64_t ZVApp::GetFirstInstallTimestamp() {
    const std::shared_ptr<IQNDLAttributionService>& attribution = S().qndlCoreAttributionService;
    // Here -1 stands for the absence of the attribution service, so callers should test for it
    // before using the number as a time.
    return attribution ? attribution->GetFirstInstallTimestamp() : -1;
}

// Decides whether to show the app-tracking popup and reports the decision. Each call sends a query
// event, and a negative answer sends a second one with the reason, so it should be called once per
// decision and not polled. The events reach analytics through the listener that tier 2 adds.
bool ZVApp::ShouldShowAppleAppTrackingTransparencyPopup() {
    State& s = S();
    const std::shared_ptr<IQNDLCoreComplianceService>& core = s.qndlCoreComplianceService;
    // Without the core compliance service (before tier 1, or left out) the answers are those of a
    // device without app-tracking support.
    const bool supported = core ? core->IsAppleAppTrackingSupportedOnCurrentDevice() : false;
    // True without the service, which keeps the popup away just as supported being false does.
    const bool authorized = core ? core->IsAppleAppTrackingTransparencyConsentAuthorized() : true;
    const bool deniedOrRestricted =
        core ? core->IsAppleAppTrackingTransparencyConsentDeniedOrRestricted() : false;
    const AppTrackingAuthorizationStatus status = core ? core->AppleAppTrackingTransparencyUserConsentStatus()
                                                       : AppTrackingAuthorizationStatus::NotDetermined;

    bool shouldShow = false;
    if (supported && !authorized) {
        // An earlier refusal or restriction settles it: the popup stays away and the onboarding
        // setting is not asked. Otherwise the answer is yes unless the next step overrides it.
        shouldShow = !deniedOrRestricted;
        // With an onboarding view set up that was already shown on an earlier start, the
        // application's setting decides whether it comes again. The service is used without a null
        // check because supported is true only when it exists.
        if (!deniedOrRestricted && s.appConfig && s.appConfig->AppleTrackingOnboardingViewController &&
            core->IsAppleAppTrackingTransparencyOnBoardingDisplayedOnAppStartBefore()) {
            shouldShow = s.appConfig->DisplayAppleTrackingOnboardingViewControllerOnEachStartIfNotResponded();
        }
    }

    // The app-tracking compliance is enabled exactly when it can be supported on the device.
    QNDLCoreComplianceAnalyticsHelper::TrackATTFunnelStepPopupQueryEvent(authorized, supported, supported,
                                                                         status);

    Log().Info("=== Checking parameters for ShouldShowAppleAppTrackingTransparencyPopup call (shouldShow: " +
               B(shouldShow) + ")\n" + "|--- IsAppleAppTrackingSupportedOnCurrentDevice(" + B(supported) +
               ")\n" + "|--- IsAppleAppTrackingTransparencyConsentAuthorized(" + B(authorized) + ")\n" +
               "|--- IsAppleAppTrackingTransparencyConsentDeniedOrRestricted(" + B(deniedOrRestricted) +
               ")\n");

    if (!shouldShow) {
        using Helper = QNDLCoreComplianceAnalyticsHelper;
        // Stays "unknown" in one case: supported, neither authorized nor refused, but the
        // onboarding was shown before and the setting says not to repeat it.
        const char* reason = Helper::ATTFunnelStepPopupShowNotShownReasonUnknown;
        // Support is tested first because authorized is true when there is no service; in the
        // other order that case would be reported as "responded_before" instead of
        // "not_supported".
        if (!supported) {
            reason = Helper::ATTFunnelStepPopupShowNotShownReasonNotSupported;
        } else if (authorized || deniedOrRestricted) {
            reason = Helper::ATTFunnelStepPopupShowNotShownReasonRespondedBefore;
        }
        Helper::TrackATTFunnelPopupShowStepNotShownEvent(reason, status,
                                                         Helper::ATTFunnelStepPopupShowSourceAppStart);
    }
    return shouldShow;
}

}  // namespace Corvane::Framework::Core::App
