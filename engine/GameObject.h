#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace Engine {

class Player;

// A named object of the scene carrying behaviours. Created by Scene::CreateObject (or Scene::Create).
class GameObject final : public Object {
public:
    const std::string& name() const { return name_; }
    void name(std::string value) { name_ = std::move(value); }

    // Its placement in the scene; lives exactly as long as the object.
    Transform* transform() const { return transform_.get(); }

    // Whether the object survives scene loads (Scene::DontDestroyOnLoad).
    bool persistent() const { return persistent_; }

    // Adds a new behaviour; its Awake and OnEnable run before this returns.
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
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    return t;
                }
            }
        }
        return nullptr;
    }

private:
    friend class Player;
    GameObject(Player& player, std::string name)
        : player_(&player), name_(std::move(name)), transform_(new Transform(this)) {}
    void MarkDeadWithTransform() {
        transform_->MarkDead();
        MarkDead();
    }
    void Attach(std::unique_ptr<Behaviour> component);

    Player* player_;
    std::string name_;
    std::unique_ptr<Transform> transform_;
    std::vector<std::unique_ptr<Behaviour>> components_;
    bool persistent_ = false;
    bool pendingDestroy_ = false;
    bool destroying_ = false;
};

}  // namespace Engine
