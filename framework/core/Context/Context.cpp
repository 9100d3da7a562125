/*
 * Keeps named key-value containers in one store that is created on demand. The data calls find the
 * container by context name and then pass the data key on to it, so CreateContext has to run
 * before PutData can store anything. They turn away empty names before the lookup without
 * throwing, whereas CreateContext throws. Destroy drops the store and is also what the registered
 * reset action calls.
 */
#include "framework/core/Context/Context.h"

#include "base/Reset.h"
#include "framework/core/Exceptions/ZVExceptionHelper.h"

namespace Corvane::Framework::Core::Context {

namespace {

// A function-local static is built on the first call, so it is ready even if another file's static
// initialiser asks for it.
std::unique_ptr<Context>& Instance() {
    static std::unique_ptr<Context> instance;
    return instance;
}

// The constant exists for its initialiser, which registers the action during static
// initialisation.
const bool kReset = Base::RegisterReset("Corvane.Framework.Core.Context.Context", [] { Context::Destroy(); });

}  // namespace

Context& Context::GetInstance() {
    auto& instance = Instance();
    if (!instance) {
        instance = std::make_unique<Context>();
    }
    return *instance;
}

void Context::Destroy() {
    Instance().reset();
}

void Context::CreateContext(std::string_view contextKey, bool forceOverrideFlag) {
    using namespace Exceptions;
    if (contextKey.empty()) {
        throw ZVExceptionHelper::CreateException(ZVCoreErrors::ParametersNullOrCannotBeValidated,
                                                 typeid(Context), {"contextKey is null or empty"});
    }
    std::string key(contextKey);
    // Overriding discards the old container with all its values.
    if (forceOverrideFlag || !contextMap_.contains(key)) {
        contextMap_.insert_or_assign(key, Container(key));
    }
}

// Null when there is no such context. The pointer refers into the map, so the methods here use it
// at once and don't keep it.
const Context::Container* Context::Find(std::string_view contextKey) const {
    return contextMap_.get(std::string(contextKey));
}

Context::Container* Context::Find(std::string_view contextKey) {
    return contextMap_.get(std::string(contextKey));
}

bool Context::HasContext(std::string_view contextKey) const {
    return Find(contextKey) != nullptr;
}

Base::Value Context::GetData(std::string_view contextKey, std::string_view dataKey) const {
    if (contextKey.empty() || dataKey.empty()) {
        return {};
    }
    const Container* container = Find(contextKey);
    // A missing context, a missing key and a stored null look the same to the caller.
    return container ? container->Get(std::string(dataKey)) : Base::Value();
}

bool Context::PutData(std::string_view contextKey, std::string_view dataKey, Base::Value value,
                      bool updateIfExists) {
    if (contextKey.empty() || dataKey.empty()) {
        return false;
    }
    Container* container = Find(contextKey);
    if (!container) {
        return false;
    }
    container->Put(std::string(dataKey), std::move(value), updateIfExists);
    return true;
}

void Context::RemoveData(std::string_view contextKey, std::string_view dataKey) {
    if (contextKey.empty() || dataKey.empty()) {
        return;
    }
    // Only the entry goes; the context stays, even when emptied.
    if (Container* container = Find(contextKey)) {
        container->Remove(std::string(dataKey));
    }
}

bool Context::ContainsData(std::string_view contextKey, std::string_view dataKey) const {
    if (contextKey.empty() || dataKey.empty()) {
        return false;
    }
    const Container* container = Find(contextKey);
    return container && container->Contains(std::string(dataKey));
}

}  // namespace Corvane::Framework::Core::Context
