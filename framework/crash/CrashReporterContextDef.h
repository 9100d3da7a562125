#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/Value.h"
#include "framework/core/Context/ISubContextDef.h"
#include "framework/crash/ICrashReporterAdapterOptions.h"

namespace Corvane::Framework::Services::CrashReporter {

// The check of the context "ctx/crashreporterservice" before the service wakes: "Adapter" must
// name an adapter, "AdapterOptions" must be adapter options that validate and, for the SDK
// adapter, CrashReporterSdkAdapterOptions or a class derived from them.
class CrashReporterContextDef final : public Core::Context::ISubContextDef {
public:
    // A check of one value of the context.
    using Validator = std::function<bool(const ::Base::Value& value)>;

    void Init() override {}
    // Gives false with the reason when the context does not do. An exception from the options'
    // Validate other than CrashReporterAdapterOptionsValidationException reaches the caller.
    [[nodiscard]] bool Validate(std::string& notValidatedReason) override;

    // The options a value of "AdapterOptions" holds, or nullptr when it holds none.
    static std::shared_ptr<ICrashReporterAdapterOptions> AdapterOptionsOf(const ::Base::Value& value);

private:
    // Whether the key is present and its value passes the validator; appends "Invalid:<key>,"
    // to the reason otherwise.
    [[nodiscard]] static bool validateKey(const char* key, const Validator& validator, std::string& reason);
};

}  // namespace Corvane::Framework::Services::CrashReporter
