#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "storage/sqlite/SqliteFieldType.h"
#include "storage/sqlite/SqliteValue.h"

namespace Corvane::Framework::Services::SQLite {

// One column: a definition in a table (no value) or a value in a row.
class SqliteField {
public:
    std::string name;
    SqliteFieldType type = SqliteFieldType::Undefined;
    SqliteValue value;

    SqliteField() = default;
    SqliteField(std::string fieldName, SqliteFieldType fieldType, SqliteValue fieldValue = {});
    // The type comes from the native type text ("INTEGER", "REAL", "TEXT").
    SqliteField(std::string fieldName, std::string_view nativeType, SqliteValue fieldValue = {});

    // A copy whose value is converted to its field type: a 32-bit integer for Int, a float for
    // Float, the value's text for String; an absent value stays absent and any other type keeps
    // the value as it is. Throws std::invalid_argument when the value cannot be converted
    // (NULL, unparsable text, a number out of range).
    static SqliteField CopyOf(const SqliteField& other);

    const char* sqliteNativeType() const { return GetNativeType(type); }

    // The value must hold that kind; std::bad_variant_access otherwise.
    const std::string& GetStringValue() const { return std::get<std::string>(value); }
    std::int32_t GetIntValue() const { return std::get<std::int32_t>(value); }
    float GetFloatValue() const { return std::get<float>(value); }

    // "INTEGER", "REAL", "TEXT"; "UNDEFINED" (with an error line) for any other type.
    static const char* GetNativeType(SqliteFieldType fieldType);
    // The exact, case-sensitive reverse; Undefined (with an error line) for any other text.
    static SqliteFieldType GetFieldTypeFromNativeType(std::string_view nativeType);
};

}  // namespace Corvane::Framework::Services::SQLite
