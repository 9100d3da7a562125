#pragma once

// How the fields of components and records are written to JSON and read back from it: the rules
// behind the entity JSON forms of EntityExtensions. Only EntityExtensions.cpp and its tests need
// this header.
//
//   text                     a JSON string (null reads as the empty text)
//   int, long, enumerations  a JSON number; read back only when it is a whole number that fits
//   float, double            a JSON number; a float is written in its shortest form (0.15)
//   bool                     true or false
//   lists                    an array of the elements (null reads as an empty list)
//   optional, shared record  the value, or null for none
//   maps                     an object whose member names are the keys, integer keys in decimal
//   records                  an object of their fields in declared order (JsonRecord below)
//
// Other field types (entity references, callbacks, engine objects, listener lists, grids of
// cells) have no JSON form; JsonFieldCodec<T>::supported is false for them.
//
// Reading goes through a source (JsonSource.h), so that a parsed value and JSON text are read by
// the same rules. Writing makes either the parsed value (Write) or straight its text (WriteText),
// by the same rules too: WriteText gives the text that dump() gives of Write's value.

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/OrderedMap.h"
#include "game/model/Catalogue/Catalogue.h"
#include "game/model/Records/GameSessionData.h"
#include "game/model/Records/IntVector2.h"
#include "game/model/Records/PieceBlock.h"
#include "game/model/Records/PieceConfigBlock.h"
#include "game/model/Records/Vector2.h"
#include "game/model/Records/Vector3.h"
#include "game/model/Serialization/EntityConversionException.h"
#include "game/model/Serialization/JsonSource.h"
#include "game/model/Serialization/JsonTextWriter.h"

namespace EntityJson {

// Where a value sits in the JSON being read. Built on the stack as the reader descends; turned
// into text only when something fails.
class JsonPath {
public:
    explicit JsonPath(std::string_view root) : name_(root) {}
    JsonPath(const JsonPath& parent, std::string_view member) : parent_(&parent), name_(member) {}
    JsonPath(const JsonPath& parent, std::size_t index) : parent_(&parent), index_(index), isIndex_(true) {}

    // "PieceConfig.blocks[3].position".
    std::string ToString() const {
        std::string text = parent_ ? parent_->ToString() : std::string();
        if (isIndex_) {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, index_).ptr;
            text.append("[").append(digits, end).append("]");
        } else {
            if (!text.empty() && !name_.empty()) {
                text += '.';
            }
            text.append(name_);
        }
        return text;
    }

    [[noreturn]] void Fail(const std::string& reason) const {
        throw EntityConversionException(ToString(), reason);
    }

private:
    const JsonPath* parent_ = nullptr;
    std::string_view name_;
    std::size_t index_ = 0;
    bool isIndex_ = false;
};

template <class... Parts>
std::string Concat(const Parts&... parts) {
    std::string out;
    (out.append(std::string_view(parts)), ...);
    return out;
}

template <class Src>
[[noreturn]] void FailKind(Src& src, const JsonPath& at, std::string_view expected) {
    at.Fail(Concat("expected ", expected, ", found ", src.Describe()));
}

// An empty object with room for `members` members. The room matters: an ordered object is a
// vector of pairs with a const key, which copies (not moves) its members whenever it grows.
inline Json ObjectWithRoom(std::size_t members) {
    Json out = Json::object();
    out.get_ref<Json::object_t&>().reserve(members);
    return out;
}

// The number of a float written as the double closest to its shortest decimal text, so that the
// JSON text reads 0.15 rather than 0.15000000596046448 and reads back to the same float.
inline double ShortestDouble(float value) {
    if (!std::isfinite(value)) {
        return value;
    }
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double shortest = 0.0;
    const auto read = std::from_chars(text, written.ptr, shortest);
    if (written.ec != std::errc() || read.ec != std::errc() || static_cast<float>(shortest) != value) {
        return value;
    }
    return shortest;
}

