/*
 * Supplies the base answers that platform classes inherit or override. Version and bundle
 * identifier are asked of the engine and the application id of the context store on every call,
 * with nothing cached here; the rest are constants.
 */
#include "framework/core/Infra/DefaultApplicationInfo.h"

#include "engine/Application.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Exceptions/ZVCoreErrors.h"
#include "framework/core/Exceptions/ZVExceptionHelper.h"

namespace Corvane::Framework::Core::Infra {

std::string DefaultApplicationInfo::Version() const {
    return Engine::Application::version();
}

std::int32_t DefaultApplicationInfo::BuildNumber() const {
    return -1;
}

std::string DefaultApplicationInfo::BundleIdentifier() const {
    return Engine::Application::identifier();
}

Infra::Environment DefaultApplicationInfo::Environment() const {
    return Infra::Environment::Production;
}

Mode DefaultApplicationInfo::RunMode() const {
    return Mode::Production;
}

std::string DefaultApplicationInfo::ApplicationId() const {
    // The id must be in the context before this is called; a failed call stores nothing, so a
    // later one can succeed once the id has been set.
    Base::Value id = Context::Context::GetInstance().GetData("ctx/common", "appid");
    if (id.IsNull()) {
        throw Exceptions::ZVExceptionHelper::CreateException(
            Exceptions::ZVCoreErrors::ServiceParametersAreNotSetInContext,
            std::string(
                "Missing ApplicationId in context. Must be added using context name CoreConsts.Context.Name "
                "and key CoreConsts.Context.KeyAppId."),
            std::vector<Base::Value>{"ctx/common"});
    }
    return id.ToString();
}

std::string DefaultApplicationInfo::CurrentLocale() const {
    return DefaultLocale;
}

std::int32_t DefaultApplicationInfo::ApplicationIconBadgeNumber() const {
    return 0;
}

// Does nothing, so callers can set a badge without checking whether the platform has one.
void DefaultApplicationInfo::ApplicationIconBadgeNumber(std::int32_t) {}

}  // namespace Corvane::Framework::Core::Infra
