/*
 * Creates the logger on first use and keeps it; during this base's construction typeid(*this)
 * would still give the base class, not the concrete one.
 */
#include "framework/analytics/AbstractAnalyticsAdapter.h"

#include <typeinfo>

namespace Corvane::Framework::Services::Analytics {

Logging::Logger& AbstractAnalyticsAdapter::logger() const {
    if (!logger_) {
        logger_ = &Logging::Logger::Factory::Create(typeid(*this));
    }
    return *logger_;
}

}  // namespace Corvane::Framework::Services::Analytics
