/*
 * Keeps a list of analytics back ends and forwards tracking, session listeners and payload
 * providers to them. Awake reads the context, completes the list when none was given and awakes
 * the back ends; Start then starts them in order and opens the gate that tracking and publishing
 * check. Consent changes can later disable, enable or append the attribution back end, so the list
 * may grow while it is being used. Failures reported by the persistency service are turned into
 * ordinary tracked events. Destroy unhooks the listeners before it shuts the back ends down.
 */
#include "framework/analytics/AnalyticsService.h"

#include <utility>

#include "framework/analytics/AttributionSdkAnalyticsAdapter.h"
#include "framework/analytics/CorvaneAnalyticsAdapter.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Infra/ApplicationInfo.h"

namespace Corvane::Framework::Services::Analytics {

using AppTrackingTransparency::AppTrackingAuthorizationStatus;
using Core::Infra::Platform;

namespace {

constexpr const char* kContextMissing =
    "The context 'AnalyticsService' is not defined. Analytics Service will not be initialized.";
constexpr const char* kNotReady =
    "You cannot use this service, because it is not ready. Please make sure that is properly booted.";

}  // namespace

AnalyticsService::AnalyticsService(std::optional<AdapterList> adapters, Platform platform)
    : adaptersGiven_(adapters.has_value()), platform_(platform) {
    // An empty list that was given differs from no list: adaptersGiven_ is true for it, and Awake
    // adds nothing.
    if (adapters) {
        adapters_ = std::move(*adapters);
    }
    Logging::Logger::Factory::Create<AnalyticsService>().Info("Initializing AnalyticsService...");
    // Kept as a member because Awake and Destroy must hand over the same handler to add and remove
    // it. It captures this, so it must be removed before the service goes away.
    consentChanged_ = [this](Core::Compliance::IQNDLCoreComplianceService&,
                             AppTrackingAuthorizationStatus status) {
        AppleAppTransparencyTrackingStatusChangeListener(status);
    };
}

AnalyticsService::~AnalyticsService() = default;

// Normal picks the attribution SDK on every platform without asking for consent. In the other
// modes iOS gets it only with Off and consent, the editor gets the mock, and the remaining
// platforms get the SDK. RunOffline on iOS therefore gives None even when consent is authorized.
AnalyticsService::AttributionChoice AnalyticsService::ChooseAttributionAdapter(
    ATTAttributionSdkAdapterRunMode runMode, Platform platform, bool consentAuthorized) {
    switch (runMode) {
        case ATTAttributionSdkAdapterRunMode::Normal:
            return AttributionChoice::AttributionSdk;
        case ATTAttributionSdkAdapterRunMode::Off:
        case ATTAttributionSdkAdapterRunMode::RunOffline:
        case ATTAttributionSdkAdapterRunMode::RunDisabled:
            if (platform == Platform::Ios) {
                return runMode == ATTAttributionSdkAdapterRunMode::Off && consentAuthorized
                           ? AttributionChoice::AttributionSdk
                           : AttributionChoice::None;
            }
            if (platform == Platform::EngineEditor) {
                return AttributionChoice::Mock;
            }
            return AttributionChoice::AttributionSdk;
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return AttributionChoice::None;
}

// Returns false and leaves both fields as they were when the context is not defined. When it is, a
// value that does not come back as the expected type is replaced: the environment by the
// application's own, the run mode by Normal.
bool AnalyticsService::ReadContext() {
    const Core::Context::Context& context = Core::Context::Context::GetInstance();
    if (!context.HasContext(ContextName)) {
        return false;
    }
    const ::Base::Value environment = context.GetData(ContextName, KeyEnvironment);
    const auto* typed = environment.TryGet<Core::Infra::Environment>();
    environment_ = typed ? *typed : Core::Infra::ApplicationInfo::Environment();
    const ::Base::Value runMode = context.GetData(ContextName, KeyRunMode);
    const auto* mode = runMode.TryGet<ATTAttributionSdkAdapterRunMode>();
    runMode_ = mode ? *mode : ATTAttributionSdkAdapterRunMode::Normal;
    return true;
}

void AnalyticsService::AddAttributionSdkAdapter() {
    // Without a compliance service consent counts as not given, which on iOS leaves the back end
    // out unless the mode is Normal.
    const bool authorized =
        coreComplianceService_ && coreComplianceService_->IsAppleAppTrackingTransparencyConsentAuthorized();
    switch (ChooseAttributionAdapter(runMode_, platform_, authorized)) {
        case AttributionChoice::AttributionSdk:
            if (runMode_ == ATTAttributionSdkAdapterRunMode::Normal) {
                logger().Debug("Adding the attribution SDK adapter (run mode {0})", runMode_);
            }
            adapters_.push_back(std::make_shared<AttributionSdkAnalyticsAdapter>());
            break;
        case AttributionChoice::Mock:
            adapters_.push_back(std::make_shared<MockAnalyticsAdapter>());
            break;
        case AttributionChoice::None:
            break;
    }
}

void AnalyticsService::Awake() {
    // This first read must come before the list is built, because the attribution choice depends
    // on runMode_. A missing context is only logged here, and the defaults stay in use.
    if (!ReadContext()) {
        logger().Fatal(kContextMissing);
    }
    if (coreComplianceService_) {
        coreComplianceService_->AddOnAppleAppTrackingTransparencyConsentChanged(consentChanged_);
    }
    if (!adaptersGiven_) {
        // Appended first, so the own client gets each forwarded call before the attribution back
        // end.
        adapters_.push_back(std::make_shared<CorvaneAnalyticsAdapter>(
            persistencyService_.Get(), userService_.Get(), coreComplianceService_.Get()));
        AddAttributionSdkAdapter();
    }
    if (persistencyService_) {
        // The returned id is kept because Destroy needs it to unhook this lambda, which captures
        // this.
        adapterFailedHandler_ = persistencyService_->AddOnAdapterFailed(
            [this](Persistence::IPersistencyService&,
                   const Persistence::Adapters::AdapterFailedEventArgs& args) {
                OnAdapterFailureEvent(args);
            });
    }
    if (!ReadContext()) {
        logger().Fatal(kContextMissing);
        // Without the context no back end is given its service or awoken, although the list and
        // the listeners are already in place.
        return;
    }
    for (const std::shared_ptr<IAnalyticsAdapter>& adapter : adapters_) {
        // The service is set before Awake so that a back end can already reach it there.
        adapter->SetService(this);
        adapter->Awake();
    }
}

void AnalyticsService::Start() {
    // A snapshot: a back end's start may reach the list through the consent listener.
    const AdapterList adapters = adapters_;
    for (const std::shared_ptr<IAnalyticsAdapter>& adapter : adapters) {
        // The first back end that is not ready ends the whole start. With three in the list and
        // the second not ready, the third is never started and ready_ stays false.
        adapter->Start();
        if (!adapter->IsReady()) {
            logger().Fatal("'{0}' AnalyticsAdapter is not ready. Please check the Config.",
                           adapter->GetImplementationId());
            return;
        }
    }
    ready_ = true;
}

void AnalyticsService::Destroy() {
    if (coreComplianceService_) {
        coreComplianceService_->RemoveOnAppleAppTrackingTransparencyConsentChanged(consentChanged_);
    }
    if (persistencyService_ && adapterFailedHandler_) {
        (void)persistencyService_->RemoveOnAdapterFailed(*adapterFailedHandler_);  // ours, so it is there
        // Emptying the id makes a second Destroy skip the removal.
        adapterFailedHandler_.reset();
    }
    // The copy shares ownership, so each back end outlives its own Destroy call even if the list
    // changes meanwhile.
    const AdapterList adapters = adapters_;
    for (const std::shared_ptr<IAnalyticsAdapter>& adapter : adapters) {
        adapter->Destroy();
    }
}

// Logs a Fatal line at each refused call; the callers then return without queueing anything for
// later.
bool AnalyticsService::CheckReady() {
    if (!ready_) {
        logger().Fatal(kNotReady);
    }
    return ready_;
}

void AnalyticsService::AddImplementationEventDelegate(const ImplementationEventDelegate& listener) {
    implementationEvents_.Add(listener);
}

void AnalyticsService::RemoveImplementationEventDelegate(const ImplementationEventDelegate& listener) {
    implementationEvents_.Remove(listener);
}

void AnalyticsService::AddOnSessionEnding(const SessionListener& listener) {
    // The service keeps no session listeners itself. They go to the back ends in the list at this
    // moment, so when Awake builds the list, register after it.
    for (const auto& adapter : adapters_) {
        adapter->AddOnSessionEnding(listener);
    }
}

void AnalyticsService::RemoveOnSessionEnding(const SessionListener& listener) {
    for (const auto& adapter : adapters_) {
        adapter->RemoveOnSessionEnding(listener);
    }
}

void AnalyticsService::AddOnSessionEnded(const SessionListener& listener) {
    for (const auto& adapter : adapters_) {
        adapter->AddOnSessionEnded(listener);
    }
}

void AnalyticsService::RemoveOnSessionEnded(const SessionListener& listener) {
    for (const auto& adapter : adapters_) {
        adapter->RemoveOnSessionEnded(listener);
    }
}

void AnalyticsService::AddOnSessionCreated(const SessionListener& listener) {
    for (const auto& adapter : adapters_) {
        adapter->AddOnSessionCreated(listener);
    }
}

void AnalyticsService::RemoveOnSessionCreated(const SessionListener& listener) {
    for (const auto& adapter : adapters_) {
        adapter->RemoveOnSessionCreated(listener);
    }
}

::Base::Value AnalyticsService::CreateServerRevenueEvent(const std::string& implementation, int amount,
                                                         const AnalyticsTextMap* parameters) {
    // An empty id and an id no back end has give the same empty value; the service's ready state
    // is not consulted.
    if (implementation.empty()) {
        return ::Base::Value();
    }
    std::shared_ptr<IAnalyticsAdapter> adapter = GetImplementationById(implementation);
    return adapter ? adapter->CreateServerRevenueEvent(amount, parameters) : ::Base::Value();
}

void AnalyticsService::TrackRevenue(int amount, const AnalyticsTextMap* parameters) {
    if (!CheckReady()) {
        return;
    }
    // Indexing with a fresh size check survives an append during the call, whereas a reallocation
    // would invalidate the iterators of a range loop.
    for (std::size_t i = 0; i < adapters_.size(); ++i) {
        adapters_[i]->TrackRevenue(amount, parameters);
    }
}

void AnalyticsService::TrackEvent(const std::string& eventName, const AnalyticsTextMap* eventData) {
    if (!CheckReady()) {
        return;
    }
    // By index: a back end appended while the event goes out gets it too.
    for (std::size_t i = 0; i < adapters_.size(); ++i) {
        adapters_[i]->TrackEvent(eventName, eventData);
    }
}

void AnalyticsService::PublishEvent(const AnalyticsImplementationEvent& ev) {
    if (!CheckReady()) {
        return;
    }
    implementationEvents_.Raise(ev);
}

void AnalyticsService::DestroyAnalyticsData() {
    // Works without the ready check, so the data can also be destroyed before Start or after a
    // failed one.
    for (std::size_t i = 0; i < adapters_.size(); ++i) {
        adapters_[i]->DestroyAnalyticsData();
    }
}

std::shared_ptr<IAnalyticsAdapter> AnalyticsService::GetImplementationById(const std::string& id) {
    // Returns the first match in list order, or null, which callers use to test whether an id is
    // present.
    for (const std::shared_ptr<IAnalyticsAdapter>& adapter : adapters_) {
        if (adapter->GetImplementationId() == id) {
            return adapter;
        }
    }
    return nullptr;
}

void AnalyticsService::AddConfigFromContext(const std::string& key,
                                            const IAnalyticsAdapter::ConfigProvider& provider) {
    for (const auto& adapter : adapters_) {
        adapter->AddConfigFromContext(key, provider);
    }
}

void AnalyticsService::RemoveConfigFromContext(const std::string& key) {
    for (const auto& adapter : adapters_) {
        adapter->RemoveConfigFromContext(key);
    }
}

void AnalyticsService::AppleAppTransparencyTrackingStatusChangeListener(
    AppTrackingAuthorizationStatus status) {
    logger().Debug("AppleAppTransparencyTrackingStatusChangeListener received status change signal {0}",
                   status);
    switch (status) {
        case AppTrackingAuthorizationStatus::Restricted:
        case AppTrackingAuthorizationStatus::Denied:
            if (std::shared_ptr<IAnalyticsAdapter> adapter =
                    GetImplementationById(AttributionSdkAnalyticsAdapter::ImplementationId)) {
                // The back end is disabled but stays in the list, so a later authorization can
                // find it and enable it again.
                adapter->Enable(false);
            }
            break;
        case AppTrackingAuthorizationStatus::Authorized:
            // A new back end is made for each authorization; it is dropped again if its id is
            // already in the list.
            AddImplementationAfterInit(std::make_shared<AttributionSdkAnalyticsAdapter>());
            break;
        case AppTrackingAuthorizationStatus::NotDetermined:
            break;
    }
}

void AnalyticsService::AddImplementationAfterInit(std::shared_ptr<IAnalyticsAdapter> newAdapter) {
    if (!newAdapter) {
        return;
    }
    if (!GetImplementationById(newAdapter->GetImplementationId())) {
        newAdapter->SetService(this);
        newAdapter->Awake();
        newAdapter->Start();
        // Appended only after Awake and Start have returned, so calls forwarded in the meantime do
        // not reach a half-started back end. The service's own ready_ is not touched.
        adapters_.push_back(std::move(newAdapter));
        return;
    }
    if (std::shared_ptr<IAnalyticsAdapter> adapter =
            GetImplementationById(AttributionSdkAnalyticsAdapter::ImplementationId)) {
        adapter->Enable(true);
    }
}

void AnalyticsService::OnAdapterFailureEvent(const Persistence::Adapters::AdapterFailedEventArgs& args) {
    AnalyticsTextMap data;
    data.reserve(args.Payload().size());
    for (const auto& [key, value] : args.Payload()) {
        // A null keeps its key with an empty optional, so the event still shows that the field was
        // there. A non-null value is sent as its text.
        data.insert_or_assign(key,
                              value.IsNull() ? std::nullopt : std::optional<std::string>(value.ToString()));
    }
    // Goes through the ready check like any other event, so a failure reported before the start
    // has finished is dropped. The map is local and the pointer is valid only during this call.
    TrackEvent("data_adapter_inconsistency", &data);
}

}  // namespace Corvane::Framework::Services::Analytics
