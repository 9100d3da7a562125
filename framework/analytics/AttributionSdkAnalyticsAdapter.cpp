/*
 * Bridges the analytics service to the attribution SDK, and adds a second adapter that logs
 * instead of sending. Start reads the tokens from the configuration context and, only when that
 * succeeds, starts the SDK with callbacks that publish device ids and conversion values through
 * the service. Revenue and named events travel the other way, to whichever SDK is current at the
 * moment of the call. They use the tokens that Start filled in, so Start has to come first.
 */
#include "framework/analytics/AttributionSdkAnalyticsAdapter.h"

#include <utility>

#include "base/Text.h"
#include "framework/analytics/AttributionSdkEvents.h"

namespace Corvane::Framework::Services::Analytics {

using AttributionSdk::SdkEvent;

// The shared pointer owns a small heap cell holding this address, not the adapter itself. The cell
// dies with the adapter, after which the weak copies in the SDK's callbacks no longer lock.
AttributionSdkAnalyticsAdapter::AttributionSdkAnalyticsAdapter()
    : self_(std::make_shared<AttributionSdkAnalyticsAdapter*>(this)) {}

bool AttributionSdkAnalyticsAdapter::SetConfigFromContext() {
    if (!Core::Context::Context::GetInstance().HasContext(ContextName)) {
        logger().Fatal(ContextMissing);
        return false;
    }
    // The chain stops at the first read that returns false, leaving the later keys unread. Only
    // the app token is marked as required.
    return AbstractAnalyticsAdapter::SetConfigFromContext(appToken_, "AdjustAppToken",
                                                          ConfigOptions::Required) &&
           AbstractAnalyticsAdapter::SetConfigFromContext(revenueEventToken_, "AdjustRevenueEventToken",
                                                          ConfigOptions::None) &&
           AbstractAnalyticsAdapter::SetConfigFromContext(
               attributionEventToken_, "AdjustAttributionEventToken", ConfigOptions::None) &&
           AbstractAnalyticsAdapter::SetConfigFromContext(customEventTokenMap_, "AdjustCustomEventTokenMap",
                                                          ConfigOptions::None);
}

void AttributionSdkAnalyticsAdapter::Start() {
    SetReady(SetConfigFromContext());
    if (IsReady()) {
        StartAttributionSdk();
    }
}

void AttributionSdkAnalyticsAdapter::StartAttributionSdk() {
    // Without a service the adapter counts as Production. Only Development and Test select the
    // SDK's sandbox and its verbose log.
    const Core::Infra::Environment environment =
        GetService() ? GetService()->Environment() : Core::Infra::Environment::Production;
    const bool sandbox =
        environment == Core::Infra::Environment::Development || environment == Core::Infra::Environment::Test;
    AttributionSdk::SdkConfig config(appToken_, sandbox ? AttributionSdk::SdkEnvironment::Sandbox
                                                        : AttributionSdk::SdkEnvironment::Production);
    config.LogLevel = sandbox ? AttributionSdk::SdkLogLevel::Verbose : AttributionSdk::SdkLogLevel::Info;

    std::weak_ptr<AttributionSdkAnalyticsAdapter*> self = self_;
    // The inner lambda keeps the bare pointer, which works because both callers pass string
    // literals, and those last as long as the program.
    auto onSuccess = [self](const char* what) {
        // Session and event successes both publish the device id, so receivers can see the same id
        // many times.
        return [self, what](const AttributionSdk::SuccessData& data) {
            if (auto adapter = self.lock()) {
                (*adapter)->logger().Debug("{0} success, AdvertisingId: {1}", std::string(what), data.Adid);
                (*adapter)->Publish(AttributionSdkAttributionEvent(data.Adid));
            }
        };
    };
    config.SessionSuccess = onSuccess("Session");
    config.EventSuccess = onSuccess("Event");
    config.SessionFailure = [self](const AttributionSdk::FailureData&) {
        if (auto adapter = self.lock()) {
            (*adapter)->logger().Debug("AdvertisingId cannot be retrieved because session failed.");
        }
    };
    config.EventFailure = [self](const AttributionSdk::FailureData&) {
        if (auto adapter = self.lock()) {
            (*adapter)->logger().Debug("AdvertisingId cannot be retrieved because event failed.");
        }
    };
    config.ConversionValueUpdated = [self](std::int32_t value) {
        if (auto adapter = self.lock()) {
            (*adapter)->logger().Debug("Conversion value updated: {0}", value);
            (*adapter)->Publish(AttributionSdkIOS14SKANConversionValueUpdateEvent(value));
        }
    };
    // The callbacks must all be set by now, as Start takes the configuration as const.
    AttributionSdk::Current()->Start(config);
}

void AttributionSdkAnalyticsAdapter::Publish(const AnalyticsImplementationEvent& ev) {
    // Without a service the event is dropped silently.
    if (IAnalyticsService* service = GetService()) {
        service->PublishEvent(ev);
    }
}

std::string AttributionSdkAnalyticsAdapter::GetIsoCurrencyCode(const AnalyticsTextMap* parameters) {
    if (parameters) {
        if (const std::optional<std::string>* code = parameters->get("isoCurrencyCode")) {
            // A key that is present but null yields an empty code, not "USD"; the default covers
            // only a missing map or a missing key.
            return code->value_or("");
        }
    }
    return "USD";
}

double AttributionSdkAnalyticsAdapter::RevenueOf(int amount) {
    const float cents = static_cast<float>(amount);
    // Dividing in float fixes the rounding before the widening: 1999 becomes about 19.98999977,
    // not the double nearest to 19.99, while 250 gives exactly 2.5. Above 16,777,216 cents the
    // cast to float can already round the amount.
    const float units = cents / 100.0f;
    return static_cast<double>(units);
}

// Shared by CreateServerRevenueEvent and TrackRevenue, so an event handed out and one tracked for
// the same input are equal.
SdkEvent AttributionSdkAnalyticsAdapter::RevenueEvent(int amount, const AnalyticsTextMap* parameters) const {
    SdkEvent ev(revenueEventToken_);
    ev.SetRevenue(RevenueOf(amount), GetIsoCurrencyCode(parameters));
    return ev;
}

::Base::Value AttributionSdkAnalyticsAdapter::CreateServerRevenueEvent(int amount,
                                                                       const AnalyticsTextMap* parameters) {
    return ::Base::Value(RevenueEvent(amount, parameters));
}

void AttributionSdkAnalyticsAdapter::TrackRevenue(int amount, const AnalyticsTextMap* parameters) {
    AttributionSdk::Current()->TrackEvent(RevenueEvent(amount, parameters));
}

void AttributionSdkAnalyticsAdapter::TrackEvent(const std::string& eventName,
                                                const AnalyticsTextMap* /*eventData*/) {
    // Only names in the configured map reach the SDK, and only their token is sent; the event data
    // is ignored.
    if (const std::string* token = customEventTokenMap_.get(eventName)) {
        AttributionSdk::Current()->TrackEvent(SdkEvent(*token));
        return;
    }
    logger().Debug("Event '{0}' is not defined for this adapter.", eventName);
}

void AttributionSdkAnalyticsAdapter::Enable(bool isEnabled) {
    AttributionSdk::Current()->SetEnabled(isEnabled);
    logger().Debug("Enabled Adjust: {0}", isEnabled);
}

::Base::Value MockAnalyticsAdapter::CreateServerRevenueEvent(int amount,
                                                             const AnalyticsTextMap* /*parameters*/) {
    logger().Debug("Creating Server Revenue Event: {0}", amount);
    // An empty value, as there is no SDK event to hand over.
    return ::Base::Value();
}

void MockAnalyticsAdapter::TrackRevenue(int amount, const AnalyticsTextMap* /*parameters*/) {
    logger().Debug("Tracking Revenue: {0}", amount);
}

void MockAnalyticsAdapter::TrackEvent(const std::string& eventName, const AnalyticsTextMap* /*eventData*/) {
    logger().Debug("Tracking Event: {0}", eventName);
}

// The provider is never called; only the key is logged.
void MockAnalyticsAdapter::AddConfigFromContext(const std::string& key, ConfigProvider /*provider*/) {
    logger().Debug("Adding config from context: {0}", key);
}

void MockAnalyticsAdapter::RemoveConfigFromContext(const std::string& key) {
    logger().Debug("Removing config from context: {0}", key);
}

void MockAnalyticsAdapter::Start() {
    logger().Debug("Mock Analytics starting");
    // No configuration is read, so readiness depends on nothing.
    SetReady(true);
}

void MockAnalyticsAdapter::Destroy() {
    logger().Debug("Mock Analytics destroying");
}

void MockAnalyticsAdapter::DestroyAnalyticsData() {
    logger().Debug("Destroy Analytics Data called...");
}

void MockAnalyticsAdapter::Enable(bool isEnabled) {
    logger().Debug("Enable called with parameter: {0}", isEnabled);
}

}  // namespace Corvane::Framework::Services::Analytics
