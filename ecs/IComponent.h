#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <typeinfo>

namespace Ecs {

// The marker of every component: a plain struct with public fields and default member
// initialisers. A component without fields is a flag.
struct IComponent {};

template <class T>
concept Component = std::is_base_of_v<IComponent, T> && std::is_default_constructible_v<T>;

// What a context needs to know of a component class: how to make, destroy and recognise its
// objects. One object per class, made on first use and kept for the life of the process.
struct ComponentType {
    const std::type_info* type = nullptr;
    std::size_t size = 0;
    std::size_t align = 0;
    IComponent* (*construct)(void* where) = nullptr;
    // Destroys the object that construct() made at `where`.
    void (*destroy)(void* where) = nullptr;
    // The one object that every entity flagged with this class holds; null for classes with fields.
    IComponent* flagInstance = nullptr;

    bool isFlag() const { return flagInstance != nullptr; }

    template <class T>
    bool Is() const {
        return *type == typeid(T);
    }

    template <Component T>
    static const ComponentType& Of();
};

template <Component T>
T& SharedFlagInstance() {
    static_assert(std::is_empty_v<T>, "only a component without fields is a flag");
    static T instance;
    return instance;
}

template <Component T>
const ComponentType& ComponentType::Of() {
    static const ComponentType info = [] {
        ComponentType t;
        t.type = &typeid(T);
        t.size = sizeof(T);
        t.align = alignof(T);
        t.construct = [](void* where) -> IComponent* { return ::new (where) T(); };
        t.destroy = [](void* where) { std::launder(static_cast<T*>(where))->~T(); };
        if constexpr (std::is_empty_v<T>) {
            t.flagInstance = &SharedFlagInstance<T>();
        }
        return t;
    }();
    return info;
}

}  // namespace Ecs
