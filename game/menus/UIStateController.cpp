/*
 * Keeps two tables, objects and actions, under the same state names, and switches between states
 * by walking the object table. Entries are only ever added, in order, and looked up by linear
 * search. Callbacks may change the tables during a switch, so SetState works on copies and looks
 * lists up afresh.
 */
#include "game/menus/UIStateController.h"

namespace {

// The pointer leads into the table and is invalid once a new key makes the table grow.
template <class T>
std::vector<T>* Find(std::vector<std::pair<std::string, std::vector<T>>>& table, const std::string& key) {
    for (auto& [name, list] : table) {
        if (name == key) {
            return &list;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T>& FindOrAdd(std::vector<std::pair<std::string, std::vector<T>>>& table,
                          const std::string& key) {
    if (std::vector<T>* list = Find(table, key)) {
        return *list;
    }
    table.emplace_back(key, std::vector<T>{});
    return table.back().second;
}

// References that no longer yield an object are skipped, so groups may outlive their members.
void SetActive(const std::vector<Engine::Ref<Engine::GameObject>>& objects, bool active) {
    for (const auto& object : objects) {
        if (Engine::GameObject* o = object.Get()) {
            o->SetActive(active);
        }
    }
}

void Call(std::vector<std::function<void(bool)>>* actions, bool value) {
    if (!actions) {
        return;
    }
    // A copy: an action may add further actions.
    const std::vector<std::function<void(bool)>> calls = *actions;
    for (const auto& action : calls) {
        if (action) {
            action(value);
        }
    }
}

}  // namespace

void UIStateController::AddState(const std::string& key, const std::vector<Engine::GameObject*>& objects) {
    auto& list = FindOrAdd(objects_, key);
    for (Engine::GameObject* object : objects) {
        list.emplace_back(object);
    }
}

void UIStateController::AddEnableAction(const std::string& key, Action action) {
    FindOrAdd(actions_, key).push_back(std::move(action));
}

void UIStateController::SetState(const std::string& key) {
    // A copy of the keys: an action may add states.
    std::vector<std::string> states;
    states.reserve(objects_.size());
    for (const auto& entry : objects_) {
        states.push_back(entry.first);
    }
    // The others go off first, so an object listed in both an old and the new state ends up
    // active. States added by an action during this loop are not visited.
    for (const std::string& state : states) {
        if (state == key) {
            continue;
        }
        if (auto* list = Find(objects_, state)) {
            SetActive(*list, false);
        }
        Call(Find(actions_, state), false);
    }
    if (auto* list = Find(objects_, key)) {
        // Copied because activating an object can run code that adds to this very list.
        const auto objects = *list;
        SetActive(objects, true);
        Call(Find(actions_, key), true);
    }
    // Set last: actions that ask GetState during the switch still get the previous state. A key
    // without objects is recorded too, after all other states were switched off.
    currentState_ = key;
}
