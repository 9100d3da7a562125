#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/attribution/QNDLAppAttributionProviderData.h"

namespace Corvane::Framework::Services::Attribution {

// The SKAdNetwork provider's record, persisted under "qndl-skan-attr-data": the provider record's
// members followed by "skanStarted", "skanTS" and "crrSkanConversionValue".
struct QNDLAppleSKANAppAttributionProviderData : QNDLAppAttributionProviderData {
    // The first-install value was set and the window is open.
    bool IsSKANAttributionProcessStarted = false;
    // Epoch second at which the window opened; -1 for none.
    std::int64_t SKANAttributionProcessStartTimestamp = -1;
    // The last value set; -1 for none.
    std::int32_t CurrentConversionValue = -1;

    // "id" "APPLE-SKAN20", "ts" -1, NotAttributed, not started, "skanTS" -1, no value.
    static QNDLAppleSKANAppAttributionProviderData Fresh();

    std::string ToJson() const;
    // The record of a JSON object text with all six members of their types ("id" text, "ts" and
    // "skanTS" integers that fit 64 bits, "status" and "crrSkanConversionValue" integers that fit
    // 32, "skanStarted" a boolean); other members are ignored. Anything else gives none. Never
    // throws.
    static std::optional<QNDLAppleSKANAppAttributionProviderData> FromJson(std::string_view text) noexcept;

    bool operator==(const QNDLAppleSKANAppAttributionProviderData&) const = default;
};

}  // namespace Corvane::Framework::Services::Attribution
