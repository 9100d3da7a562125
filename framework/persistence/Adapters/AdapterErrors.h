#pragma once

#include <stdexcept>

namespace Corvane::Framework::Services::Persistence::Adapters {

// A stored or given value is not of the kind the call needs.
class InvalidCastError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value whose type has no text form that reads back.
class InvalidOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A stored text that does not read as the requested type.
class FormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

}  // namespace Corvane::Framework::Services::Persistence::Adapters
