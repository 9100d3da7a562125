#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/OrderedMap.h"

namespace Corvane::Framework::Services::Analytics::SDK {

// A dictionary of texts in insertion order; a value may be none (written as null).
using TextMap = Base::OrderedMap<std::string, std::optional<std::string>>;

// One record of the analytics client, uploaded and buffered as its compact JSON
// {"t":…,"u":…,"a":…,"e":…,"s":{…},"d":{…},"p":{…}}: members in this order, entries in insertion
// order, every value inside s, d and p a text, a missing text null.
class Event {
public:
    // Creation time on the client, whole seconds since 1970-01-01 00:00:00 UTC.
    std::int64_t t = 0;
    // The user and the application.
    std::optional<std::string> u;
    std::optional<std::string> a;
    // One-letter code of the kind.
    std::string e;
    // Session details: "i" the session index, "st" the seconds since the session started.
    TextMap s;
    // Details by kind.
    TextMap d;
    // The payload; none for the install and login records.
    std::optional<TextMap> p;

    std::string ToJson() const;
    void AppendJson(std::string& out) const;

    // Reads the text ToJson writes. Members may be missing (they keep their defaults) and unknown
    // ones are ignored; a text that is not a JSON object, or a member of the wrong type, throws
    // EventFormatError.
    static Event FromJson(std::string_view json);

    bool operator==(const Event&) const = default;
};

}  // namespace Corvane::Framework::Services::Analytics::SDK
