/*
 * Maps column types to and from their SQLite names, and converts values to the type their field
 * declares. The constructors keep a value exactly as given, even if it does not match the type;
 * the conversion happens in CopyOf, which picks ToInt32, ToFloat or the value's text by the
 * field's type. An unknown type or type name is logged and gives a placeholder result, whereas a
 * value that ToInt32 or ToFloat cannot convert throws.
 */
#include "storage/sqlite/SqliteField.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "base/Text.h"
#include "engine/Debug.h"

namespace Corvane::Framework::Services::SQLite {

namespace {

constexpr std::string_view kUndefinedType = "[SQLITE] Tried to get undefined SQLite field type=";

// Each numeric source wider than 32 bits goes through checked, because casting an out-of-range or
// NaN floating value to an integer is undefined behaviour. Fractions are rounded before the range
// test, so 2147483647.4 still fits while 2147483648.0 throws.
std::int32_t ToInt32(const SqliteValue& v) {
    auto checked = [](long double d) -> std::int32_t {
        if (!std::isfinite(d) || d < std::numeric_limits<std::int32_t>::min() ||
            d > std::numeric_limits<std::int32_t>::max()) {
            throw std::invalid_argument("Value was either too large or too small for an Int32.");
        }
        return static_cast<std::int32_t>(d);
    };
    if (auto* i = std::get_if<std::int32_t>(&v)) {
        return *i;
    }
    if (auto* l = std::get_if<std::int64_t>(&v)) {
        return checked(static_cast<long double>(*l));
    }
    if (auto* f = std::get_if<float>(&v)) {
        // With the default rounding mode, halves go to the even neighbour: 2.5 gives 2 and 3.5
        // gives 4.
        return checked(std::nearbyint(static_cast<long double>(*f)));
    }
    if (auto* d = std::get_if<double>(&v)) {
        return checked(std::nearbyint(static_cast<long double>(*d)));
    }
    if (auto* b = std::get_if<bool>(&v)) {
        return *b ? 1 : 0;
    }
    if (auto* s = std::get_if<std::string>(&v)) {
        if (auto parsed = Base::ParseInt64(Base::TrimAscii(*s))) {
            return checked(static_cast<long double>(*parsed));
        }
        throw std::invalid_argument("Input string was not in a correct format.");
    }
    throw std::invalid_argument("The value cannot be converted to an Int32.");
}

// Integers may lose precision here, since a float holds 24 significant bits: 16777217 becomes
// 16777216. Text is trimmed before parsing, as in ToInt32.
float ToFloat(const SqliteValue& v) {
    if (auto* i = std::get_if<std::int32_t>(&v)) {
        return static_cast<float>(*i);
    }
    if (auto* l = std::get_if<std::int64_t>(&v)) {
        return static_cast<float>(*l);
    }
    if (auto* f = std::get_if<float>(&v)) {
        return *f;
    }
    if (auto* d = std::get_if<double>(&v)) {
        return static_cast<float>(*d);
    }
    if (auto* b = std::get_if<bool>(&v)) {
        return *b ? 1.0f : 0.0f;
    }
    if (auto* s = std::get_if<std::string>(&v)) {
        if (auto parsed = Base::ParseFloat(Base::TrimAscii(*s))) {
            return *parsed;
        }
        throw std::invalid_argument("Input string was not in a correct format.");
    }
    throw std::invalid_argument("The value cannot be converted to a Single.");
}

}  // namespace

SqliteField::SqliteField(std::string fieldName, SqliteFieldType fieldType, SqliteValue fieldValue)
    : name(std::move(fieldName)), type(fieldType), value(std::move(fieldValue)) {}

// An unknown native type does not stop construction: the field is made with type Undefined after
// an error line.
SqliteField::SqliteField(std::string fieldName, std::string_view nativeType, SqliteValue fieldValue)
    : name(std::move(fieldName)),
      type(GetFieldTypeFromNativeType(nativeType)),
      value(std::move(fieldValue)) {}

SqliteField SqliteField::CopyOf(const SqliteField& other) {
    SqliteField copy;
    copy.name = other.name;
    copy.type = other.type;
    // Absent is tested before the type is looked at, because ToInt32 and ToFloat would throw for
    // it; column definitions, which carry no value, can therefore be copied.
    if (IsAbsent(other.value)) {
        return copy;
    }
    switch (other.type) {
        case SqliteFieldType::Int:
            copy.value = ToInt32(other.value);
            break;
        case SqliteFieldType::Float:
            copy.value = ToFloat(other.value);
            break;
        case SqliteFieldType::String:
            // NULL in a String field turns into the empty text, so the copy no longer tells the
            // two apart. In an Int or Float field NULL ends in the converter's exception instead.
            if (IsSqlNull(other.value)) {
                copy.value = std::string();
            } else {
                copy.value = SqliteValueText(other.value);
            }
            break;
        default:
            copy.value = other.value;
            break;
    }
    return copy;
}

const char* SqliteField::GetNativeType(SqliteFieldType fieldType) {
    switch (fieldType) {
        case SqliteFieldType::Int:
            return "INTEGER";
        case SqliteFieldType::Float:
            return "REAL";
        case SqliteFieldType::String:
            return "TEXT";
        // Also reached by numbers outside the enum, so the caller gets a usable pointer for any
        // input.
        default:
            Engine::Debug::LogError(std::string(kUndefinedType) + Base::EnumName(fieldType));
            return "UNDEFINED";
    }
}

SqliteFieldType SqliteField::GetFieldTypeFromNativeType(std::string_view nativeType) {
    if (nativeType == "INTEGER") {
        return SqliteFieldType::Int;
    }
    if (nativeType == "REAL") {
        return SqliteFieldType::Float;
    }
    if (nativeType == "TEXT") {
        return SqliteFieldType::String;
    }
    Engine::Debug::LogError(std::string(kUndefinedType) + std::string(nativeType));
    return SqliteFieldType::Undefined;
}

}  // namespace Corvane::Framework::Services::SQLite
