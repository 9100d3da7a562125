/*
 * Gives records one const call that tells whether they are filled in.
 */
#pragma once

namespace Corvane::Framework::Core::Validation {

class IValidatable {
public:
    virtual ~IValidatable() = default;
    [[nodiscard]] virtual bool Validate() const = 0;
};

}  // namespace Corvane::Framework::Core::Validation
