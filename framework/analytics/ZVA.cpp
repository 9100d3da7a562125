/*
 * Keeps the process's one analytics client and passes static calls on to it. Init checks the
 * configuration and creates the client; until then tracking calls only log a hint, and listener
 * changes are dropped silently. A client stays in place until Forget or the registered reset
 * destroys it, and only then does Init accept another configuration.
 */
#include "framework/analytics/ZVA.h"

#include <utility>

#include "base/Reset.h"
#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Services::Analytics::SDK {

namespace {

constexpr const char* kNotInitialized =
    "SDK has not been initialized. Initialize it first with CorvaneAnalytics.Init().";

Logging::Logger& Log() {
    static Logging::Logger& logger = Logging::Logger::Factory::Create<ZVA>();
    return logger;
}

// The one owner of the client; an empty pointer is what "not initialized" means throughout. Being
// local to the function, it is constructed on first use, whichever static initializer or call
// comes first.
std::unique_ptr<ZVAnalytics>& TheClient() {
    static std::unique_ptr<ZVAnalytics> client;
    return client;
}

// Exists for its initializer, which registers the reset at static initialization. Unlike Forget,
// this reset drops the client without calling ForgetStorage.
const bool kReset =
    ::Base::RegisterReset("Corvane.Framework.Services.Analytics.SDK.ZVA", [] { TheClient().reset(); });

bool Missing(const std::optional<std::string>& text) {
    return !text || text->empty();
}

}  // namespace

// The pointer is borrowed: it is null before Init and dangles once the client is reset, so callers
// here fetch it anew each time.
ZVAnalytics* ZVA::Client() {
    return TheClient().get();
}

// The client goes first, so the one held here no longer exists when its storage is forgotten.
void ZVA::Forget() {
    TheClient().reset();
    ZVAnalytics::ForgetStorage();
}

std::shared_ptr<ZVAConfig> ZVA::Config() {
    ZVAnalytics* client = Client();
    return client ? client->Config() : nullptr;
}

// A listener added before Init is not kept for later, so it must be added again once the client
// exists.
void ZVA::AddOnSessionEnding(const SessionListener& listener) {
    if (ZVAnalytics* client = Client()) {
        client->AddOnSessionEnding(listener);
    }
}

void ZVA::RemoveOnSessionEnding(const SessionListener& listener) {
    if (ZVAnalytics* client = Client()) {
        client->RemoveOnSessionEnding(listener);
    }
}

void ZVA::AddOnSessionEnded(const SessionListener& listener) {
    if (ZVAnalytics* client = Client()) {
        client->AddOnSessionEnded(listener);
    }
}

void ZVA::RemoveOnSessionEnded(const SessionListener& listener) {
    if (ZVAnalytics* client = Client()) {
        client->RemoveOnSessionEnded(listener);
    }
}

void ZVA::AddOnSessionCreated(const SessionListener& listener) {
    if (ZVAnalytics* client = Client()) {
        client->AddOnSessionCreated(listener);
    }
}

void ZVA::RemoveOnSessionCreated(const SessionListener& listener) {
    if (ZVAnalytics* client = Client()) {
        client->RemoveOnSessionCreated(listener);
    }
}

void ZVA::Init(std::shared_ptr<ZVAConfig> config) {
    // Checked before the test for an existing client, so a bad configuration is reported as
    // invalid even on a second call.
    if (!IsValidConfig(config.get())) {
        Log().Info("Invalid configuration provided.");
        return;
    }
    if (Client()) {
        Log().Info("Already initialized, no action taken.");
        return;
    }
    // Stored only after the constructor has returned: if it throws, the slot stays empty and Init
    // can be tried again.
    TheClient() = std::make_unique<ZVAnalytics>(std::move(config));
}

bool ZVA::IsValidConfig(const ZVAConfig* config) {
    // The null test must come first, as the later checks dereference the pointer; a null
    // configuration is reported as a missing application identifier.
    if (!config || Missing(config->ApplicationId)) {
        Log().Info("Config does not provide an application identifier.");
        return false;
    }
    if (Missing(config->UserUniqueId)) {
        Log().Info("Config does not provide a unique user identifier.");
        return false;
    }
    if (Missing(config->ApplicationVersion)) {
        Log().Info(
            "Config does not provide an Application Version, events will not be logged without a version.");
        return false;
    }
    return true;
}

void ZVA::TrackEvent(const std::string& eventType, const TextMap* parameters) {
    if (ZVAnalytics* client = Client()) {
        client->TrackEvent(eventType, parameters);
    } else {
        Log().Info(kNotInitialized);
    }
}

void ZVA::TrackRevenue(std::int32_t amount, const TextMap* parameters) {
    if (ZVAnalytics* client = Client()) {
        client->TrackRevenue(amount, parameters);
    } else {
        Log().Info(kNotInitialized);
    }
}

std::optional<Event> ZVA::CreateServerRevenueEvent(std::int32_t amount, const TextMap* parameters) {
    if (ZVAnalytics* client = Client()) {
        return client->CreateServerRevenueEvent(amount, parameters);
    }
    Log().Info(kNotInitialized);
    return std::nullopt;
}

void ZVA::TrackAttribution(const std::optional<std::string>& attributionId, std::optional<std::string> idfa,
                           const std::optional<std::string>& userId, std::optional<std::string> idfv,
                           AttributionResult onResult) {
    ZVAnalytics* client = Client();
    if (!client) {
        Log().Info(kNotInitialized);
        // Answered before this call returns, so a caller waiting for the result is not left
        // hanging; the callback itself may be empty.
        if (onResult) {
            onResult(false);
        }
        return;
    }
    // Both identifiers are replaced as a pair: an idfv passed with an empty idfa gives way to the
    // configuration's.
    if (Missing(idfa)) {
        const ZVAConfig& config = *client->Config();
        idfa = config.IDFA;
        idfv = config.IDFV;
        if (Missing(idfa)) {
            // Only logged: the call below still goes ahead without an idfa.
            Log().Info("You need to provide IDFA either via parameter or in Config for Attribution.");
        }
    }
    client->TrackAttribution(attributionId, idfa, userId, idfv, std::move(onResult));
}

bool ZVA::HasPendingEvents() {
    ZVAnalytics* client = Client();
    return client && client->HasPendingEvents();
}

void ZVA::DestroyAnalyticsData() {
    if (ZVAnalytics* client = Client()) {
        client->DestroyAnalyticsData();
    } else {
        Log().Info(kNotInitialized);
    }
}

}  // namespace Corvane::Framework::Services::Analytics::SDK