// A JSON number as a signed integer of type T: a whole number within T's range, else an error.
template <class T, class Src>
T ReadInteger(Src& src, const JsonPath& at) {
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
    constexpr std::string_view kind = sizeof(T) == 8 ? "a 64-bit integer" : "a 32-bit integer";
    if (src.Kind() != JsonKind::Number) {
        FailKind(src, at, kind);
    }
    const JsonNumber n = src.GetNumber();
    switch (n.kind) {
        case JsonNumber::Kind::Unsigned:
            if (std::in_range<T>(n.u)) {
                return static_cast<T>(n.u);
            }
            break;
        case JsonNumber::Kind::Signed:
            if (std::in_range<T>(n.i)) {
                return static_cast<T>(n.i);
            }
            break;
        case JsonNumber::Kind::Float: {
            // T's range is [-2^digits, 2^digits); both bounds are exact doubles.
            const double bound = std::ldexp(1.0, std::numeric_limits<T>::digits);
            if (n.d != std::trunc(n.d)) {
                at.Fail(Concat(n.Describe(), " is not a whole number, as ", kind, " must be"));
            }
            if (n.d >= -bound && n.d < bound) {
                return static_cast<T>(n.d);
            }
            break;
        }
    }
    at.Fail(Concat(n.Describe(), " does not fit ", kind));
}

// A JSON number as a finite double.
template <class Src>
JsonNumber ReadFiniteNumber(Src& src, const JsonPath& at, std::string_view kind) {
    if (src.Kind() != JsonKind::Number) {
        FailKind(src, at, kind);
    }
    const JsonNumber n = src.GetNumber();
    if (!std::isfinite(n.AsDouble())) {
        at.Fail(Concat(n.Describe(), " does not fit ", kind));
    }
    return n;
}

// The fields of a record, in declared order: Fields(record, visit) calls visit(name, field).
template <class T>
struct JsonRecord {
    static constexpr bool defined = false;
};

template <>
struct JsonRecord<Vector2> {
    static constexpr bool defined = true;
    template <class Self, class Visit>
    static void Fields(Self& v, Visit&& visit) {
        visit("x", v.x);
        visit("y", v.y);
    }
};

template <>
struct JsonRecord<Vector3> {
    static constexpr bool defined = true;
    template <class Self, class Visit>
    static void Fields(Self& v, Visit&& visit) {
        visit("x", v.x);
        visit("y", v.y);
        visit("z", v.z);
    }
};

template <>
struct JsonRecord<PieceBlock> {
    static constexpr bool defined = true;
    template <class Self, class Visit>
    static void Fields(Self& b, Visit&& visit) {
        visit("id", b.id);
        visit("colors", b.colors);
        visit("rotation", b.rotation);
    }
};

template <>
struct JsonRecord<PieceConfigBlock> {
    static constexpr bool defined = true;
    template <class Self, class Visit>
    static void Fields(Self& b, Visit&& visit) {
        visit("type", b.type);
        visit("position", b.position);
        visit("color", b.color);
    }
};

template <>
struct JsonRecord<GameSessionData> {
    static constexpr bool defined = true;
    template <class Self, class Visit>
    static void Fields(Self& s, Visit&& visit) {
        visit("gameIndex", s.gameIndex);
        visit("startType", s.startType);
        visit("endType", s.endType);
        visit("levelId", s.levelId);
        visit("duration", s.duration);
        visit("movesCount", s.movesCount);
        visit("blocksPlaced", s.blocksPlaced);
        visit("blocksDestroyed", s.blocksDestroyed);
        visit("blocksDestroyedWithRV", s.blocksDestroyedWithRV);
        visit("lastRVMoveCount", s.lastRVMoveCount);
        visit("score", s.score);
        visit("isGameEnded", s.isGameEnded);
        visit("isHighscore", s.isHighscore);
        visit("groupsDestroyed", s.groupsDestroyed);
    }
};

// Write(value) gives the JSON form of a field of type T and WriteText(writer, value, at) writes its
// text; Read(source, field, at) fills the field from the value a source (JsonSource.h) stands at.
// Both raise EntityConversionException naming the place `at` (writing only for text that is not
// UTF-8). `supported` tells whether T has a JSON form.
template <class T, class Enable = void>
struct JsonFieldCodec {
    static constexpr bool supported = false;
};

template <class T>
inline constexpr bool HasJsonForm = JsonFieldCodec<T>::supported;

template <>
struct JsonFieldCodec<bool> {
    static constexpr bool supported = true;
    static Json Write(bool v) { return v; }
    static void WriteText(JsonTextWriter& w, bool v, const JsonPath&) { w.Bool(v); }
    template <class Src>
    static void Read(Src& src, bool& out, const JsonPath& at) {
        if (src.Kind() != JsonKind::Bool) {
            FailKind(src, at, "true or false");
        }
        out = src.GetBool();
    }
};

