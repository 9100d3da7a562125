/*
 * Turns the saved game's record into JSON text and back without parsing the entries' contents.
 * Writing splices each entry's stored text into the object as it stands. Reading shares the work:
 * the JSON reader walks the record's own members, and at "data" a bracket scan takes over, cuts
 * out each entry's text and reports where it stopped, so that a fresh reader can go on from there.
 * Both the scan and the reader swap work with positions in the one input text, which must stay
 * alive during the call.
 */
#include "game/rules/Services/SaveData.h"

#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "game/model/Serialization/JsonTextReader.h"

namespace {

using EntityJson::JsonKind;
using EntityJson::JsonTextReader;

// Dumping through the JSON library adds the quotes and escapes, so a quote or line break in a name
// or date cannot break the record.
void AppendString(std::string& out, const std::string& text) {
    out += nlohmann::json(text).dump();
}

std::string ReadText(JsonTextReader& reader, const std::string& member) {
    switch (reader.Peek()) {
        case JsonKind::String:
            return reader.ReadString();
        case JsonKind::Null:
            reader.ReadNull();
            return std::string();
        default:
            throw std::invalid_argument("the saved game's " + member + " is " + reader.DescribeNext() +
                                        ", not a text");
    }
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::size_t SkipSpace(std::string_view text, std::size_t i) {
    while (i < text.size() && IsSpace(text[i])) {
        ++i;
    }
    return i;
}

[[noreturn]] void Truncated() {
    throw std::invalid_argument("the saved game's data ends before its values do");
}

// The end of the string that starts at i (its opening quote).
std::size_t StringEnd(std::string_view text, std::size_t i) {
    for (++i; i < text.size(); ++i) {
        // The character after a backslash is jumped over, so an escaped quote does not end the
        // string: for "a\"b" starting at 0, the quote at 3 is skipped and the one at 5 gives 6.
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    Truncated();
}

// The end of the JSON value that starts at i, found by its brackets and strings only: the entries
// are checked when they are read (a malformed entry fails there).
std::size_t ValueEnd(std::string_view text, std::size_t i) {
    if (i >= text.size()) {
        Truncated();
    }
    const char first = text[i];
    if (first == '"') {
        return StringEnd(text, i);
    }
    if (first != '{' && first != '[') {
        // A number or literal runs up to a space, comma or closing bracket. When one of these
        // stands first, i comes back unchanged, which ReadEntries takes as a missing value.
        while (i < text.size() && !IsSpace(text[i]) && text[i] != ',' && text[i] != '}' && text[i] != ']') {
            ++i;
        }
        return i;
    }
    int depth = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Strings are passed over whole, so brackets inside them do not count. In {"a":[1,"]"]}
        // the depth goes to 2 at position 5, the quoted bracket is skipped, and depth 0 at
        // position 12 gives 13.
        if (c == '"') {
            i = StringEnd(text, i);
            continue;
        }
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0) {
                return i + 1;
            }
        }
        ++i;
    }
    Truncated();
}

// Reads the object of entries that starts at i into `data`; the position after it.
std::size_t ReadEntries(std::string_view text, std::size_t i, SaveData& record) {
    // The character at i is stepped over unchecked: the caller must have found the opening brace
    // there.
    i = SkipSpace(text, i + 1);  // past '{'
    if (i < text.size() && text[i] == '}') {
        return i + 1;
    }
    for (;;) {
        if (i >= text.size() || text[i] != '"') {
            throw std::invalid_argument("an entry of the saved game's data has no name");
        }
        const std::size_t nameEnd = StringEnd(text, i);
        // The name goes through the reader to have its escapes decoded, since ToJson escapes names
        // again when it writes them.
        JsonTextReader nameReader(text.substr(i, nameEnd - i));
        const std::string name = nameReader.ReadString();
        i = SkipSpace(text, nameEnd);
        if (i >= text.size() || text[i] != ':') {
            throw std::invalid_argument("an entry of the saved game's data has no value");
        }
        i = SkipSpace(text, i + 1);
        const std::size_t end = ValueEnd(text, i);
        if (end == i) {
            throw std::invalid_argument("an entry of the saved game's data has no value");
        }
        record.AddData(name, std::string(text.substr(i, end - i)));
        i = SkipSpace(text, end);
        if (i < text.size() && text[i] == ',') {
            // After a comma the loop expects another name, so a comma right before the closing
            // brace is refused.
            i = SkipSpace(text, i + 1);
            continue;
        }
        if (i < text.size() && text[i] == '}') {
            return i + 1;
        }
        throw std::invalid_argument("the saved game's data is not closed");
    }
}

}  // namespace

