#pragma once

#include <atomic>
#include <memory>
#include <type_traits>

namespace Engine {

namespace detail {
// Shared between an engine object and every reference to it; cleared when the object is destroyed.
struct Lifetime {
    bool alive = true;
};
}  // namespace detail

// Anything that lives in a scene: game objects and the behaviours they carry. The scene owns
// them; everyone else holds plain pointers while they know the object lives, or a Ref otherwise.
class Object {
public:
    Object() : lifetime_(std::make_shared<detail::Lifetime>()), instanceId_(NextInstanceId()) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // False from the moment the scene destroyed the object (its OnDestroy has run).
    bool alive() const { return lifetime_->alive; }

    // The object's identity: unique in the process and never reused; a later object has a larger one.
    int GetInstanceID() const { return instanceId_; }

protected:
    friend class Player;
    friend class GameObject;
    template <class T>
    friend class Ref;
    void MarkDead() { lifetime_->alive = false; }

private:
    static int NextInstanceId() {
        static std::atomic<int> last{0};
        return ++last;
    }

    std::shared_ptr<detail::Lifetime> lifetime_;
    int instanceId_;
};

// A reference that notices destruction: once the scene has destroyed the object, the reference
// compares equal to nullptr and Get() gives nullptr. Make it from a pointer to a live object.
template <class T>
class Ref {
    static_assert(std::is_base_of_v<Object, T>, "Ref<T> needs an engine object type");

public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : object_(object) {
        if (object) {
            lifetime_ = static_cast<const Object*>(object)->lifetime_;
        }
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return lifetime_ && lifetime_->alive ? object_ : nullptr; }
    // The object as U when it lives and is a U (checked with dynamic_cast), else nullptr.
    template <class U>
    U* As() const {
        return dynamic_cast<U*>(Get());
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }

private:
    T* object_ = nullptr;
    std::shared_ptr<const detail::Lifetime> lifetime_;
};

// Whether the referenced object still lives.
template <class T>
bool Exists(const Ref<T>& ref) {
    return ref.Get() != nullptr;
}

}  // namespace Engine