template <class T>
struct JsonFieldCodec<T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>>> {
    static constexpr bool supported = true;
    static Json Write(T v) { return static_cast<std::int64_t>(v); }
    static void WriteText(JsonTextWriter& w, T v, const JsonPath&) { w.Integer(v); }
    template <class Src>
    static void Read(Src& src, T& out, const JsonPath& at) {
        out = ReadInteger<T>(src, at);
    }
};

template <class T>
struct JsonFieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    using Underlying = std::underlying_type_t<T>;
    static constexpr bool supported = std::is_signed_v<Underlying>;
    static Json Write(T v) { return static_cast<std::int64_t>(static_cast<Underlying>(v)); }
    static void WriteText(JsonTextWriter& w, T v, const JsonPath&) { w.Integer(static_cast<Underlying>(v)); }
    template <class Src>
    static void Read(Src& src, T& out, const JsonPath& at) {
        out = static_cast<T>(ReadInteger<Underlying>(src, at));
    }
};

template <>
struct JsonFieldCodec<float> {
    static constexpr bool supported = true;
    static Json Write(float v) { return ShortestDouble(v); }
    static void WriteText(JsonTextWriter& w, float v, const JsonPath&) { w.Double(ShortestDouble(v)); }
    template <class Src>
    static void Read(Src& src, float& out, const JsonPath& at) {
        const JsonNumber n = ReadFiniteNumber(src, at, "a 32-bit float");
        // Every double below this bound rounds to a finite float (FLT_MAX plus half its last step).
        if (std::fabs(n.AsDouble()) >= 0x1.ffffffp127) {
            at.Fail(Concat(n.Describe(), " does not fit a 32-bit float"));
        }
        out = static_cast<float>(n.AsDouble());
    }
};

template <>
struct JsonFieldCodec<double> {
    static constexpr bool supported = true;
    static Json Write(double v) { return v; }
    static void WriteText(JsonTextWriter& w, double v, const JsonPath&) { w.Double(v); }
    template <class Src>
    static void Read(Src& src, double& out, const JsonPath& at) {
        out = ReadFiniteNumber(src, at, "a 64-bit float").AsDouble();
    }
};

template <>
struct JsonFieldCodec<std::string> {
    static constexpr bool supported = true;
    static Json Write(const std::string& v) { return v; }
    static void WriteText(JsonTextWriter& w, const std::string& v, const JsonPath& at) {
        if (!w.String(v)) {
            at.Fail("text that is not UTF-8 has no JSON form");
        }
    }
    template <class Src>
    static void Read(Src& src, std::string& out, const JsonPath& at) {
        const JsonKind kind = src.Kind();
        if (kind == JsonKind::Null) {
            src.GetNull();
            out.clear();
        } else if (kind == JsonKind::String) {
            out = src.GetString();
        } else {
            FailKind(src, at, "a string");
        }
    }
};

template <>
struct JsonFieldCodec<IntVector2> {
    static constexpr bool supported = true;
    static Json Write(const IntVector2& v) {
        Json out = ObjectWithRoom(2);
        out.emplace("x", v.x());
        out.emplace("y", v.y());
        return out;
    }
    static void WriteText(JsonTextWriter& w, const IntVector2& v, const JsonPath&) {
        w.Raw("{\"x\":");
        w.Integer(v.x());
        w.Raw(",\"y\":");
        w.Integer(v.y());
        w.Raw('}');
    }
    template <class Src>
    static void Read(Src& src, IntVector2& out, const JsonPath& at) {
        if (src.Kind() != JsonKind::Object) {
            FailKind(src, at, "an object");
        }
        src.Members([&](std::string_view name, Src& member) {
            if (name == "x") {
                out.x(ReadInteger<int>(member, JsonPath(at, "x")));
            } else if (name == "y") {
                out.y(ReadInteger<int>(member, JsonPath(at, "y")));
            }
        });
    }
};

// The members of an object, one per field of `fields(value, visit)` in declared order.
template <class T, class FieldsOf>
Json WriteFields(const T& value, FieldsOf&& fields) {
    std::size_t count = 0;
    fields(value, [&count](const char*, const auto&) { ++count; });
    Json out = ObjectWithRoom(count);
    fields(value, [&out](const char* name, const auto& field) {
        using F = std::remove_cvref_t<decltype(field)>;
        if constexpr (HasJsonForm<F>) {
            out.emplace(name, JsonFieldCodec<F>::Write(field));
        }
    });
    return out;
}

