/*
 * Gives errors about access to personal identifiers a common base, so that a handler can catch
 * derived ones by one type.
 */
#pragma once

#include <stdexcept>
#include <string>

namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess {

class PersonalDataAccessException : public std::runtime_error {
public:
    explicit PersonalDataAccessException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess
