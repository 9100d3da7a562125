#pragma once

#include <stdexcept>
#include <string>

namespace Corvane::Framework::Services::Analytics::SDK {

// A key added to a dictionary that already holds it: a second payload provider of one key, or a
// record whose payload already holds "o" or "t" when the record builder adds them.
class DuplicateKeyError : public std::invalid_argument {
public:
    explicit DuplicateKeyError(const std::string& key)
        : std::invalid_argument("An item with the same key has already been added. Key: " + key), key_(key) {}
    const std::string& Key() const { return key_; }

private:
    std::string key_;
};

// A payload provider that threw while a record was built; the provider's own exception is nested.
class PayloadProviderError : public std::runtime_error {
public:
    PayloadProviderError(const std::string& key, const std::string& reason)
        : std::runtime_error("The payload provider of the key " + key + " failed: " + reason), key_(key) {}
    const std::string& Key() const { return key_; }

private:
    std::string key_;
};

// A stored text that does not read as the number or truth value asked for.
class FormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A kind of record outside the known kinds.
class NotImplementedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A text that is not the JSON of a record.
class EventFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Corvane::Framework::Services::Analytics::SDK
