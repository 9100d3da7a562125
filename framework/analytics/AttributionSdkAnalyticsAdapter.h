#pragma once

#include <optional>
#include <string>

#include "base/OrderedMap.h"
#include "framework/analytics/AbstractAnalyticsAdapter.h"
#include "framework/analytics/AttributionSdk.h"
#include "framework/compliance/Core/Compliance/HandlerList.h"

namespace Corvane::Framework::Services::Analytics {

// The back end of the attribution SDK: starts the SDK with the app token of the context
// "AnalyticsService", tracks the events named in the context's token map and the revenue, and
// publishes the SDK's device id and conversion-value updates to the other back ends. Until Start
// has read its configuration it has no token and tracks nothing.
class AttributionSdkAnalyticsAdapter final : public AbstractAnalyticsAdapter {
public:
    static constexpr const char* ImplementationId = "Adjust";
    using TokenMap = ::Base::OrderedMap<std::string, std::string>;

    AttributionSdkAnalyticsAdapter();

    void AddOnSessionEnding(const SessionListener& listener) override { onSessionEnding_.Add(listener); }
    void RemoveOnSessionEnding(const SessionListener& listener) override {
        onSessionEnding_.Remove(listener);
    }
    void AddOnSessionEnded(const SessionListener& listener) override { onSessionEnded_.Add(listener); }
    void RemoveOnSessionEnded(const SessionListener& listener) override { onSessionEnded_.Remove(listener); }
    void AddOnSessionCreated(const SessionListener& listener) override { onSessionCreated_.Add(listener); }
    void RemoveOnSessionCreated(const SessionListener& listener) override {
        onSessionCreated_.Remove(listener);
    }

    // The SDK's revenue event (an AttributionSdk::SdkEvent), not tracked.
    ::Base::Value CreateServerRevenueEvent(int amount, const AnalyticsTextMap* parameters) override;
    void TrackRevenue(int amount, const AnalyticsTextMap* parameters) override;
    void TrackEvent(const std::string& eventName, const AnalyticsTextMap* eventData) override;

    void AddConfigFromContext(const std::string& /*key*/, ConfigProvider /*provider*/) override {}
    void RemoveConfigFromContext(const std::string& /*key*/) override {}

    void Start() override;

    std::string GetImplementationId() override { return ImplementationId; }
    void DestroyAnalyticsData() override {}
    void Enable(bool isEnabled) override;

    // "isoCurrencyCode" of the parameters when given, else "USD".
    static std::string GetIsoCurrencyCode(const AnalyticsTextMap* parameters);
    // The cents in single precision divided by 100 in single precision, widened.
    static double RevenueOf(int amount);

    const std::string& AppToken() const { return appToken_; }
    const TokenMap& CustomEventTokenMap() const { return customEventTokenMap_; }

private:
    [[nodiscard]] bool SetConfigFromContext();
    void StartAttributionSdk();
    AttributionSdk::SdkEvent RevenueEvent(int amount, const AnalyticsTextMap* parameters) const;
    void Publish(const AnalyticsImplementationEvent& ev);

    std::string appToken_;
    std::string revenueEventToken_;
    std::string attributionEventToken_;
    TokenMap customEventTokenMap_;
    Core::Compliance::HandlerList<SessionListener> onSessionEnding_;
    Core::Compliance::HandlerList<SessionListener> onSessionEnded_;
    Core::Compliance::HandlerList<SessionListener> onSessionCreated_;
    // The SDK's callbacks hold it weakly: a callback after the adapter went does nothing.
    std::shared_ptr<AttributionSdkAnalyticsAdapter*> self_;
};

// A back end that only logs, in place of the attribution SDK in the engine's editor.
class MockAnalyticsAdapter final : public AbstractAnalyticsAdapter {
public:
    static constexpr const char* ImplementationId = "Mock";

    void AddOnSessionEnding(const SessionListener& listener) override { onSessionEnding_.Add(listener); }
    void RemoveOnSessionEnding(const SessionListener& listener) override {
        onSessionEnding_.Remove(listener);
    }
    void AddOnSessionEnded(const SessionListener& listener) override { onSessionEnded_.Add(listener); }
    void RemoveOnSessionEnded(const SessionListener& listener) override { onSessionEnded_.Remove(listener); }
    void AddOnSessionCreated(const SessionListener& listener) override { onSessionCreated_.Add(listener); }
    void RemoveOnSessionCreated(const SessionListener& listener) override {
        onSessionCreated_.Remove(listener);
    }

    ::Base::Value CreateServerRevenueEvent(int amount, const AnalyticsTextMap* parameters) override;
    void TrackRevenue(int amount, const AnalyticsTextMap* parameters) override;
    void TrackEvent(const std::string& eventName, const AnalyticsTextMap* eventData) override;
    void AddConfigFromContext(const std::string& key, ConfigProvider provider) override;
    void RemoveConfigFromContext(const std::string& key) override;
    void Start() override;
    void Destroy() override;
    std::string GetImplementationId() override { return ImplementationId; }
    void DestroyAnalyticsData() override;
    void Enable(bool isEnabled) override;

private:
    Core::Compliance::HandlerList<SessionListener> onSessionEnding_;
    Core::Compliance::HandlerList<SessionListener> onSessionEnded_;
    Core::Compliance::HandlerList<SessionListener> onSessionCreated_;
};

}  // namespace Corvane::Framework::Services::Analytics
