/*
 * Keeps a process-wide map from resource path to a shared, constant template and builds object
 * copies from it. A copy is made in two phases: the factory runs while new objects are collected
 * in the player's build list, then the whole batch either wakes or is destroyed. Lookups by path
 * go through Load, which logs a miss, and the copy itself is built by the template.
 */
#include "engine/Templates.h"

#include <map>
#include <utility>
#include <vector>

#include "base/Reset.h"
#include "engine/CallbackGuard.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Player.h"

namespace Engine {

namespace {

// A local static exists from its first use, so registering during static initialisation works too.
// The transparent comparison lets a string_view be looked up without building a string.
std::map<std::string, std::shared_ptr<const Template>, std::less<>>& Registry() {
    static std::map<std::string, std::shared_ptr<const Template>, std::less<>> registry;
    return registry;
}

const bool kReset = Base::RegisterReset("Engine.Templates", [] { Registry().clear(); });

// "Prefabs/GameElement" gives "GameElement"; a path without a slash is returned whole.
std::string LastSegment(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The name is cut from path_, not from the parameter, which has been moved from by then. This
// relies on path_ being declared before name_.
Template::Template(std::string path, Factory factory)
    : path_(std::move(path)), name_(LastSegment(path_)), factory_(std::move(factory)) {}

GameObject* Template::Instantiate(Transform* parent) const {
    Player& player = Player::Current();
    std::vector<GameObject*> built;
    // The previous list is kept so that a factory can instantiate another template: the inner copy
    // collects in its own list and the outer one resumes afterwards.
    std::vector<GameObject*>* outer = std::exchange(player.buildList_, &built);
    GameObject* root = player.CreateObject(name_);
    if (parent) {
        root->transform()->SetParent(parent, false);
    }
    const bool ok = CallbackGuard::Run("the factory of template '" + path_ + "'", [&] {
        if (factory_) {
            factory_(*root);
        }
    });
    // Put back before either outcome, since built is a local and the player must not keep pointing
    // at it.
    player.buildList_ = outer;
    if (!ok) {
        for (GameObject* o : built) {
            player.Destroy(o);
        }
        return nullptr;
    }
    // Every flag is cleared before the first object wakes, because a waking behaviour may reach
    // any other object of the copy.
    for (GameObject* o : built) {
        o->constructing_ = false;
    }
    // The root first: its whole subtree wakes in hierarchy order. Objects the factory placed
    // elsewhere follow in the order they were made (for those under the root nothing changes).
    for (GameObject* o : built) {
        player.RefreshActivation(o);
    }
    // Code run while waking may have destroyed the root already; the caller then gets nullptr.
    return root->destroying_ ? nullptr : root;
}

void Templates::Register(std::string path, Template::Factory factory) {
    // The path is copied here because the next line moves it into the key.
    auto made = std::make_shared<const Template>(path, std::move(factory));
    // Replacing an entry leaves the old template alive for whoever still holds it from Load.
    Registry().insert_or_assign(std::move(path), std::move(made));
}

bool Templates::Unregister(std::string_view path) {
    auto& registry = Registry();
    auto it = registry.find(path);
    if (it == registry.end()) {
        return false;
    }
    registry.erase(it);
    return true;
}

bool Templates::Contains(std::string_view path) {
    return Registry().find(path) != Registry().end();
}

std::shared_ptr<const Template> Templates::Load(std::string_view path) {
    auto& registry = Registry();
    auto it = registry.find(path);
    if (it == registry.end()) {
        Debug::LogError("No template at the resource path '" + std::string(path) + "'");
        return nullptr;
    }
    return it->second;
}

GameObject* Templates::Instantiate(std::string_view path, Transform* parent) {
    // Holding the shared pointer keeps the template alive while its factory runs, even if that
    // factory unregisters the path.
    auto found = Load(path);
    return found ? found->Instantiate(parent) : nullptr;
}

}  // namespace Engine
