/*
 * Turns stored text back into typed values and hands a dynamically typed value to the store setter
 * that fits it. The parsers report bad text as an empty optional, so a caller can choose its own
 * fallback or raise the shared error through ThrowFormat.
 */
#include "framework/persistence/Adapters/AdapterValues.h"

#include <limits>

#include "base/Text.h"
#include "framework/persistence/Adapters/AdapterErrors.h"

namespace Corvane::Framework::Services::Persistence::Adapters::AdapterValues {

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    auto v = ::Base::ParseInt64(::Base::TrimAscii(text));
    // Parsing in 64 bits first lets the range test see the true number: "2147483648" parses, then
    // is rejected here instead of wrapping in the cast below.
    if (!v || *v < std::numeric_limits<std::int32_t>::min() ||
        *v > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*v);
}

std::optional<bool> ParseBool(std::string_view text) {
    text = ::Base::TrimAscii(text);
    if (::Base::EqualsIgnoreCaseAscii(text, "True")) {
        return true;
    }
    if (::Base::EqualsIgnoreCaseAscii(text, "False")) {
        return false;
    }
    return std::nullopt;
}

void ThrowFormat() {
    throw FormatError("Input string was not in a correct format.");
}

bool SetByKind(IWDataStore& store, const std::string& key, const ::Base::Value& value) {
    if (const auto* i = value.TryGet<std::int32_t>()) {
        store.SetInt(key, *i, false);
    } else if (const auto* f = value.TryGet<float>()) {
        store.SetFloat(key, *f, false);
    } else if (const auto* b = value.TryGet<bool>()) {
        store.SetBool(key, *b, false);
    } else if (const auto* l = value.TryGet<std::int64_t>()) {
        store.SetLong(key, *l, false);
    } else if (const auto* ll = value.TryGet<long long>()) {
        // Where int64_t is long, long long is a distinct type that needs its own branch.
        store.SetLong(key, static_cast<std::int64_t>(*ll), false);
    } else if (const auto* s = value.TryGet<std::string>()) {
        store.SetString(key, *s, false);
    } else {
        return false;
    }
    return true;
}

}  // namespace Corvane::Framework::Services::Persistence::Adapters::AdapterValues
