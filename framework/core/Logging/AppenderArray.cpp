/*
 * Passes a record on in list order, skipping null entries; an exception from one appender ends the
 * loop.
 */
#include "framework/core/Logging/AppenderArray.h"

namespace Corvane::Framework::Logging {

void AppenderArray::Write(const LogData& record) {
    for (const auto& appender : appenderList_) {
        if (appender) {
            appender->Write(record);
        }
    }
}

}  // namespace Corvane::Framework::Logging
