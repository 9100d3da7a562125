/*
 * Supplies the small entity model the tests share: components, their indices, a typed entity
 * class, the context's description and a fixture with a fresh context. The typed accessors get a
 * component object from the entity, fill it and then hand it over by index, which is the moment
 * groups are told. An index is the sole link between a component's type, its name and its slot, so
 * the constants and the two tables in TestContextInfo have to keep the same order.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ecs/Context.h"
#include "ecs/Listeners.h"

namespace EcsTest {

// Has no data: its presence on an entity is the whole value, set and cleared through SetFlag.
struct BlockComponent : Ecs::IComponent {};
struct ColorComponent : Ecs::IComponent {
    int index = 0;
};
struct DestroyedComponent : Ecs::IComponent {};
// Declared early because the component below needs only the name; the list holds pointers to the
// interface.
class IProbeListener;
struct ProbeListenerComponent : Ecs::IComponent {
    // A handle to a shared list: copying it into a new component keeps the same list object.
    Ecs::ListenerList<IProbeListener> value;
};
struct NameComponent : Ecs::IComponent {
    std::string value;
};
struct PositionComponent : Ecs::IComponent {
    int x = 0;
    int y = 0;
};
struct VelocityComponent : Ecs::IComponent {
    float value = 0.0f;
};

namespace Index {
// These values are positions in the name and type tables of TestContextInfo. A component added or
// moved here must be added or moved in both tables, or an entity would get objects of the wrong
// type.
constexpr int Block = 0;
constexpr int Color = 1;
constexpr int Destroyed = 2;
constexpr int ProbeListener = 3;
constexpr int Name = 4;
constexpr int Position = 5;
constexpr int Velocity = 6;
// The number of components, and so also the first index that is not valid.
constexpr int Total = 7;
}  // namespace Index

class IProbeListener {
public:
    virtual ~IProbeListener() = default;
    virtual void OnProbe(int value) = 0;
};

// A polymorphic interface ahead of the entity base, so that the entity base does not sit at the
// start of the object: every cast between the two must adjust the address.
class INamed {
public:
    virtual ~INamed() = default;
    virtual bool hasName() const = 0;
};

// The shape of a generated entity class: inline accessors over the untyped calls.
class TestEntity : public INamed, public Ecs::Entity {
public:
    bool hasName() const override { return HasComponent(Index::Name); }
    // Returns a mutable reference even from a const entity. A write through it changes the
    // component in place and tells no group or collector; use the Replace call when others must
    // notice.
    NameComponent& name() const { return Get<NameComponent>(Index::Name); }
    void AddName(std::string newValue) {
        auto* c = CreateComponent<NameComponent>(Index::Name);
        // The value is set before the component is attached, because attaching notifies groups at
        // once and their handlers may read it.
        c->value = std::move(newValue);
        AddComponent(Index::Name, c);
    }
    void ReplaceName(std::string newValue) {
        auto* c = CreateComponent<NameComponent>(Index::Name);
        c->value = std::move(newValue);
        ReplaceComponent(Index::Name, c);
    }

    bool hasPosition() const { return HasComponent(Index::Position); }
    PositionComponent& position() const { return Get<PositionComponent>(Index::Position); }
    void AddPosition(int newX, int newY) {
        auto* c = CreateComponent<PositionComponent>(Index::Position);
        c->x = newX;
        c->y = newY;
        AddComponent(Index::Position, c);
    }
    void ReplacePosition(int newX, int newY) {
        // A new object is filled while the old one is still attached, so the removal event can
        // carry the old values and the addition event the new ones.
        auto* c = CreateComponent<PositionComponent>(Index::Position);
        c->x = newX;
        c->y = newY;
        ReplaceComponent(Index::Position, c);
    }
    void RemovePosition() { RemoveComponent(Index::Position); }

    ColorComponent& color() const { return Get<ColorComponent>(Index::Color); }
    void AddColor(int newIndex) {
        auto* c = CreateComponent<ColorComponent>(Index::Color);
        c->index = newIndex;
        AddComponent(Index::Color, c);
    }
    void ReplaceColor(int newIndex) {
        auto* c = CreateComponent<ColorComponent>(Index::Color);
        c->index = newIndex;
        ReplaceComponent(Index::Color, c);
    }

    void AddVelocity(float newValue) {
        auto* c = CreateComponent<VelocityComponent>(Index::Velocity);
        c->value = newValue;
        AddComponent(Index::Velocity, c);
    }

    bool isBlock() const { return HasComponent(Index::Block); }
    // The overload with an argument writes the flag and the one without reads it. Both changes
    // reach groups, since setting a flag adds a component and clearing it removes one.
    void isBlock(bool value) { SetFlag(Index::Block, value); }
    bool isDestroyed() const { return HasComponent(Index::Destroyed); }
    void isDestroyed(bool value) { SetFlag(Index::Destroyed, value); }

    // May be called with or without a listener component present, and does not look for
    // duplicates: a listener added twice is called twice.
    void AddProbeListener(IProbeListener* listener) {
        Ecs::ListenerList<IProbeListener> list = HasComponent(Index::ProbeListener)
                                                     ? Get<ProbeListenerComponent>(Index::ProbeListener).value
                                                     : Ecs::MakeListenerList<IProbeListener>();
        // The shared list grows in place, so a walk already going over it can meet the new
        // listener.
        list->push_back(listener);
        auto* c = CreateComponent<ProbeListenerComponent>(Index::ProbeListener);
        c->value = list;
        // Replacing also serves as adding when the component is absent. Appending to the list
        // alone would go unnoticed, so the new component that carries the same list is what tells
        // groups of the change.
        ReplaceComponent(Index::ProbeListener, c);
    }
};

inline Ecs::ContextInfo TestContextInfo() {
    return Ecs::ContextInfo{
        "Test",
        {"Block", "Color", "Destroyed", "ProbeListener", "Name", "Position", "Velocity"},
        {&Ecs::ComponentType::Of<BlockComponent>(), &Ecs::ComponentType::Of<ColorComponent>(),
         &Ecs::ComponentType::Of<DestroyedComponent>(), &Ecs::ComponentType::Of<ProbeListenerComponent>(),
         &Ecs::ComponentType::Of<NameComponent>(), &Ecs::ComponentType::Of<PositionComponent>(),
         &Ecs::ComponentType::Of<VelocityComponent>()}};
}

using TestContext = Ecs::ContextOf<TestEntity>;

// A fresh context per test, with the names it renders matchers with.
class EcsFixture : public ::testing::Test {
protected:
    TestContext context{Index::Total, 0, TestContextInfo()};

    Ecs::Matcher Single(int index) const {
        Ecs::Matcher m = Ecs::AllOf({index});
        // AllOf knows only numbers; with the context's names attached, index 5 prints as
        // "Position" in group names and error texts.
        m.componentNames(context.contextInfo().componentNames);
        return m;
    }

    static std::vector<int> CreationIndices(const std::vector<Ecs::Entity*>& entities) {
        std::vector<int> v;
        for (const Ecs::Entity* e : entities) {
            v.push_back(e->creationIndex());
        }
        return v;
    }
};

}  // namespace EcsTest