void SaveData::AddData(const std::string& key, std::string json) {
    // Keeping names unique here lets GetData stop at its first match.
    if (GetData(key)) {
        throw std::invalid_argument("the saved game already holds an entry " + key);
    }
    data.emplace_back(key, std::move(json));
}

// The pointer leads into `data`, so adding or clearing entries can invalidate it.
const std::string* SaveData::GetData(std::string_view key) const {
    for (const auto& [name, json] : data) {
        if (name == key) {
            return &json;
        }
    }
    return nullptr;
}

std::string SaveData::ToJson() const {
    // Only an estimate to spare reallocations: 64 covers the 54 fixed characters, and 4 per entry
    // covers two quotes, a colon and a comma. Escapes may make the text longer, and the string
    // then grows.
    std::size_t size = 64 + version.size() + createDate.size() + saveDate.size();
    for (const auto& [name, json] : data) {
        size += name.size() + json.size() + 4;
    }
    std::string out;
    out.reserve(size);
    // The member names are spelled out here and must match the key constants that FromJson
    // compares with.
    out += "{\"version\":";
    AppendString(out, version);
    out += ",\"createDate\":";
    AppendString(out, createDate);
    out += ",\"saveDate\":";
    AppendString(out, saveDate);
    out += ",\"data\":{";
    bool first = true;
    for (const auto& [name, json] : data) {
        if (!first) {
            out += ',';
        }
        first = false;
        AppendString(out, name);
        out += ':';
        out += json;
    }
    out += "}}";
    return out;
}

SaveData SaveData::FromJson(std::string_view text) {
    // The record's members are read by the JSON reader; the entries of "data" (the bulk of the
    // text) are only delimited here, since reading them is their readers' work.
    std::optional<JsonTextReader> reader(std::in_place, text);
    // Positions from the reader count from the start of its own text, so this is added to get a
    // position in `text`.
    std::size_t offset = 0;  // of the reader's text in `text`
    if (reader->Peek() != JsonKind::Object) {
        throw std::invalid_argument("the saved game is " + reader->DescribeNext() + ", not an object");
    }
    SaveData record;
    bool first = true;
    std::string name;
    reader->BeginObject();
    while (reader->NextMember(first, name)) {
        if (name == VersionKey) {
            record.version = ReadText(*reader, name);
        } else if (name == CreateDateKey) {
            record.createDate = ReadText(*reader, name);
        } else if (name == SaveDateKey) {
            record.saveDate = ReadText(*reader, name);
        } else if (name == DataKey) {
            // A repeated "data" member replaces the earlier one instead of clashing with its
            // entries.
            record.data.clear();
            if (reader->Peek() == JsonKind::Null) {
                reader->ReadNull();
                continue;
            }
            if (reader->Peek() != JsonKind::Object) {
                throw std::invalid_argument("the saved game's data is " + reader->DescribeNext() +
                                            ", not an object");
            }
            // Brings the position onto the opening brace, which ReadEntries relies on.
            reader->SkipWhitespace();
            const std::size_t end = ReadEntries(text, offset + reader->position(), record);
            // The reader goes on after the object, where the next member or the end comes.
            offset = end;
            // For {"data":{}} the entries start at 8 and end at 10, so the new reader sees only
            // the last brace. `first` lives outside the reader and is not reset by the swap.
            reader.emplace(text.substr(end));
        } else {
            reader->SkipValue();
        }
    }
    // Anything but whitespace after the record makes the read fail.
    reader->ExpectEnd();
    return record;
}
