/*
 * Connects the in-house client's static ZVA interface to the framework's adapter interface. Start
 * fills the configuration, has ZVA check it and only then initialises the client and hooks up the
 * three session relays; Destroy unhooks them and lets go of the service. Tracking calls go
 * straight to ZVA, while session events come back through the relays to this adapter's own
 * listeners. Attribution notices take a separate path, from the service's implementation events to
 * ZVA::TrackAttribution, guarded by a persisted flag and a shared in-flight mark.
 */
#include "framework/analytics/CorvaneAnalyticsAdapter.h"

#include <exception>
#include <utility>

#include "base/Text.h"
#include "framework/analytics/AttributionSdkEvents.h"
#include "framework/analytics/EventTypes.h"
#include "framework/analytics/ZVA.h"
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/IQNDLPersonalDataAccessService.h"
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/PersonalDataAccessNotAuthorizedException.h"
#include "framework/core/Infra/ApplicationInfo.h"

namespace Corvane::Framework::Services::Analytics {

using SDK::ZVA;
namespace PersonalDataAccess = Core::Compliance::Services::PersonalDataAccess;

// Whether a mapping is on its way; shared with the answer, which may come after the adapter went.
struct CorvaneAnalyticsAdapter::MappingState {
    // Set just before the client is asked to send and cleared by its answer, whether that was
    // accepted or not.
    bool inFlight = false;
};

// The relays and the event delegate capture this, so they must be unhooked before the adapter
// goes. They are kept as members because the same listener has to be handed to both the add and
// the remove call.
CorvaneAnalyticsAdapter::CorvaneAnalyticsAdapter(
    std::shared_ptr<Persistence::IPersistencyService> persistencyService,
    std::shared_ptr<User::IUserService> userService,
    std::shared_ptr<Core::Compliance::IQNDLCoreComplianceService> coreComplianceService)
    : config_(std::make_shared<SDK::ZVAConfig>(true)),
      persistencyService_(std::move(persistencyService)),
      userService_(std::move(userService)),
      coreComplianceService_(std::move(coreComplianceService)),
      relayEnding_([this] { onSessionEnding_.Raise(); }),
      relayEnded_([this] { onSessionEnded_.Raise(); }),
      relayCreated_([this] { onSessionCreated_.Raise(); }),
      implementationEventDelegate_(
          [this](const AnalyticsImplementationEvent& ev) { OnImplementationEventReceived(ev); }),
      mapping_(std::make_shared<MappingState>()) {}

// ZVA's listener registration is static and can outlive the adapter, so a relay left there would
// call into a destroyed object. Destroy removes the relays too; doing it here covers an adapter
// that is dropped without Destroy.
CorvaneAnalyticsAdapter::~CorvaneAnalyticsAdapter() {
    ZVA::RemoveOnSessionEnding(relayEnding_);
    ZVA::RemoveOnSessionEnded(relayEnded_);
    ZVA::RemoveOnSessionCreated(relayCreated_);
}

void CorvaneAnalyticsAdapter::SetService(IAnalyticsService* service) {
    if (service) {
        service->AddImplementationEventDelegate(implementationEventDelegate_);
    }
    // GetService still answers with the old service here, because the base class is told of the
    // new one only at the end. Moving that call up would lose the service the delegate has to be
    // taken from.
    if (IAnalyticsService* previous = GetService()) {
        previous->RemoveImplementationEventDelegate(implementationEventDelegate_);
    }
    AbstractAnalyticsAdapter::SetService(service);
}

// Works in two stages: first the version and ids from the services, then the values of the
// context. A false result can therefore leave the first stage's values already written to config_.
bool CorvaneAnalyticsAdapter::SetConfigFromContext() {
    config_->SetApplicationVersion(Core::Infra::ApplicationInfo::Version());

    std::shared_ptr<PersonalDataAccess::IQNDLPersonalDataAccessService> personalData =
        coreComplianceService_ ? coreComplianceService_->PersonalDataAccessService() : nullptr;
    PersonalDataAccess::DataAccessLinks defaults;
    std::optional<std::string> idfa = defaults.DefaultPlatformAdvertisingId;
    // Without authorisation the advertising id stays at the default of DataAccessLinks. With it,
    // the real id is read, and a missing personal-data service gives none rather than the default.
    if (coreComplianceService_ && coreComplianceService_->IsIDFAAccessAuthorized()) {
        try {
            idfa = personalData ? personalData->DataLinks().PlatformAdvertisingId() : std::nullopt;
        } catch (const PersonalDataAccess::PersonalDataAccessNotAuthorizedException&) {
            // The pointer is not null here, since this exception can only have come from a call
            // made through it.
            idfa = personalData->DataLinks().DefaultPlatformAdvertisingId;
        } catch (...) {
            // No personal-data service to ask.
            idfa = std::nullopt;
        }
    }
    config_->SetIDFA(idfa);
    // The vendor id does not depend on the advertising id's authorisation check; any exception
    // while reading it simply leaves it out.
    std::optional<std::string> idfv;
    try {
        idfv = personalData ? personalData->DataLinks().PlatformVendorId() : std::nullopt;
    } catch (...) {
        idfv = std::nullopt;
    }
    config_->SetIDFV(idfv);
    if (userService_) {
        config_->SetUserId(userService_->GetUserId());
    }

    if (!Core::Context::Context::GetInstance().HasContext(ContextName)) {
        logger().Fatal(ContextMissing);
        return false;
    }
    // Stops at the first lookup that fails. Only ApplicationId is marked Required; the other two
    // are asked for with no option set.
    if (!AbstractAnalyticsAdapter::SetConfigFromContext(config_->ApplicationId, "ApplicationId",
                                                        ConfigOptions::Required) ||
        !AbstractAnalyticsAdapter::SetConfigFromContext(config_->ApplicationVersion, "ApplicationVersion",
                                                        ConfigOptions::None) ||
        !AbstractAnalyticsAdapter::SetConfigFromContext(config_->PayloadAdditions, "PayloadExtras",
                                                        ConfigOptions::None)) {
        return false;
    }
    const ::Base::Value bufferType = Core::Context::Context::GetInstance().GetData(ContextName, "BufferType");
    // TryGet gives null when the value is not a BufferType, and the synchronous buffer is then
    // used.
    const auto* type = bufferType.TryGet<SDK::Enums::BufferType>();
    config_->BufferType = type ? *type : SDK::Enums::BufferType::Sync;
    return true;
}

void CorvaneAnalyticsAdapter::Start() {
    if (!SetConfigFromContext()) {
        SetReady(false);
        return;
    }
    // Readiness is decided before Init, so a configuration the client finds invalid never
    // initialises it and no relay is added.
    SetReady(ZVA::IsValidConfig(config_.get()));
    if (!IsReady()) {
        return;
    }
    // The client receives the same configuration object, not a copy, so later changes made through
    // this adapter reach it.
    ZVA::Init(config_);
    ZVA::AddOnSessionEnding(relayEnding_);
    ZVA::AddOnSessionEnded(relayEnded_);
    ZVA::AddOnSessionCreated(relayCreated_);
}

void CorvaneAnalyticsAdapter::Destroy() {
    ZVA::RemoveOnSessionEnding(relayEnding_);
    ZVA::RemoveOnSessionEnded(relayEnded_);
    ZVA::RemoveOnSessionCreated(relayCreated_);
    // Setting no service also takes the implementation event delegate off the current one.
    SetService(nullptr);
}

::Base::Value CorvaneAnalyticsAdapter::CreateServerRevenueEvent(int amount,
                                                                const AnalyticsTextMap* parameters) {
    std::optional<SDK::Event> ev = ZVA::CreateServerRevenueEvent(amount, parameters);
    return ev ? ::Base::Value(std::move(*ev)) : ::Base::Value();
}

void CorvaneAnalyticsAdapter::TrackRevenue(int amount, const AnalyticsTextMap* parameters) {
    ZVA::TrackRevenue(amount, parameters);
}

void CorvaneAnalyticsAdapter::TrackEvent(const std::string& eventName, const AnalyticsTextMap* eventData) {
    ZVA::TrackEvent(eventName, eventData);
}

void CorvaneAnalyticsAdapter::AddConfigFromContext(const std::string& key, ConfigProvider provider) {
    // A second provider under the same key replaces the first.
    config_->PayloadAdditions.insert_or_assign(key, std::move(provider));
}

void CorvaneAnalyticsAdapter::RemoveConfigFromContext(const std::string& key) {
    (void)config_->PayloadAdditions.erase(key);  // an absent key is no error
}

void CorvaneAnalyticsAdapter::DestroyAnalyticsData() {
    ZVA::DestroyAnalyticsData();
}

void CorvaneAnalyticsAdapter::Enable(bool isEnabled) {
    logger().Info("Enable is called with parameter: {0}", isEnabled);
}

// Other event types are ignored. A matching notice goes on only if no mapping was accepted before
// and none is under way.
void CorvaneAnalyticsAdapter::OnImplementationEventReceived(const AnalyticsImplementationEvent& ev) {
    if (ev.Type() != EventTypes::AdjustAttributionEvent) {
        return;
    }
    const auto* attribution = dynamic_cast<const AttributionSdkAttributionEvent*>(&ev);
    // Without a persistency service nothing is remembered, so a later notice can start another
    // mapping even after an accepted one.
    if (persistencyService_ && persistencyService_->GetBool(AttributionSentKey, false)) {
        logger().Debug("Adjust attribution sent previously. Skipping resending.");
        return;
    }
    if (mapping_->inFlight) {
        logger().Debug("An attribution mapping is on its way. Skipping this one.");
        return;
    }
    // Must come before TrackAttribution: if the answer arrived inside that call, setting the mark
    // afterwards would leave it on and block later mappings.
    mapping_->inFlight = true;
    // The answer must not capture this, as it may outlive the adapter. The weak pointer turns
    // clearing the mark into a no-op then, while the strong pointer to the persistency service
    // still lets an accepted mapping be recorded.
    std::weak_ptr<MappingState> state = mapping_;
    std::shared_ptr<Persistence::IPersistencyService> persistence = persistencyService_;
    Logging::Logger* log = &logger();
    ZVA::TrackAttribution(
        attribution ? std::optional<std::string>(attribution->AdvertisingId()) : std::nullopt, std::nullopt,
        std::nullopt, std::nullopt, [state, persistence, log](bool accepted) {
            // Cleared before the result is looked at, so that a refused mapping does not block the
            // next attempt.
            if (std::shared_ptr<MappingState> mapping = state.lock()) {
                mapping->inFlight = false;
            }
            if (!accepted) {
                log->Debug(
                    "The attribution mapping was not accepted; it is tried again at the next attribution.");
                return;
            }
            if (persistence) {
                persistence->SetBool(AttributionSentKey, true, false);
            }
        });
}

}  // namespace Corvane::Framework::Services::Analytics
