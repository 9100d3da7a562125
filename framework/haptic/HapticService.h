#pragma once

#include <memory>

#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/IService.h"
#include "framework/core/Services/Base/ServiceDependency.h"
#include "framework/haptic/HapticType.h"
#include "framework/haptic/IHapticAdapter.h"
#include "framework/persistence/IPersistencyService.h"

namespace Corvane::Framework::Services::HapticService {

// Plays short haptic patterns through its adapter and keeps the player's switch that turns them
// off, persisted as "haptics_disabled". Registered and looked up under its own class. Without an
// adapter every operation that needs one logs "Haptic adapter cannot be null!" at Fatal and goes
// on; without the persistence service the switch is neither read nor changed ("Service dependency
// did not work" at Fatal). Main thread only.
class HapticService final : public Core::Services::Base::AbstractService,
                            public Core::Services::Base::IService {
public:
    // adapter may be null (see above).
    explicit HapticService(std::shared_ptr<IHapticAdapter> adapter);

    // Initialises the adapter.
    void Awake() override;
    // Reads the switch.
    void Start() override;
    // Releases the adapter.
    void Destroy() override;

    // Nothing while haptics are disabled; otherwise the adapter plays the pattern, whether or not
    // the device supports haptics (the library decides).
    void TriggerHaptic(HapticType type);
    // Sets the switch and stores it at once (flushed).
    void SetDisabled(bool isDisabled);
    void ToggleHaptics();
    bool IsDisabled() const { return isHapticDisabled_; }
    // The adapter's answer; false without an adapter.
    bool IsSupported();

private:
    void LogNoAdapter();

    Core::Services::Base::ServiceDependency<Persistence::IPersistencyService> persistenceService_{this};
    std::shared_ptr<IHapticAdapter> adapter_;
    bool isHapticDisabled_ = false;
};

}  // namespace Corvane::Framework::Services::HapticService
