#pragma once

#include <cstdint>
#include <string>

#include "framework/attribution/QNDLAttributionStatus.h"

namespace Corvane::Framework::Services::Attribution {

// What a provider knows of the installation's attribution: JSON members "id", "ts" and "status".
struct QNDLAppAttributionProviderData {
    std::string AttributionProviderId;
    // Estimated epoch second of attribution; -1 for none.
    std::int64_t EstimatedAttributionTimestamp = -1;
    QNDLAttributionStatus AttributionStatus = QNDLAttributionStatus::NotAttributed;

    bool operator==(const QNDLAppAttributionProviderData&) const = default;
};

}  // namespace Corvane::Framework::Services::Attribution
