#pragma once

#include <cstdint>
#include <string>

#include "base/Event.h"
#include "base/OrderedMap.h"
#include "base/Value.h"
#include "framework/core/Services/Base/IService.h"

namespace Corvane::Framework::Services::Attribution {

// The attribution facts of the installation (first install) and the routing of attribution
// events to the attribution providers.
class IQNDLAttributionService : public Core::Services::Base::IService {
public:
    using SignalSentHandler =
        ::Base::Callback<void(IQNDLAttributionService& sender, const std::string& signal)>;
    using EventParameters = ::Base::OrderedMap<std::string, ::Base::Value>;

    virtual void AddOnApplicationAttributionSignalSent(const SignalSentHandler& handler) = 0;
    virtual void RemoveOnApplicationAttributionSignalSent(const SignalSentHandler& handler) = 0;
    virtual bool IsFirstInstallSession() = 0;
    // Epoch seconds of the first install, or -1 when there is no record.
    virtual std::int64_t GetFirstInstallTimestamp() = 0;
    virtual void RegisterAttributionEvent(const std::string& providerId, const std::string& eventKey,
                                          const ::Base::Value& defaultEventValue) = 0;
    // parameters may be null.
    virtual void SendAttributionEvent(const std::string& eventKey, const EventParameters* parameters) = 0;
};

}  // namespace Corvane::Framework::Services::Attribution
