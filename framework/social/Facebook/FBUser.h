#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::Framework::Services::SocialNetwork::Facebook {

// A user of the social network: the player's own profile or a friend.
class FBUser {
public:
    FBUser() = default;
    FBUser(std::string id, std::optional<std::string> name) : id_(std::move(id)), name_(std::move(name)) {}
    FBUser(std::string id, std::optional<std::string> name, std::optional<std::string> rawData)
        : id_(std::move(id)), name_(std::move(name)), rawData_(std::move(rawData)) {}
    virtual ~FBUser() = default;
    FBUser(const FBUser&) = default;
    FBUser& operator=(const FBUser&) = default;
    FBUser(FBUser&&) noexcept = default;
    FBUser& operator=(FBUser&&) noexcept = default;

    const std::optional<std::string>& Name() const { return name_; }
    void Name(std::optional<std::string> value) { name_ = std::move(value); }
    // The social network's user id.
    const std::string& Id() const { return id_; }
    void Id(std::string value) { id_ = std::move(value); }
    // The profile's JSON text, where one was read.
    const std::optional<std::string>& RawData() const { return rawData_; }
    void RawData(std::optional<std::string> value) { rawData_ = std::move(value); }

    // Whether this is the logged-in player: the id equals the user id of the registered social
    // service. Throws ZVException 60400003 when no social service is registered.
    bool IsSelf() const;

private:
    std::string id_;
    std::optional<std::string> name_;
    std::optional<std::string> rawData_;
};

using FBUserPtr = std::shared_ptr<FBUser>;
using FBUserList = std::vector<FBUserPtr>;

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook
