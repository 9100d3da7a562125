#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/Value.h"
#include "framework/interfaces/Services/Analytics/IAnalyticsService.h"

namespace Corvane::Framework::Services::Analytics {

// One analytics back end behind the analytics service, which hands itself to the adapter, awakes
// and starts it, and fans every call out to it. Main thread only.
class IAnalyticsAdapter {
public:
    using SessionListener = IAnalyticsService::SessionListener;
    // A payload provider added through the service: called for every record that has a payload.
    using ConfigProvider = std::function<std::optional<std::string>()>;

    virtual ~IAnalyticsAdapter() = default;

    virtual void AddOnSessionEnding(const SessionListener& listener) = 0;
    virtual void RemoveOnSessionEnding(const SessionListener& listener) = 0;
    virtual void AddOnSessionEnded(const SessionListener& listener) = 0;
    virtual void RemoveOnSessionEnded(const SessionListener& listener) = 0;
    virtual void AddOnSessionCreated(const SessionListener& listener) = 0;
    virtual void RemoveOnSessionCreated(const SessionListener& listener) = 0;

    virtual void SetService(IAnalyticsService* service) = 0;
    virtual IAnalyticsService* GetService() = 0;

    // The back end's own record of the revenue, not sent; the empty value when it has none.
    virtual ::Base::Value CreateServerRevenueEvent(int amount, const AnalyticsTextMap* parameters) = 0;
    virtual void TrackRevenue(int amount, const AnalyticsTextMap* parameters) = 0;
    virtual void TrackEvent(const std::string& eventName, const AnalyticsTextMap* eventData) = 0;

    virtual void AddConfigFromContext(const std::string& key, ConfigProvider provider) = 0;
    virtual void RemoveConfigFromContext(const std::string& key) = 0;

    virtual void Start() = 0;
    virtual void Awake() = 0;
    virtual void Destroy() = 0;

    virtual bool IsReady() = 0;
    virtual std::string GetImplementationId() = 0;
    virtual void DestroyAnalyticsData() = 0;
    virtual void Enable(bool isEnabled) = 0;
};

}  // namespace Corvane::Framework::Services::Analytics
