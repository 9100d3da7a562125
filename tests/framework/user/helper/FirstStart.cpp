// The child process of the user service's kill test: opens the preference file it is given and
// boots the persistence and user services over it, as the first start-up tier does. It writes "r"
// to its standard output before it opens the file and "d" once the user service has started, and
// then waits to be killed (or, as a safety net, ends after a minute or when its parent is gone).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "engine/Debug.h"
#include "engine/PreferenceStore.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/interfaces/Services/User/IUserService.h"
#include "framework/persistence/Adapters/PlayerPrefsAdapter.h"
#include "framework/persistence/PersistencyService.h"
#include "framework/user/UserService.h"

namespace {

using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using Corvane::Framework::Services::Persistence::IPersistencyService;
using Corvane::Framework::Services::Persistence::PersistencyService;
using Corvane::Framework::Services::Persistence::Adapters::IDataStoreAdapter;
using Corvane::Framework::Services::Persistence::Adapters::PlayerPrefsAdapter;
using Corvane::Framework::Services::User::IUserService;
using Corvane::Framework::Services::User::UserService;

bool Signal(char c) {
    return ::write(STDOUT_FILENO, &c, 1) == 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <preference file>\n", argv[0]);
        return 2;
    }
    const pid_t parent = ::getppid();
    Engine::Debug::SetConsoleEnabled(false);
    if (!Signal('r')) {
        return 3;
    }
    Engine::PreferenceStore store(argv[1]);
    auto adapter = std::make_shared<PlayerPrefsAdapter>(store, false, "");
    auto persistence =
        std::make_shared<PersistencyService>(std::vector<std::shared_ptr<IDataStoreAdapter>>{adapter});
    const bool loaded =
        ServiceLocator::Instance().LoadServices(ServiceBatch()
                                                    .Add<IPersistencyService>(persistence)
                                                    .Add<IUserService>(std::make_shared<UserService>()));
    if (!loaded || !ServiceLocator::Instance().HasService<IUserService>() || !Signal('d')) {
        return 4;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline && ::getppid() == parent) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}
