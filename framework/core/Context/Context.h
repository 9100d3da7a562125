#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/OrderedMap.h"
#include "base/Value.h"
#include "framework/core/Collections/KeyValueContainer.h"

namespace Corvane::Framework::Core::Context {

// The process-wide, in-memory configuration store: named contexts, each a map from a text key
// to a value of any kind. Reads of a missing context or key give the empty Value; nothing is
// logged. Main thread only.
class Context {
public:
    using Container = Collections::KeyValueContainer<std::string, Base::Value>;

    // The store, created empty on first use.
    static Context& GetInstance();
    // Forgets the store: references from GetInstance() become invalid and the next call
    // creates an empty one.
    static void Destroy();

    // Throws ZVException 60400007 for an empty name. An existing context is kept unless
    // forceOverrideFlag is set, which replaces it with an empty one.
    void CreateContext(std::string_view contextKey, bool forceOverrideFlag);
    bool HasContext(std::string_view contextKey) const;
    Base::Value GetData(std::string_view contextKey, std::string_view dataKey) const;
    // False (nothing stored) for an empty key or a missing context; otherwise true, also when
    // an existing value was kept.
    [[nodiscard]] bool PutData(std::string_view contextKey, std::string_view dataKey, Base::Value value,
                               bool updateIfExists);
    void RemoveData(std::string_view contextKey, std::string_view dataKey);
    bool ContainsData(std::string_view contextKey, std::string_view dataKey) const;

private:
    const Container* Find(std::string_view contextKey) const;
    Container* Find(std::string_view contextKey);

    Base::OrderedMap<std::string, Container> contextMap_;
};

}  // namespace Corvane::Framework::Core::Context
