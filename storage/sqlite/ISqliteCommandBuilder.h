#pragma once

#include <string>

namespace Corvane::Framework::Services::SQLite {

// A source of one statement's complete SQL text.
class ISqliteCommandBuilder {
public:
    virtual ~ISqliteCommandBuilder() = default;
    virtual std::string GetCommandText() const = 0;
};

}  // namespace Corvane::Framework::Services::SQLite
