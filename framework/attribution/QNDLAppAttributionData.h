#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/attribution/QNDLAttributionSystemVersion.h"

namespace Corvane::Framework::Services::Attribution {

// The installation's first-install record, persisted as {"fit": <epoch seconds>, "systemVersion":
// <QNDLAttributionSystemVersion>}.
struct QNDLAppAttributionData {
    // Epoch seconds (UTC) of the first install.
    std::int64_t FirstInstallTimestamp = 0;
    QNDLAttributionSystemVersion AttributionSystemVersion = QNDLAttributionSystemVersion::Version2;

    std::string ToJson() const;
    // The record of a JSON object text with both members, "fit" an integer that fits 64 bits and
    // "systemVersion" one that fits 32 (a number without a name is kept as it is); other members
    // are ignored. Anything else (not JSON, null, another type, a member missing or of another
    // type) gives none. Never throws.
    static std::optional<QNDLAppAttributionData> FromJson(std::string_view text) noexcept;

    bool operator==(const QNDLAppAttributionData&) const = default;
};

}  // namespace Corvane::Framework::Services::Attribution
