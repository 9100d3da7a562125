#pragma once

#include <string>

#include "framework/core/Context/ISubContextDef.h"

namespace Corvane::Framework::Services::ABTest {

// The check of the context "ctx/abservice" before the service wakes: when present,
// "registertestcalltimelimit" is a 64-bit integer, "forcedisable" a bool and
// "testimplementations" a list of client implementations.
class ABTestServiceContextDef final : public Core::Context::ISubContextDef {
public:
    void Init() override {}
    [[nodiscard]] bool Validate(std::string& notValidatedReason) override;
};

}  // namespace Corvane::Framework::Services::ABTest
