/*
 * Adds, replaces and removes the components of an entity and counts its owners. An entity finds
 * its context and pools through the header of its memory chunk and stores a component only as a
 * handle into the pool for its index. A change writes the handle first, then tells the context,
 * and only then returns a displaced component to its pool, so listeners see the new state while
 * the old object is still theirs to read. When the owner count reaches zero, the context is told.
 */
#include "ecs/Entity.h"

#include <stdexcept>

#include "base/Assert.h"
#include "ecs/Context.h"
#include "ecs/EcsException.h"

namespace Ecs {

// The fields take 15 bytes (three of four, one of two, one of one), padded to 16. One more byte
// would still fit; anything larger trips this check.
static_assert(sizeof(Entity) == 16, "an entity object holds no more than its own bookkeeping");

TrackingOwner::~TrackingOwner() {
    if (context_) {
        context_->trackingOwners_.erase(key_);
    }
}

void TrackingOwner::Track(Context& context, const void* key) {
    context_ = &context;
    key_ = key;
    context.trackingOwners_[key] = this;
}

void TrackingOwner::Take(Entity& entity) {
    // For a recyclable entity retains_ is the link to the next one waiting, so counting it up
    // would corrupt the recycle list.
    BASE_DEBUG_ASSERT(entity.state_ != Entity::State::Recyclable,
                      "an owner with its own record takes only entities that live or are held");
    ++entity.retains_;
}

void TrackingOwner::Drop(Entity& entity) {
    if (--entity.retains_ == 0) {
        entity.context().EntityReleased(entity);
    }
}

const ContextInfo& Entity::contextInfo() const {
    return shared().context->contextInfo();
}

void Entity::ThrowOutOfRange(int index) const {
    throw std::out_of_range("Component index " + std::to_string(index) + " is outside the " +
                            std::to_string(totalComponents()) + " components of " + ToString() + "!");
}

const std::string& Entity::NameOf(int index) const {
    return contextInfo().componentNames[static_cast<std::size_t>(index)];
}

void Entity::ThrowDoesNotHave(int index, const char* verb, const char* preposition) const {
    // NameOf does not check its index, so a bad one has to end here as std::out_of_range before
    // the name is read.
    CheckIndex(index);
    const std::string v(verb);
    const std::string gerund = v == "get" ? "getting" : v == "remove" ? "removing" : v + "ing";
    throw EntityDoesNotHaveComponentException(
        index, "Cannot " + v + " component '" + NameOf(index) + "' " + preposition + " " + ToString() + "!",
        "You should check if an entity has the component before " + gerund + " it.");
}

void Entity::ThrowNotEnabled(int index, const char* verb, const char* preposition) const {
    throw EntityIsNotEnabledException("Cannot " + std::string(verb) + " component '" + NameOf(index) + "' " +
                                      preposition + " " + ToString() + "!");
}

void Entity::AddComponent(int index, IComponent* component) {
    const EntityShared& s = shared();
    // The casts turn -1 into 4294967295, so one comparison rejects negative and too large indices.
    // It has to come first because the last test reads the handle at that index.
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(s.totalComponents) || !component ||
        !isEnabled() || Handles(s)[index] != ComponentPool::kNoHandle) [[unlikely]] {
        RejectAdd(index, component);
    }
    ComponentPool& pool = s.pools[index];
    BASE_DEBUG_ASSERT(pool.Holds(component), "a component comes from its entity's pool for its index");
    Handles(s)[index] = pool.HandleOf(component);
    ++componentCount_;
    s.context->ComponentAddedOrRemoved(*this, index, component);
}

// Repeats the tests of AddComponent one by one to find the one that failed. The caller has already
// given the component up, so it goes back to the pool before the throw.
void Entity::RejectAdd(int index, IComponent* component) {
    CheckIndex(index);
    if (!component) {
        throw std::invalid_argument("Cannot add a missing component '" + NameOf(index) + "' to " +
                                    ToString() + "!");
    }
    const EntityShared& s = shared();
    ComponentPool& pool = s.pools[index];
    if (!isEnabled()) {
        pool.Push(component);
        ThrowNotEnabled(index, "add", "to");
    }
    // The object offered may be the very one the entity holds; pushing it would let the pool hand
    // out a component still in use.
    if (component != pool.At(Handles(s)[index])) {
        pool.Push(component);
    }
    throw EntityAlreadyHasComponentException(
        index, "Cannot add component '" + NameOf(index) + "' to " + ToString() + "!",
        "You should check if an entity already has the component before adding it or use "
        "entity.ReplaceComponent().");
}

void Entity::RemoveComponent(int index) {
    CheckIndex(index);
    if (!isEnabled()) {
        ThrowNotEnabled(index, "remove", "from");
    }
    if (!HasComponent(index)) {
        ThrowDoesNotHave(index, "remove", "from");
    }
    RemoveAt(index);
}

void Entity::ReplaceComponent(int index, IComponent* component) {
    CheckIndex(index);
    const EntityShared& s = shared();
    BASE_DEBUG_ASSERT(!component || s.pools[index].Holds(component),
                      "a component comes from its entity's pool for its index");
    if (!isEnabled()) {
        s.pools[index].Push(component);
        ThrowNotEnabled(index, "replace", "on");
    }
    // With a component present, null removes it; with none, null does nothing and nobody is
    // notified.
    if (Handles(s)[index] != ComponentPool::kNoHandle) {
        ReplaceAt(index, component);
    } else if (component) {
        AddComponent(index, component);
    }
}

