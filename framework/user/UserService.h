#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Event.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceDependency.h"
#include "framework/interfaces/Services/User/IUserService.h"
#include "framework/persistence/IPersistencyService.h"

namespace Corvane::Framework::Services::User {

// The installation's stable, anonymous user id, which identifies it to the backend services, and
// whether this start is the first one after installation. Start-up boots it in the framework's
// first tier, beside the persistence service it depends on; ZVApp's tier-1 user-service slot makes
// it with its parameterless constructor.
//
// A user id is the lower-case hexadecimal MD5 digest (32 digits) of the text of a new random
// version-4 GUID. Start reads the stored id ("userService_UserId"), replaces it when it is empty or
// known to be shared by several installations (UserServiceConsts::KnownDuplicateUserIdMap), makes
// one when none is stored (a first install), and stores the result flushed on every start.
//
// Main thread only, except that UserIdChange handlers may be added and removed from any thread.
class UserService final : public Core::Services::Base::AbstractService, public IUserService {
public:
    using UserIdChangeHandler = ::Base::Callback<void(UserService& sender, const std::string& userId)>;

    UserService();

    void Awake() override {}
    // StartWithPersistencyService.
    void Start() override;
    void Destroy() override {}

    // The current id. Before start (or without the persistence service) the first call makes a new
    // id and keeps it in memory only; a first-install start then stores that same id.
    std::string GetUserId() override;
    // True only after a start that found no stored id.
    bool IsFirstInstall() override;

    // Raised once by start, with the final id. A handler added twice runs twice; removing takes out
    // its last occurrence (nothing when it is not there).
    void AddUserIdChange(const UserIdChangeHandler& handler);
    void RemoveUserIdChange(const UserIdChangeHandler& handler);

    // A new id, logged at Info.
    std::string GenerateQuendleUserId();

    // False for an empty id, else whether the id is in UserServiceConsts::KnownDuplicateUserIdMap.
    [[nodiscard]] static bool IsUserIdInKnownDuplicateUserIdsMap(std::string_view userId);

private:
    using HandlerList = std::vector<UserIdChangeHandler>;

    // Without the persistence service it does nothing.
    void StartWithPersistencyService();
    void RaiseUserIdChange();

    std::string userId_;
    bool firstInstallFlag_ = false;
    Core::Services::Base::ServiceDependency<Persistence::IPersistencyService> persistencyService_{this};
    // Replaced as a whole, compare-and-swap, by every add and remove; raising reads one snapshot.
    std::atomic<std::shared_ptr<const HandlerList>> userIdChange_;
};

}  // namespace Corvane::Framework::Services::User
