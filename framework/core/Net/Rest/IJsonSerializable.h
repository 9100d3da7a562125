#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Corvane::Framework::Core::Json {

// A record that writes itself as JSON text and fills itself from it.
template <class T>
class IJsonSerializable {
public:
    virtual ~IJsonSerializable() = default;
    virtual std::optional<std::string> ToJson() const = 0;
    virtual T& FromJson(std::string_view json) = 0;
};

}  // namespace Corvane::Framework::Core::Json
