/*
 * Builds exception descriptions from either a reference or an exception_ptr, rethrowing the
 * pointer to reach the object behind it.
 */
#include "base/Value.h"

namespace Base {

ExceptionInfo ExceptionInfo::From(const std::exception& e) {
    ExceptionInfo info;
    info.type = TypeNameOf(typeid(e));
    info.message = e.what();
    try {
        // Keep the exception itself when it is the one being handled.
        std::exception_ptr current = std::current_exception();
        if (current) {
            try {
                std::rethrow_exception(current);
            } catch (const std::exception& active) {
                // Comparing addresses ensures that an unrelated exception being handled is not
                // stored; ptr then stays null.
                if (&active == &e) {
                    info.ptr = current;
                }
            } catch (...) {
            }
        }
    } catch (...) {
    }
    return info;
}

ExceptionInfo ExceptionInfo::From(std::exception_ptr p) {
    ExceptionInfo info;
    info.ptr = p;
    if (!p) {
        info.type = "std.exception";
        return info;
    }
    try {
        std::rethrow_exception(p);
    } catch (const std::exception& e) {
        info.type = TypeNameOf(typeid(e));
        info.message = e.what();
    } catch (...) {
        // Something not derived from std::exception was thrown, so there is no message to read.
        info.type = "unknown";
    }
    return info;
}

}  // namespace Base
