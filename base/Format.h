#pragma once

#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/Value.h"

namespace Base {

// One argument of a composite format, borrowed for the length of the call: a pointer to the
// argument and the function that appends its text. It writes exactly what a Value holding the
// same argument writes, without copying the argument or allocating.
class FormatArg {
public:
    template <class T>
    FormatArg(const T& v) {  // NOLINT: implicit on purpose, like Value
        using D = std::decay_t<T>;
        if constexpr (std::is_array_v<T>) {
            using E = std::remove_cv_t<std::remove_extent_t<T>>;
            if constexpr (std::is_same_v<E, char>) {
                CString(v);
            } else {
                ptr_ = nullptr;
                append_ = [](const void*, std::string& out, std::string_view) { out += TypeName<D>(); };
            }
        } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
            CString(v);
        } else if constexpr (std::is_same_v<D, Value>) {
            ptr_ = &v;
            append_ = [](const void* p, std::string& out, std::string_view spec) {
                static_cast<const Value*>(p)->AppendTo(out, spec);
            };
        } else if constexpr (std::is_same_v<D, std::string_view>) {
            ptr_ = &v;
            append_ = [](const void* p, std::string& out, std::string_view) {
                out += *static_cast<const std::string_view*>(p);
            };
        } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
            ptr_ = nullptr;
            append_ = [](const void*, std::string&, std::string_view) {};
        } else if constexpr (std::is_same_v<D, std::exception_ptr>) {
            ptr_ = &v;
            append_ = [](const void* p, std::string& out, std::string_view) {
                out += ExceptionInfo::From(*static_cast<const std::exception_ptr*>(p)).ToString();
            };
        } else if constexpr (std::is_base_of_v<std::exception, D>) {
            ptr_ = static_cast<const std::exception*>(&v);
            append_ = [](const void* p, std::string& out, std::string_view) {
                const auto& e = *static_cast<const std::exception*>(p);
                out += TypeNameOf(typeid(e));
                out += ": ";
                out += e.what();
            };
        } else {
            ptr_ = &v;
            append_ = [](const void* p, std::string& out, std::string_view spec) {
                AppendText(out, *static_cast<const D*>(p), spec);
            };
        }
    }

    void AppendTo(std::string& out, std::string_view spec) const { append_(ptr_, out, spec); }

private:
    // A null pointer writes nothing, as a Value made from it holds nothing.
    void CString(const char* s) {
        ptr_ = s;
        append_ = [](const void* p, std::string& out, std::string_view) {
            if (p) {
                out += static_cast<const char*>(p);
            }
        };
    }

    const void* ptr_;
    void (*append_)(const void*, std::string&, std::string_view);
};

// Composite formatting: "{0}", "{1,-8}", "{2:yyyy-MM-dd}", with "{{" and "}}" for braces.
// Never throws on outside text: a malformed placeholder or one whose index has no argument
// stays in the output as written. Outside text must only ever be an argument, never the pattern.
void FormatTo(std::string& out, std::string_view pattern, std::span<const Value> args);
void FormatTo(std::string& out, std::string_view pattern, std::span<const FormatArg> args);
std::string Format(std::string_view pattern, std::span<const Value> args);
std::string Format(std::string_view pattern, std::span<const FormatArg> args);
inline std::string Format(std::string_view pattern, const std::vector<Value>& args) {
    return Format(pattern, std::span<const Value>(args.data(), args.size()));
}

template <class... A>
std::string Format(std::string_view pattern, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        return Format(pattern, std::span<const FormatArg>());
    } else {
        const FormatArg values[] = {FormatArg(args)...};
        return Format(pattern, std::span<const FormatArg>(values, sizeof...(A)));
    }
}

}  // namespace Base
