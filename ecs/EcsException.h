#pragma once

#include <stdexcept>
#include <string>

namespace Ecs {

// Every error of the entity-component layer. Its text is the message, a line break and the hint
// (the message alone when there is no hint).
class EcsException : public std::runtime_error {
public:
    EcsException(const std::string& message, const std::string& hint);
    const std::string& message() const { return message_; }
    const std::string& hint() const { return hint_; }

private:
    std::string message_;
    std::string hint_;
};

// Adding a component at an index the entity already uses.
class EntityAlreadyHasComponentException : public EcsException {
public:
    EntityAlreadyHasComponentException(int index, const std::string& message, const std::string& hint);
    int index() const { return index_; }

private:
    int index_;
};

// Getting, removing or replacing-by-removal a component the entity does not have.
class EntityDoesNotHaveComponentException : public EcsException {
public:
    EntityDoesNotHaveComponentException(int index, const std::string& message, const std::string& hint);
    int index() const { return index_; }

private:
    int index_;
};

// Changing an entity that has been destroyed.
class EntityIsNotEnabledException : public EcsException {
public:
    explicit EntityIsNotEnabledException(const std::string& message);
};

// An owner retaining an entity it already retains.
class EntityIsAlreadyRetainedByOwnerException : public EcsException {
public:
    explicit EntityIsAlreadyRetainedByOwnerException(const std::string& entity);
};

// An owner releasing an entity it does not retain.
class EntityIsNotRetainedByOwnerException : public EcsException {
public:
    explicit EntityIsNotRetainedByOwnerException(const std::string& entity);
};

// The last owner releasing an entity that is still alive.
class EntityIsNotDestroyedException : public EcsException {
public:
    explicit EntityIsNotDestroyedException(const std::string& message);
};

// Asking a group that holds more than one entity for its single entity.
class GroupSingleEntityException : public EcsException {
public:
    GroupSingleEntityException(const std::string& group, const std::string& entities, int count);
};

// A compound matcher built from a matcher that is not a single-component matcher, or a matcher
// over indices the context does not have.
class MatcherException : public EcsException {
public:
    MatcherException(const std::string& message, const std::string& hint);
};

// A collector given unequal numbers of groups and events, or groups of several contexts.
class CollectorException : public EcsException {
public:
    CollectorException(const std::string& message, const std::string& hint);
};

// Context information that does not fit the context's component count.
class ContextInfoException : public EcsException {
public:
    ContextInfoException(const std::string& message, const std::string& hint);
};

// Adding an entity index under a name already in use, or asking for one that does not exist.
class EntityIndexException : public EcsException {
public:
    EntityIndexException(const std::string& message, const std::string& hint);
};

}  // namespace Ecs