// The text of WriteFields' object.
template <class T, class FieldsOf>
void WriteFieldsText(JsonTextWriter& w, const T& value, const JsonPath& at, FieldsOf&& fields) {
    w.Raw('{');
    bool first = true;
    fields(value, [&](const char* name, const auto& field) {
        using F = std::remove_cvref_t<decltype(field)>;
        if constexpr (HasJsonForm<F>) {
            w.Name(name, first);
            JsonFieldCodec<F>::WriteText(w, field, JsonPath(at, name));
        }
    });
    w.Raw('}');
}

// Fills each field that a member of the object names, in member order; other members are
// ignored, other fields keep their values.
template <class T, class Src, class FieldsOf>
void ReadFields(Src& src, T& value, const JsonPath& at, FieldsOf&& fields) {
    if (src.Kind() != JsonKind::Object) {
        FailKind(src, at, "an object");
    }
    src.Members([&](std::string_view name, Src& member) {
        fields(value, [&](const char* fieldName, auto& field) {
            using F = std::remove_cvref_t<decltype(field)>;
            if constexpr (HasJsonForm<F>) {
                if (name == fieldName) {
                    JsonFieldCodec<F>::Read(member, field, JsonPath(at, fieldName));
                }
            }
        });
    });
}

template <class T>
struct JsonFieldCodec<T, std::enable_if_t<JsonRecord<T>::defined>> {
    static constexpr bool supported = true;
    static constexpr auto fields = [](auto& record, auto&& visit) { JsonRecord<T>::Fields(record, visit); };
    static Json Write(const T& v) { return WriteFields(v, fields); }
    static void WriteText(JsonTextWriter& w, const T& v, const JsonPath& at) {
        WriteFieldsText(w, v, at, fields);
    }
    template <class Src>
    static void Read(Src& src, T& out, const JsonPath& at) {
        ReadFields(src, out, at, fields);
    }
};

template <class T>
struct JsonFieldCodec<std::vector<T>> {
    static constexpr bool supported = HasJsonForm<T>;
    static Json Write(const std::vector<T>& v) {
        Json out = Json::array();
        out.get_ref<Json::array_t&>().reserve(v.size());
        for (const T& element : v) {
            out.push_back(JsonFieldCodec<T>::Write(element));
        }
        return out;
    }
    static void WriteText(JsonTextWriter& w, const std::vector<T>& v, const JsonPath& at) {
        w.Raw('[');
        bool first = true;
        for (std::size_t i = 0; i < v.size(); ++i) {
            w.Next(first);
            JsonFieldCodec<T>::WriteText(w, v[i], JsonPath(at, i));
        }
        w.Raw(']');
    }
    template <class Src>
    static void Read(Src& src, std::vector<T>& out, const JsonPath& at) {
        out.clear();
        const JsonKind kind = src.Kind();
        if (kind == JsonKind::Null) {
            src.GetNull();
            return;
        }
        if (kind != JsonKind::Array) {
            FailKind(src, at, "an array");
        }
        out.reserve(src.SizeHint());
        src.Elements([&](std::size_t i, Src& element) {
            JsonFieldCodec<T>::Read(element, out.emplace_back(), JsonPath(at, i));
        });
    }
};

template <class T>
struct JsonFieldCodec<std::optional<T>> {
    static constexpr bool supported = HasJsonForm<T>;
    static Json Write(const std::optional<T>& v) { return v ? JsonFieldCodec<T>::Write(*v) : Json(nullptr); }
    static void WriteText(JsonTextWriter& w, const std::optional<T>& v, const JsonPath& at) {
        if (v) {
            JsonFieldCodec<T>::WriteText(w, *v, at);
        } else {
            w.Null();
        }
    }
    template <class Src>
    static void Read(Src& src, std::optional<T>& out, const JsonPath& at) {
        out.reset();
        if (src.Kind() == JsonKind::Null) {
            src.GetNull();
        } else {
            JsonFieldCodec<T>::Read(src, out.emplace(), at);
        }
    }
};

// A record held by reference: written as the record, none as null. Reading makes a new record
// that starts from its own defaults.
template <class T>
struct JsonFieldCodec<std::shared_ptr<T>> {
    static constexpr bool supported = HasJsonForm<T>;
    static Json Write(const std::shared_ptr<T>& v) {
        return v ? JsonFieldCodec<T>::Write(*v) : Json(nullptr);
    }
    static void WriteText(JsonTextWriter& w, const std::shared_ptr<T>& v, const JsonPath& at) {
        if (v) {
            JsonFieldCodec<T>::WriteText(w, *v, at);
        } else {
            w.Null();
        }
    }
    template <class Src>
    static void Read(Src& src, std::shared_ptr<T>& out, const JsonPath& at) {
        out.reset();
        if (src.Kind() == JsonKind::Null) {
            src.GetNull();
        } else {
            auto value = std::make_shared<T>();
            JsonFieldCodec<T>::Read(src, *value, at);
            out = std::move(value);
        }
    }
};

