/*
 * Converts the first-install record to compact JSON text and back, using the same key constants in
 * both directions so that they cannot drift apart. Reading is all or nothing: one unusable member
 * discards the whole record.
 */
#include "framework/attribution/QNDLAppAttributionData.h"

#include "framework/attribution/AttributionRecordJson.h"

namespace Corvane::Framework::Services::Attribution {

namespace {

constexpr const char* kFit = "fit";
constexpr const char* kSystemVersion = "systemVersion";

}  // namespace

std::string QNDLAppAttributionData::ToJson() const {
    // The ordered type keeps insertion order, so "fit" is written before "systemVersion".
    nlohmann::ordered_json record;
    record[kFit] = FirstInstallTimestamp;
    record[kSystemVersion] = static_cast<std::int32_t>(AttributionSystemVersion);
    return AttributionRecordJson::Dump(record);
}

std::optional<QNDLAppAttributionData> QNDLAppAttributionData::FromJson(std::string_view text) noexcept {
    // The function is noexcept, so an exception leaving it would end the program; any failure
    // becomes none instead.
    try {
        const std::optional<nlohmann::json> object = AttributionRecordJson::ParseObject(text);
        if (!object) {
            return std::nullopt;
        }
        const std::optional<std::int64_t> fit = AttributionRecordJson::Int64(*object, kFit);
        const std::optional<std::int32_t> version = AttributionRecordJson::Int32(*object, kSystemVersion);
        // This tests presence, not value: a "fit" of 0 is accepted.
        if (!fit || !version) {
            return std::nullopt;
        }
        return QNDLAppAttributionData{*fit, static_cast<QNDLAttributionSystemVersion>(*version)};
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace Corvane::Framework::Services::Attribution
