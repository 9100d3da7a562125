#include "framework/analytics/DesktopAttributionSdk.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <random>
#include <utility>

#include "base/Hex.h"
#include "base/Reset.h"
#include "engine/Application.h"
#include "engine/Behaviour.h"
#include "engine/Scene.h"
#include "framework/analytics/Libraries/File/AtomicFile.h"
#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Services::Analytics::AttributionSdk {

namespace {

Logging::Logger& Log() {
    static Logging::Logger& logger = Logging::Logger::Factory::Create<DesktopAttributionSdk>();
    return logger;
}

// The mutex guards current, both for the lazy creation and for replacement.
struct Holder {
    std::mutex mutex;
    std::shared_ptr<IAttributionSdk> current;
};

// A function-local static is built on first use, so the holder is ready even for code that runs
// during static initialisation.
Holder& TheHolder() {
    static Holder holder;
    return holder;
}

// The initialiser is run for its registration; the reset drops the instance, and the next
// Current() makes a fresh one.
const bool kReset =
    ::Base::RegisterReset("Corvane.Framework.Services.Analytics.AttributionSdk", [] { Current(nullptr); });

// Runs its action on the first frame after it was made, then takes its object away.
class NextFrameAction final : public Engine::Behaviour {
public:
    explicit NextFrameAction(std::function<void()> action) : action_(std::move(action)) {}

protected:
    void Update() override {
        // The action is moved to a local first, so running it needs nothing of this object after
        // Destroy. Clearing the member makes a further Update find no action, as a moved-from
        // std::function has an unspecified state.
        std::function<void()> action = std::move(action_);
        action_ = nullptr;
        Engine::Scene::Destroy(gameObject());
        if (action) {
            action();
        }
    }

private:
    std::function<void()> action_;
};

// Sixteen random bytes become 32 lower-case hex digits, the length DeviceId checks for.
std::string NewDeviceId() {
    std::random_device random;
    std::string bytes(16, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xff);
    }
    return ::Base::HexLower(bytes);
}

}  // namespace

std::shared_ptr<IAttributionSdk> Current() {
    Holder& h = TheHolder();
    std::lock_guard lock(h.mutex);
    if (!h.current) {
        h.current = std::make_shared<DesktopAttributionSdk>();
    }
    return h.current;
}

// Passing null is allowed and makes the next Current() create the desktop SDK again.
void Current(std::shared_ptr<IAttributionSdk> sdk) {
    Holder& h = TheHolder();
    std::lock_guard lock(h.mutex);
    h.current = std::move(sdk);
}

void DesktopAttributionSdk::Start(const SdkConfig& config) {
    calls_.push_back(Call{"Start", config, std::nullopt, enabled_});
    config_ = config;
    Log().Debug("Attribution SDK started in {0} with log level {1}", config.Environment, config.LogLevel);
    ReportSessionOnNextFrame();
}

void DesktopAttributionSdk::TrackEvent(const SdkEvent& event) {
    // Recorded even while the SDK is disabled; the entry keeps the enabled state of that moment.
    calls_.push_back(Call{"TrackEvent", std::nullopt, event, enabled_});
}

void DesktopAttributionSdk::SetEnabled(bool enabled) {
    // Unlike the other calls, this one records the requested state, not the one in force before
    // it.
    calls_.push_back(Call{"SetEnabled", std::nullopt, std::nullopt, enabled});
    enabled_ = enabled;
}

std::vector<SdkEvent> DesktopAttributionSdk::TrackedEvents() const {
    std::vector<SdkEvent> events;
    for (const Call& call : calls_) {
        if (call.Event) {
            events.push_back(*call.Event);
        }
    }
    return events;
}

// Looks first in memory, then in the file, and makes a new id only when neither gives a valid one.
std::string DesktopAttributionSdk::DeviceId() {
    if (deviceId_) {
        return *deviceId_;
    }
    const std::string path = Engine::Application::persistentDataPath() + "/" + DeviceIdFileName;
    std::string id;
    {
        // The inner block closes the file before it may be replaced below.
        std::ifstream in(path, std::ios::binary);
        id.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A missing file reads as empty text and so leads to a new id. The length is exact: 32 digits
    // followed by a newline make 33 characters and are replaced too.
    if (id.size() != 32 || !::Base::HexDecode(id)) {
        id = NewDeviceId();
        try {
            SDK::Libraries::File::AtomicFile::Replace(path, id);
        } catch (const std::exception& e) {
            // A failed write is only logged; the id still serves for the life of this object.
            Log().Warn("The attribution SDK's device id cannot be kept: {0}", std::string(e.what()));
        }
    }
    deviceId_ = id;
    return id;
}

void DesktopAttributionSdk::ReportSessionOnNextFrame() {
    // Needs an object owned by a shared_ptr; otherwise the weak pointer is empty and no session is
    // reported. It also avoids keeping the SDK alive just for the pending frame.
    std::weak_ptr<DesktopAttributionSdk> self = weak_from_this();
    Engine::Scene::Create<NextFrameAction>("_attribution_sdk_session", [self] {
        std::shared_ptr<DesktopAttributionSdk> sdk = self.lock();
        // Checked on the frame itself, so SetEnabled(false) right after Start still suppresses the
        // report.
        if (sdk && sdk->enabled_) {
            sdk->FireSessionSuccess(sdk->DeviceId());
        }
    });
}

// Uses the configuration of the last Start and skips a callback that was not set. Session reports
// carry an empty text where event reports carry the token.
void DesktopAttributionSdk::FireSessionSuccess(const std::string& adid) const {
    if (config_ && config_->SessionSuccess) {
        config_->SessionSuccess(SuccessData{adid, ""});
    }
}

void DesktopAttributionSdk::FireSessionFailure(const std::string& message) const {
    if (config_ && config_->SessionFailure) {
        config_->SessionFailure(FailureData{message, ""});
    }
}

void DesktopAttributionSdk::FireEventSuccess(const std::string& adid, const std::string& eventToken) const {
    if (config_ && config_->EventSuccess) {
        config_->EventSuccess(SuccessData{adid, eventToken});
    }
}

void DesktopAttributionSdk::FireEventFailure(const std::string& message,
                                             const std::string& eventToken) const {
    if (config_ && config_->EventFailure) {
        config_->EventFailure(FailureData{message, eventToken});
    }
}

void DesktopAttributionSdk::FireConversionValueUpdated(std::int32_t value) const {
    if (config_ && config_->ConversionValueUpdated) {
        config_->ConversionValueUpdated(value);
    }
}

}  // namespace Corvane::Framework::Services::Analytics::AttributionSdk
