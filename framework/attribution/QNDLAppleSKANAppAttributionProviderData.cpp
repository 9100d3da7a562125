/*
 * Builds, writes and reads the SKAdNetwork provider's record. ToJson and FromJson share the key
 * constants, so a renamed key changes both sides at once and makes records stored under the old
 * key unreadable. FromJson collects all members before building anything, so a caller gets a
 * complete record or none.
 */
#include "framework/attribution/QNDLAppleSKANAppAttributionProviderData.h"

#include "framework/attribution/AppleSKANAttributionProvider.h"
#include "framework/attribution/AttributionRecordJson.h"

namespace Corvane::Framework::Services::Attribution {

namespace {

constexpr const char* kId = "id";
constexpr const char* kTs = "ts";
constexpr const char* kStatus = "status";
constexpr const char* kSkanStarted = "skanStarted";
constexpr const char* kSkanTs = "skanTS";
constexpr const char* kCurrentConversionValue = "crrSkanConversionValue";

}  // namespace

// Sets the provider id alone; the remaining members keep the defaults of their declarations.
QNDLAppleSKANAppAttributionProviderData QNDLAppleSKANAppAttributionProviderData::Fresh() {
    QNDLAppleSKANAppAttributionProviderData data;
    data.AttributionProviderId = AppleSKANAttributionProvider::ProviderId;
    return data;
}

std::string QNDLAppleSKANAppAttributionProviderData::ToJson() const {
    nlohmann::ordered_json record;
    record[kId] = AttributionProviderId;
    record[kTs] = EstimatedAttributionTimestamp;
    // The status is stored as its number, so renumbering the enumerators would change the meaning
    // of records already written.
    record[kStatus] = static_cast<std::int32_t>(AttributionStatus);
    record[kSkanStarted] = IsSKANAttributionProcessStarted;
    record[kSkanTs] = SKANAttributionProcessStartTimestamp;
    record[kCurrentConversionValue] = CurrentConversionValue;
    return AttributionRecordJson::Dump(record);
}

std::optional<QNDLAppleSKANAppAttributionProviderData> QNDLAppleSKANAppAttributionProviderData::FromJson(
    std::string_view text) noexcept {
    try {
        const std::optional<nlohmann::json> object = AttributionRecordJson::ParseObject(text);
        if (!object) {
            return std::nullopt;
        }
        // Not const, unlike its neighbours, so that the text can be moved into the record below.
        std::optional<std::string> id = AttributionRecordJson::Text(*object, kId);
        const std::optional<std::int64_t> ts = AttributionRecordJson::Int64(*object, kTs);
        const std::optional<std::int32_t> status = AttributionRecordJson::Int32(*object, kStatus);
        const std::optional<bool> started = AttributionRecordJson::Bool(*object, kSkanStarted);
        const std::optional<std::int64_t> startTs = AttributionRecordJson::Int64(*object, kSkanTs);
        const std::optional<std::int32_t> value =
            AttributionRecordJson::Int32(*object, kCurrentConversionValue);
        // Presence is what counts: -1, 0, false and an empty id all pass. A
        // "crrSkanConversionValue" of 3000000000 does not, being above 2147483647, and costs the
        // whole record.
        if (!id || !ts || !status || !started || !startTs || !value) {
            return std::nullopt;
        }
        QNDLAppleSKANAppAttributionProviderData data;
        data.AttributionProviderId = std::move(*id);
        data.EstimatedAttributionTimestamp = *ts;
        // The number is not compared with the named states, so code that switches on the status
        // must expect one without a name.
        data.AttributionStatus = static_cast<QNDLAttributionStatus>(*status);
        data.IsSKANAttributionProcessStarted = *started;
        data.SKANAttributionProcessStartTimestamp = *startTs;
        data.CurrentConversionValue = *value;
        return data;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace Corvane::Framework::Services::Attribution
