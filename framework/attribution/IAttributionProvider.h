#pragma once

#include <cstdint>
#include <string>

#include "base/Event.h"
#include "base/Value.h"
#include "framework/attribution/QNDLAppAttributionProviderData.h"
#include "framework/interfaces/Services/Attribution/IQNDLAttributionService.h"

namespace Corvane::Framework::Services::Attribution {

// One attribution provider behind the core attribution service, which awakes, starts and destroys
// it and hands it every attribution event key.
class IAttributionProvider {
public:
    using SignalSentHandler = ::Base::Callback<void(const QNDLAppAttributionProviderData& data)>;
    using EventParameters = IQNDLAttributionService::EventParameters;

    virtual ~IAttributionProvider() = default;

    virtual void AddOnAttributionProviderSignalSent(const SignalSentHandler& handler) = 0;
    virtual void RemoveOnAttributionProviderSignalSent(const SignalSentHandler& handler) = 0;
    virtual void Awake() = 0;
    virtual void Start() = 0;
    virtual void Destroy() = 0;
    virtual std::string GetProviderId() = 0;
    virtual void RegisterAttributionProviderEvent(const std::string& eventKey,
                                                  const ::Base::Value& eventValue) = 0;
    // Whether the provider acted on the key. parameters may be null.
    [[nodiscard]] virtual bool SendAttributionProviderEvent(const std::string& eventKey,
                                                            const EventParameters* parameters) = 0;
    // parameters may be null.
    virtual void SendRevenueEvent(std::int32_t amount, const std::string& isoCurrencyCode,
                                  const EventParameters* parameters) = 0;
};

}  // namespace Corvane::Framework::Services::Attribution
