/*
 * Builds the texts of the layer's errors. Each constructor puts together a message and a hint and
 * hands both to EcsException, which joins them for what() and also keeps them apart for callers
 * that want only one. Some errors add a line with the cause to the caller's message, some write
 * the whole text themselves, and the rest pass both strings through.
 */
#include "ecs/EcsException.h"

namespace Ecs {

namespace {
// The base class is built before message_ and hint_, so the joining works on the constructor's
// arguments. "Cannot add!" with "Check first." gives two lines; an empty hint leaves no trailing
// line break.
std::string Join(const std::string& message, const std::string& hint) {
    return hint.empty() ? message : message + "\n" + hint;
}
}  // namespace

EcsException::EcsException(const std::string& message, const std::string& hint)
    : std::runtime_error(Join(message, hint)), message_(message), hint_(hint) {}

// The index goes into the text and is also kept as a number, so a handler need not parse it. For
// index 3 the second line reads "Entity already has a component at index 3!".
EntityAlreadyHasComponentException::EntityAlreadyHasComponentException(int index, const std::string& message,
                                                                       const std::string& hint)
    : EcsException(message + "\nEntity already has a component at index " + std::to_string(index) + "!",
                   hint),
      index_(index) {}

EntityDoesNotHaveComponentException::EntityDoesNotHaveComponentException(int index,
                                                                         const std::string& message,
                                                                         const std::string& hint)
    : EcsException(message + "\nEntity does not have a component at index " + std::to_string(index) + "!",
                   hint),
      index_(index) {}

EntityIsNotEnabledException::EntityIsNotEnabledException(const std::string& message)
    : EcsException(message + "\nEntity is not enabled!",
                   "The entity has already been destroyed. You cannot modify destroyed entities.") {}

EntityIsAlreadyRetainedByOwnerException::EntityIsAlreadyRetainedByOwnerException(const std::string& entity)
    : EcsException("Cannot retain " + entity + "!\nEntity is already retained by this owner!",
                   "The entity must be released by this owner first.") {}

EntityIsNotRetainedByOwnerException::EntityIsNotRetainedByOwnerException(const std::string& entity)
    : EcsException("Cannot release " + entity + "!\nEntity is not retained by this owner!",
                   "An entity can only be released by an owner that retains it.") {}

EntityIsNotDestroyedException::EntityIsNotDestroyedException(const std::string& message)
    : EcsException(message + "\nEntity is not destroyed yet!",
                   "An entity can only be released by all its owners once it has been destroyed.") {}

// The list in entities follows the colon directly, so the caller supplies any space or line break
// in front of it. The empty hint makes what() end with that list.
GroupSingleEntityException::GroupSingleEntityException(const std::string& group, const std::string& entities,
                                                       int count)
    : EcsException("Cannot get the single entity from " + group + "!\nGroup contains " +
                       std::to_string(count) + " entities:" + entities,
                   "") {}

MatcherException::MatcherException(const std::string& message, const std::string& hint)
    : EcsException(message, hint) {}

CollectorException::CollectorException(const std::string& message, const std::string& hint)
    : EcsException(message, hint) {}

ContextInfoException::ContextInfoException(const std::string& message, const std::string& hint)
    : EcsException(message, hint) {}

EntityIndexException::EntityIndexException(const std::string& message, const std::string& hint)
    : EcsException(message, hint) {}

}  // namespace Ecs
