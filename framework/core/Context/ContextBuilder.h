#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "base/Value.h"

namespace Corvane::Framework::Core::Context {

class Context;
class ContextDataBuilder;

// Fluent writer of the configuration store:
//   ContextBuilder::Create().BeginContext("ctx/common").PutData("appid", id, false).EndContext();
class ContextBuilder {
public:
    static ContextBuilder Create() { return ContextBuilder(); }
    // Creates the context unless it exists (throws ZVException 60400007 for an empty name).
    ContextDataBuilder BeginContext(std::string_view contextName) const;
};

class ContextDataBuilder {
public:
    ContextDataBuilder(ContextBuilder contextBuilder, Context& context, std::string contextName)
        : contextBuilder_(contextBuilder), context_(&context), contextName_(std::move(contextName)) {}

    ContextDataBuilder& PutData(std::string_view key, Base::Value value, bool updateIfExists);
    ContextDataBuilder& RemoveData(std::string_view key);
    // The builder that began this context, for the next BeginContext of the chain.
    ContextBuilder EndContext() const { return contextBuilder_; }

private:
    ContextBuilder contextBuilder_;
    Context* context_;
    std::string contextName_;
};

}  // namespace Corvane::Framework::Core::Context
