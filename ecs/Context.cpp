/*
 * Stores the entities of a context and keeps its groups in step with them. EntityStore lays
 * entities out in aligned chunks, each entity followed by its component handles, and hands out
 * slots in order. Context creates from the recycle list before asking the store, and a destroyed
 * entity returns to that list once its last hold is gone. A component change goes to the groups
 * listed under its index, first to settle membership and then to run handlers. While an entity
 * waits for recycling its retain count serves as the list's link, so state and count must change
 * together.
 */
#include "ecs/Context.h"

#include <stdexcept>

#include "ecs/EcsException.h"

namespace Ecs {

namespace {

constexpr std::size_t RoundUp(std::size_t n, std::size_t a) {
    return (n + a - 1) / a * a;
}

}  // namespace

// Each stride holds the entity object, its handles from handlesAt_ on, and padding that keeps the
// next entity aligned. An entity of 42 bytes aligned to 8, with 3 components, has its handles at
// 44 and a stride of 56.
EntityStore::EntityStore(std::size_t entitySize, std::size_t entityAlign, int totalComponents)
    : handlesAt_(RoundUp(entitySize, alignof(std::uint32_t))),
      total_(totalComponents < 0 ? 0 : static_cast<std::size_t>(totalComponents)),
      stride_(RoundUp(handlesAt_ + total_ * sizeof(std::uint32_t),
                      std::max(entityAlign, alignof(std::uint32_t)))) {
    const std::size_t room = kEntityChunkBytes - kHeaderBytes;
    if (stride_ > room) {
        throw std::length_error("An entity of " + std::to_string(total_) + " components takes " +
                                std::to_string(stride_) + " bytes, more than a chunk of entities holds!");
    }
    // Doubles the entities per chunk while twice as many still fit. With a stride of 100 and room
    // for 1000 bytes it stops at shift 3: 8 entities take 800 bytes, 16 would take 1600.
    while ((std::size_t{2} << shift_) * stride_ <= room) {
        ++shift_;
    }
    // A power of two per chunk lets a slot split by bits: at shift 3 the mask is 7, and slot 17 is
    // place 1 of chunk 2.
    mask_ = (std::uint32_t{1} << shift_) - 1;
    chunkBytes_ = kHeaderBytes + (std::size_t{1} << shift_) * stride_;
}

EntityStore::~EntityStore() {
    for (unsigned char* chunk : chunks_) {
        ::operator delete(chunk, std::align_val_t(kEntityChunkBytes));
    }
}

Entity* EntityStore::Allocate() {
    const std::uint32_t slot = count_;
    const std::uint32_t place = slot & mask_;
    if (place == 0) {
        // Reserving first means push_back cannot throw once the chunk is allocated, which would
        // lose the memory.
        chunks_.reserve(chunks_.size() + 1);
        // The alignment is at least the chunk's full size, so clearing the low bits of an address
        // inside the chunk gives its header.
        auto* chunk =
            static_cast<unsigned char*>(::operator new(chunkBytes_, std::align_val_t(kEntityChunkBytes)));
        ::new (chunk) EntityShared(shared_);
        chunks_.push_back(chunk);
    }
    unsigned char* at = chunks_.back() + kHeaderBytes + std::size_t{place} * stride_;
    // The handles lie outside the entity object, so they are set here to stand for no component
    // before the entity is constructed.
    std::uninitialized_fill_n(reinterpret_cast<std::uint32_t*>(at + handlesAt_), total_,
                              ComponentPool::kNoHandle);
    Entity* entity = Construct(at);
    if (entityOffset_ < 0) {
        // Where the Entity part sits in the entity class, so the handles, are known only now.
        entityOffset_ = reinterpret_cast<unsigned char*>(entity) - at;
        shared_.handlesOffset = static_cast<int>(static_cast<std::ptrdiff_t>(handlesAt_) - entityOffset_);
        // The first chunk's header was copied before the offset was known, so it is patched here.
        // Later chunks copy it from shared_.
        reinterpret_cast<EntityShared*>(chunks_.back())->handlesOffset = shared_.handlesOffset;
    }
    entity->slot_ = slot;
    ++count_;
    return entity;
}

// Checks the info before building anything from it, then sets up one pool per component index. A
// negative count is treated as 0 for the size comparison but is still refused.
Context::Context(int totalComponents, int startCreationIndex, ContextInfo info,
                 std::unique_ptr<EntityStore> store)
    : info_(std::move(info)),
      totalComponents_(totalComponents),
      startCreationIndex_(startCreationIndex),
      creationIndex_(startCreationIndex),
      store_(std::move(store)) {
    const std::size_t total = totalComponents < 0 ? 0 : static_cast<std::size_t>(totalComponents);
    if (totalComponents < 0 || info_.componentNames.size() != total || info_.componentTypes.size() != total) {
        throw ContextInfoException(
            "Invalid context info for '" + info_.name + "'!\nExpected " + std::to_string(totalComponents) +
                " component names and types but got " + std::to_string(info_.componentNames.size()) +
                " names and " + std::to_string(info_.componentTypes.size()) + " types.",
            "The context info must name and type every component of the context.");
    }
    if (total > 0xffff) {
        throw ContextInfoException("Invalid context info for '" + info_.name + "'!\n" +
                                       std::to_string(total) + " components are more than a context holds.",
                                   "A context holds at most 65535 components.");
    }
    pools_ = std::make_unique<ComponentPool[]>(total);
    for (std::size_t i = 0; i < total; ++i) {
        if (!info_.componentTypes[i]) {
            throw ContextInfoException("Invalid context info for '" + info_.name + "'!\nComponent " +
                                           std::to_string(i) + " ('" + info_.componentNames[i] +
                                           "') has no type.",
                                       "The context info must name and type every component of the context.");
        }
        pools_[i].Init(*info_.componentTypes[i]);
    }
    // Sized once, here: the group walks keep references to the inner lists while handlers may add
    // groups, and resizing this outer vector would break them.
    groupsForIndex_.resize(total);
    // The pool array stays where it is for the context's life, so its raw pointer can be shared.
    // The last value is a placeholder until the first Allocate learns the handles offset.
    store_->Bind(EntityShared{this, pools_.get(), totalComponents_, 0});
}

Context::~Context() {
    // Indices release their entities and leave their groups, so they go first; then the groups,
    // the entities, and last the component objects.
    entityIndices_.clear();
    groups_.clear();
    groupsForIndex_.clear();
    store_.reset();
    pools_.reset();
}

Entity* Context::CreateEntity() {
    Entity* e;
    if (recycleHead_ != kNoSlot) {
        e = store_->At(recycleHead_);
        // The link must be read before retains_ becomes a count again below.
        recycleHead_ = e->retains_;
        --reusableCount_;
    } else {
        e = store_->Allocate();
    }
    // A recycled entity keeps its slot but gets a new creation index, so the index tells its
    // successive lives apart until it is reset.
    e->creationIndex_ = creationIndex_++;
    e->state_ = Entity::State::Alive;
    e->retains_ = 1;  // the context's own hold
    ++count_;
    snapshot_.Invalidate();
    return e;
}

// Lists entities by slot, not by age: a recycled low slot comes before older entities in higher
// ones. The walk runs again only after the snapshot has been invalidated.
EntityList Context::GetEntities() {
    return snapshot_.GetFilled([this](std::vector<Entity*>& items) {
        items.reserve(static_cast<std::size_t>(count_));
        const std::uint32_t n = store_->slotCount();
        for (std::uint32_t slot = 0; slot < n; ++slot) {
            Entity* e = store_->At(slot);
            if (e->isEnabled()) {
                items.push_back(e);
            }
        }
    });
}

void Context::DestroyAllEntities() {
    const EntityList all = GetEntities();
    for (Entity* e : all) {
        // Handlers run by an earlier Destroy may have destroyed this one already.
        if (e->isEnabled()) {
            e->Destroy();
        }
    }
}

void Context::Reset() {
    DestroyAllEntities();
    ResetCreationIndex();
}

// The state changes before the components go, so handlers already see the entity as destroyed. The
// context's hold keeps the count above 0 until the end, so a handler that releases its own hold
// cannot recycle the entity midway. If a collector also holds it, the count drops from 2 to 1 and
// the entity waits as retained.
void Context::DestroyEntity(Entity& entity) {
    --count_;
    snapshot_.Invalidate();
    entity.state_ = Entity::State::Destroyed;
    entity.RemoveAllComponents();
    // The context lets go last.
    if (--entity.retains_ == 0) {
        Recycle(entity);
    } else {
        ++retainedCount_;
    }
}

// For a destroyed entity whose last hold is gone: it moves from the retained count to the reusable
// one.
void Context::EntityReleased(Entity& entity) {
    --retainedCount_;
    Recycle(entity);
}

// Pushes onto the front of the list, so the last entity recycled is the first reused. After slots
// 3 and 7 go onto an empty list, the head is 7, its retains_ is 3, and that of slot 3 is kNoSlot.
void Context::Recycle(Entity& entity) {
    entity.state_ = Entity::State::Recyclable;
    entity.retains_ = recycleHead_;
    recycleHead_ = entity.slot_;
    ++reusableCount_;
}

void Context::Unrecycle(Entity& entity) {
    // The list is singly linked: find the entity before this one. Retaining an entity that waits
    // for recycling is rare (an owner holding on to a stale pointer).
    if (recycleHead_ == entity.slot_) {
        recycleHead_ = entity.retains_;
    } else {
        Entity* before = store_->At(recycleHead_);
        // The entity must be on the list: the walk has no other end.
        while (before->retains_ != entity.slot_) {
            before = store_->At(before->retains_);
        }
        before->retains_ = entity.retains_;
    }
    --reusableCount_;
    ++retainedCount_;
    entity.state_ = Entity::State::Destroyed;
    // Clears the link so that the count starts from no holds.
    entity.retains_ = 0;
}

// Holds are known in three ways: the context's own follows from the entity being enabled,
// registered owners such as collectors answer through Holds, and the rest are listed per slot in
// owners_.
bool Context::IsRetainedBy(const Entity& entity, const void* owner) const {
    if (owner == this && entity.isEnabled()) {
        return true;
    }
    if (auto it = trackingOwners_.find(owner); it != trackingOwners_.end() && it->second->Holds(entity)) {
        return true;
    }
    auto it = owners_.find(entity.slot_);
    return it != owners_.end() && it->second.Contains(owner);
}

void Context::AddOwner(const Entity& entity, const void* owner) {
    (void)owners_.try_emplace(entity.slot_).first->second.Add(owner);  // checked by the caller
}

bool Context::RemoveOwner(const Entity& entity, const void* owner) {
    auto it = owners_.find(entity.slot_);
    if (it == owners_.end() || !it->second.Remove(owner)) {
        return false;
    }
    // Dropping the empty set keeps the map down to slots that have listed owners.
    if (it->second.empty()) {
        owners_.erase(it);
    }
    return true;
}

// Runs in two passes over the groups of this index, collecting the changes in the first and
// notifying in the second. A group that a handler makes meanwhile is not notified, as it has
// already taken in the entity's present state.
void Context::UpdateGroups(Entity& entity, int index, IComponent* component) {
    const std::vector<Group*>& groups = groupsForIndex_[static_cast<std::size_t>(index)];
    const std::size_t n = groups.size();
    // Every group is brought up to date before any handler runs, so handlers see all groups
    // agree with the entity.
    struct Pending {
        Group* group;
        Group::Change change;
    };
    // Up to 16 changes need no heap memory. With 18, the last two go to morePending at positions 0
    // and 1. Both stores are local, so a handler that changes components gets its own.
    constexpr std::size_t kInline = 16;
    Pending inlinePending[kInline];
    std::vector<Pending> morePending;
    std::size_t pending = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Group* g = groups[i];
        const Group::Change change = g->HandleEntity(entity);
        if (change != Group::Change::None) {
            if (pending < kInline) {
                inlinePending[pending] = {g, change};
            } else {
                morePending.push_back({g, change});
            }
            ++pending;
        }
    }
    for (std::size_t i = 0; i < pending; ++i) {
        const Pending& p = i < kInline ? inlinePending[i] : morePending[i - kInline];
        p.group->Notify(p.change, entity, index, component);
    }
}