// Map keys: text as it is, integers in decimal.
template <class K>
struct JsonMapKey {
    static constexpr bool supported = false;
};

template <>
struct JsonMapKey<std::string> {
    static constexpr bool supported = true;
    static const std::string& Write(const std::string& key) { return key; }
    // False when the key is not UTF-8.
    [[nodiscard]] static bool WriteText(JsonTextWriter& w, const std::string& key) { return w.String(key); }
    static std::string Read(std::string_view name, const JsonPath&) { return std::string(name); }
};

template <>
struct JsonMapKey<int> {
    static constexpr bool supported = true;
    static std::string Write(int key) {
        char digits[16];
        return std::string(digits, std::to_chars(digits, digits + sizeof digits, key).ptr);
    }
    [[nodiscard]] static bool WriteText(JsonTextWriter& w, int key) {
        w.Raw('"');
        w.Integer(key);
        w.Raw('"');
        return true;
    }
    static int Read(std::string_view name, const JsonPath& at) {
        int key = 0;
        const char* end = name.data() + name.size();
        const auto read = std::from_chars(name.data(), end, key);
        if (read.ec == std::errc::result_out_of_range) {
            at.Fail("the key does not fit a 32-bit integer");
        }
        if (read.ec != std::errc() || read.ptr != end) {
            at.Fail("the key is not a decimal integer");
        }
        return key;
    }
};

template <class K, class V, class Hash, class Eq>
struct JsonFieldCodec<Base::OrderedMap<K, V, Hash, Eq>> {
    using Map = Base::OrderedMap<K, V, Hash, Eq>;
    static constexpr bool supported = JsonMapKey<K>::supported && HasJsonForm<V>;
    static Json Write(const Map& map) {
        Json out = ObjectWithRoom(map.size());
        for (const auto& [key, value] : map) {
            out.emplace(JsonMapKey<K>::Write(key), JsonFieldCodec<V>::Write(value));
        }
        return out;
    }
    static void WriteText(JsonTextWriter& w, const Map& map, const JsonPath& at) {
        w.Raw('{');
        bool first = true;
        for (const auto& [key, value] : map) {
            w.Next(first);
            decltype(auto) name = JsonMapKey<K>::Write(key);  // kept while the path refers to it
            const JsonPath entry(at, name);
            if (!JsonMapKey<K>::WriteText(w, key)) {
                entry.Fail("a key that is not UTF-8 has no JSON form");
            }
            w.Raw(':');
            JsonFieldCodec<V>::WriteText(w, value, entry);
        }
        w.Raw('}');
    }
    template <class Src>
    static void Read(Src& src, Map& out, const JsonPath& at) {
        out.clear();
        const JsonKind kind = src.Kind();
        if (kind == JsonKind::Null) {
            src.GetNull();
            return;
        }
        if (kind != JsonKind::Object) {
            FailKind(src, at, "an object");
        }
        src.Members([&](std::string_view name, Src& element) {
            const JsonPath entry(at, name);
            V value{};
            JsonFieldCodec<V>::Read(element, value, entry);
            out.insert_or_assign(JsonMapKey<K>::Read(name, entry), std::move(value));
        });
    }
};

// --- components ----------------------------------------------------------------------------------

inline constexpr auto kComponentFields = [](auto& component, auto&& visit) {
    ForEachField(component, visit);
};

// Whether every field of the component class has a JSON form (a flag has none to lack).
template <class C>
bool ComponentHasJsonForm() {
    static const bool value = [] {
        C probe{};
        bool all = true;
        ForEachField(probe, [&all](const char*, auto& field) {
            all = all && HasJsonForm<std::remove_cvref_t<decltype(field)>>;
        });
        return all;
    }();
    return value;
}

template <class C>
Json WriteComponent(const C& component) {
    return WriteFields(component, kComponentFields);
}

template <class C>
void WriteComponentText(JsonTextWriter& w, const C& component, const JsonPath& at) {
    WriteFieldsText(w, component, at, kComponentFields);
}

template <class C, class Src>
void ReadComponent(Src& src, C& component, const JsonPath& at) {
    ReadFields(src, component, at, kComponentFields);
}

}  // namespace EntityJson
