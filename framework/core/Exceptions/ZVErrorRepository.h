#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "base/Value.h"

namespace Corvane::Framework::Core::Exceptions {

// The process-wide map from error code to message text with numbered placeholders.
class ZVErrorRepository {
public:
    // Registers the core texts on the first call; later calls do nothing.
    static void Start();
    // Empties the map and registers the core texts again.
    static void Reset();
    static bool IsStarted();

    // Throws ZVException 60400014 for a code of 0 or below, an empty text, the code 60400014
    // itself or a code already registered.
    static void RegisterError(std::int32_t code, const std::string& text);
    // Registers the entries in order; the first failing entry ends the call with its error
    // (the entries before it stay registered). An empty map throws 60400014.
    static void RegisterError(const Base::OrderedMap<std::int32_t, std::string>& errorMap);

    // The registered text, or nullopt. Starts the repository first when needed.
    static std::optional<std::string> GetErrorMessage(std::int32_t code);
    // The text with its placeholders filled when args is non-empty.
    static std::optional<std::string> GetErrorMessage(std::int32_t code,
                                                      const std::vector<Base::Value>& args);
    static std::optional<std::string> FormatErrorMessage(std::int32_t code,
                                                         const std::vector<Base::Value>& args);
};

}  // namespace Corvane::Framework::Core::Exceptions