void Context::ReplaceInGroups(Entity& entity, int index, IComponent* previous, IComponent* current) {
    // A handler may make a group for this index meanwhile: walk by position, re-reading the size.
    const std::vector<Group*>& groups = groupsForIndex_[static_cast<std::size_t>(index)];
    for (std::size_t i = 0; i < groups.size(); ++i) {
        groups[i]->UpdateEntity(entity, index, previous, current);
    }
}

// Equal matchers share one group, made on first request and kept until the context goes. The
// indices are checked before anything is made, because they later subscript groupsForIndex_
// directly.
Group& Context::GetGroup(const Matcher& matcher) {
    auto it = groups_.find(matcher);
    if (it != groups_.end()) {
        return *it->second;
    }
    for (int i : matcher.indices()) {
        if (i < 0 || i >= totalComponents_) {
            throw MatcherException("Cannot make a group of " + matcher.ToString() + " in context '" +
                                       info_.name + "'!\nComponent index " + std::to_string(i) +
                                       " is outside the context's " + std::to_string(totalComponents_) +
                                       " components.",
                                   "Use the matchers of the context's own components.");
        }
    }
    auto owned = std::make_unique<Group>(*this, matcher);
    Group& group = *owned;
    const std::uint32_t n = store_->slotCount();
    // Fills the group from the entities that already exist. It has no handlers yet, so there is
    // nobody to notify.
    for (std::uint32_t slot = 0; slot < n; ++slot) {
        Entity* e = store_->At(slot);
        if (e->isEnabled()) {
            group.HandleEntitySilently(*e);
        }
    }
    // The map owns the group through a pointer, so its address stays fixed while the index lists
    // and collectors refer to it.
    groups_.emplace(matcher, std::move(owned));
    for (int i : matcher.indices()) {
        groupsForIndex_[static_cast<std::size_t>(i)].push_back(&group);
    }
    return group;
}

