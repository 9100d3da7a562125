#pragma once

namespace Corvane::Framework::Core::App {

class CoreConsts {
public:
    // The configuration context every framework part reads the application id from.
    class Context {
    public:
        static constexpr const char* Name = "ctx/common";
        static constexpr const char* KeyAppId = "appid";
    };
};

}  // namespace Corvane::Framework::Core::App
