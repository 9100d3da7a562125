#pragma once

#include <stdexcept>
#include <string>

// A JSON value that cannot become the component, record or entity it is read as: a value of the
// wrong kind, a number that does not fit its field, text that is not JSON, or a component class
// that has no JSON form. `where` names the place in the value ("Theme.purchasedThemes[2]"), and
// the text is where, ": " and the reason.
class EntityConversionException : public std::runtime_error {
public:
    EntityConversionException(const std::string& where, const std::string& reason);

    const std::string& where() const { return where_; }
    const std::string& reason() const { return reason_; }

private:
    std::string where_;
    std::string reason_;
};
