/*
 * Runs the attribution providers and keeps the installation's first-install record. Awake must
 * come before Start, because Start relies on the SKAdNetwork owner, the first-install flag and the
 * analytics service that Awake stores. Start then registers the providers, settles the record,
 * prepares the analytics helper, and awakes and starts each provider. Events are afterwards routed
 * through the registry, to one provider by id when registering and to all of them when sending.
 * Destroy drops the record and empties the registry.
 */
#include "framework/attribution/QNDLAttributionService.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "base/Value.h"
#include "framework/attribution/AppleSKANAttributionProvider.h"
#include "framework/attribution/AttributionContextValues.h"
#include "framework/attribution/AttributionSdkProvider.h"
#include "framework/attribution/QNDLAttributionServiceAnalyticsHelper.h"
#include "framework/attribution/QNDLAttributionServiceConsts.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Services/Base/ServiceLocator.h"

namespace Corvane::Framework::Services::Attribution {

using Consts = QNDLAttributionServiceConsts;
using Core::Context::Context;
using Core::Services::Base::ServiceLocator;

QNDLAttributionService::QNDLAttributionService() : QNDLAttributionService(AttributionDevice{}) {}

// The device is resolved here once, so later code can call the clock without checking it. The
// provider signal handler does nothing.
QNDLAttributionService::QNDLAttributionService(const AttributionDevice& device)
    : device_(device.Resolved()), providerSignalHandler_([](const QNDLAppAttributionProviderData&) {}) {}

QNDLAttributionService::~QNDLAttributionService() = default;

// The maker holds its own copy of the device, so the caller's may go away. Each call builds a new
// service, and a bridge set in the device is shared by all of them.
QNDLAttributionService::ServiceMaker QNDLAttributionService::Factory(const AttributionDevice& device) {
    return [device]() -> std::shared_ptr<IQNDLAttributionService> {
        return std::make_shared<QNDLAttributionService>(device);
    };
}

void QNDLAttributionService::Awake() {
    ReadAttributionManagedBy();
    // Kept for the whole session, so that Start and IsFirstInstallSession work from the same
    // answer.
    firstInstall_ = userService_->IsFirstInstall();
    // An optional dependency: start-up may run without an analytics service.
    ServiceLocator& locator = ServiceLocator::Instance();
    analyticsService_ = locator.HasService<Analytics::IAnalyticsService>()
                            ? locator.GetService<Analytics::IAnalyticsService>()
                            : nullptr;
}

void QNDLAttributionService::Start() {
    // Registering only constructs the providers. The record is settled before any of them awakes,
    // so a provider that asks for the first-install timestamp while starting gets the real one
    // instead of -1.
    RegisterProviders();
    SettleAppAttributionData();
    QNDLAttributionServiceAnalyticsHelper::Init(analyticsService_);
    // A snapshot: a provider's start may not change the registry under the walk.
    std::vector<std::shared_ptr<IAttributionProvider>> providers;
    providers.reserve(providers_.size());
    for (const auto& [id, provider] : providers_) {
        providers.push_back(provider);
    }
    for (const std::shared_ptr<IAttributionProvider>& provider : providers) {
        provider->Awake();
        provider->Start();
    }
}

void QNDLAttributionService::Destroy() {
    appAttributionData_.reset();
    // The registry is emptied before any provider is destroyed, so a provider calling back into
    // the service finds no providers, and the local map keeps them alive until the walk ends. The
    // clear leaves the moved-from member in a known state.
    auto providers = std::move(providers_);
    providers_.clear();
    for (const auto& [id, provider] : providers) {
        provider->Destroy();
    }
}

void QNDLAttributionService::AddOnApplicationAttributionSignalSent(const SignalSentHandler& handler) {
    // Empty handlers are ignored, but the same handler added twice is held twice and needs two
    // removals.
    if (handler) {
        signalSent_.push_back(handler);
    }
}

void QNDLAttributionService::RemoveOnApplicationAttributionSignalSent(const SignalSentHandler& handler) {
    // The search runs backwards, so the latest of several equal handlers goes first. A reverse
    // iterator's base lies one past its element, hence the step: with A, B, A the match is index
    // 2, its base is 3, and the base of the next one is 2, the element to erase.
    const auto last = std::find(signalSent_.rbegin(), signalSent_.rend(), handler);
    if (last != signalSent_.rend()) {
        signalSent_.erase(std::next(last).base());
    }
}

bool QNDLAttributionService::IsFirstInstallSession() {
    return firstInstall_;
}

std::int64_t QNDLAttributionService::GetFirstInstallTimestamp() {
    // -1 means that no record is held, as before Start and after Destroy.
    return appAttributionData_ ? appAttributionData_->FirstInstallTimestamp : -1;
}

void QNDLAttributionService::RegisterAttributionEvent(const std::string& providerId,
                                                      const std::string& eventKey,
                                                      const ::Base::Value& defaultEventValue) {
    // A null default or an empty key is dropped without a log entry, and so is an unknown provider
    // id below.
    if (defaultEventValue.IsNull() || eventKey.empty()) {
        return;
    }
    if (const std::shared_ptr<IAttributionProvider>* provider = providers_.get(providerId)) {
        (*provider)->RegisterAttributionProviderEvent(eventKey, defaultEventValue);
    }
}

void QNDLAttributionService::SendAttributionEvent(const std::string& eventKey,
                                                  const EventParameters* parameters) {
    for (const auto& [id, provider] : providers_) {
        // Each provider decides on its own; one that refuses the key does not stop the others.
        (void)provider->SendAttributionProviderEvent(eventKey, parameters);
    }
}

std::shared_ptr<IAttributionProvider> QNDLAttributionService::GetProvider(
    const std::string& providerId) const {
    // The lookup gives a pointer into the registry, null for an unknown id. Returning a copy of
    // the shared pointer keeps the provider alive for the caller even after Destroy.
    const std::shared_ptr<IAttributionProvider>* provider = providers_.get(providerId);
    return provider ? *provider : nullptr;
}

std::vector<std::string> QNDLAttributionService::GetProviderIds() const {
    return providers_.keys();
}

void QNDLAttributionService::ReadAttributionManagedBy() {
    // Set first, so that a missing or unreadable setting leaves the in-house provider in charge.
    ios14SKANAttributionManagedBy_ = IOS14SKANManagedByProvider::ZV_CUSTOM;
    const Context& context = Context::GetInstance();
    if (!context.ContainsData(Consts::Context::Name, Consts::Context::KeyIOS14SKANManagedBy)) {
        return;
    }
    const ::Base::Value value =
        context.GetData(Consts::Context::Name, Consts::Context::KeyIOS14SKANManagedBy);
    // The setting may hold the enumeration itself or a plain integer, such as 2 for ADJUST. The
    // integer is not checked against the names: 7 would be kept, and since it is not ZV_CUSTOM,
    // RegisterProviders would leave out the SKAdNetwork provider.
    if (const auto* owner = value.TryGet<IOS14SKANManagedByProvider>()) {
        ios14SKANAttributionManagedBy_ = *owner;
    } else if (const std::optional<std::int32_t> number = AttributionContextValues::Int32(value)) {
        ios14SKANAttributionManagedBy_ = static_cast<IOS14SKANManagedByProvider>(*number);
    } else {
        logger().Warn("{0} is not an IOS14SKANManagedByProvider ({1}); SKAdNetwork stays with {2}",
                      std::string(Consts::Context::KeyIOS14SKANManagedBy), value,
                      ::Base::EnumName(ios14SKANAttributionManagedBy_));
    }
}

void QNDLAttributionService::RegisterProviders() {
    const std::shared_ptr<Persistence::IPersistencyService>& persistence = persistencyService_.Get();
    // Both conditions must hold, so at most one party sets conversion values; the SDK provider
    // below is registered regardless. Providers receive this service as a raw pointer and must not
    // use it after it is gone.
    if (device_.platform == Core::Infra::Platform::Ios &&
        ios14SKANAttributionManagedBy_ == IOS14SKANManagedByProvider::ZV_CUSTOM) {
        RegisterProvider(
            std::make_shared<AppleSKANAttributionProvider>(this, persistence, analyticsService_, device_));
    }
    RegisterProvider(std::make_shared<AttributionSdkProvider>(this, persistence, analyticsService_));
}

void QNDLAttributionService::RegisterProvider(const std::shared_ptr<IAttributionProvider>& provider) {
    provider->AddOnAttributionProviderSignalSent(providerSignalHandler_);
    // Keyed by the provider's own id; a second provider with the same id replaces the first.
    providers_.insert_or_assign(provider->GetProviderId(), provider);
}

void QNDLAttributionService::SettleAppAttributionData() {
    // A first install stamps the current time without looking at storage, so any record left there
    // is overwritten.
    if (firstInstall_) {
        appAttributionData_ =
            QNDLAppAttributionData{device_.epochSeconds(), QNDLAttributionSystemVersion::Version2};
    } else {
        const std::string text = persistencyService_->GetString(Consts::PersistencyKeyAppAttributionData, "");
        // A damaged record is treated like a missing one: both fall through to the default record,
        // which is then written over it. A good record returns early and is not rewritten.
        appAttributionData_ = text.empty() ? std::nullopt : QNDLAppAttributionData::FromJson(text);
        if (appAttributionData_) {
            return;
        }
        // Older than the record: attributed to the earliest date, and never again to the SKAdNetwork
        // window.
        appAttributionData_ = QNDLAppAttributionData{Consts::DefaultFirstInstallTimestamp,
                                                     QNDLAttributionSystemVersion::Version1};
    }
    // A failed write is logged; the service goes on with the record in memory.
    (void)PersistAppAttributionData();
}

bool QNDLAttributionService::PersistAppAttributionData() {
    if (!appAttributionData_) {
        return false;
    }
    // Whatever serializing or storing throws is caught here, so a storage failure cannot stop
    // Start before the providers run.
    try {
        persistencyService_->SetString(Consts::PersistencyKeyAppAttributionData,
                                       appAttributionData_->ToJson(), true);
        return true;
    } catch (...) {
        logger().Error("Cannot persist app attribution data to disk, exception: {0}",
                       ::Base::ExceptionInfo::From(std::current_exception()).ToString());
        return false;
    }
}

}  // namespace Corvane::Framework::Services::Attribution
