/*
 * Names value types for the logs and compares boxed values for the statistics collector. SameValue
 * settles null and differing types first, then tries the known types one after another through
 * Same, and falls back to text for the rest.
 */
#include "storage/sqlite/Adapters/PrefsValues.h"

#include "base/TypeName.h"

namespace Corvane::Framework::Services::Persistence::Adapters::PrefsValues {

std::string TypeNameOf(const std::type_info* type) {
    if (!type) {
        return std::string();
    }
    if (*type == typeid(std::int32_t)) {
        return "System.Int32";
    }
    // long long is listed as well because on some platforms std::int64_t is long, which is a
    // distinct type.
    if (*type == typeid(std::int64_t) || *type == typeid(long long)) {
        return "System.Int64";
    }
    if (*type == typeid(float)) {
        return "System.Single";
    }
    if (*type == typeid(double)) {
        return "System.Double";
    }
    if (*type == typeid(std::string)) {
        return "System.String";
    }
    if (*type == typeid(bool)) {
        return "System.Boolean";
    }
    if (*type == typeid(::Base::Value)) {
        return "System.Object";
    }
    return ::Base::TypeNameOf(*type);
}

namespace {

// Sets decided once a holds a T, whatever the outcome. Without it, SameValue could not tell
// "compared and different" from "not this type".
template <class T>
bool Same(const ::Base::Value& a, const ::Base::Value& b, bool& decided) {
    const T* x = a.TryGet<T>();
    if (!x) {
        return false;
    }
    decided = true;
    const T* y = b.TryGet<T>();
    return y && *x == *y;
}

}  // namespace

bool SameValue(const ::Base::Value& a, const ::Base::Value& b) {
    if (a.IsNull() || b.IsNull()) {
        return a.IsNull() && b.IsNull();
    }
    // Comes before the text comparison, so a 32-bit 5 and a 64-bit 5 differ although both read
    // "5".
    if (a.Type() != b.Type()) {
        return false;
    }
    bool decided = false;
    // For two 64-bit values 7 and 8, the int32 test leaves decided false, the int64 test sets it
    // and returns false, and the remaining tests fail too; the result is false without looking at
    // the text.
    bool same = Same<std::int32_t>(a, b, decided) || Same<std::int64_t>(a, b, decided) ||
                Same<float>(a, b, decided) || Same<double>(a, b, decided) || Same<bool>(a, b, decided) ||
                Same<std::string>(a, b, decided);
    // Values of any other kind are compared by their text.
    return decided ? same : a.ToString() == b.ToString();
}

}  // namespace Corvane::Framework::Services::Persistence::Adapters::PrefsValues
