#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

namespace Base {

// The full dotted name of a type: the C++ namespaces joined with "." and the class
// name last ("Corvane.Framework.Core.App.ZVApp"). Classes without a namespace give
// their plain name. This is the one way every logger, error source and message names a type.
std::string TypeNameOf(const std::type_info& type);

// The name without namespaces ("ZVApp").
std::string ShortTypeNameOf(const std::type_info& type);

template <class T>
const std::string& TypeName() {
    static const std::string name = TypeNameOf(typeid(T));
    return name;
}

template <class T>
const std::string& ShortTypeName() {
    static const std::string name = ShortTypeNameOf(typeid(T));
    return name;
}

// The dynamic type's dotted name of a polymorphic object.
template <class T>
std::string DynamicTypeName(const T& object) {
    return TypeNameOf(typeid(object));
}

}  // namespace Base
