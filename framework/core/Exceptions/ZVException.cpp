/*
 * Fills the one error record behind an exception, either from its parts, with the sub-code at 0,
 * or by taking over a finished ZVError unchanged.
 */
#include "framework/core/Exceptions/ZVException.h"

#include <utility>

namespace Corvane::Framework::Core::Exceptions {

ZVException::ZVException(std::int32_t code, std::string message, std::exception_ptr rootException) {
    zvError_.ErrorCode = code;
    zvError_.SubErrorCode = 0;
    zvError_.ErrorMessage = std::move(message);
    zvError_.RootException = std::move(rootException);
}

ZVException::ZVException(ZVError error) : zvError_(std::move(error)) {}

}  // namespace Corvane::Framework::Core::Exceptions
