#pragma once

#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "base/Format.h"
#include "base/TypeName.h"
#include "framework/core/Services/Base/IService.h"

namespace Corvane::Framework::Core::Services::Base {

// One batch for ServiceLocator::LoadServices: registration types with their instances, in the
// order they were added. The registration type must derive from IService and the instance must be
// one of it; both are checked at compile time:
//
//     ServiceBatch().Add<IPersistencyService>(persistence).Add<IUserService>(user)
class ServiceBatch {
public:
    struct Entry {
        const std::type_info* type;
        std::shared_ptr<IService> service;
        // The same object seen as its registration type.
        std::shared_ptr<void> typed;
    };

    // Throws std::invalid_argument when the batch already holds the type.
    template <class I, class C>
    ServiceBatch& Add(std::shared_ptr<C> instance) {
        static_assert(std::is_base_of_v<IService, I>,
                      "a service is registered under a type derived from IService");
        static_assert(std::is_convertible_v<C*, I*>,
                      "the instance must be an instance of its registration type");
        std::shared_ptr<I> asType = std::move(instance);
        Append(typeid(I), std::shared_ptr<IService>(asType), std::shared_ptr<void>(asType, asType.get()));
        return *this;
    }

    const std::vector<Entry>& Entries() const { return entries_; }
    std::size_t Size() const { return entries_.size(); }

    // "An item with the same key has already been added. Key: <type>".
    static std::invalid_argument DuplicateKey(const std::type_info& type) {
        return std::invalid_argument(::Base::Format(
            "An item with the same key has already been added. Key: {0}", ::Base::TypeNameOf(type)));
    }

private:
    void Append(const std::type_info& type, std::shared_ptr<IService> service, std::shared_ptr<void> typed) {
        for (const Entry& e : entries_) {
            if (*e.type == type) {
                throw DuplicateKey(type);
            }
        }
        entries_.push_back(Entry{&type, std::move(service), std::move(typed)});
    }

    std::vector<Entry> entries_;
};

}  // namespace Corvane::Framework::Core::Services::Base
