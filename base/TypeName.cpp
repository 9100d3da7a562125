/*
 * Turns the runtime's mangled type names into dotted names. A full name is demangled once per type
 * and then served from a process-wide cache under a mutex; the short name is cut from the full one
 * at each call.
 */
#include "base/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace Base {

namespace {

std::string Demangle(const char* mangled) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it must be released with free. If it
    // fails, the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> raw(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                               std::free);
    std::string name = (status == 0 && raw) ? std::string(raw.get()) : std::string(mangled);
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out.push_back('.');
            ++i;
        } else {
            out.push_back(name[i]);
        }
    }
    // Anonymous namespaces carry no meaningful name.
    const std::string anon = "(anonymous namespace).";
    // Searches again after each removal, since nested scopes or template arguments can hold
    // several.
    for (std::size_t pos; (pos = out.find(anon)) != std::string::npos;) {
        out.erase(pos, anon.size());
    }
    return out;
}

}  // namespace

std::string TypeNameOf(const std::type_info& type) {
    static std::mutex mutex;
    static std::unordered_map<std::type_index, std::string> cache;
    std::lock_guard lock(mutex);
    auto it = cache.find(type);
    if (it != cache.end()) {
        return it->second;
    }
    return cache.emplace(type, Demangle(type.name())).first->second;
}

std::string ShortTypeNameOf(const std::type_info& type) {
    std::string full = TypeNameOf(type);
    // Cut at the last '.' that is not inside template arguments.
    int depth = 0;
    // For "a.Box<b.C>" the dot inside the brackets is at depth 1 and is skipped, leaving
    // "Box<b.C>".
    std::size_t cut = std::string::npos;
    for (std::size_t i = 0; i < full.size(); ++i) {
        if (full[i] == '<') {
            ++depth;
        } else if (full[i] == '>') {
            --depth;
        } else if (full[i] == '.' && depth == 0) {
            cut = i;
        }
    }
    return cut == std::string::npos ? full : full.substr(cut + 1);
}

}  // namespace Base
