#pragma once

#include <functional>
#include <string>

#include "base/OrderedMap.h"

namespace Corvane::Framework::Services::CrashReporter {

// A metadata section of a report: names and texts, in the order they were added.
using MetadataDictionary = ::Base::OrderedMap<std::string, std::string>;

class CrashReporterDelegate {
public:
    // The text of a metadata section, worked out for each report. Reports may be prepared on any
    // thread, so the callback may run on any thread.
    using MetadataCallback = std::function<std::string()>;
};

}  // namespace Corvane::Framework::Services::CrashReporter
