#pragma once

#include <cstdint>

#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceDependency.h"
#include "framework/interfaces/Services/Attribution/IQNDLAttributionService.h"
#include "framework/persistence/IPersistencyService.h"
#include "game/rules/Services/IAttributionService.h"

class AttributionManager;

// Counts the game's launches and sends the conversion event of this launch to the core
// attribution service. The launch number is worked out once per process, at the first Awake, and
// stored under "_AttributionSessionValue" (written out at once). An install older than the
// counter (no stored value, and not a first install) never sends: it cannot be attributed.
class AttributionService final : public Corvane::Framework::Core::Services::Base::AbstractService,
                                 public IAttributionService {
public:
    void Awake() override;
    void Start() override;
    void Destroy() override {}

    void SendEvent(AttributionEvent attributionEvent) override;

    // This process's launch number; -1 until an Awake worked it out.
    static std::int32_t CachedSessionValue();
    bool IsExistingUser() const { return existingUser_; }

private:
    void InitializeSession();

    Corvane::Framework::Core::Services::Base::ServiceDependency<
        Corvane::Framework::Services::Persistence::IPersistencyService>
        persistencyService_{this};
    Corvane::Framework::Core::Services::Base::ServiceDependency<
        Corvane::Framework::Services::Attribution::IQNDLAttributionService>
        attributionService_{this};
    AttributionManager* manager_ = nullptr;
    bool existingUser_ = false;
};
