/*
 * Turns values into text by compile-time type and wraps a value of any copyable type so that this
 * still works once the type is erased. Value stores its content in a std::any together with a
 * function pointer that remembers the type; Set writes both, and AppendTo calls the pointer to
 * reach AppendText. Exceptions are stored as ExceptionInfo, and C strings and string views as
 * std::string, so those are the types to ask for when reading back.
 */
#pragma once

#include <any>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "base/DateTime.h"
#include "base/EnumNames.h"
#include "base/Text.h"
#include "base/TypeName.h"

namespace Base {

// An exception as a value: its full type name, its message and the exception itself.
struct ExceptionInfo {
    std::string type;
    std::string message;
    // Null when the description was made from an exception that was not the one being handled.
    std::exception_ptr ptr;

    static ExceptionInfo From(const std::exception& e);
    static ExceptionInfo From(std::exception_ptr p);
    // "Type: message", the platform's description of an exception.
    std::string ToString() const { return type + ": " + message; }
};

template <class T>
concept HasToStringMember = requires(const T& t) {
    { t.ToString() } -> std::convertible_to<std::string>;
};

// Appends the invariant text form of a value, honouring a format spec where the type has one.
template <class T>
void AppendText(std::string& out, const T& v, std::string_view spec = {}) {
    // The order of the branches matters. bool and char are integral types and must be caught
    // before the integer branches, and DateTime comes before the ToString test so that its format
    // spec is not ignored.
    if constexpr (std::is_same_v<T, std::string>) {
        out += v;
    } else if constexpr (std::is_same_v<T, bool>) {
        out += BoolText(v);
    } else if constexpr (std::is_same_v<T, char>) {
        out.push_back(v);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        AppendFormattedInteger(out, static_cast<long long>(v), spec);
    } else if constexpr (std::is_integral_v<T>) {
        AppendFormattedUnsigned(out, static_cast<unsigned long long>(v), spec);
    } else if constexpr (std::is_same_v<T, float>) {
        AppendFormattedDouble(out, static_cast<double>(v), spec, true);
    } else if constexpr (std::is_floating_point_v<T>) {
        AppendFormattedDouble(out, static_cast<double>(v), spec, false);
    } else if constexpr (std::is_enum_v<T>) {
        out += EnumName(v);
    } else if constexpr (std::is_same_v<T, DateTime>) {
        out += spec.empty() ? v.ToString() : v.Format(spec);
    } else if constexpr (HasToStringMember<T>) {
        out += v.ToString();
    } else {
        // A type without a text form shows its type name instead.
        out += TypeName<T>();
    }
}

template <class T>
std::string ToText(const T& v) {
    std::string s;
    AppendText(s, v);
    return s;
}
inline std::string ToText(const char* v) {
    return v ? std::string(v) : std::string();
}
inline std::string ToText(std::string_view v) {
    return std::string(v);
}

// A value of any kind with its text form: configuration values, event payloads, log and
// message arguments. An empty Value stands for null.
class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(const char* s) {
        // A null pointer leaves the Value empty rather than holding an empty string.
        if (s) {
            Set(std::string(s));
        }
    }
    Value(std::string_view s) { Set(std::string(s)); }
    Value(std::exception_ptr p) { Set(ExceptionInfo::From(p)); }

    // The constraints keep this greedy template away from the types that have their own
    // constructor, and from Value itself, so that copying does not wrap one Value in another.
    template <class T, class D = std::decay_t<T>>
    requires(!std::is_same_v<D, Value> && !std::is_same_v<D, const char*> && !std::is_same_v<D, char*> &&
             !std::is_same_v<D, std::string_view> && !std::is_same_v<D, std::exception_ptr> &&
             !std::is_same_v<D, std::nullptr_t>) Value(T&& v) {
        if constexpr (std::is_base_of_v<std::exception, D>) {
            Set(ExceptionInfo::From(v));
        } else {
            Set(D(std::forward<T>(v)));
        }
    }

    // Only Set assigns append_, so a non-null pointer is the mark of a stored value.
    bool HasValue() const { return append_ != nullptr; }
    bool IsNull() const { return append_ == nullptr; }
    const std::type_info& Type() const { return data_.type(); }
    const std::any& Any() const { return data_; }

    template <class T>
    bool Is() const {
        return HasValue() && data_.type() == typeid(T);
    }
    template <class T>
    const T* TryGet() const {
        // Gives null on an empty Value or a different type. The match is exact: a stored int is
        // not found as a long.
        return std::any_cast<T>(&data_);
    }
    template <class T>
    T* TryGet() {
        return std::any_cast<T>(&data_);
    }
    // Throws std::bad_any_cast when the value is not a T.
    template <class T>
    const T& Get() const {
        return std::any_cast<const T&>(data_);
    }

    // Any stored arithmetic value converted to T (bool and char excluded).
    template <class T>
    std::optional<T> ToNumber() const;

    bool IsException() const { return Is<ExceptionInfo>(); }

    std::string ToString() const {
        std::string s;
        AppendTo(s, {});
        return s;
    }
    void AppendTo(std::string& out, std::string_view spec) const {
        // A null Value appends nothing, so its ToString is empty.
        if (append_) {
            append_(data_, out, spec);
        }
    }

private:
    template <class T>
    void Set(T v) {
        data_ = std::move(v);
        // The lambda captures nothing, so it converts to a plain function pointer, and T is fixed
        // in its body. The cast inside relies on data_ and append_ being set together.
        append_ = [](const std::any& a, std::string& out, std::string_view spec) {
            AppendText(out, *std::any_cast<T>(&a), spec);
        };
    }

    std::any data_;
    void (*append_)(const std::any&, std::string&, std::string_view) = nullptr;
};

template <class T>
std::optional<T> Value::ToNumber() const {
// Tries one exact stored type and converts it with static_cast, so a stored double 3.9 read as int
// gives 3. When no listed type matches, including for text and null, the result is nullopt.
#define BASE_VALUE_TRY(type)        \
    if (auto* p = TryGet<type>()) { \
        return static_cast<T>(*p);  \
    }
    BASE_VALUE_TRY(int)
    BASE_VALUE_TRY(long)
    BASE_VALUE_TRY(long long)
    BASE_VALUE_TRY(unsigned)
    BASE_VALUE_TRY(unsigned long)
    BASE_VALUE_TRY(unsigned long long)
    BASE_VALUE_TRY(short)
    BASE_VALUE_TRY(unsigned short)
    BASE_VALUE_TRY(signed char)
    BASE_VALUE_TRY(unsigned char)
    BASE_VALUE_TRY(float)
    BASE_VALUE_TRY(double)
#undef BASE_VALUE_TRY
    return std::nullopt;
}

}  // namespace Base
