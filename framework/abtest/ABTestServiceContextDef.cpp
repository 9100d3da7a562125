/*
 * Checks the value types of three settings in one pass. A missing context ends the check at once,
 * whereas bad values are gathered so that one reason names them all. An absent key passes, because
 * the settings have defaults, and the reason text is emptied on success.
 */
#include "framework/abtest/ABTestServiceContextDef.h"

#include <cstdint>

#include "base/Value.h"
#include "framework/abtest/ABTestServiceConsts.h"
#include "framework/core/Context/Context.h"

namespace Corvane::Framework::Services::ABTest {

bool ABTestServiceContextDef::Validate(std::string& notValidatedReason) {
    using Keys = ABTestServiceConsts::Context;
    const Core::Context::Context& store = Core::Context::Context::GetInstance();
    if (!store.HasContext(Keys::Name)) {
        notValidatedReason = std::string("Context ") + Keys::Name + "is missing.";
        return false;
    }
    std::string reason = std::string("Problem on context parameters : [") + Keys::Name + "]: ";
    bool valid = true;
    // ContainsData comes first, so GetData runs only for a key that is present. A text stored
    // under "forcedisable" adds "Invalid:forcedisable," and the later keys are still checked.
    const auto check = [&](const char* key, bool (*ok)(const ::Base::Value&)) {
        if (store.ContainsData(Keys::Name, key) && !ok(store.GetData(Keys::Name, key))) {
            reason += "Invalid:";
            reason += key;
            reason += ",";
            valid = false;
        }
    };
    check(Keys::KeyCallRegisterTimeLimit, [](const ::Base::Value& v) { return v.Is<std::int64_t>(); });
    check(Keys::KeyForceDisable, [](const ::Base::Value& v) { return v.Is<bool>(); });
    check(Keys::KeyTestImplementations,
          [](const ::Base::Value& v) { return v.Is<ABTestServiceConsts::Config::TestImplementationList>(); });
    if (valid) {
        notValidatedReason.clear();
        return true;
    }
    notValidatedReason = reason;
    return false;
}

}  // namespace Corvane::Framework::Services::ABTest
