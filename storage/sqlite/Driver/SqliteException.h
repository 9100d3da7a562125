#pragma once

#include <stdexcept>
#include <string>

namespace Corvane::Framework::Services::SQLite::Driver {

// An error reported by the SQLite library: its (extended) result code and message.
class SqliteException : public std::runtime_error {
public:
    SqliteException(int resultCode, const std::string& message)
        : std::runtime_error(message), code_(resultCode) {}
    int ResultCode() const { return code_; }

private:
    int code_;
};

}  // namespace Corvane::Framework::Services::SQLite::Driver
