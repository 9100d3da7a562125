/*
 * Flattens a system tree into readable paths by recursion: Walk names a system through NameOf,
 * appends its path to one shared list and descends only into features that expose their members.
 */
#include "game/rules/Systems/SystemTree.h"

#include <typeinfo>

#include "base/TypeName.h"
#include "game/rules/Systems/NamedFeature.h"
#include "game/rules/Systems/PlaceholderSystem.h"

namespace {

void Walk(const Ecs::ISystem& system, const std::string& prefix, std::vector<std::string>& out) {
    const std::string path =
        prefix.empty() ? SystemTree::NameOf(system) : prefix + "/" + SystemTree::NameOf(system);
    // Added before the members are visited, so a feature precedes its contents: A with members B
    // and C gives A, A/B, A/C.
    out.push_back(path);
    if (const auto* feature = dynamic_cast<const NamedFeature*>(&system)) {
        for (const Ecs::ISystem* member : feature->members()) {
            Walk(*member, path, out);
        }
    }
}

}  // namespace

std::string SystemTree::NameOf(const Ecs::ISystem& system) {
    if (const auto* feature = dynamic_cast<const NamedFeature*>(&system)) {
        return feature->name();
    }
    if (const auto* placeholder = dynamic_cast<const PlaceholderSystem*>(&system)) {
        return placeholder->name();
    }
    return Base::ShortTypeNameOf(typeid(system));
}

std::vector<std::string> SystemTree::Paths(const Ecs::ISystem& root) {
    std::vector<std::string> out;
    Walk(root, "", out);
    return out;
}
