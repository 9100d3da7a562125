/*
 * Settles one user id at start and announces it. Start reads or generates the id, passes it to the
 * persistence service and only then calls the handlers. GetUserId works on the same field and may
 * fill it earlier. Handlers sit in an immutable list behind an atomic pointer, so one added after
 * start has missed that start's call.
 */
#include "framework/user/UserService.h"

#include <algorithm>
#include <utility>

#include "base/Text.h"
#include "framework/core/Crypto/CryptoExtensions.h"
#include "framework/core/EventSystem/EventDispatcher.h"
#include "framework/user/UserServiceConsts.h"

namespace Corvane::Framework::Services::User {

UserService::UserService() = default;

void UserService::Start() {
    StartWithPersistencyService();
}

std::string UserService::GetUserId() {
    if (userId_.empty()) {
        // Kept in the field because every generation gives a different id; later calls must return
        // this one.
        userId_ = GenerateQuendleUserId();
    }
    return userId_;
}

bool UserService::IsFirstInstall() {
    return firstInstallFlag_;
}

void UserService::AddUserIdChange(const UserIdChangeHandler& handler) {
    std::shared_ptr<const HandlerList> current = userIdChange_.load();
    std::shared_ptr<const HandlerList> next;
    // Copies the list, changes the copy and publishes it only if the pointer is still the one
    // read. A failed exchange puts the newer list into current, so the next pass builds on it and
    // no concurrent change is lost.
    do {
        auto list = current ? std::make_shared<HandlerList>(*current) : std::make_shared<HandlerList>();
        list->push_back(handler);
        next = std::move(list);
    } while (!userIdChange_.compare_exchange_weak(current, next));
}

void UserService::RemoveUserIdChange(const UserIdChangeHandler& handler) {
    std::shared_ptr<const HandlerList> current = userIdChange_.load();
    std::shared_ptr<const HandlerList> next;
    do {
        if (!current) {
            return;
        }
        const auto last = std::find(current->rbegin(), current->rend(), handler);
        if (last == current->rend()) {
            return;
        }
        auto list = std::make_shared<HandlerList>(*current);
        // Turns the reverse iterator into a forward index. Removing A from [A, B, A] finds the
        // final A at distance 3 from rend, so index 2 is erased.
        list->erase(list->begin() + (std::distance(last, current->rend()) - 1));
        // An emptied list is stored as null, the same state as before the first add.
        next = list->empty() ? nullptr : std::shared_ptr<const HandlerList>(std::move(list));
    } while (!userIdChange_.compare_exchange_weak(current, next));
}

std::string UserService::GenerateQuendleUserId() {
    std::string id = Core::Crypto::CryptoExtensions::ToMD5(Core::EventSystem::EventDispatcher::NewGuid());
    logger().Info("Generated Id for user: {0}", id);
    return id;
}

bool UserService::IsUserIdInKnownDuplicateUserIdsMap(std::string_view userId) {
    if (userId.empty()) {
        return false;
    }
    return UserServiceConsts::KnownDuplicateUserIdMap().contains(std::string(userId));
}

void UserService::StartWithPersistencyService() {
    if (!persistencyService_) {
        return;
    }
    // The key's presence decides the first-install flag, not its content: a stored empty id counts
    // as a later start, yet is replaced below.
    if (persistencyService_->HasKey(UserServiceConsts::PersistencyUserIdKey)) {
        userId_ = persistencyService_->GetString(UserServiceConsts::PersistencyUserIdKey, "");
        logger().Info("User found in data storage. Reading userId from database: {0}", userId_);
        firstInstallFlag_ = false;
    } else {
        firstInstallFlag_ = true;
    }

    const bool duplicate = IsUserIdInKnownDuplicateUserIdsMap(userId_);
    if (userId_.empty() || duplicate) {
        const std::string oldUserId = userId_;
        userId_ = GenerateQuendleUserId();
        if (duplicate) {
            logger().Info(
                "User id is in known duplicate user id's map, so regenerating [oldUserId:{0}], [newUserId: "
                "{1}]",
                oldUserId, userId_);
        } else {
            logger().Info("User cannot be found in data storage (firstInstall:{0}). Generated userId: {1}",
                          ::Base::BoolText(firstInstallFlag_), userId_);
        }
    }

    persistencyService_->SetString(UserServiceConsts::PersistencyUserIdKey, userId_, true);
    RaiseUserIdChange();
}

void UserService::RaiseUserIdChange() {
    // This pointer keeps the list alive and unchanged during the loop. A handler that adds or
    // removes others affects later raises only.
    const std::shared_ptr<const HandlerList> handlers = userIdChange_.load();
    if (!handlers) {
        return;
    }
    for (const UserIdChangeHandler& handler : *handlers) {
        handler(*this, userId_);
    }
}

}  // namespace Corvane::Framework::Services::User
