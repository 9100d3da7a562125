/*
 * Prefixes messages with the calling class and sends them to the engine's debug log. The class
 * comes from the caller's function signature, which is cut down to the qualified name and then to
 * the part before the method. Both Log overloads depend on the isLoggable flag; warnings and
 * errors do not look at it.
 */
#include "framework/core/Logging/Dbg.h"

#include "base/Format.h"
#include "base/Reset.h"
#include "engine/Debug.h"
#include "framework/core/Logging/StringLoggingExtensions.h"

namespace {

const bool kReset = Base::RegisterReset("Dbg", [] { Dbg::isLoggable = false; });

// Drops every <...> group, so that "Foo<int>" reads "Foo".
std::string WithoutTemplateArguments(std::string_view name) {
    std::string out;
    int depth = 0;
    for (char c : name) {
        if (c == '<') {
            ++depth;
        } else if (c == '>') {
            // An unmatched '>' leaves the depth at zero, so the text after it is still kept.
            depth = depth > 0 ? depth - 1 : 0;
        } else if (depth == 0) {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

std::string Dbg::ClassOfFunction(std::string_view functionName) {
    // "R Ns::Class<T>::Method(args) const [with T = int]": keep what precedes the parameter list
    // of the function itself, then take the qualified name after the return type.
    std::string_view signature = functionName;
    if (std::size_t with = signature.find(" [with "); with != std::string_view::npos) {
        signature = signature.substr(0, with);
    }
    int angle = 0;
    std::size_t paren = std::string_view::npos;
    std::size_t nameStart = 0;
    for (std::size_t i = 0; i < signature.size(); ++i) {
        char c = signature[i];
        if (signature.compare(i, 8, "operator") == 0) {
            // An operator's symbol ("<<", "->", "()") belongs to its name.
            std::size_t j = i + 8;
            if (signature.compare(j, 2, "()") == 0) {
                j += 2;
            } else {
                while (j < signature.size() &&
                       std::string_view("<>=!+-*/%^&|~[],").find(signature[j]) != std::string_view::npos) {
                    ++j;
                }
            }
            // Steps back one because the loop adds one: in "operator()(int)" the scan resumes at
            // the second "(", which opens the parameter list.
            i = j - 1;
        } else if (c == '<') {
            ++angle;
        } else if (c == '>') {
            angle = angle > 0 ? angle - 1 : 0;
        } else if (angle == 0 && c == ' ') {
            // The last space before the parameter list marks the start of the name; spaces inside
            // template arguments, as in "Map<int, long>", do not count because angle is above zero
            // there.
            nameStart = i + 1;
        } else if (angle == 0 && c == '(') {
            paren = i;
            break;
        }
    }
    if (paren == std::string_view::npos || nameStart >= paren) {
        return {};
    }
    // For "int Ns::Foo<int>::Bar(int)", nameStart is 4 and paren 21: this gives "Ns::Foo::Bar",
    // dropping the method leaves "Ns::Foo", and the last part is "Foo".
    std::string qualified = WithoutTemplateArguments(signature.substr(nameStart, paren - nameStart));
    std::size_t last = qualified.rfind("::");
    // A name without "::" has no class: "void Run()" gives "", which CurrentClass shows as
    // "[NoClass]".
    if (last == std::string::npos) {
        return {};
    }
    qualified.resize(last);
    std::size_t previous = qualified.rfind("::");
    std::string cls = previous == std::string::npos ? qualified : qualified.substr(previous + 2);
    return cls;
}

std::string Dbg::CurrentClass(Base::CallerFunction caller) {
    std::string cls = ClassOfFunction(caller.function_name());
    if (cls.empty()) {
        return "[NoClass]";
    }
    return "[" + cls + "]";
}

void Dbg::Log(std::string_view message, Base::CallerFunction caller) {
    // Checked first so that a suppressed line costs no signature parsing or formatting.
    if (!isLoggable) {
        return;
    }
    Engine::Debug::Log(Base::Format("{0} : {1} :", CurrentClass(caller), message));
}

void Dbg::Log(std::string_view message, std::string_view color, Base::CallerFunction caller) {
    if (!isLoggable) {
        return;
    }
    // The colour covers the class prefix as well as the message.
    Engine::Debug::Log(
        StringLoggingExtensions::Colored(Base::Format("{0} : {1}", CurrentClass(caller), message), color));
}

void Dbg::LogWarning(std::string_view message, Base::CallerFunction caller) {
    Engine::Debug::LogWarning(Base::Format("{0} : {1}", CurrentClass(caller), message));
}

void Dbg::LogError(std::string_view message, Base::CallerFunction caller) {
    Engine::Debug::LogError(Base::Format("{0} : {1}", CurrentClass(caller), message));
}
