/*
 * Encodes an event and a launch number as one conversion value, and builds the names that stand
 * for these values. Each event owns a block of consecutive values, whose size is the number of
 * values divided by the number of events; its place in the event list picks the block and the
 * launch number the offset in it. The constructor accepts a list that does not divide evenly, so
 * Validate has to be called before the encoding is relied on.
 */
#include "game/rules/Attribution/AttributionManager.h"

#include <algorithm>
#include <stdexcept>

#include "base/Value.h"
#include "framework/core/Logging/Logger.h"
#include "game/rules/Attribution/AttributonServiceConsts.h"

namespace {

using Corvane::Framework::Logging::Logger;
using Corvane::Framework::Logging::LogLevel;

std::string Binary(std::int32_t value, std::size_t digits) {
    std::string out;
    // The shift is done on an unsigned copy because a negative signed value would keep its sign
    // bit and never reach zero. Zero skips the loop and comes entirely from the padding, so
    // Binary(0, 2) is "00". The digits are a minimum: 18 with six digits is "010010", and longer
    // values are not cut.
    for (std::uint32_t v = static_cast<std::uint32_t>(value); v != 0; v >>= 1) {
        out.insert(out.begin(), static_cast<char>('0' + (v & 1u)));
    }
    if (out.size() < digits) {
        out.insert(0, digits - out.size(), '0');
    }
    return out;
}

void Column(std::string& out, const std::string& text, std::size_t width) {
    // Aligns to the right; text wider than the column is written whole and pushes the rest of the
    // row along.
    if (text.size() < width) {
        out.append(width - text.size(), ' ');
    }
    out += text;
}

void Ruler(std::string& out, const std::string& text) {
    out += text;
    if (text.size() < 90) {
        out.append(90 - text.size(), '=');
    }
    out += '\n';
}

}  // namespace

AttributionManager& AttributionManager::Instance() {
    static AttributionManager manager({AttributionEvent::SessionCount, AttributionEvent::RevenueLte199,
                                       AttributionEvent::RevenueLte399, AttributionEvent::RevenueGt399});
    return manager;
}

AttributionManager::AttributionManager(std::vector<AttributionEvent> events)
    : logger_(&Logger::Factory::Create<AttributionManager>()), events_(std::move(events)) {
    // With four events this is 64 / 4 = 16. The empty list is handled apart to avoid a division by
    // zero. Three events would give 21 with a remainder of 1, which is what Validate rejects.
    totalSessionCount_ = events_.empty() ? 0 : MaxCvCount() / static_cast<std::int32_t>(events_.size());
    std::string names;
    for (AttributionEvent e : events_) {
        names += (names.empty() ? "" : ", ") + Base::EnumName(e);
    }
    logger_->Debug("Event Enum Names: {0}, Total Session Count: {1} and Max CV Count: {2}", names,
                   totalSessionCount_, MaxCvCount());
}

std::int32_t AttributionManager::MaxCvCount() const {
    return AttributonServiceConsts::MaxCvValue + 1;
}

void AttributionManager::Validate() const {
    // The emptiness test must stay first, since it keeps the modulo from dividing by zero.
    if (events_.empty() || MaxCvCount() % static_cast<std::int32_t>(events_.size()) > 0) {
        throw std::logic_error("AttributionEvent enum events count is not dividable of Max CV Value: " +
                               std::to_string(MaxCvCount()));
    }
}

std::int32_t AttributionManager::IndexOf(AttributionEvent attributionEvent) const {
    // The position in this manager's list counts, not the enumerator's number, so reordering the
    // list changes the conversion values of the events.
    const auto it = std::find(events_.begin(), events_.end(), attributionEvent);
    if (it == events_.end()) {
        throw std::invalid_argument("AttributionEvent " + Base::EnumName(attributionEvent) +
                                    " is not one of the manager's events");
    }
    return static_cast<std::int32_t>(it - events_.begin());
}

std::string AttributionManager::GetAttributionEventName(AttributionEvent attributionEvent,
                                                        std::int32_t session) const {
    if (attributionEvent == AttributionEvent::SessionCount && session == 0) {
        return FirstInstallEventName;
    }
    return Base::EnumName(attributionEvent) + "_" + std::to_string(session);
}

std::int32_t AttributionManager::GetCvValue(AttributionEvent attributionEvent, std::int32_t session) const {
    // A launch number past the block would run into the next event's values: 16 for the first
    // event would equal launch 0 of the second. Within range, RevenueLte399 at launch 5 gives 5 +
    // 2 * 16 = 37, binary 100101: 10 for the event, 0101 for the launch.
    if (session < 0 || session > totalSessionCount_ - 1) {
        throw std::out_of_range("Session number should be between 0 and " +
                                std::to_string(totalSessionCount_ - 1));
    }
    return session + IndexOf(attributionEvent) * totalSessionCount_;
}

AttributionManager::AttributionEventMap AttributionManager::GetAttributionEventMap() const {
    AttributionEventMap map;
    map.reserve(events_.size() * static_cast<std::size_t>(std::max(totalSessionCount_, 0)));
    for (std::size_t index = 0; index < events_.size(); ++index) {
        const AttributionEvent e = events_[index];
        const std::string prefix = Base::EnumName(e) + "_";
        for (std::int32_t session = 0; session < totalSessionCount_; ++session) {
            const std::int32_t cv = session + static_cast<std::int32_t>(index) * totalSessionCount_;
            // The names must stay the same as those of GetAttributionEventName, which
            // AttributionService uses when it sends an event.
            if (e == AttributionEvent::SessionCount && session == 0) {
                map.insert_or_assign(FirstInstallEventName, Base::Value(cv));
            } else {
                map.insert_or_assign(prefix + std::to_string(session), Base::Value(cv));
            }
        }
    }
    // The map is complete at this point; what follows only formats the log table, so it is skipped
    // when Debug is off.
    if (!logger_->IsLoggable(LogLevel::Debug)) {
        return map;
    }
    std::string table;
    Ruler(table, "\n== Beginning Of Attribution Event Map ");
    Column(table, "revenue", 15);
    table += ' ';
    Column(table, "sessions", 10);
    table += ' ';
    Column(table, "Bits (First 2)", 16);
    table += ' ';
    Column(table, "Bits (Last 4)", 16);
    table += ' ';
    Column(table, "CV", 8);
    table += ' ';
    Column(table, "CV Value", 10);
    table += " \n";
    for (AttributionEvent e : events_) {
        for (std::int32_t session = 0; session < totalSessionCount_; ++session) {
            const std::int32_t cv = GetCvValue(e, session);
            Column(table, ToGraphName(e), 15);
            table += ' ';
            Column(table, std::to_string(session), 10);
            table += ' ';
            Column(table, Binary(IndexOf(e), 2), 16);
            table += ' ';
            Column(table, Binary(session, 4), 16);
            table += ' ';
            Column(table, Binary(cv, 6), 8);
            table += ' ';
            Column(table, std::to_string(cv), 10);
            table += " \n";
        }
    }
    Ruler(table, "== End Of Attribution Event Map ");
    logger_->Debug(table);
    return map;
}
