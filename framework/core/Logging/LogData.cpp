/*
 * Turns a record into one line of readable text and prints it to standard output.
 */
#include "framework/core/Logging/LogData.h"

#include <cstdio>

#include "base/Format.h"

namespace Corvane::Framework::Logging {

std::string LogData::DumpText() const {
    std::string joined;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) {
            joined += ", ";
        }
        // Arguments are joined with ", " and without quotes, so an argument that contains a comma
        // looks like two.
        args[i].AppendTo(joined, {});
    }
    return Base::Format(
        "LogData(Level={0}, Message={1}, Args={2}, Time={3}, Category={4}, FullCategoryName={5}, "
        "Exception={6})",
        logLevel, message, joined, time, category, fullCategoryName,
        exception ? exception->ToString() : std::string());
}

bool LogData::Dump() const {
    std::string line = DumpText();
    line += '\n';
    // Writes by length, so a zero byte inside the message doesn't cut the line short.
    std::fwrite(line.data(), 1, line.size(), stdout);
    return true;
}

}  // namespace Corvane::Framework::Logging