void Entity::ReplaceAt(int index, IComponent* replacement) {
    if (!replacement) {
        RemoveAt(index);
        return;
    }
    const EntityShared& s = shared();
    ComponentPool& pool = s.pools[index];
    std::uint32_t& handle = Handles(s)[index];
    IComponent* previous = pool.At(handle);
    // Passing the current component again is allowed: the handle stays, but the context is still
    // told, so a change made in place can be announced this way.
    if (replacement != previous) {
        handle = pool.HandleOf(replacement);
    }
    s.context->ComponentReplaced(*this, index, previous, replacement);
    // When both are the same object the entity still uses it, so it must stay out of the pool.
    if (replacement != previous) {
        pool.Push(previous);
    }
}

void Entity::RemoveAt(int index) {
    const EntityShared& s = shared();
    ComponentPool& pool = s.pools[index];
    std::uint32_t& handle = Handles(s)[index];
    IComponent* previous = pool.At(handle);
    handle = ComponentPool::kNoHandle;
    --componentCount_;
    s.context->ComponentAddedOrRemoved(*this, index, previous);
    pool.Push(previous);
}

// An empty list gives true here and false in HasAnyComponent. An index outside the context counts
// as missing, not as an error.
bool Entity::HasComponents(std::span<const int> indices) const {
    for (int i : indices) {
        if (!HasComponent(i)) {
            return false;
        }
    }
    return true;
}

bool Entity::HasAnyComponent(std::span<const int> indices) const {
    for (int i : indices) {
        if (HasComponent(i)) {
            return true;
        }
    }
    return false;
}

std::vector<IComponent*> Entity::GetComponents() const {
    const EntityShared& s = shared();
    const std::uint32_t* handles = Handles(s);
    std::vector<IComponent*> v;
    v.reserve(componentCount_);
    for (int i = 0; i < s.totalComponents; ++i) {
        if (handles[i] != ComponentPool::kNoHandle) {
            v.push_back(s.pools[i].At(handles[i]));
        }
    }
    return v;
}

std::vector<int> Entity::GetComponentIndices() const {
    const EntityShared& s = shared();
    const std::uint32_t* handles = Handles(s);
    std::vector<int> v;
    v.reserve(componentCount_);
    for (int i = 0; i < s.totalComponents; ++i) {
        if (handles[i] != ComponentPool::kNoHandle) {
            v.push_back(i);
        }
    }
    return v;
}

void Entity::RemoveAllComponents() {
    const EntityShared& s = shared();
    const std::uint32_t* handles = Handles(s);
    // RemoveAt lowers componentCount_, so the loop can stop early: with components at 1 and 4 of
    // 50 it ends after index 4.
    for (int i = 0; i < s.totalComponents && componentCount_ > 0; ++i) {
        if (handles[i] != ComponentPool::kNoHandle) {
            RemoveAt(i);
        }
    }
}

ComponentPool& Entity::GetComponentPool(int index) const {
    CheckIndex(index);
    return shared().pools[index];
}

bool Entity::IsRetainedBy(const void* owner) const {
    return state_ != State::Recyclable && context().IsRetainedBy(*this, owner);
}

void Entity::Retain(const void* owner) {
    Context& c = context();
    // A recyclable entity has no owners, so the duplicate check is not needed. Unrecycle has to
    // run before the count goes up, because until then retains_ holds the recycle list's link.
    if (state_ == State::Recyclable) {
        c.Unrecycle(*this);
    } else if (c.IsRetainedBy(*this, owner)) {
        throw EntityIsAlreadyRetainedByOwnerException(ToString());
    }
    c.AddOwner(*this, owner);
    ++retains_;
}

void Entity::Release(const void* owner) {
    Context& c = context();
    if (owner == &c && isEnabled()) {
        // The context holds a live entity until it is destroyed.
        throw EntityIsNotDestroyedException("Cannot release " + ToString() + "!");
    }
    // The state is tested first so that a recyclable entity never reaches the decrement below,
    // which would change its list link.
    if (state_ == State::Recyclable || !c.RemoveOwner(*this, owner)) {
        throw EntityIsNotRetainedByOwnerException(ToString());
    }
    if (--retains_ == 0) {
        c.EntityReleased(*this);
    }
}

void Entity::Destroy() {
    if (!isEnabled()) {
        throw EntityIsNotEnabledException("Cannot destroy " + ToString() + "!");
    }
    context().DestroyEntity(*this);
}

// Also works for destroyed entities, whose object and handles stay at their address, so the error
// texts above can use it. Without components the result is like "Entity_3()".
std::string Entity::ToString() const {
    const EntityShared& s = shared();
    const std::uint32_t* handles = Handles(s);
    std::string text = "Entity_" + std::to_string(creationIndex_) + "(";
    bool first = true;
    for (int i = 0; i < s.totalComponents; ++i) {
        if (handles[i] != ComponentPool::kNoHandle) {
            if (!first) {
                text += ", ";
            }
            first = false;
            text += NameOf(i);
        }
    }
    return text + ")";
}

}  // namespace Ecs
