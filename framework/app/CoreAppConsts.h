#pragma once

namespace Corvane::Framework::Core::App {

class CoreAppConsts {
public:
    static constexpr const char* SdkVersion = "4.0.0";

    // The configuration context start-up writes for the core application.
    class Context {
    public:
        static constexpr const char* Name = "ctx/coreapp";
        static constexpr const char* KeyZVAppId = "zvappid";
        static constexpr const char* KeyAppRunMode = "apprunmode";
    };
};

}  // namespace Corvane::Framework::Core::App
