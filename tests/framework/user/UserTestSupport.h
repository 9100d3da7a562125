#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/PreferenceStore.h"
#include "framework/core/Services/Base/ServiceDependency.h"
#include "framework/persistence/Adapters/PlayerPrefsAdapter.h"
#include "framework/persistence/IPersistencyService.h"
#include "framework/persistence/PersistencyService.h"
#include "framework/user/UserService.h"

namespace UserTest {

using Corvane::Framework::Services::Persistence::IPersistencyService;
using Corvane::Framework::Services::Persistence::PersistencyService;
using Corvane::Framework::Services::Persistence::Adapters::IDataStoreAdapter;
using Corvane::Framework::Services::Persistence::Adapters::PlayerPrefsAdapter;
using Corvane::Framework::Services::User::UserService;

constexpr const char* kUserIdKey = "userService_UserId";

// Whether the text is a user id: 32 lower-case hexadecimal digits.
inline bool IsUserId(std::string_view text) {
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Fills the service's persistence dependency, as the service locator does before Awake.
inline void Inject(UserService& service, const std::shared_ptr<IPersistencyService>& persistence) {
    for (auto* dependency : service.Dependencies()) {
        if (dependency->Dependency() == typeid(IPersistencyService)) {
            dependency->Inject(std::shared_ptr<void>(persistence, persistence.get()));
        }
    }
}

// One run of the application over a preference file: the store, its adapter and the woken
// persistence service. Dropping it without PersistData is a process that ends abruptly.
struct Launch {
    explicit Launch(const std::string& file)
        : prefs(file),
          adapter(std::make_shared<PlayerPrefsAdapter>(prefs, false, "")),
          persistence(std::make_shared<PersistencyService>(
              std::vector<std::shared_ptr<IDataStoreAdapter>>{adapter})) {
        persistence->Awake();
    }

    // Wakes and starts a user service over this run's persistence service.
    std::shared_ptr<UserService> StartUser() {
        auto user = std::make_shared<UserService>();
        Inject(*user, persistence);
        user->Awake();
        user->Start();
        return user;
    }

    Engine::PreferenceStore prefs;
    std::shared_ptr<PlayerPrefsAdapter> adapter;
    std::shared_ptr<PersistencyService> persistence;
};

}  // namespace UserTest
