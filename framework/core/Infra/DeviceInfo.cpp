/*
 * Takes the model text from the engine and answers the other device questions with constants:
 * Android for both platform queries, and false for IsPhoneX.
 */
#include "framework/core/Infra/DeviceInfo.h"

#include "engine/Application.h"

namespace Corvane::Framework::Core::Infra {

std::string DeviceInfo::Model() {
    return Engine::Application::deviceModel();
}

Infra::Platform DeviceInfo::Platform() {
    return Infra::Platform::Android;
}

Infra::Platform DeviceInfo::PlatformForRestRequests() {
    return Infra::Platform::Android;
}

bool DeviceInfo::IsPhoneX() {
    return false;
}

}  // namespace Corvane::Framework::Core::Infra
