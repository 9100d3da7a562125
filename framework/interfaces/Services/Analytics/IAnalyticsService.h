#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/Event.h"
#include "base/OrderedMap.h"
#include "base/Value.h"
#include "framework/core/Infra/Environment.h"
#include "framework/core/Services/Base/IService.h"
#include "framework/interfaces/Services/Analytics/AnalyticsImplementationEvent.h"

namespace Corvane::Framework::Services::Analytics {

class IAnalyticsAdapter;

// Event data and revenue parameters: text keys to texts, in insertion order. An entry without a
// text (nullopt) is kept as such.
using AnalyticsTextMap = ::Base::OrderedMap<std::string, std::optional<std::string>>;

// The one entry through which the game and the framework record analytics; it fans every call out
// to its back ends in order. Maps are passed as pointers: null is a valid argument and is handed on
// as null.
class IAnalyticsService : public Core::Services::Base::IService {
public:
    using ImplementationEventDelegate = ::Base::Callback<void(const AnalyticsImplementationEvent& ev)>;
    using SessionListener = ::Base::Callback<void()>;

    virtual void AddImplementationEventDelegate(const ImplementationEventDelegate& listener) = 0;
    virtual void RemoveImplementationEventDelegate(const ImplementationEventDelegate& listener) = 0;
    virtual void AddOnSessionEnding(const SessionListener& listener) = 0;
    virtual void RemoveOnSessionEnding(const SessionListener& listener) = 0;
    virtual void AddOnSessionEnded(const SessionListener& listener) = 0;
    virtual void RemoveOnSessionEnded(const SessionListener& listener) = 0;
    virtual void AddOnSessionCreated(const SessionListener& listener) = 0;
    virtual void RemoveOnSessionCreated(const SessionListener& listener) = 0;

    virtual Core::Infra::Environment Environment() = 0;
    virtual bool IsReady() = 0;
    // An opaque record of the named back end, or the empty value.
    virtual ::Base::Value CreateServerRevenueEvent(const std::string& implementation, int amount,
                                                   const AnalyticsTextMap* parameters) = 0;
    // amount in cents.
    virtual void TrackRevenue(int amount, const AnalyticsTextMap* parameters) = 0;
    virtual void TrackEvent(const std::string& eventName, const AnalyticsTextMap* eventData) = 0;
    virtual void PublishEvent(const AnalyticsImplementationEvent& ev) = 0;
    virtual void DestroyAnalyticsData() = 0;
    // The first back end with that id, or null.
    virtual std::shared_ptr<IAnalyticsAdapter> GetImplementationById(const std::string& id) = 0;
};

}  // namespace Corvane::Framework::Services::Analytics
