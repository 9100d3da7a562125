/*
 * Lets an instance supply the string key that SingletonFactory stores it under.
 */
#pragma once

#include <string>

namespace Corvane::Framework::Core::Factory {

class ISingletonInstance {
public:
    virtual ~ISingletonInstance() = default;
    virtual std::string GetSingletonKey() const = 0;
};

}  // namespace Corvane::Framework::Core::Factory
