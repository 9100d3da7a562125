#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace Corvane::Framework::Core::Infra {

// The engine's bridge to the platform's Java classes: static calls and static field reads on
// classes, instance calls and field reads on objects, and release of the objects handed out.
// A Java exception reaches the caller as a C++ exception.
class IJavaBridge {
public:
    // A Java object handed out by the bridge; NoObject stands for Java's null.
    using Object = std::uint64_t;
    static constexpr Object NoObject = 0;
    // An object handed out by the bridge, passed back to Java as an argument.
    struct ObjectArgument {
        Object object = NoObject;
        bool operator==(const ObjectArgument&) const = default;
    };
    using Argument = std::variant<std::string, std::int32_t, ObjectArgument>;

    virtual ~IJavaBridge() = default;

    virtual Object CallStaticObject(std::string_view className, std::string_view method,
                                    std::span<const Argument> args) = 0;
    virtual Object GetStaticObjectField(std::string_view className, std::string_view field) = 0;
    virtual Object CallObject(Object target, std::string_view method, std::span<const Argument> args) = 0;
    // A null Java string reads as "".
    virtual std::string CallString(Object target, std::string_view method) = 0;
    virtual std::int32_t GetIntField(Object target, std::string_view field) = 0;
    virtual void Release(Object object) = 0;

    // A static method that returns a string (a null Java string reads as ""), and an instance
    // method that returns a boolean. A bridge that cannot make these calls throws.
    virtual std::string CallStaticString(std::string_view className, std::string_view method,
                                         std::span<const Argument> /*args*/) {
        throw std::logic_error("this Java bridge makes no static string call: " + std::string(className) +
                               "." + std::string(method));
    }
    virtual bool CallBool(Object /*target*/, std::string_view method) {
        throw std::logic_error("this Java bridge makes no boolean call: " + std::string(method));
    }
};

}  // namespace Corvane::Framework::Core::Infra
