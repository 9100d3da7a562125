#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace Engine {

class Player;

// How the scene treats an object beyond its lifecycle. HideInHierarchy only marks it (tools that
// list the scene leave it out); DontSave takes it out of the scene's content: a root object that
// carries it survives scene loads, as if marked with DontDestroyOnLoad.
enum class HideFlags : std::uint8_t {
    None = 0,
    HideInHierarchy = 1,
    DontSave = 2,
    HideAndDontSave = 3,
};
constexpr HideFlags operator|(HideFlags a, HideFlags b) {
    return static_cast<HideFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool HasFlag(HideFlags flags, HideFlags flag) {
    return (static_cast<std::uint8_t>(flags) & static_cast<std::uint8_t>(flag)) != 0;
}

// A named object of the scene carrying behaviours. Created by Scene::CreateObject (or Scene::Create,
// or from a template, see Templates).
//
// Activity: an object is active in the hierarchy when it and every parent are active (activeSelf).
// The lifecycle of its behaviours follows that:
//   - a behaviour added to an object that is not active in the hierarchy waits: its Awake and, when
//     it is enabled, its OnEnable run when the object first becomes active in the hierarchy (through
//     SetActive on it or a parent, or by moving it under an active parent);
//   - Start runs on a frame after that, before its first Update; an inactive object's behaviours get
//     no Start and no Update;
//   - deactivating an object (or a parent) runs OnDisable for each of its behaviours that had its
//     OnEnable, and stops their coroutines; activating it again runs OnEnable (Awake only once);
//   - a behaviour enabled while its object is inactive gets its OnEnable when the object activates;
//   - a behaviour whose object never became active gets neither OnDisable nor OnDestroy when it goes.
// Objects activate in hierarchy order (an object, then its children in sibling order), and within
// one object its behaviours in the order they were added, each with Awake followed by OnEnable.
class GameObject final : public Object {
public:
    static constexpr std::string_view kUntagged = "Untagged";

    const std::string& name() const { return name_; }
    void name(std::string value) { name_ = std::move(value); }

    // Its placement in the scene; lives exactly as long as the object.
    Transform* transform() const { return transform_.get(); }

    // Whether the object itself is switched on; it may still sit under an inactive parent.
    bool activeSelf() const { return activeSelf_; }
    // Whether it and every parent are active: only then do its behaviours run.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Switches the object on or off; the callbacks described above run before this returns.
    void SetActive(bool value);

    // The tag ("Untagged" until set); Scene::FindWithTag finds objects by it.
    const std::string& tag() const { return tag_; }
    void tag(std::string value) { tag_ = std::move(value); }
    bool CompareTag(std::string_view value) const { return tag_ == value; }

    HideFlags hideFlags() const { return hideFlags_; }
    void hideFlags(HideFlags value) { hideFlags_ = value; }

    // Whether the object survives scene loads (Scene::DontDestroyOnLoad).
    bool persistent() const { return persistent_; }

    // Adds a new behaviour. On an object active in the hierarchy its Awake and OnEnable run before
    // this returns; otherwise they wait until the object becomes active.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Behaviour, T>, "components are behaviours");
        auto component = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    // The first behaviour of type T (or derived from it) that is not being destroyed, or nullptr.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_) {
            if (!c->pendingDestroy_ && !c->destroying_) {
                if (auto* t = As<T>(c.get())) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    // Every such behaviour, in the order they were added.
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        CollectOwn(out);
        return out;
    }

    // The behaviours of type T of this object and its whole subtree, in hierarchy order: the
    // object's own first, then each child's subtree in sibling order. Objects that are not active
    // in the hierarchy (and everything below them) are left out unless includeInactive.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive, false);
        return out;
    }
    // The first of those, or nullptr.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive, true);
        return out.empty() ? nullptr : out.front();
    }
    // The first T on this object or the nearest parent that has one; inactive objects are skipped
    // unless includeInactive.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = transform_.get(); t; t = t->parent()) {
            const GameObject* o = t->gameObject();
            if (includeInactive || o->activeInHierarchy_) {
                if (T* found = o->GetComponent<T>()) {
                    return found;
                }
            }
        }
        return nullptr;
    }

private:
    friend class Player;
    friend class Transform;
    friend class Template;
    GameObject(Player& player, std::string name)
        : player_(&player), name_(std::move(name)), transform_(new Transform(this)) {}
    void MarkDeadWithTransform() {
        transform_->MarkDead();
        MarkDead();
    }
    void Attach(std::unique_ptr<Behaviour> component);

    // The behaviour as a T, or nullptr. A final class has no subclasses: its exact type decides,
    // which is cheaper than a cast through the hierarchy.
    template <class T>
    static T* As(Behaviour* b) {
        if constexpr (std::is_final_v<T>) {
            return typeid(*b) == typeid(T) ? static_cast<T*>(b) : nullptr;
        } else {
            return dynamic_cast<T*>(b);
        }
    }

    template <class T>
    void CollectOwn(std::vector<T*>& out) const {
        for (auto& c : components_) {
            if (!c->pendingDestroy_ && !c->destroying_) {
                if (auto* t = As<T>(c.get())) {
                    out.push_back(t);
                }
            }
        }
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
        if (!includeInactive && !activeInHierarchy_) {
            return;
        }
        CollectOwn(out);
        for (Transform* child : transform_->children()) {
            if (firstOnly && !out.empty()) {
                return;
            }
            child->gameObject()->CollectInChildren(out, includeInactive, firstOnly);
        }
    }

    Player* player_;
    std::string name_;
    std::string tag_{kUntagged};
    std::unique_ptr<Transform> transform_;
    std::vector<std::unique_ptr<Behaviour>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool constructing_ = false;  // being built from a template: inactive until the build ends
    HideFlags hideFlags_ = HideFlags::None;
    bool persistent_ = false;
    bool pendingDestroy_ = false;
    bool destroying_ = false;
};

template <class T>
T* Behaviour::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

inline Transform* Behaviour::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

}  // namespace Engine
