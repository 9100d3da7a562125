#include "framework/core/Context/ContextBuilder.h"

#include "framework/core/Context/Context.h"

namespace Corvane::Framework::Core::Context {

ContextDataBuilder ContextBuilder::BeginContext(std::string_view contextName) const {
    Context& context = Context::GetInstance();
    context.CreateContext(contextName, false);
    return ContextDataBuilder(*this, context, std::string(contextName));
}

ContextDataBuilder& ContextDataBuilder::PutData(std::string_view key, Base::Value value,
                                                bool updateIfExists) {
    // BeginContext made the context, so only an empty key stores nothing; the fluent chain has
    // no way to report it and goes on, as the builder always has.
    (void)context_->PutData(contextName_, key, std::move(value), updateIfExists);
    return *this;
}

ContextDataBuilder& ContextDataBuilder::RemoveData(std::string_view key) {
    context_->RemoveData(contextName_, key);
    return *this;
}

}  // namespace Corvane::Framework::Core::Context
