#include "game/rules/Services/SaveData.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "game/model/Serialization/JsonTextReader.h"

namespace {

using EntityJson::JsonKind;
using EntityJson::JsonTextReader;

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

}  // namespace

void SaveData::AddData(const std::string& key, std::string json) {
    if (GetData(key)) {
        throw std::invalid_argument("the saved game already holds an entry " + key);
    }
    data.emplace_back(key, std::move(json));
}

const std::string* SaveData::GetData(std::string_view key) const {
    for (const auto& [name, json] : data) {
        if (name == key) {
            return &json;
        }
    }
    return nullptr;
}

std::string SaveData::ToJson() const {
    std::size_t size = 64 + version.size() + createDate.size() + saveDate.size();
    for (const auto& [name, json] : data) {
        size += name.size() + json.size() + 4;
    }
    std::string out;
    out.reserve(size);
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
    JsonTextReader reader(text);
    if (reader.Peek() != JsonKind::Object) {
        throw std::invalid_argument("the saved game is " + reader.DescribeNext() + ", not an object");
    }
    SaveData record;
    bool first = true;
    std::string name;
    reader.BeginObject();
    while (reader.NextMember(first, name)) {
        if (name == VersionKey) {
            record.version = ReadText(reader, name);
        } else if (name == CreateDateKey) {
            record.createDate = ReadText(reader, name);
        } else if (name == SaveDateKey) {
            record.saveDate = ReadText(reader, name);
        } else if (name == DataKey) {
            if (reader.Peek() == JsonKind::Null) {
                reader.ReadNull();
                record.data.clear();
                continue;
            }
            if (reader.Peek() != JsonKind::Object) {
                throw std::invalid_argument("the saved game's data is " + reader.DescribeNext() +
                                            ", not an object");
            }
            record.data.clear();
            bool firstEntry = true;
            std::string key;
            reader.BeginObject();
            while (reader.NextMember(firstEntry, key)) {
                reader.SkipWhitespace();
                const std::size_t start = reader.position();
                reader.SkipValue();
                record.AddData(key, std::string(text.substr(start, reader.position() - start)));
            }
        } else {
            reader.SkipValue();
        }
    }
    reader.ExpectEnd();
    return record;
}
