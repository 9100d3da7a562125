/*
 * Guards each use of the adapter and of the persistence service with a null test, so a missing one
 * ends in a Fatal line and an early return. Start loads the stored switch into isHapticDisabled_,
 * TriggerHaptic tests only that member, and SetDisabled writes member and store together, so a
 * trigger needs no read of the store.
 */
#include "framework/haptic/HapticService.h"

#include <utility>

#include "framework/haptic/HapticServiceConstants.h"

namespace Corvane::Framework::Services::HapticService {

namespace {
constexpr const char* kNoDependency = "Service dependency did not work";
}  // namespace

HapticService::HapticService(std::shared_ptr<IHapticAdapter> adapter) : adapter_(std::move(adapter)) {}

void HapticService::Awake() {
    if (!adapter_) {
        LogNoAdapter();
        return;
    }
    adapter_->Init();
}

void HapticService::Start() {
    if (!persistenceService_) {
        logger().Fatal(kNoDependency);
        return;
    }
    // Until this has run the member holds its initial false, so the stored switch has no effect on
    // a trigger that comes before Start.
    isHapticDisabled_ =
        persistenceService_->GetBool(HapticServiceConstants::PERSISTENCY_KEY__HAPTICS_DISABLED, false);
}

void HapticService::Destroy() {
    if (!adapter_) {
        LogNoAdapter();
        return;
    }
    adapter_->Destroy();
}

void HapticService::TriggerHaptic(HapticType type) {
    // The switch is tested before the adapter, so a disabled service stays silent even when it has
    // no adapter.
    if (isHapticDisabled_) {
        return;
    }
    if (!adapter_) [[unlikely]] {
        LogNoAdapter();
        return;
    }
    adapter_->TriggerHaptic(type);
}

void HapticService::SetDisabled(bool isDisabled) {
    if (!persistenceService_) {
        logger().Fatal(kNoDependency);
        return;
    }
    isHapticDisabled_ = isDisabled;
    persistenceService_->SetBool(HapticServiceConstants::PERSISTENCY_KEY__HAPTICS_DISABLED, isDisabled, true);
}

void HapticService::ToggleHaptics() {
    SetDisabled(!isHapticDisabled_);
}

bool HapticService::IsSupported() {
    if (!adapter_) {
        LogNoAdapter();
        return false;
    }
    return adapter_->IsSupported();
}

void HapticService::LogNoAdapter() {
    logger().Fatal("Haptic adapter cannot be null!");
}

}  // namespace Corvane::Framework::Services::HapticService
