#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"

// Switches groups of objects by named state: the objects of the current state are active, every
// other state's are not, and each state's actions hear whether it is the current one.
class UIStateController {
public:
    using Action = std::function<void(bool)>;

    // Appends the objects to the state's list (a copy of the list for a new state).
    void AddState(const std::string& key, const std::vector<Engine::GameObject*>& objects);
    // Appends the action to the state's actions.
    void AddEnableAction(const std::string& key, Action action);
    // Every other state (in the order the states were added) deactivated, then its actions called
    // with false; then the state's objects activated and its actions called with true. Only states
    // with objects are switched: the actions of a state without objects are never called.
    void SetState(const std::string& key);
    const std::string& GetState() const { return currentState_; }

private:
    template <class T>
    using Table = std::vector<std::pair<std::string, std::vector<T>>>;

    std::string currentState_;
    Table<Engine::Ref<Engine::GameObject>> objects_;
    Table<Action> actions_;
};
