#pragma once

// What the entity JSON readers read from: a JSON value seen one level at a time, either a parsed
// value (JsonDomSource) or JSON text read as it goes (JsonTextSource, JsonTextReader.h). Both have
//
//   JsonKind Kind()                     the kind of the current value
//   void GetNull(), bool GetBool(), JsonNumber GetNumber(), std::string GetString()
//   void Members(f)                     f(std::string_view name, Source& value) per member, in order
//   void Elements(f)                    f(std::size_t index, Source& value) per element, in order
//   std::size_t SizeHint()              the number of elements when known, else 0
//   std::string Describe()              the current value for error texts ("the number 3.5")
//
// A member or element that f leaves unread is skipped.

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace EntityJson {

using Json = nlohmann::ordered_json;

enum class JsonKind { Null, Bool, Number, String, Array, Object, Other };

// A JSON number as read: a whole number that fits 64 bits (signed or not), else a double.
struct JsonNumber {
    enum class Kind { Signed, Unsigned, Float };
    Kind kind = Kind::Signed;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double d = 0.0;

    double AsDouble() const {
        switch (kind) {
            case Kind::Signed:
                return static_cast<double>(i);
            case Kind::Unsigned:
                return static_cast<double>(u);
            default:
                return d;
        }
    }

    // "the number 3.5".
    std::string Describe() const {
        char text[40];
        std::to_chars_result r{};
        switch (kind) {
            case Kind::Signed:
                r = std::to_chars(text, text + sizeof text, i);
                break;
            case Kind::Unsigned:
                r = std::to_chars(text, text + sizeof text, u);
                break;
            default:
                r = std::to_chars(text, text + sizeof text, d);
                break;
        }
        return "the number " + std::string(text, r.ptr);
    }
};

inline std::string DescribeKind(JsonKind kind) {
    switch (kind) {
        case JsonKind::Null:
            return "null";
        case JsonKind::Bool:
            return "a truth value";
        case JsonKind::Number:
            return "a number";
        case JsonKind::String:
            return "a string";
        case JsonKind::Array:
            return "an array";
        case JsonKind::Object:
            return "an object";
        default:
            return "a value of no JSON kind";
    }
}

// A parsed JSON value.
class JsonDomSource {
public:
    explicit JsonDomSource(const Json& value) : value_(&value) {}

    JsonKind Kind() const {
        switch (value_->type()) {
            case Json::value_t::null:
                return JsonKind::Null;
            case Json::value_t::boolean:
                return JsonKind::Bool;
            case Json::value_t::number_integer:
            case Json::value_t::number_unsigned:
            case Json::value_t::number_float:
                return JsonKind::Number;
            case Json::value_t::string:
                return JsonKind::String;
            case Json::value_t::array:
                return JsonKind::Array;
            case Json::value_t::object:
                return JsonKind::Object;
            default:
                return JsonKind::Other;
        }
    }

    void GetNull() const {}
    bool GetBool() const { return value_->get<bool>(); }
    JsonNumber GetNumber() const {
        JsonNumber n;
        if (value_->is_number_unsigned()) {
            n.kind = JsonNumber::Kind::Unsigned;
            n.u = value_->get<std::uint64_t>();
        } else if (value_->is_number_integer()) {
            n.kind = JsonNumber::Kind::Signed;
            n.i = value_->get<std::int64_t>();
        } else {
            n.kind = JsonNumber::Kind::Float;
            n.d = value_->get<double>();
        }
        return n;
    }
    std::string GetString() const { return value_->get_ref<const std::string&>(); }

    template <class F>
    void Members(F&& f) const {
        for (const auto& [name, member] : value_->items()) {
            JsonDomSource child(member);
            f(std::string_view(name), child);
        }
    }
    template <class F>
    void Elements(F&& f) const {
        for (std::size_t i = 0; i < value_->size(); ++i) {
            JsonDomSource child((*value_)[i]);
            f(i, child);
        }
    }
    std::size_t SizeHint() const { return value_->is_array() ? value_->size() : 0; }

    std::string Describe() const {
        switch (Kind()) {
            case JsonKind::Bool:
                return GetBool() ? "true" : "false";
            case JsonKind::Number:
                return GetNumber().Describe();
            default:
                return DescribeKind(Kind());
        }
    }

private:
    const Json* value_;
};

}  // namespace EntityJson
