#pragma once

#include <deque>
#include <optional>
#include <string>

#include "framework/analytics/Event.h"
#include "framework/core/Crypto/RijndaelConverter.h"
#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Services::Analytics::SDK::Libraries::File {

// The event buffers' file: one enciphered line of compact JSON per record, oldest first, with
// the client's cipher settings (AnalyticsSettings). It is rewritten whole, through a temporary
// that then swaps places with the file (AtomicFile), so a kill at any moment leaves the old or
// the new list. Problems are logged on the owner's logger and never thrown. One owner, one
// thread at a time.
class BufferFile {
public:
    // One buffered record and its enciphered line as last written; an empty line is made again
    // at the next write.
    struct Entry {
        Event event;
        std::string line;
    };

    BufferFile(std::string path, Logging::Logger& logger);

    const std::string& Path() const { return _path; }

    // Appends the file's records to the list. A line that does not read as a record is logged
    // and skipped; a missing or unreadable file ends the loading ("Failed to load from buffer")
    // with the records read so far. A temporary left by a killed rewrite is removed first.
    void Load(std::deque<Entry>& entries);
    // Rewrites the file from the list, enciphering the lines not made yet. A failure is logged
    // ("Failed to write buffer to file") and leaves the file as it was.
    void Write(std::deque<Entry>& entries);

private:
    Core::Crypto::RijndaelConverter& Converter();

    std::string _path;
    Logging::Logger& _logger;
    std::optional<Core::Crypto::RijndaelConverter> _converter;
};

}  // namespace Corvane::Framework::Services::Analytics::SDK::Libraries::File