std::unique_ptr<Collector> Context::CreateCollector(const Matcher& matcher, GroupEvent groupEvent) {
    return std::make_unique<Collector>(GetGroup(matcher), groupEvent);
}

// Events stay paired with groups by position. Naming one matcher twice, once for Added and once
// for Removed, watches the same group for both. An empty list gives a collector that watches
// nothing.
std::unique_ptr<Collector> Context::CreateCollector(std::initializer_list<TriggerOnEvent> triggers) {
    std::vector<Group*> groups;
    std::vector<GroupEvent> events;
    for (const TriggerOnEvent& t : triggers) {
        groups.push_back(&GetGroup(t.matcher));
        events.push_back(t.groupEvent);
    }
    return std::make_unique<Collector>(std::move(groups), std::move(events));
}

void Context::AddEntityIndex(std::unique_ptr<IEntityIndex> entityIndex) {
    // Copied up front, as the name serves as the key in the same call that moves the index away.
    const std::string name = entityIndex->name();
    if (entityIndices_.count(name)) {
        throw EntityIndexException("Cannot add entity index '" + name + "' to context '" + info_.name + "'!",
                                   "An entity index with this name has already been added.");
    }
    entityIndices_.emplace(name, std::move(entityIndex));
}

// An unknown name throws, so the caller gets a usable reference or none at all.
IEntityIndex& Context::GetEntityIndex(const std::string& name) const {
    auto it = entityIndices_.find(name);
    if (it == entityIndices_.end()) {
        throw EntityIndexException(
            "Cannot get entity index '" + name + "' from context '" + info_.name + "'!",
            "No entity index with this name has been added.");
    }
    return *it->second;
}

ComponentPool& Context::GetComponentPool(int index) {
    // The pool array does no bounds check of its own, and a negative index would turn into a huge
    // one in the cast.
    if (index < 0 || index >= totalComponents_) {
        throw std::out_of_range("Component index " + std::to_string(index) + " is outside the " +
                                std::to_string(totalComponents_) + " components of context '" + info_.name +
                                "'!");
    }
    return pools_[static_cast<std::size_t>(index)];
}

}  // namespace Ecs
