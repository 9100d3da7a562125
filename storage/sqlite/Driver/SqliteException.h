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

    // Another connection held a lock the statement needed, for longer than it was willing to wait.
    bool IsBusy() const;
    // The file is not a database, or its content is damaged.
    bool IsDamagedFile() const;

private:
    int code_;
};

}  // namespace Corvane::Framework::Services::SQLite::Driver
