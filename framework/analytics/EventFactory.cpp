/*
 * Builds complete records from the session, the configuration and the caller's payload.
 * CreateEvent reads the clock once, fills the session and kind-specific details, and then
 * completes the payload with the configured additions and two entries of its own. A provider that
 * throws or a clash with one of those two keys makes the whole call throw, so no partly filled
 * record is returned.
 */
#include "framework/analytics/EventFactory.h"

#include <exception>

#include "base/Text.h"
#include "framework/analytics/AnalyticsErrors.h"
#include "framework/analytics/Libraries/AnalyticsUtils.h"
#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Services::Analytics::SDK {

namespace {

Logging::Logger& Log() {
    static Logging::Logger& logger = Logging::Logger::Factory::Create<EventFactory>();
    return logger;
}

// Numbers travel as texts because a TextMap holds nothing else; 499 becomes "499".
std::string Decimal(std::int64_t value) {
    std::string text;
    Base::AppendInt(text, value);
    return text;
}

// A key the builder adds itself: one that is there already fails the record.
void AddNew(TextMap& payload, const char* key, std::string value) {
    if (!payload.insert(key, std::move(value))) {
        throw DuplicateKeyError(key);
    }
}

}  // namespace

Event EventFactory::CreateEvent(const Session& session, Enums::EventType type, std::optional<TextMap> payload,
                                const std::optional<std::string>& eventName, std::int32_t amount,
                                const ZVAConfig& config) {
    Event ev;
    ev.t = Libraries::AnalyticsUtils::GetTime();
    ev.u = config.UserUniqueId;
    ev.a = config.ApplicationId;
    ev.e = GetEventTypeName(type);
    ev.s = GetSessionDetails(session);
    ev.d = GetEventDetails(type, eventName, amount, config);
    // Takes the record's own time, so the timestamp in the payload equals t even if the clock
    // moves on meanwhile. It must run before the payload is moved into the record.
    AddPayloadAdditions(config, payload, ev.t);
    ev.p = std::move(payload);
    return ev;
}

// The codes are part of the uploaded record, so changing one changes what the receiver reads.
std::string EventFactory::GetEventTypeName(Enums::EventType type) {
    switch (type) {
        case Enums::EventType::Install:
            return "i";
        case Enums::EventType::Login:
            return "l";
        case Enums::EventType::Event:
            return "c";
        case Enums::EventType::Revenue:
            return "r";
        case Enums::EventType::ServerRevenue:
            return "s";
    }
    // Reached only by a value outside the enumeration, such as one made by a cast; the switch has
    // no default for it.
    throw NotImplementedError("Event type not implemented.");
}

TextMap EventFactory::GetSessionDetails(const Session& session) {
    TextMap details;
    details.reserve(2);
    details.insert("i", Decimal(session.GetIndex()));
    details.insert("st", Decimal(session.GetSessionTime()));
    return details;
}

// The event name is used only for Event and the amount only for the two revenue kinds; for other
// kinds they are ignored. Entries are written in the order they are inserted here.
TextMap EventFactory::GetEventDetails(Enums::EventType type, const std::optional<std::string>& eventName,
                                      std::int32_t amount, const ZVAConfig& config) {
    TextMap details;
    switch (type) {
        case Enums::EventType::Install:
            details.reserve(6);
            details.insert("idfa_gaid", config.IDFA);
            details.insert("idfv", config.IDFV);
            details.insert("device", ZVAConfig::Device());
            details.insert("os", ZVAConfig::OS());
            details.insert("app_version", config.ApplicationVersion);
            details.insert("tz", ZVAConfig::Timezone());
            break;
        case Enums::EventType::Login:
            details.reserve(2);
            details.insert("app_version", config.ApplicationVersion);
            details.insert("sdk_version", std::string(ZVAConfig::InternalSDKVersion));
            break;
        case Enums::EventType::Event:
            details.reserve(2);
            details.insert("ev", eventName);
            details.insert("app_version", config.ApplicationVersion);
            break;
        case Enums::EventType::Revenue:
        case Enums::EventType::ServerRevenue:
            details.reserve(2);
            details.insert("amount", Decimal(amount));
            details.insert("app_version", config.ApplicationVersion);
            break;
    }
    return details;
}

void EventFactory::AddPayloadAdditions(const ZVAConfig& config, std::optional<TextMap>& payload,
                                       std::int64_t timestamp) {
    // No payload stays none, so such a record gets neither additions nor the two built-in entries.
    // An empty payload does get them.
    if (!payload) {
        return;
    }
    for (const auto& [key, provider] : config.PayloadAdditions) {
        // The caller's value wins. With a payload of level = 3 and additions level and build,
        // level stays 3 and only build is added.
        if (payload->contains(key)) {
            Log().Warn(
                "Key collusion on key: {0}. Ignoring payload addition, continue with parameter provided.",
                key);
            continue;
        }
        // An empty provider still adds its key, with no value, which is written as null.
        std::optional<std::string> value;
        if (provider) {
            try {
                value = provider();
            } catch (const std::exception& e) {
                // The new exception names the key, and nesting keeps the original one available to
                // the handler.
                std::throw_with_nested(PayloadProviderError(key, e.what()));
            } catch (...) {
                std::throw_with_nested(PayloadProviderError(key, "unknown exception"));
            }
        }
        payload->insert(key, std::move(value));
    }
    // These come last, so they follow the additions in the JSON. Unlike an addition, which gives
    // way to an existing key, a clash here throws DuplicateKeyError, whether the key came from the
    // caller or from a provider.
    AddNew(*payload, ZVAConfig::AnalyticsEventPayloadKeyEventCreateIsClientOnline, config.IsSDKOnline());
    AddNew(*payload, ZVAConfig::AnalyticsEventPayloadKeyEventCreateTimestamp, Decimal(timestamp));
}

}  // namespace Corvane::Framework::Services::Analytics::SDK
