#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace Ecs {

// A list of listeners, held by a listener component. The list is one object shared by every
// component that carries it, so it survives replacements of its component.
template <class L>
using ListenerList = std::shared_ptr<std::vector<L*>>;

template <class L>
ListenerList<L> MakeListenerList() {
    return std::make_shared<std::vector<L*>>();
}

// Calls `call(listener)` for each listener of the list, first added first. The list is kept alive
// for the walk and its size re-read at every step, so a listener may add or remove listeners, or
// replace or remove the component that holds the list, while it is being called.
template <class L, class F>
void ForEachListener(const ListenerList<L>& list, F&& call) {
    const ListenerList<L> held = list;
    if (!held) {
        return;
    }
    for (std::size_t i = 0; i < held->size(); ++i) {
        call((*held)[i]);
    }
}

}  // namespace Ecs
