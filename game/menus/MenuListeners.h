#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "ecs/Listeners.h"

namespace Corvane::MenuSystem {

// The registrations a menu made on listener entities: the game never takes them back while it
// runs, and a menu that is destroyed (the scene going at the end of a run or a test) takes itself
// out of each list so that no event reaches it afterwards.
class MenuListeners {
public:
    template <class L>
    void Keep(const Ecs::ListenerList<L>& list, L* listener) {
        std::weak_ptr<std::vector<L*>> weak = list;
        removals_.push_back([weak, listener] {
            if (auto held = weak.lock()) {
                std::erase(*held, listener);
            }
        });
    }
    void RemoveAll() {
        for (auto& removal : removals_) {
            removal();
        }
        removals_.clear();
    }

private:
    std::vector<std::function<void()>> removals_;
};

}  // namespace Corvane::MenuSystem
