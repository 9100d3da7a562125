/*
 * Works out which launch this is, then turns each reported event into the name that encodes the
 * event together with that launch. The launch number is shared by the whole process, while the
 * existing-user mark belongs to one instance. Awake has to run before SendEvent: until a launch
 * number is set it is -1, which GetCvValue refuses with an exception.
 */
#include "game/rules/Attribution/AttributionService.h"

#include <algorithm>
#include <string>

#include "base/Reset.h"
#include "framework/core/Logging/Logger.h"
#include "game/rules/Attribution/AttributionManager.h"
#include "game/rules/Attribution/AttributonServiceConsts.h"

namespace {

// The launch number of this process, shared by every instance.
std::int32_t& SessionValue() {
    static std::int32_t value = -1;
    static const bool reset = Base::RegisterReset("AttributionService", [] { value = -1; });
    (void)reset;
    return value;
}

}  // namespace

std::int32_t AttributionService::CachedSessionValue() {
    return SessionValue();
}

void AttributionService::Awake() {
    manager_ = &AttributionManager::Instance();
    InitializeSession();
}

void AttributionService::InitializeSession() {
    std::int32_t& sessionValue = SessionValue();
    // A later Awake, or another instance, finds the number already set and must not count the same
    // launch twice.
    if (sessionValue != -1 || existingUser_) {
        return;
    }
    // Throws on an uneven encoding before anything is stored, so the launch number stays at -1.
    manager_->Validate();
    const char* key = AttributonServiceConsts::PersistencyKeySessionValue;
    if (!persistencyService_->HasKey(key) && !attributionService_->IsFirstInstallSession()) {
        existingUser_ = true;
        logger().Warn("Attribution events cannot work on pre-iOS 14 existing users.");
        return;
    }
    // A stored value below -1 is not one this service wrote: counted as none.
    sessionValue = std::max(persistencyService_->GetInt(key, -1), -1) + 1;
    // The stored number is that of this launch, and the next launch adds one to it: with nothing
    // stored the result is 0, with 4 stored it is 5.
    persistencyService_->SetInt(key, sessionValue, false);
    persistencyService_->PersistData();
    logger().Debug("New Session value is = {0}", sessionValue);
}

void AttributionService::Start() {
    logger().Debug("Starting Attribution Service...");
}

void AttributionService::SendEvent(AttributionEvent attributionEvent) {
    if (!manager_) {
        manager_ = &AttributionManager::Instance();
    }
    const std::string name = Base::EnumName(attributionEvent);
    if (existingUser_) {
        logger().Warn(
            "Cannot send attribution event {0}. Attribution events cannot work on pre-iOS 14 existing users.",
            name);
        return;
    }
    const std::int32_t session = SessionValue();
    // Launches 0 to 15 can be encoded. From launch 16 on the count still grows, but events end in
    // the warning below instead of an exception from GetCvValue.
    if (session <= manager_->TotalSessionCount() - 1) {
        const std::int32_t cv = manager_->GetCvValue(attributionEvent, session);
        // Only SessionCount at launch 0 encodes to 0. A revenue event in that same launch gives 16
        // or more and is sent.
        if (cv == 0) {
            logger().Warn(
                "Install attribution event already handled by QNDLAttributionService. This log is expected "
                "to "
                "see on first time of session event call.");
            return;
        }
        logger().Debug("Send Attribution event: {0} (Session={1}, CV={2})", name, session, cv);
        attributionService_->SendAttributionEvent(
            manager_->GetAttributionEventName(attributionEvent, session), nullptr);
        return;
    }
    logger().Warn("Cannot send attribution event {0}. Current session value exceed max value {1}.", name,
                  manager_->TotalSessionCount() - 1);
}
